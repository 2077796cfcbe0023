/*
 * Compiles a filter text into a predicate that can be run on one record at a time, and writes
 * single conditions in the same syntax. TParser is a recursive descent parser: Disjunction calls
 * Conjunction, which calls Condition, which either recurses for "not" and parentheses or reads a
 * Comparison. Each level returns a closure wrapping those below it, so the text is parsed once and
 * not again for each record. Errors travel as TParseError and become a message in ParseFilterText.
 * FilterConditionText must keep to what the parser reads, above all in quoting.
 */
#include "Platform/Grid/GridFilter.h"

#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace grid {
namespace {

enum class TOp { Eq, Ne, Lt, Gt, Le, Ge, Like };

struct TParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The bytes of the UTF-8 character that starts at `s[i]`.
std::size_t CharLength(std::string_view s, std::size_t i) {
    // The lead byte gives the length: 0xE4 starts a character of three bytes. A stray continuation
    // byte counts as one, and the result is cut at the end of the text, so a truncated character
    // cannot carry the index past it. `i` must lie inside `s`.
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, s.size() - i);
}

// "%" any run, "_" one character (of any length in UTF-8); without regard to ASCII case. Greedy
// with one point to return to, so a pattern of many "%" costs no more than the text times the
// pattern.
bool LikeMatch(std::string_view s, std::string_view p) {
    // `star` is the last "%" met and `mark` the place in the text where its run currently ends. On
    // a mismatch the run grows by one character and matching resumes after the "%". For "abcbd"
    // against "a%bd", the "b" at 1 fits but "c" is not "d"; the run grows to cover "bc", then "bd"
    // matches and both ends are reached.
    std::size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
    while (i < s.size()) {
        // Wildcards come before literals, and there is no escape for them. The literal branch
        // leaves out "%" because a "%" in the text would otherwise use up the wildcard as an
        // ordinary character.
        if (j < p.size() && p[j] == '_') {
            i += CharLength(s, i);
            ++j;
        } else if (j < p.size() && p[j] != '%' &&
                   text::AsciiUpper(p[j]) == text::AsciiUpper(s[i])) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == '%') {
            star = j++;
            mark = i;
        } else if (star != std::string_view::npos) {
            j = star + 1;
            mark += CharLength(s, mark);
            i = mark;
        } else {
            return false;
        }
    }
    // The text is used up; a trailing "%" may stand for nothing, but any other rest of the pattern
    // means no match.
    while (j < p.size() && p[j] == '%')
        ++j;
    return j == p.size();
}

bool IsBlank(const data::TField& field, std::size_t record) {
    const data::TCell cell = field.StoredValue(record);
    return cell.Null || (data::ValueKindOf(field.DataType()) == data::TValueKind::vkText &&
                         text::TrimView(cell.Text).empty());
}

// Reads one filter from left to right, with `pos_` as the only cursor. The text and dataset are
// needed only while parsing: the closures capture field indexes and values, not the parser, and
// read from the dataset passed to them. That dataset must have its fields at the same indexes.
class TParser {
public:
    TParser(std::string_view textIn, const data::TDataSet& ds) : text_(textIn), ds_(ds) {}

