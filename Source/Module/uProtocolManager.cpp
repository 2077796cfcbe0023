/*
 * Turns a protocol entry and the caller's NAME=value text into a request body and a 16-bit
 * command. Construction classifies each field's expression once into placeholders_, which
 * BuildRequest later reads by the same entry and item positions as Entries(). For a usable field
 * the caller's value is looked up, run through EvaluateField when the field has an expression, and
 * written as a padded field or as a pair, depending on Mode. GetRequest adds the command once the
 * body stands. Strings that may carry the password are grown and wiped with the SecretText
 * helpers.
 */
#include "Module/uProtocolManager.h"

#include "Module/uCommonFuncs.h"
#include "Module/uExprCalc.h"
#include "Module/uParamsBase.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SecretText.h"
#include "Platform/Text/StringList.h"

#include <forward_list>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr char PairEnd = '\x01';

// The caller's NAME=value items, split by the delimited-text rules with a comma. Names and values
// point into the caller's text; only quoted items are copied.
class TCallerParams {
public:
    explicit TCallerParams(std::string_view params) {
        pairs_.reserve(8);
        text::ForEachDelimited(params, ',', '"', [&](std::string_view item) {
            // Built-in comparison of pointers into different blocks has no specified result;
            // std::less_equal gives a total order, so the range test below is valid for an item
            // held outside the caller's text.
            const std::less_equal<const char*> notAfter;
            if (!notAfter(params.data(), item.data()) ||
                !notAfter(item.data() + item.size(), params.data() + params.size()))
                item = quoted_.emplace_front(item);
            // an item without "=" has no name: nothing can ask for it
            const std::size_t eq = item.find('=');
            // The first "=" splits the item, so "A=b=c" gives the name A and the value "b=c".
            if (eq != std::string_view::npos)
                pairs_.push_back({item.substr(0, eq), item.substr(eq + 1)});
        });
    }
    // The trimmed value of the first item with that name; empty when absent.
    std::string_view Value(std::string_view name) const {
        for (const TParamPair& p : pairs_)
            if (text::SameText(p.Name, name))
                return text::TrimView(p.Value);
        // An absent name and an empty value look the same to BuildRequest: both count as no value
        // given.
        return {};
    }

private:
    struct TParamPair {
        std::string_view Name;
        std::string_view Value;
    };
    // The views point into the constructor's text or into quoted_, so an object of this class must
    // not outlive the text it was built from.
    std::vector<TParamPair> pairs_;
    std::forward_list<std::string> quoted_; // nodes never move
};

// Appends NAME=value and the pair's end to a part of a request, which may hold the password:
// a part that must grow leaves no copy behind.
void AppendPair(std::string& part, std::string_view name, std::string_view value) {
    // The 2 extra bytes are the "=" and PairEnd. With the whole size reserved first, none of the
    // appends below can reallocate.
    text::ReserveWiping(part, part.size() + name.size() + value.size() + 2);
    part.append(name).append(1, '=').append(value).append(1, PairEnd);
}

// Only the low byte of each attribute counts, and a missing or non-numeric one counts as 0:
// MainType 1 and SubType 2 give 0x0102, that is 258, while MainType 257 gives the same high byte
// as 1.
std::uint16_t CommandOf(const TProtInfo& entry) {
    const auto mainType = text::StrToIntDef(entry.Element.AttributeByName("MainType"), 0);
    const auto subType = text::StrToIntDef(entry.Element.AttributeByName("SubType"), 0);
    return static_cast<std::uint16_t>((mainType & 0xFF) << 8 | (subType & 0xFF));
}

} // namespace

TProtocolManager::TProtocolManager(std::string_view fileName) : TProtocolXML(fileName) {
    // Needs the entries the base constructor has made, so it runs in the body.
    ClassifyFields();
}

TProtocolManager::TProtocolManager(std::shared_ptr<xml::TXmlDocument> document,
                                   std::string fileName)
    : TProtocolXML(std::move(document), std::move(fileName)) {
    ClassifyFields();
}

void TProtocolManager::ClassifyFields() {
    placeholders_.clear();
    placeholders_.reserve(Entries().size());
    // Unusable items get an element too, and an entry without items gets an empty row. Leaving one
    // out would shift the positions BuildRequest relies on.
    for (const TProtInfo& entry : Entries()) {
        std::vector<TPlaceholder>& kinds = placeholders_.emplace_back();
        kinds.reserve(entry.Items.size());
        for (const TProtItem& item : entry.Items)
            kinds.push_back(PlaceholderOf(text::TrimView(item.Expressions)));
    }
}

