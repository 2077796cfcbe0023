/*
 * Builds the quote field table and derives from it the position and mask bit of WAREID. A field's
 * place in the name list fixes its bit, so inserting or reordering names shifts the bits of those
 * behind.
 */
#include "Module/uJXMarketFields.h"

#include <algorithm>

namespace {

constexpr std::array<TMarketFieldRcd, MarketFieldCount> MakeMarketFields() {
    constexpr std::string_view named[] = {
        "BITMAPEXTENDED", "EXCHID",     "MARKWAREID", "BLOCKID",    "ZHISHU",      "WAREID",
        "WARENAME",       "OPENPRICE",  "NEWPRICE",   "RAISELOSS",  "UPRATE",      "HIGHPRICE",
        "LOWERPRICE",     "AVGPRICE",   "CONTNUM",    "HOLDNUM",    "YESAVGPRICE", "BUYPRICE1",
        "BUYPRICE2",      "BUYPRICE3",  "BUYPRICE4",  "BUYPRICE5",  "BUYNUM1",     "BUYNUM2",
        "BUYNUM3",        "BUYNUM4",    "BUYNUM5",    "SALEPRICE1", "SALEPRICE2",  "SALEPRICE3",
        "SALEPRICE4",     "SALEPRICE5", "SALENUM1",   "SALENUM2",   "SALENUM3",    "SALENUM4",
        "SALENUM5",       "CONTMONEY",  "REALNUM",    "MARKETDATE", "MARKETTIME"};
    std::array<TMarketFieldRcd, MarketFieldCount> fields{};
    std::size_t i = 0;
    for (const std::string_view name : named) {
        // Value, length and kind of an ordinary field; the branches below replace them for four
        // names.
        TMarketFieldRcd r{name, 0, 0, 1};
        if (name == "ZHISHU")
            r = {name, 0, 1, 0};
        else if (name == "WARENAME")
            r = {name, 0, 0, 2};
        else if (name == "MARKETDATE")
            r = {name, 0, 8, 0};
        else if (name == "MARKETTIME")
            r = {name, 0, 6, 0};
        fields[i++] = r;
    }
    // The 41 names above leave 23 filler records, at positions 41 to 63.
    for (; i < MarketFieldCount; ++i)
        fields[i] = {"NO USE", 0, 0, 0};
    return fields;
}

// A missing name gives 64, one past the last position.
std::size_t FieldIndex(std::string_view name) {
    const auto it = std::find_if(MarketFields.begin(), MarketFields.end(),
                                 [&](const TMarketFieldRcd& r) { return r.Name == name; });
    return static_cast<std::size_t>(it - MarketFields.begin());
}

} // namespace

const std::array<TMarketFieldRcd, MarketFieldCount> MarketFields = MakeMarketFields();
// Must stay below MarketFields, which it searches during initialisation.
const std::size_t WareIDFieldIndex = FieldIndex("WAREID");
// WAREID stands at position 5, so this is bit 58, 0x0400000000000000. The name must stay in the
// table, because shifting by 64 is undefined.
const std::uint64_t WareIDFieldMask = (std::uint64_t{1} << 63) >> WareIDFieldIndex;