    TFilterPredicate Parse() {
        TFilterPredicate p = Disjunction();
        Skip();
        // A valid filter followed by anything else is refused, as in "a = 1 b".
        if (pos_ != text_.size())
            Fail("unexpected text");
        return p;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        // Positions are told from 1 and count bytes, not characters.
        throw TParseError(what + " at position " + std::to_string(pos_ + 1));
    }
    void Skip() {
        while (pos_ < text_.size() && text::IsTrimByte(text_[pos_]))
            ++pos_;
    }
    bool Keyword(std::string_view word) {
        Skip();
        // Moves the cursor past the word only on a match; otherwise just the blanks before it are
        // skipped, so callers can try another word.
        if (text_.size() - pos_ < word.size() ||
            !text::SameText(text_.substr(pos_, word.size()), word))
            return false;
        const std::size_t end = pos_ + word.size();
        // The word must end here, so "order" is not taken for "or", while "or(" is.
        if (end < text_.size() &&
            (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_'))
            return false;
        pos_ = end;
        return true;
    }
    TFilterPredicate Disjunction() {
        TFilterPredicate left = Conjunction();
        // "and" binds tighter because each operand is a whole Conjunction: "a = 1 or b = 2 and c =
        // 3" groups the last two. The right side is not evaluated when the left one holds.
        while (Keyword("or")) {
            TFilterPredicate right = Conjunction();
            left = [l = std::move(left), r = std::move(right)](
                       const data::TDataSet& d, std::size_t rec) { return l(d, rec) || r(d, rec); };
        }
        return left;
    }
    TFilterPredicate Conjunction() {
        TFilterPredicate left = Condition();
        while (Keyword("and")) {
            TFilterPredicate right = Condition();
            left = [l = std::move(left), r = std::move(right)](
                       const data::TDataSet& d, std::size_t rec) { return l(d, rec) && r(d, rec); };
        }
        return left;
    }
    TFilterPredicate Condition() {
        // Limits the recursion, and so the stack. The innermost comparison counts as a level too:
        // 63 nested parentheses pass and 64 fail.
        if (++depth_ > 64)
            Fail("nested too deeply");
        TFilterPredicate result;
        Skip();
        if (Keyword("not")) {
            // "not" takes just the next condition: "not a = 1 and b = 2" negates only the first
            // comparison.
            result = [inner = Condition()](const data::TDataSet& d, std::size_t rec) {
                return !inner(d, rec);
            };
        } else if (pos_ < text_.size() && text_[pos_] == '(') {
            ++pos_;
            result = Disjunction();
            Skip();
            if (pos_ >= text_.size() || text_[pos_] != ')')
                Fail("missing )");
            ++pos_;
        } else {
            result = Comparison();
        }
        --depth_;
        return result;
    }
    TFilterPredicate Comparison() {
        Skip();
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        if (pos_ == start)
            Fail("a field name expected");
        const std::string name(text_.substr(start, pos_ - start));
        const data::TField* field = ds_.FindField(name);
        if (!field)
            Fail("no field " + name);
        if (Keyword("is")) {
            const bool negated = Keyword("not");
            if (!Keyword("null"))
                Fail("null expected");
            // Captures the index and not the field pointer, so the test reads the field of the
            // dataset it is given.
            return [index = field->Index(), negated](const data::TDataSet& d, std::size_t rec) {
                return IsBlank(d.Field(index), rec) != negated;
            };
        }
        const TOp op = Operator();
        Skip();
        data::TCell key;
        std::string keyText;
        if (pos_ < text_.size() && text_[pos_] == '\'') {
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size())
                    Fail("unterminated text");
                // A doubled quote stands for one and a single quote ends the text: 'it''s' gives
                // it's.
                if (text_[pos_] == '\'') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                        keyText += '\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                keyText += text_[pos_++];
            }
        } else {
            // Collects digits, points and signs in any order; TryStrToFloat then decides whether
            // they form a number.
            const std::size_t numberStart = pos_;
            while (pos_ < text_.size() &&
                   (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.' ||
                    text_[pos_] == '-' || text_[pos_] == '+'))
                ++pos_;
            keyText = std::string(text_.substr(numberStart, pos_ - numberStart));
            double ignored = 0;
            if (!text::TryStrToFloat(keyText, ignored))
                Fail("a value expected");
        }
        const std::size_t index = field->Index();
        const data::TValueKind kind = data::ValueKindOf(field->DataType());
        // Returns before the conversion below, since a pattern such as '10%' need not be a value
        // of the field's type. It is matched against the field's stored text.
        if (op == TOp::Like)
            return [index, keyText](const data::TDataSet& d, std::size_t rec) {
                return LikeMatch(d.Field(index).StoredText(rec), keyText);
            };
        // Converts the value once, to the field's own type. A conversion error becomes a parse
        // error, so the caller gets it as a message with a position.
        try {
            data::TextToCell(field->Def(), keyText, key);
        } catch (const data::EDatabaseError& e) {
            Fail(e.what());
        }
        return [index, kind, key, op](const data::TDataSet& d, std::size_t rec) {
            const int c = data::CompareCells(kind, d.Field(index).StoredValue(rec), key);
            switch (op) {
            case TOp::Eq:
                return c == 0;
            case TOp::Ne:
                return c != 0;
            case TOp::Lt:
                return c < 0;
            case TOp::Gt:
                return c > 0;
            case TOp::Le:
                return c <= 0;
            // Only Ge is left here, as Like returned earlier.
            default:
                return c >= 0;
            }
        };
    }
    TOp Operator() {
        Skip();
        // The longer symbols must come first: if "<" were tried before "<=", it would leave "="
        // where the value is expected.
        static constexpr std::pair<std::string_view, TOp> ops[] = {{"<>", TOp::Ne}, {"<=", TOp::Le},
                                                                   {">=", TOp::Ge}, {"=", TOp::Eq},
                                                                   {"<", TOp::Lt},  {">", TOp::Gt}};
        for (const auto& [symbol, op] : ops)
            if (text_.substr(pos_, symbol.size()) == symbol) {
                pos_ += symbol.size();
                return op;
            }
        if (Keyword("like"))
            return TOp::Like;
        Fail("an operator expected");
    }

    std::string_view text_;
    const data::TDataSet& ds_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// The reverse of the parser's reading of quoted text: it's becomes 'it''s'.
std::string Quoted(std::string_view value) {
    std::string out = "'";
    for (const char c : value) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

} // namespace

std::string FilterConditionText(std::string_view fieldName, TcxFilterOperator op,
                                std::string_view value, data::TValueKind kind) {
    const std::string field(fieldName);
    switch (op) {
    case foBlanks:
        return field + " is null";
    case foNonBlanks:
        return field + " is not null";
    case foLike:
        return field + " like " + Quoted(value);
    // The negation goes in front, because the syntax has no "not like" operator.
    case foNotLike:
        return "not " + field + " like " + Quoted(value);
    default:
        break;
    }
    // Indexed by the operator's enum value, so the order must follow foEqual to foGreaterEqual;
    // foLessEqual is 3 and gives "<=". The other operators have returned above.
    static constexpr std::string_view symbols[] = {"=", "<>", "<", "<=", ">", ">="};
    const std::string_view trimmed = text::TrimView(value);
    double number = 0;
    // Leaves unquoted only what the parser can read as a bare number. "1e5" contains a letter its
    // scan would stop at, so it is quoted, as is any value for a text field.
    const bool plain = kind != data::TValueKind::vkText && !trimmed.empty() &&
                       trimmed.find_first_not_of("0123456789.-+") == std::string_view::npos &&
                       text::TryStrToFloat(trimmed, number);
    return field + " " + std::string(symbols[static_cast<int>(op)]) + " " +
           (plain ? std::string(trimmed) : Quoted(value));
}

// Only parse errors are turned into a message; other exceptions pass through. An empty filter is
// an error too, as a field name is expected at position 1.
TFilterParse ParseFilterText(std::string_view filter, const data::TDataSet& dataSet) {
    TFilterParse result;
    try {
        result.Predicate = TParser(filter, dataSet).Parse();
    } catch (const TParseError& e) {
        result.Error = e.what();
    }
    return result;
}

} // namespace grid
