// The business server's and the financing library's records and text arrays: copying, streaming
// and the array operations with their errors.

#include "Module/BusinessServerLibrary_Intf.h"
#include "Module/FinancingLibrary_Intf.h"
#include "RemoteRecorders.h"

#include <gtest/gtest.h>

#include <functional>

using namespace BusinessServerLibrary_Intf;
using remote_test::RecordingSerializer;

namespace {

// Runs the callable and turns its outcome into text, so a test can compare error messages
// directly. A call that throws nothing yields "no error", which makes a missing refusal show up as
// a plain text mismatch. Exceptions not derived from std::exception pass through to the test
// framework.
template <class F> std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// Reads only through Count and GetItem, so spare storage beyond Count stays invisible here; tests
// that care about it check Storage().size() separately.
template <class A> std::vector<std::string> Items(const A& a) {
    std::vector<std::string> items;
    for (std::int32_t i = 0; i < a.Count(); ++i)
        items.push_back(a.GetItem(i));
    return items;
}

// Replaces the array's contents. Resize has to come first, because SetItem refuses an index that
// Count does not yet cover.
template <class A> void Fill(A& a, std::vector<std::string> items) {
    a.Resize(static_cast<std::int32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        a.SetItem(static_cast<std::int32_t>(i), items[i]);
}

// The fixture holds no state; it exists so that each typed test below runs once for each class in
// TextArrays. Test bodies may therefore use only what these classes have in common.
template <class A> class TextArray : public testing::Test {};
using TextArrays = testing::Types<TBillNoListArray, TStringArray, FinancingLibrary_Intf::TParams>;
TYPED_TEST_SUITE(TextArray, TextArrays);

} // namespace

TYPED_TEST(TextArray, IndexesOutsideTheElementsAreRefusedAndChangeNothing) {
    TypeParam a;
    Fill(a, {"a", "b", "c"});
    // With three elements the valid indexes are 0 to 2, so -1 is just below the range, 3 just past
    // it and 100 far outside.
    for (const std::int32_t index : {-1, 3, 100}) {
        const std::string bounds = "Array index out of bounds (" + std::to_string(index) + ").";
        EXPECT_EQ(ErrorOf([&] { a.GetItem(index); }), bounds);
        EXPECT_EQ(ErrorOf([&] { a.SetItem(index, "x"); }), bounds);
        EXPECT_EQ(ErrorOf([&] { a.ItemRef(index); }), bounds);
        // Delete words its refusal differently from the element accessors. The next check repeats
        // the call because ErrorOf keeps only the text and loses the exception's type.
        EXPECT_EQ(ErrorOf([&] { a.Delete(index); }), "Invalid index " + std::to_string(index));
        EXPECT_THROW(a.Delete(index), ro::EROException);
    }
    EXPECT_EQ(Items(a), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(a.Storage().size(), 3u);
    // A negative count must be refused before anything is released, which the unchanged items
    // afterwards confirm.
    EXPECT_EQ(ErrorOf([&] { a.Resize(-1); }), "Invalid array count -1");
    EXPECT_EQ(Items(a), (std::vector<std::string>{"a", "b", "c"}));

    // A reference reaches the storage cell itself.
    *std::get<std::string*>(a.ItemRef(1)) = "B";
    EXPECT_EQ(a.GetItem(1), "B");
    // Stores the value the element already holds, to show that setting an equal text leaves it
    // intact.
    a.SetItem(1, "B");
    EXPECT_EQ(a.GetItem(1), "B");
}

TYPED_TEST(TextArray, DeleteMovesTheLaterElementsDown) {
    TypeParam a;
    Fill(a, {"a", "b", "c", "d"});
    a.Delete(1);
    EXPECT_EQ(Items(a), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(a.Storage().size(), 3u);
    // Index 2 is now the last element, "d", so nothing follows it that would have to move.
    a.Delete(2);
    EXPECT_EQ(Items(a), (std::vector<std::string>{"a", "c"}));
    // Growing takes the storage from 2 to 6 while Count stays 2. The following Delete must then
    // cut the storage to 1, not merely shorten it by one to 5.
    a.Grow();
    a.Delete(0);
    EXPECT_EQ(Items(a), (std::vector<std::string>{"c"}));
    EXPECT_EQ(a.Storage().size(), 1u) << "the storage becomes Count minus 1, also after growing";
}

TYPED_TEST(TextArray, GrowLengthensTheStorageByItsSteps) {
    // Pairs of starting length and storage length after one Grow. Lengths up to 8 gain 4 and those
    // from 9 to 64 gain 16. Above 64 the gain is a quarter, rounded down: 65 gains 16 and becomes
    // 81, 100 gains 25 and becomes 125. The pairs sit on both sides of each limit.
    const std::pair<std::int32_t, std::size_t> steps[] = {{0, 4},   {1, 5},   {8, 12},   {9, 25},
                                                          {64, 80}, {65, 81}, {100, 125}};
    for (const auto& [length, grown] : steps) {
        TypeParam a;
        // Leaves storage and Count equal, so the growth is measured from a known length.
        a.Resize(length);
        a.Grow();
        EXPECT_EQ(a.Storage().size(), grown) << length;
        EXPECT_EQ(a.Count(), length) << "Count does not change";
    }
}

TYPED_TEST(TextArray, ResizeChangesStorageAndCountOnlyForANewCount) {
    TypeParam a;
    a.Grow();
    a.Resize(0);
    EXPECT_EQ(a.Storage().size(), 4u) << "the present Count leaves a longer storage alone";
    EXPECT_EQ(a.Count(), 0);

    // Filling changes Count from 0 to 2, which trims the four spare cells to exactly 2. Grow then
    // adds 4, giving the 6 that Resize(2) must leave alone.
    Fill(a, {"a", "b"});
    a.Grow();
    a.Resize(2);
    EXPECT_EQ(a.Storage().size(), 6u);
    EXPECT_EQ(Items(a), (std::vector<std::string>{"a", "b"}));

    // A new Count sets the storage to exactly that length, even when this shortens it: 6 cells
    // become 4. Added elements start as empty texts.
    a.Resize(4);
    EXPECT_EQ(Items(a), (std::vector<std::string>{"a", "b", "", ""}));
    EXPECT_EQ(a.Storage().size(), 4u);
    a.Resize(1);
    EXPECT_EQ(Items(a), (std::vector<std::string>{"a"}));
    // Growing again after the cut to 1 must not bring back the old "b" from a leftover cell.
    a.Resize(3);
    EXPECT_EQ(Items(a), (std::vector<std::string>{"a", "", ""})) << "released elements are gone";

    a.Resize(0);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Storage().size(), 0u);
    Fill(a, {"x"});
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Storage().size(), 0u);
}

TYPED_TEST(TextArray, DescribesItsElementsAsTexts) {
    TypeParam a;
    Fill(a, {"a"});
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a.ItemType().Kind, ro::TTypeKind::String);
    EXPECT_EQ(a.ItemSize(), 4);
    EXPECT_EQ(a.ItemClass(), nullptr);
    // The text searched for is present in the array, yet the result is -1: plain text elements are
    // not found by property.
    EXPECT_EQ(a.FindByProperty("a", ro::TVariant(std::string("a")), 0, 0), -1);
    EXPECT_EQ(a.ClassName(), TypeParam::TypeName);
}