TProtocolManager::TPlaceholder TProtocolManager::PlaceholderOf(std::string_view expression) {
    // Tested before the tag search, so that a "<" inside a formula is not taken for the start of a
    // placeholder.
    if (expression.starts_with(":="))
        return TPlaceholder::None;
    // The tag comes back with its brackets and without blanks, so "< IP >" matches the table's
    // "<IP>". An unclosed "<IP" matches no row.
    const std::string tag = ExtractTag(expression, '<', '>');
    if (tag.empty())
        return TPlaceholder::None;
    static constexpr std::pair<std::string_view, TPlaceholder> tags[] = {
        {"<TRADERID>", TPlaceholder::TraderID},
        {"<FIRMID>", TPlaceholder::FirmID},
        {"<FIRMNAME>", TPlaceholder::FirmName},
        {"<TRADPWD>", TPlaceholder::TradePwd},
        {"<IP>", TPlaceholder::IP},
        {"<MAC>", TPlaceholder::MAC},
        {"<SUBNO>", TPlaceholder::SubNo},
        {"<VER>", TPlaceholder::Ver},
        {"<SYSDATE>", TPlaceholder::SysDate},
        {"<COUNTDATE>", TPlaceholder::CountDate},
        {"<APPPATH>", TPlaceholder::AppPath},
        {"<yyyymmdd>", TPlaceholder::PackDate},
        {"<hhmmss>", TPlaceholder::PackTime},
        {"<yyyy-mm-dd>", TPlaceholder::FormatDate},
        {"<hh:mm:ss>", TPlaceholder::FormatTime},
    };
    for (const auto& [name, kind] : tags)
        if (text::SameText(tag, name))
            return kind;
    // An unknown tag is no error: EvaluateField then treats the expression as a default text.
    return TPlaceholder::None;
}

bool TProtocolManager::GetRequest(std::string_view protocolID, std::string_view params,
                                  std::string& body, std::uint16_t& command,
                                  std::string& error) const {
    body.clear();
    command = 0;
    const TProtInfo* entry = nullptr;
    // The entry is looked up here as well as in BuildRequest, because CommandOf needs it. `error`
    // is written only on failure; after a success it still holds whatever the caller had in it.
    if (!FindProtocol(protocolID, entry)) {
        error = "协议[" + std::string(protocolID) + "]没有定义";
        return false;
    }
    if (!BuildRequest(protocolID, params, body, error))
        return false;
    command = CommandOf(*entry);
    return true;
}

bool TProtocolManager::BuildRequest(std::string_view protocolID, std::string_view params,
                                    std::string& body, std::string& error) const {
    body.clear();
    const TProtInfo* entry = nullptr;
    if (!FindProtocol(protocolID, entry)) {
        error = "协议[" + std::string(protocolID) + "]没有定义";
        return false;
    }
    // The subtraction gives the entry's position, which holds only because FindProtocol points
    // into the Entries() array itself. A pointer to a copy would make this index meaningless.
    const std::vector<TPlaceholder>& kinds =
        placeholders_[static_cast<std::size_t>(entry - Entries().data())];
    // Required fields go straight into the body; the optional ones follow behind the separator.
    const TCallerParams caller(params);
    std::string optional, value, evaluated;
    // the password passes through these: none of them goes back to the allocator unwiped
    const text::TWipeOnExit wipeOptional(optional), wipeValue(value), wipeEvaluated(evaluated);
    // The index walks Items and kinds together, so a skipped item still uses up its position.
    for (std::size_t i = 0; i < entry->Items.size(); ++i) {
        const TProtItem& item = entry->Items[i];
        if (!item.Usable)
            continue;
        const std::string_view name = text::TrimView(item.EntityID);
        // A field the caller did not name starts as an empty value, which the expression may then
        // fill.
        value.assign(caller.Value(name));
        const std::string_view expression = text::TrimView(item.Expressions);
        // Without an expression the caller's value is sent as it stands.
        if (!expression.empty()) {
            if (!EvaluateField(expression, kinds[i], value, evaluated, error)) {
                // The field name goes in front of the reason from EvaluateField, and the fields
                // already written are dropped, so no caller sees half a body.
                error = "字段[" + std::string(name) + "]" + error;
                body.clear();
                return false;
            }
            // Swapping hands over the buffer without making another copy; both strings are covered
            // by the wipe guards above.
            value.swap(evaluated);
        }
        if (Mode == ModeFixedWidth) {
            // The width is counted in code page bytes, which can differ from value.size() for
            // non-ASCII text, though the body receives the unconverted value. With FieldSize 8,
            // "123" gets 5 spaces in front. A value wider than its field, or a FieldSize of 0 or
            // less, gets no padding and is never cut.
            const std::size_t width = text::ToCodePage(value).size();
            const std::size_t pad =
                item.FieldSize > 0 && width < static_cast<std::size_t>(item.FieldSize)
                    ? static_cast<std::size_t>(item.FieldSize) - width
                    : 0;
            text::ReserveWiping(body, body.size() + pad + value.size());
            body.append(pad, ' ');
            body += value;
        } else if (item.Need || !SkipEmptyOptional || !text::TrimView(value).empty()) {
            AppendPair(item.Need ? body : optional, name, value);
        }
        // the next value must not move the password's block
        if (kinds[i] == TPlaceholder::TradePwd)
            text::WipeText(value);
    }
    // The separator is written even when no optional pair follows. Required A=1 and optional B=2
    // give A=1, byte 1, byte 1, B=2, byte 1; without B the body ends after the second byte 1. A
    // body without required fields starts with the separator.
    if (Mode != ModeFixedWidth) {
        text::ReserveWiping(body, body.size() + 1 + optional.size());
        body.push_back(PairEnd);
        body += optional;
    }
    return true;
}

