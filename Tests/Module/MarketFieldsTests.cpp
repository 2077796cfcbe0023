/*
 * Pins the layout of the fixed table of market fields, with the name, length, kind and zero
 * starting value of its entries, and the place of the ware ID in table and mask.
 */
#include "Module/uJXMarketFields.h"

#include <gtest/gtest.h>

TEST(MarketFields, TheTableHoldsTheQuoteFieldsThenTheUnusedRecords) {
    EXPECT_EQ(MarketFields[0].Name, "BITMAPEXTENDED");
    EXPECT_EQ(MarketFields[17].Name, "BUYPRICE1");
    EXPECT_EQ(MarketFields[40].Name, "MARKETTIME");
    for (std::size_t i = 41; i < MarketFieldCount; ++i)
        EXPECT_EQ(MarketFields[i].Name, "NO USE") << i;
    struct Case {
        std::size_t index;
        std::int32_t length, kind;
    };
    const Case cases[] = {{0, 0, 1},  {4, 1, 0},  {5, 0, 1},  {6, 0, 2},
                          {39, 8, 0}, {40, 6, 0}, {41, 0, 0}, {63, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MarketFields[c.index].Length, c.length) << MarketFields[c.index].Name;
        EXPECT_EQ(MarketFields[c.index].Kind, c.kind) << MarketFields[c.index].Name;
    }
    for (const TMarketFieldRcd& r : MarketFields)
        EXPECT_EQ(r.Value, 0);
}

TEST(MarketFields, WareIdStandsFifthWithItsBitOfTheMask) {
    EXPECT_EQ(WareIDFieldIndex, 5u);
    // Index 5 goes with bit 63 - 5 = 58, which fits a mask counted down from its top bit.
    EXPECT_EQ(WareIDFieldMask, std::uint64_t{1} << 58);
}
