/*
 * Checks how components are owned, named, freed and told of each other, how classes are registered
 * by name, and in which order the steps of a build run. The helper classes write their steps into
 * the lists freed and build, which belong to the whole file, so a test that compares one clears it
 * first. Components come from Create with an owner or from CreateOwnerless without one; both
 * bracket the constructor with the Loaded and AfterConstruction calls that the last tests trace.
 */
#include "Platform/Vcl/Classes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Tests that do not look at this list still add to it when their components go.
std::vector<std::string> freed;

class TThing : public TComponent {
    VCL_CLASS(TThing, TComponent)
public:
    explicit TThing(TComponent* owner, std::string label = {})
        : TComponent(owner), label_(std::move(label)) {}
    ~TThing() override { freed.push_back(label_); }
    // Runs while the object is still whole, before any destructor body, which is why its entry
    // comes ahead of the plain label.
    void BeforeDestruction() override {
        TComponent::BeforeDestruction();
        freed.push_back("before " + label_);
    }
    // Holds bare pointers that may outlive their components, so entries are for comparing and must
    // not be followed.
    std::vector<std::pair<TComponent*, TOperation>> heard;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        heard.emplace_back(c, op);
    }

private:
    std::string label_;
};

class TSpecialThing : public TThing {
    VCL_CLASS(TSpecialThing, TThing)
public:
    using TThing::TThing;
};

} // namespace

TEST(ComponentTest, OwnerFreesItsComponentsLastMadeFirst) {
    freed.clear();
    {
        auto owner = CreateOwnerless<TThing>("owner");
        Create<TThing>(owner.get(), "a");
        auto* b = Create<TThing>(owner.get(), "b");
        Create<TThing>(b, "b1");
        // Counts direct components only: b1 belongs to b, so the owner has two.
        EXPECT_EQ(owner->ComponentCount(), 2);
        EXPECT_EQ(b->Owner(), owner.get());
    }
    // Each is told before it goes; the owner's own destructor body runs before its components go.
    const std::vector<std::string> expected = {"before owner", "owner", "before b", "b",
                                               "before b1",    "b1",    "before a", "a"};
    EXPECT_EQ(freed, expected);
}

