/*
 * Checks a list of pointers from three sides: how its capacity steps up as items arrive, what it
 * throws for a bad index or capacity, and when it frees what it holds. The growth and error tests
 * keep their ints outside the list and compare addresses. The ownership test counts live objects
 * through a counter that outlives the list.
 */
#include "Module/uBaseLists.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(BaseListTest, GrowsByFourThenDoubles) {
    TFastList<int> list;
    // Sized once and not resized afterwards, so the stored addresses stay valid for the comparison
    // with Get(39).
    std::vector<int> values(40);
    std::vector<std::size_t> capacities;
    for (int& v : values) {
        list.Add(&v);
        capacities.push_back(list.Capacity());
    }
    // Entry n is the capacity after n + 1 adds, so entries 4, 8, 16 and 32 belong to the adds that
    // found the list full.
    EXPECT_EQ(capacities[0], 4u);
    EXPECT_EQ(capacities[3], 4u);
    EXPECT_EQ(capacities[4], 8u); // the fifth item
    EXPECT_EQ(capacities[8], 16u);
    EXPECT_EQ(capacities[16], 32u);
    EXPECT_EQ(capacities[32], 64u);
    EXPECT_EQ(list.Get(39), &values[39]);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 0u);
}

struct ErrorCase {
    std::size_t Argument;
    bool Capacity;
    std::string Text;
};

class BaseListErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(BaseListErrorTest, RaisesListErrors) {
    TFastList<int> list;
    int a = 1, b = 2;
    list.Add(&a);
    list.Add(&b);
    try {
        if (GetParam().Capacity)
            list.SetCapacity(GetParam().Argument);
        else
            (void)list.Get(GetParam().Argument);
        // FAIL() leaves the test, so the checks below the catch run only after the list has
        // thrown.
        FAIL();
    } catch (const text::EListError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().Text);
    }
    // A refused call must leave count and items as they were.
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Get(1), &b);
}

// With two items held, index 2 is the first past the end and capacity 1 is below the count.
INSTANTIATE_TEST_SUITE_P(Cases, BaseListErrorTest,
                         testing::Values(ErrorCase{2, false, "List index out of bounds (2)"},
                                         ErrorCase{1000, false, "List index out of bounds (1000)"},
                                         ErrorCase{1, true, "List capacity out of bounds (1)"},
                                         ErrorCase{0x8000000, true,
                                                   "List capacity out of bounds (134217728)"}));

TEST(BaseListTest, CapacityMayShrinkToTheCount) {
    TFastList<int> list;
    int a = 1;
    list.Add(&a);
    list.SetCapacity(1);
    EXPECT_EQ(list.Capacity(), 1u);
    EXPECT_EQ(list.Get(0), &a);
}

struct Counted {
    explicit Counted(int& alive) : Alive(alive) { ++Alive; }
    ~Counted() { --Alive; }
    int& Alive;
};

TEST(BaseListTest, AnOwningListFreesItsItems) {
    int alive = 0;
    {
        TBaseList<Counted> list(true);
        for (int i = 0; i < 5; ++i)
            list.Add(std::make_unique<Counted>(alive));
        EXPECT_EQ(alive, 5);
        list.Clear();
        EXPECT_EQ(alive, 0);
        // Added after Clear() so that one item is left for the destructor to free.
        list.Add(std::make_unique<Counted>(alive));
    }
    EXPECT_EQ(alive, 0);
}

} // namespace
