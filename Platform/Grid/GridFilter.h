#pragma once
// Filter texts of the in-memory dataset, in the small form the grid reads:
//   filter     := conjunction { "or" conjunction }
//   conjunction:= condition { "and" condition }
//   condition  := "not" condition | "(" filter ")" | FIELD op value | FIELD "is" ["not"] "null"
//   op         := "=" | "<>" | "<" | ">" | "<=" | ">=" | "like"
//   value      := 'text' (a quote doubled inside) | number
// Keywords in any case; texts compare without regard to case; "like" takes "%" for any run of
// characters and "_" for one; "is null" holds for an empty value and for a text of blanks.
// Anything else is refused with a message.

#include "Platform/Data/DataSet.h"

#include <functional>
#include <string>
#include <string_view>

namespace grid {

using TFilterPredicate = std::function<bool(const data::TDataSet&, std::size_t record)>;

struct TFilterParse {
    TFilterPredicate Predicate; // empty when the text was refused
    std::string Error;
};

// Reads a filter over the dataset's fields; a field the dataset lacks is an error.
TFilterParse ParseFilterText(std::string_view filter, const data::TDataSet& dataSet);

// The conditions the grid's filter dialogs offer on one column.
enum class TcxFilterOperator {
    foEqual,
    foNotEqual,
    foLess,
    foLessEqual,
    foGreater,
    foGreaterEqual,
    foLike,
    foNotLike,
    foBlanks,
    foNonBlanks,
};
using enum TcxFilterOperator;

// One condition on a field in the form above: a text kind's value quoted, any other kind's value
// as written (a value that is no number is quoted and refused when the filter is read).
std::string FilterConditionText(std::string_view fieldName, TcxFilterOperator op,
                                std::string_view value, data::TValueKind kind);

} // namespace grid