TEST(ComponentTest, FreedComponentLeavesItsOwner) {
    auto owner = CreateOwnerless<TThing>("owner");
    auto* a = Create<TThing>(owner.get(), "a");
    // Freed ahead of its owner, a has to leave the owner's list, or the owner would free it a
    // second time at the end of the test.
    TComponentDeleter()(a);
    EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST(ComponentTest, NamesAreUniqueAndFoundWithoutCase) {
    auto owner = CreateOwnerless<TThing>();
    auto* a = Create<TThing>(owner.get());
    a->SetName("btnOk");
    auto* b = Create<TThing>(owner.get());
    // The refused name differs from "btnOk" in case alone. The failure leaves b usable, and it
    // takes another name next.
    EXPECT_THROW(b->SetName("BTNOK"), std::invalid_argument);
    b->SetName("btnCancel");
    EXPECT_EQ(owner->FindComponent("btnok"), a);
    EXPECT_EQ(owner->Find<TThing>("BtnCancel"), b);
    EXPECT_EQ(owner->FindComponent("nothing"), nullptr);
    EXPECT_EQ(owner->FindComponent(""), nullptr);
}

TEST(ComponentTest, ClassNamesAndTheirChain) {
    auto owner = CreateOwnerless<TSpecialThing>();
    EXPECT_EQ(owner->ClassName(), "TSpecialThing");
    EXPECT_TRUE(owner->ClassNameIs("tspecialthing"));
    EXPECT_TRUE(owner->InheritsFrom("TThing"));
    EXPECT_TRUE(owner->InheritsFrom("TComponent"));
    EXPECT_FALSE(owner->InheritsFrom("TControl"));
}

TEST(ComponentTest, TagAndOrdinalPropertiesByName) {
    auto c = CreateOwnerless<TThing>();
    EXPECT_TRUE(c->SetOrdProp("tag", 77));
    EXPECT_EQ(c->Tag(), 77);
    EXPECT_EQ(c->GetOrdProp("Tag"), 77);
    // An unknown property is reported by false, not by an exception, so callers can try names
    // freely.
    EXPECT_FALSE(c->SetOrdProp("Color", 1));
    EXPECT_FALSE(c->HasOrdProp("Color"));
}

TEST(ComponentTest, FreeNotificationTellsTheListener) {
    auto listener = CreateOwnerless<TThing>();
    auto other = CreateOwnerless<TThing>();
    auto* watched = Create<TThing>(other.get());
    // The listener neither owns the watched component nor shares its owner, so this request is
    // what brings it the opRemove.
    watched->FreeNotification(listener.get());
    TComponentDeleter()(watched);
    ASSERT_FALSE(listener->heard.empty());
    EXPECT_EQ(listener->heard.back().first, watched);
    EXPECT_EQ(listener->heard.back().second, opRemove);
}

TEST(ComponentTest, CreateWithoutOwnerIsRefused) {
    EXPECT_THROW(Create<TThing>(nullptr), std::invalid_argument);
}

namespace {
// ClassName hands out a view into name, so the object must outlive any view taken from it.
struct TNamedClass final : TPersistentClass {
    explicit TNamedClass(std::string n) : name(std::move(n)) {}
    std::string_view ClassName() const override { return name; }
    std::string name;
};
} // namespace

TEST(ClassRegistryTest, ClassesAreFoundByNameWithoutRegardToCase) {
    // Two objects with one name: the registry tells classes apart by address, so registering frame
    // twice is harmless while other is refused.
    const TNamedClass frame("TProbeRegistryFrame"), other("TProbeRegistryFrame");
    RegisterClass(frame);
    RegisterClass(frame); // the same class again: nothing
    struct Case {
        std::string_view name;
        const TPersistentClass* found;
    };
    // Only the whole name counts: "TProbeRegistry", the start of a registered name, finds nothing.
    for (const Case& c :
         {Case{"TProbeRegistryFrame", &frame}, Case{"tproberegistryframe", &frame},
          Case{"TPROBEREGISTRYFRAME", &frame}, Case{"TProbeRegistry", nullptr}, Case{"", nullptr}})
        EXPECT_EQ(GetClass(c.name), c.found) << c.name;
    EXPECT_EQ(&FindClass("tProbeRegistryFrame"), &frame);
    try {
        FindClass("TNoSuchFrame");
        FAIL() << "an unknown class was found";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TNoSuchFrame not found");
    }
    try {
        RegisterClass(other);
        FAIL() << "a second class took a registered name";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "A class named TProbeRegistryFrame already exists");
    }
    // The refused registration must not have pushed out the first one.
    EXPECT_EQ(GetClass("TProbeRegistryFrame"), &frame);
    // The registry outlives this test and hands out the address of frame, a local, so the entry
    // has to go first.
    UnRegisterClass(frame);
    EXPECT_EQ(GetClass("TProbeRegistryFrame"), nullptr);
}

TEST(ClassRegistryTest, AProgramOrLibraryTakesItsClassesAlongWhenItGoes) {
    // Static, so that the object lies within the program itself. Its address then tells
    // UnRegisterModuleClasses which module is going, while the object on the heap belongs to none
    // and stays registered.
    static const TNamedClass mine("TProbeModuleFrame");
    const auto theirs = std::make_unique<TNamedClass>("TProbeHeapFrame"); // in no loaded file
    RegisterClass(mine);
    RegisterClass(*theirs);
    UnRegisterModuleClasses(&mine);
    EXPECT_EQ(GetClass("TProbeModuleFrame"), nullptr);
    EXPECT_EQ(GetClass("TProbeHeapFrame"), theirs.get());
    // Taken out by hand before the unique_ptr frees the object the entry points to.
    UnRegisterClass(*theirs);
}