// The reason for a failure is lost here. In pair mode a finished body holds at least the
// separator, so empty means failure; in fixed-width mode a protocol that writes no bytes also
// gives empty.
std::string TProtocolManager::BuildRequest(std::string_view protocolID,
                                           std::string_view params) const {
    std::string body, error;
    if (!BuildRequest(protocolID, params, body, error))
        body.clear();
    return body;
}

// For callers without a stored classification. The expression is not trimmed first, so ":=" must
// be its very first characters to count as a formula.
bool TProtocolManager::EvaluateField(std::string_view expression, std::string_view value,
                                     std::string& result, std::string& error) const {
    return EvaluateField(expression, PlaceholderOf(expression), value, result, error);
}

bool TProtocolManager::EvaluateField(std::string_view expression, TPlaceholder placeholder,
                                     std::string_view value, std::string& result,
                                     std::string& error) const {
    if (expression.starts_with(":=")) {
        // A formula continues the caller's value, so without one it would lack its left operand;
        // the result is then "0" and nothing is evaluated.
        if (text::TrimView(value).empty()) {
            result.assign(1, '0');
            return true;
        }
        // The value is put in front of the text behind ":=": value 10 with the expression ":=*2"
        // evaluates "10*2".
        return CalcFormula(std::string(value) + std::string(expression.substr(2)), result, error);
    }
    // A placeholder takes precedence over what the caller sent; only the date and time kinds make
    // use of that value.
    if (placeholder != TPlaceholder::None && PlaceholderValue(placeholder, value, result))
        return true;
    // The default text stands in only for a blank value. A value the caller did give is passed on
    // untrimmed.
    if (text::TrimView(value).empty())
        result.assign(text::TrimView(expression));
    else
        result.assign(value);
    return true;
}

bool TProtocolManager::CalcFormula(std::string_view formula, std::string& result,
                                   std::string& error) {
    double value = 0;
    std::string reason;
    // On failure `result` keeps its old content, so callers must look at the return value first.
    if (!EvaluateExpression(formula, value, &reason)) {
        error = "公式[" + std::string(formula) + "]计算失败,原因:" + reason;
        return false;
    }
    result = text::FloatToStr(value);
    return true;
}

std::string TProtocolManager::ExtractTag(std::string_view text, char open, char close) {
    std::string tag;
    bool started = false;
    for (char c : text) {
        if (c == open) {
            // Each further `open` drops what was collected so far: "a<b<I P>c" gives "<IP>". A
            // `close` before the first `open` is ignored, and without a `close` the tag runs to
            // the end of the text.
            tag.assign(1, open);
            started = true;
            continue;
        }
        if (!started || text::IsTrimByte(c))
            continue;
        tag += c;
        if (c == close)
            break;
    }
    return tag;
}

// Gives false for None alone, and then leaves `result` untouched.
bool TProtocolManager::PlaceholderValue(TPlaceholder placeholder, std::string_view value,
                                        std::string& result) const {
    TParams& params = Params();
    const TUserClass& user = params.User();
    switch (placeholder) {
    case TPlaceholder::TraderID:
        result = user.TraderID;
        return true;
    case TPlaceholder::FirmID:
        result = user.FirmID;
        return true;
    case TPlaceholder::FirmName:
        result = user.FirmName;
        return true;
    // Room is reserved first so that the assignment cannot reallocate `result`. The local copy is
    // wiped here because no guard covers it; `result` is left to its owner, in BuildRequest the
    // guarded `evaluated`.
    case TPlaceholder::TradePwd: {
        std::string password = user.GetPassword();
        text::ReserveWiping(result, password.size());
        result.assign(password);
        text::WipeText(password);
        return true;
    }
    case TPlaceholder::IP:
        result = user.IP;
        return true;
    case TPlaceholder::MAC:
        result = params.GetMacAddress();
        return true;
    case TPlaceholder::SubNo:
        result = user.GetSubNo();
        return true;
    case TPlaceholder::Ver:
        result = params.GetAppVersion();
        return true;
    case TPlaceholder::SysDate:
        result = params.GetSysDateText();
        return true;
    case TPlaceholder::CountDate:
        result = params.GetCountDate();
        return true;
    case TPlaceholder::AppPath:
        result = params.GetAppPath();
        return true;
    // This kind and the three after it reshape the caller's value instead of replacing it with a
    // setting.
    case TPlaceholder::PackDate:
        result = PackDateText(value);
        return true;
    case TPlaceholder::PackTime:
        result = PackTimeText(value);
        return true;
    case TPlaceholder::FormatDate:
        result = FormatDateText(value);
        return true;
    case TPlaceholder::FormatTime:
        result = FormatTimeText(value);
        return true;
    case TPlaceholder::None:
        break;
    }
    return false;
}