TYPED_TEST(TextArray, CopiesOnlyFromItsOwnClass) {
    TypeParam source, target;
    Fill(source, {"a", "b"});
    Fill(target, {"x", "y", "z"});
    // Gives the target 7 storage cells for 3 elements, so the copy has to shrink both the elements
    // and the spare storage to the source's 2.
    target.Grow();
    target.CopyFrom(&source);
    EXPECT_EQ(Items(target), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(target.Storage().size(), 2u);

    // If the copy emptied the target before reading the source, copying onto itself would lose the
    // elements.
    target.CopyFrom(&target);
    EXPECT_EQ(Items(target), (std::vector<std::string>{"a", "b"})) << "copying onto itself";

    EXPECT_EQ(ErrorOf([&] { target.CopyFrom(nullptr); }),
              "Cannot assign a nil to a " + std::string(TypeParam::TypeName));
    // A record is accepted by CopyFrom's parameter type, so the class mismatch can only be
    // detected at run time. The message names the source's class first, then the target's.
    TClientLoginRcd record;
    EXPECT_EQ(ErrorOf([&] { target.CopyFrom(&record); }),
              "Cannot assign a TClientLoginRcd to a " + std::string(TypeParam::TypeName));
    EXPECT_THROW(target.CopyFrom(&record), ro::EConvertError);
    EXPECT_EQ(Items(target), (std::vector<std::string>{"a", "b"}));
}

TYPED_TEST(TextArray, StreamsEachElementUnderItsElementNameAndIndex) {
    TypeParam a;
    // One recorder serves both calls, so its log stays empty only if neither reading nor writing
    // touches the serializer.
    RecordingSerializer empty;
    a.ReadItems(empty);
    a.WriteItems(empty);
    EXPECT_TRUE(empty.log.empty()) << "Count 0 reads and writes nothing";

    Fill(a, {"a", "b"});
    RecordingSerializer out;
    a.WriteItems(out);
    // Each element is announced with its type and present text before it is written under the name
    // "item" with its zero-based index.
    EXPECT_EQ(out.log, (std::vector<std::string>{"element String a", "write item=a @0",
                                                 "element String b", "write item=b @1"}));
    RecordingSerializer in;
    // Reading hands over the present text and stores the answer in its place. It fills only
    // existing elements, so the array must already have its final Count.
    a.ReadItems(in);
    EXPECT_EQ(in.log, (std::vector<std::string>{"element String a", "read item was a @0 max -1",
                                                "element String b", "read item was b @1 max -1"}));
    EXPECT_EQ(Items(a), (std::vector<std::string>{"answer:item", "answer:item"}));
    EXPECT_EQ(a.Count(), 2) << "reading never changes Count";
}

// These classes hold the same kind of elements, but the check goes by class, so matching contents
// do not make a copy acceptable.
TEST(RemoteArray, ArraysOfTheSameDesignDoNotCopyFromEachOther) {
    TBillNoListArray bills;
    TStringArray texts;
    FinancingLibrary_Intf::TParams params;
    Fill(bills, {"b"});
    Fill(texts, {"t"});
    Fill(params, {"p"});
    EXPECT_EQ(ErrorOf([&] { texts.CopyFrom(&bills); }),
              "Cannot assign a TBillNoListArray to a TStringArray");
    EXPECT_EQ(ErrorOf([&] { bills.CopyFrom(&texts); }),
              "Cannot assign a TStringArray to a TBillNoListArray");
    EXPECT_EQ(ErrorOf([&] { params.CopyFrom(&texts); }),
              "Cannot assign a TStringArray to a TParams");
    EXPECT_EQ(ErrorOf([&] { texts.CopyFrom(&params); }),
              "Cannot assign a TParams to a TStringArray");
    // The refused copies must leave each array with its own element.
    EXPECT_EQ(Items(texts), std::vector<std::string>{"t"});
    EXPECT_EQ(Items(bills), std::vector<std::string>{"b"});
    EXPECT_EQ(Items(params), std::vector<std::string>{"p"});
}

namespace {

// A record's fields, set to their own names through the record's copy from the serializer.
struct RecordCase {
    // A view of a string literal, which outlives the table.
    std::string_view Class;
    std::function<std::unique_ptr<ro::TROComplexType>()> Make;
    // Field names in the order used by a strict serializer; ByName holds the same names sorted for
    // the other mode.
    std::vector<std::string> Declared;
    std::vector<std::string> ByName;
};

// Wraps construction of R in a function returning the base type, so one table can hold different
// record classes. Each call makes a fresh record owned by the caller.
template <class R> std::function<std::unique_ptr<ro::TROComplexType>()> Maker() {
    return [] { return std::make_unique<R>(); };
}

// Only the two login records can tell the orders apart: the fields of the other two are declared
// in name order already, so both lists are equal.
const RecordCase Records[] = {
    {"TClientLoginRcd",
     Maker<TClientLoginRcd>(),
     {"aUserID", "aFirmID", "aPassword", "aClientVersion", "aComputerName", "aMACAddress"},
     {"aClientVersion", "aComputerName", "aFirmID", "aMACAddress", "aPassword", "aUserID"}},
    {"TManagerLoginRcd",
     Maker<TManagerLoginRcd>(),
     {"aUserID", "aPassword"},
     {"aPassword", "aUserID"}},
    {"TClientGPNewWareApplyRcd",
     Maker<TClientGPNewWareApplyRcd>(),
     {"FirmID", "FirmName", "LinkMan", "LinkTel", "WareName"},
     {"FirmID", "FirmName", "LinkMan", "LinkTel", "WareName"}},
    {"TClientJJNewWareApplyRcd",
     Maker<TClientJJNewWareApplyRcd>(),
     {"FirmID", "FirmName", "LinkMan", "LinkTel", "WareName"},
     {"FirmID", "FirmName", "LinkMan", "LinkTel", "WareName"}},
};

// Reads every field as "answer:<field name>".
std::unique_ptr<ro::TROComplexType> Filled(const RecordCase& c) {
    auto r = c.Make();
    RecordingSerializer s(true);
    r->ReadFields(s);
    return r;
}

} // namespace

TEST(RemoteRecord, StreamsItsFieldsInDeclarationOrderWhenStrictOtherwiseInNameOrder) {
    for (const RecordCase& c : Records) {
        SCOPED_TRACE(std::string(c.Class));
        const auto record = Filled(c);
        EXPECT_EQ(record->ClassName(), c.Class);
        // The strict round's reading stores the same answers again, so the second round starts
        // with unchanged field values.
        for (const bool strict : {true, false}) {
            RecordingSerializer out(strict);
            record->WriteFields(out);
            std::vector<std::string> expected;
            // Only strict writing announces the class, ahead of the first field.
            if (strict)
                expected.push_back("class " + std::string(c.Class));
            // Fields carry index -1, unlike array elements, which carry their position.
            for (const auto& name : strict ? c.Declared : c.ByName)
                expected.push_back("write " + name + "=answer:" + name + " @-1");
            EXPECT_EQ(out.log, expected) << (strict ? "strict" : "name order");

            RecordingSerializer in(strict);
            record->ReadFields(in);
            expected.clear();
            for (const auto& name : strict ? c.Declared : c.ByName)
                expected.push_back("read " + name + " was answer:" + name + " @-1 max -1");
            EXPECT_EQ(in.log, expected) << "reading passes the present value, no announcement";
        }
    }
}

TEST(RemoteRecord, CopiesEveryFieldFromItsOwnClassOnly) {
    for (const RecordCase& c : Records) {
        SCOPED_TRACE(std::string(c.Class));
        // Each field's value contains its own name, so a copy that skipped or swapped fields would
        // show up in the log.
        const auto source = Filled(c);
        auto target = c.Make();
        target->CopyFrom(source.get());
        // The record is known here only by its base type, so its fields are compared through what
        // it writes.
        RecordingSerializer copied(true);
        target->WriteFields(copied);
        RecordingSerializer original(true);
        source->WriteFields(original);
        EXPECT_EQ(copied.log, original.log);

        EXPECT_EQ(ErrorOf([&] { target->CopyFrom(nullptr); }),
                  "Cannot assign a nil to a " + std::string(c.Class));
        // An array shares the base type with records but is still the wrong class for the target.
        TStringArray array;
        EXPECT_THROW(target->CopyFrom(&array), ro::EConvertError);
        RecordingSerializer after(true);
        target->WriteFields(after);
        EXPECT_EQ(after.log, original.log) << "a refused copy leaves the target as it was";
    }

    // These two records have identical field names, which makes them the pair most easily
    // confused; copying is refused both ways.
    TClientGPNewWareApplyRcd gp;
    TClientJJNewWareApplyRcd jj;
    // Makes the records differ: a copy into gp would bring in "F", and one into jj would overwrite
    // "F" with an empty text.
    jj.FirmID = "F";
    EXPECT_EQ(ErrorOf([&] { gp.CopyFrom(&jj); }),
              "Cannot assign a TClientJJNewWareApplyRcd to a TClientGPNewWareApplyRcd");
    EXPECT_EQ(gp.FirmID, "");
    EXPECT_EQ(ErrorOf([&] { jj.CopyFrom(&gp); }),
              "Cannot assign a TClientGPNewWareApplyRcd to a TClientJJNewWareApplyRcd");
    EXPECT_EQ(jj.FirmID, "F");
}