TEST(ClassRegistryTest, PublishedPropertiesByName) {
    // Calling the constructor directly accepts a null owner, which Create refuses.
    TThing thing(nullptr);
    for (const char* name : {"Name", "name", "Tag", "TAG"})
        EXPECT_TRUE(thing.HasProperty(name)) << name;
    for (const char* name : {"Caption", "OnClick", "", "Tags"})
        EXPECT_FALSE(thing.HasProperty(name)) << name;
}

namespace {

// What a build does, in order: "made x" after x's constructor, "set x (loading)" for a property
// set while x loads, "loaded x" and "after x" for the two end-of-build calls.
std::vector<std::string> build;

class TPart : public TComponent {
    VCL_CLASS(TPart, TComponent)
public:
    explicit TPart(TComponent* owner, std::string label) : TComponent(owner), label_(label) {
        build.push_back("made " + label_);
    }
    void Set() { build.push_back("set " + label_ + (Loading() ? " (loading)" : "")); }
    // The base goes first, so the entry shows the state after it: by then Loading() is expected to
    // be false.
    void Loaded() override {
        TComponent::Loaded();
        build.push_back("loaded " + label_ + (Loading() ? " (loading)" : ""));
    }
    void AfterConstruction() override { build.push_back("after " + label_); }

private:
    std::string label_;
};

// A form built in code: its parts are made and set up in its constructor.
class TBuiltForm : public TPart {
public:
    // The TPart constructor runs first, so "made form" comes before its parts. Parts created here
    // join the form's build and wait for its end instead of being loaded one at a time.
    explicit TBuiltForm(TComponent* owner, bool failing = false) : TPart(owner, "form") {
        auto* a = Create<TPart>(this, "a");
        a->Set();
        auto* b = Create<TPart>(this, "b");
        Create<TPart>(b, "b1")->Set();
        // Freed while the build is still open. It must drop out of the parts waiting for Loaded,
        // or the end of the build would call into a freed object.
        auto* gone = Create<TPart>(this, "gone");
        TComponentDeleter()(gone);
        Set();
        // Thrown after all parts are made, so the build is left with several of them still
        // waiting.
        if (failing)
            throw std::runtime_error("no settings");
    }
};

} // namespace

TEST(ComponentTest, AFormBuiltInCodeLoadsAsAWholeAndEachPartGetsLoadedWhenTheBuildEnds) {
    build.clear();
    auto form = CreateOwnerless<TBuiltForm>();
    const std::vector<std::string> expected = {
        "made form", "made a", "set a (loading)", "made b", "made b1", "set b1 (loading)",
        "made gone", "set form (loading)",
        // the build ends: Loaded in the order made (the freed part is left out), then
        // AfterConstruction on what the helpers made
        "loaded form", "loaded a", "loaded b", "loaded b1", "after form", "after a", "after b",
        "after b1"};
    EXPECT_EQ(build, expected);
    EXPECT_FALSE(form->Loading());

    // A part made later is a build of its own: no longer loading once made.
    build.clear();
    // The form's build is over, so Create finishes this part before it returns, and Set no longer
    // sees it loading.
    auto* late = Create<TPart>(form.get(), "late");
    late->Set();
    EXPECT_EQ(build,
              (std::vector<std::string>{"made late", "loaded late", "after late", "set late"}));
}

TEST(ComponentTest, ABuildLeftByAnErrorLoadsNothingAndTheNextBuildIsClean) {
    build.clear();
    // The exception leaves CreateOwnerless before the build ends, so no part may get Loaded.
    EXPECT_THROW(CreateOwnerless<TBuiltForm>(true), std::runtime_error);
    for (const std::string& step : build)
        EXPECT_EQ(step.rfind("loaded", 0), std::string::npos) << step;
    build.clear();
    // Exactly three steps: parts still waiting from the failed build would show up here as further
    // entries.
    auto next = CreateOwnerless<TPart>("next");
    EXPECT_EQ(build, (std::vector<std::string>{"made next", "loaded next", "after next"}));
}
