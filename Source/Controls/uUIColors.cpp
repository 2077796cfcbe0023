/*
 * Keeps the module's UI values and replaces them with what the host's skin answers. A constant
 * table ties each key to its kind and to a pointer to the member holding the value, so
 * LoadUIColors is one loop that picks the skin call by kind and writes through the pointer.
 * UIValueKeys is built from the same table, which keeps the published key list and the loaded keys
 * in step. UIColors and CustomColors are plain globals written without a lock, so the load has to
 * be over before another thread reads them.
 */
#include "Controls/uUIColors.h"

#include "Module/uHostIntf.h"
#include "Platform/Text/SysUtils.h"

#include <array>
#include <charconv>
#include <cstdint>

TUIColorSettings UIColors;

namespace {

// Where each key's value lives: a field of UIColors (colour, switch or text) or of CustomColors
// (colour or integer, both 32-bit numbers).
struct TUIValueField {
    // Views a string literal, so the copies handed out by UIValueKeys stay valid for the life of
    // the program.
    std::string_view Key;
    // Decides which skin call is made and which pointer is followed: Custom or Number for uvkColor
    // and uvkInteger, Text for uvkString, Switch for uvkSwitch. A row whose kind and pointer
    // disagree still compiles, but LoadUIColors would then follow a null member pointer.
    TUIValueKind Kind;
    // Null in the rows that live in CustomColors; NumberOf falls back to it when Custom is null.
    std::int32_t TUIColorSettings::*Number;
    bool TUIColorSettings::*Switch;
    std::string TUIColorSettings::*Text;
    // Being non-null is the sign that the number lives in CustomColors. Colours and integers share
    // this slot, so Kind alone tells them apart.
    std::int32_t TCustomColors::*Custom;
};

// Row order is the order in which the skin is asked. After key and kind come the slots Number,
// Switch, Text and Custom, exactly one of them filled in each row. Their pointer types differ, so
// a member put in the wrong slot does not compile. The key is the text given to the skin and can
// differ from the member name: "cxGrid.newstyle" goes to cxGrid_newstyle, as a dot cannot stand in
// an identifier.
constexpr TUIValueField Fields[] = {
    {"cxGrid.newstyle", uvkSwitch, nullptr, &TUIColorSettings::cxGrid_newstyle, nullptr, nullptr},
    {"UI_SKIN_ScrollBar", uvkSwitch, nullptr, &TUIColorSettings::UI_SKIN_ScrollBar, nullptr,
     nullptr},
    {"UI_FONT_DEFAULT_NAME", uvkString, nullptr, nullptr, &TUIColorSettings::UI_FONT_DEFAULT_NAME,
     nullptr},
    {"UI_COLOR_RED", uvkColor, &TUIColorSettings::UI_COLOR_RED, nullptr, nullptr, nullptr},
    {"UI_COLOR_GREEN", uvkColor, &TUIColorSettings::UI_COLOR_GREEN, nullptr, nullptr, nullptr},
    {"UI_COLOR_BLUE", uvkColor, &TUIColorSettings::UI_COLOR_BLUE, nullptr, nullptr, nullptr},
    {"UI_COLOR_GRAY", uvkColor, &TUIColorSettings::UI_COLOR_GRAY, nullptr, nullptr, nullptr},
    {"UI_COLOR_SILVER", uvkColor, &TUIColorSettings::UI_COLOR_SILVER, nullptr, nullptr, nullptr},
    {"UI_COLOR_WHITE", uvkColor, &TUIColorSettings::UI_COLOR_WHITE, nullptr, nullptr, nullptr},
    {"UI_COLOR_BLACK", uvkColor, &TUIColorSettings::UI_COLOR_BLACK, nullptr, nullptr, nullptr},
    {"html.msg.highlight", uvkString, nullptr, nullptr, &TUIColorSettings::html_msg_highlight,
     nullptr},
    {"UI_COLOR_DEFAULT_FONT", uvkColor, &TUIColorSettings::UI_COLOR_DEFAULT_FONT, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_DEFAULT_FONT2", uvkColor, &TUIColorSettings::UI_COLOR_DEFAULT_FONT2, nullptr,
     nullptr, nullptr},
    {"UI_COLOR_DEFAULT_FONT3", uvkColor, &TUIColorSettings::UI_COLOR_DEFAULT_FONT3, nullptr,
     nullptr, nullptr},
    {"UI_COLOR_TREEVIEW_SELECTED_COLOR", uvkColor,
     &TUIColorSettings::UI_COLOR_TREEVIEW_SELECTED_COLOR, nullptr, nullptr, nullptr},
    {"UI_COLOR_TREEVIEW_SELECTED_FONT", uvkColor,
     &TUIColorSettings::UI_COLOR_TREEVIEW_SELECTED_FONT, nullptr, nullptr, nullptr},
    {"UI_COLOR_FLATBUTTON_COLOR_START", uvkColor,
     &TUIColorSettings::UI_COLOR_FLATBUTTON_COLOR_START, nullptr, nullptr, nullptr},
    {"UI_COLOR_FLATBUTTON_COLOR_STOP", uvkColor, &TUIColorSettings::UI_COLOR_FLATBUTTON_COLOR_STOP,
     nullptr, nullptr, nullptr},
    {"UI_COLOR_FLATBUTTON_FRAME", uvkColor, &TUIColorSettings::UI_COLOR_FLATBUTTON_FRAME, nullptr,
     nullptr, nullptr},
    {"UI_STYLE_BUTTON_ROUND", uvkSwitch, nullptr, &TUIColorSettings::UI_STYLE_BUTTON_ROUND, nullptr,
     nullptr},
    {"UI_COLOR_BUTTON_COLOR_START", uvkColor, &TUIColorSettings::UI_COLOR_BUTTON_COLOR_START,
     nullptr, nullptr, nullptr},
    {"UI_COLOR_BUTTON_COLOR_STOP", uvkColor, &TUIColorSettings::UI_COLOR_BUTTON_COLOR_STOP, nullptr,
     nullptr, nullptr},
    {"UI_COLOR_BUTTON_FRAME", uvkColor, &TUIColorSettings::UI_COLOR_BUTTON_FRAME, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_BUTTON_HOT", uvkColor, &TUIColorSettings::UI_COLOR_BUTTON_HOT, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_PANEL_TITLE", uvkColor, &TUIColorSettings::UI_COLOR_PANEL_TITLE, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_PANEL_FRAME", uvkColor, &TUIColorSettings::UI_COLOR_PANEL_FRAME, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_PANEL_BACK", uvkColor, &TUIColorSettings::UI_COLOR_PANEL_BACK, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_PAGE_SELECT_FRAME", uvkColor, &TUIColorSettings::UI_COLOR_PAGE_SELECT_FRAME, nullptr,
     nullptr, nullptr},
    {"UI_COLOR_TREEVIEW_FRAME", uvkColor, &TUIColorSettings::UI_COLOR_TREEVIEW_FRAME, nullptr,
     nullptr, nullptr},
    {"UI_COLOR_TREEVIEW_BACK", uvkColor, &TUIColorSettings::UI_COLOR_TREEVIEW_BACK, nullptr,
     nullptr, nullptr},
    {"UI_COLOR_TREEVIEW_FONT", uvkColor, &TUIColorSettings::UI_COLOR_TREEVIEW_FONT, nullptr,
     nullptr, nullptr},
    {"UI_COLOR_MEMO_FRAME", uvkColor, &TUIColorSettings::UI_COLOR_MEMO_FRAME, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_MEMO_BACK", uvkColor, &TUIColorSettings::UI_COLOR_MEMO_BACK, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_PAGE_FRAME", uvkColor, &TUIColorSettings::UI_COLOR_PAGE_FRAME, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_PAGE_BACK", uvkColor, &TUIColorSettings::UI_COLOR_PAGE_BACK, nullptr, nullptr,
     nullptr},
    {"UI_COLOR_PAGE_TEXT_SELECT", uvkColor, &TUIColorSettings::UI_COLOR_PAGE_TEXT_SELECT, nullptr,
     nullptr, nullptr},
    {"UI_COLOR_PAGE_TEXT_UNSELECT", uvkColor, &TUIColorSettings::UI_COLOR_PAGE_TEXT_UNSELECT,
     nullptr, nullptr, nullptr},
    {"UI_COLOR_PAGE_TEXT_HOT", uvkColor, &TUIColorSettings::UI_COLOR_PAGE_TEXT_HOT, nullptr,
     nullptr, nullptr},
    {"cxGrid_HeaderBorderColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_HeaderBorderColor},
    {"cxGrid_DropDownButtonBorderColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_DropDownButtonBorderColor},
    {"cxGrid_DropDownButtonArrowColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_DropDownButtonArrowColor},
    {"cxGrid_SortingMarkArrowColor1", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_SortingMarkArrowColor1},
    {"cxGrid_SortingMarkArrowColor2", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_SortingMarkArrowColor2},
    {"cxGrid_GridBorderColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_GridBorderColor},
    {"cxGrid_FooterSeparatorColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_FooterSeparatorColor},
    {"cxGrid_FooterFillColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_FooterFillColor},
    {"cxGrid_ButtonSymbolColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ButtonSymbolColor},
    {"cxGrid_ButtonHotColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ButtonHotColor},
    {"cxGrid_ButtonPressedColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ButtonPressedColor},
    {"cxGrid_ButtonDefaultColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ButtonDefaultColor},
    {"cxGrid_ButtonBorderNormalColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ButtonBorderNormalColor},
    {"cxGrid_ButtonBorderDisabledColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ButtonBorderDisabledColor},
    {"cxGrid_ButtonBorderDefaultColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ButtonBorderDefaultColor},
    {"cxGrid_ButtonBorderOtherColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ButtonBorderOtherColor},
    {"cxGrid_StatusBarBorderColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_StatusBarBorderColor},
    {"cxGrid_StatusBarColor1", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_StatusBarColor1},
    {"cxGrid_StatusBarColor2", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_StatusBarColor2},
    {"cxGrid_ToolBarBackgroundStretchWidth", uvkInteger, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ToolBarBackgroundStretchWidth},
    {"cxGrid_ToolBarBorderColor", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ToolBarBorderColor},
    {"cxGrid_ScrollBarBack1", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ScrollBarBack1},
    {"cxGrid_ScrollBarBack2", uvkColor, nullptr, nullptr, nullptr,
     &TCustomColors::cxGrid_ScrollBarBack2},
};
// A row added or dropped stops the build here until the figure is changed; the header comment on
// UIValueKeys gives the same count.
static_assert(std::size(Fields) == 61);

// Gives a reference, so the caller reads the default and stores the answer through one name. Meant
// for colour and integer rows: in a switch or text row both pointers are null. For
// "cxGrid_StatusBarColor1" Custom is set and the result lies in CustomColors; for "UI_COLOR_RED"
// it is null and the result is UIColors.UI_COLOR_RED.
std::int32_t& NumberOf(const TUIValueField& f) {
    return f.Custom ? CustomColors.*f.Custom : UIColors.*f.Number;
}

} // namespace

std::span<const TUIValueKey> UIValueKeys() {
    // Static because the returned span does not own the array and would dangle over an ordinary
    // local. The initialiser runs once, even when several threads make the first call together.
    static const auto keys = [] {
        std::array<TUIValueKey, std::size(Fields)> k{};
        for (std::size_t i = 0; i < k.size(); ++i)
            k[i] = {Fields[i].Key, Fields[i].Kind};
        return k;
    }();
    return keys;
}

// Words are tried before numbers. A number may have one sign and then a $ for hexadecimal: " -1 "
// and "$FF" give true, "$0" and "+0" give false, while "1.5", "0x1", "yes" and blank text give
// nullopt.
std::optional<bool> SwitchFromText(std::string_view text) {
    const std::string_view t = text::TrimView(text);
    if (text::SameText(t, "True"))
        return true;
    if (text::SameText(t, "False"))
        return false;
    // The sign is dropped because it cannot change whether the number is zero, and from_chars
    // refuses a minus for an unsigned type. One sign is taken off, so "--1" still fails below.
    std::string_view digits = t;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
        digits.remove_prefix(1);
    int base = 10;
    // Tested after the sign, so "-$1" is read as a number and "$-1" is not.
    if (!digits.empty() && digits[0] == '$') {
        base = 16;
        digits.remove_prefix(1);
    }
    // Reached by blank text, by a lone sign and by a lone $.
    if (digits.empty())
        return std::nullopt;
    // The limit is 64 bits: 18446744073709551615 counts as on, while one more sets ec and gives
    // nullopt instead of wrapping round.
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
    // The end has to be checked as well as ec: for "12px" from_chars succeeds with 12 and stops at
    // the p, which would otherwise count as on.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return v != 0;
}

// Values are written one by one in table order, so if a skin call throws, those already read keep
// their new value. A second run would offer the first run's answers as defaults, not the built-in
// values.
void LoadUIColors(ISkinService* skin) {
    if (!skin)
        return;
    for (const TUIValueField& f : Fields) {
        // A kind added to TUIValueKind needs a case here; without one its rows are passed over
        // with no error.
        switch (f.Kind) {
        case uvkColor: {
            std::int32_t& value = NumberOf(f);
            value = skin->GetColor(f.Key, value);
            break;
        }
        case uvkInteger: {
            std::int32_t& value = NumberOf(f);
            value = skin->GetInteger(f.Key, value);
            break;
        }
        case uvkString: {
            std::string& value = UIColors.*f.Text;
            // A separate string, so that the default is not overwritten while the skin may still
            // be reading it.
            std::string answer;
            skin->GetString(f.Key, value, answer);
            // Stored without a test: an empty answer empties the value, unlike a switch, where an
            // unreadable answer is dropped.
            value = std::move(answer);
            break;
        }
        case uvkSwitch: {
            std::string answer;
            skin->GetString(f.Key, "", answer);
            // The current switch value is not offered to the skin as a default; it survives
            // because nothing is assigned when the text cannot be read.
            if (const auto on = SwitchFromText(answer))
                UIColors.*f.Switch = *on;
            break;
        }
        }
    }
}
