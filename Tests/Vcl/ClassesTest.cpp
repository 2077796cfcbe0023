#include "Platform/Vcl/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

std::vector<std::string> freed;

class TThing : public TComponent {
    VCL_CLASS(TThing, TComponent)
public:
    explicit TThing(TComponent* owner, std::string label = {})
        : TComponent(owner), label_(std::move(label)) {}
    ~TThing() override { freed.push_back(label_); }
    void BeforeDestruction() override {
        TComponent::BeforeDestruction();
        freed.push_back("before " + label_);
    }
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
    TComponentDeleter()(a);
    EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST(ComponentTest, NamesAreUniqueAndFoundWithoutCase) {
    auto owner = CreateOwnerless<TThing>();
    auto* a = Create<TThing>(owner.get());
    a->SetName("btnOk");
    auto* b = Create<TThing>(owner.get());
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
    EXPECT_FALSE(c->SetOrdProp("Color", 1));
    EXPECT_FALSE(c->HasOrdProp("Color"));
}

TEST(ComponentTest, FreeNotificationTellsTheListener) {
    auto listener = CreateOwnerless<TThing>();
    auto other = CreateOwnerless<TThing>();
    auto* watched = Create<TThing>(other.get());
    watched->FreeNotification(listener.get());
    TComponentDeleter()(watched);
    ASSERT_FALSE(listener->heard.empty());
    EXPECT_EQ(listener->heard.back().first, watched);
    EXPECT_EQ(listener->heard.back().second, opRemove);
}

TEST(ComponentTest, CreateWithoutOwnerIsRefused) {
    EXPECT_THROW(Create<TThing>(nullptr), std::invalid_argument);
}
