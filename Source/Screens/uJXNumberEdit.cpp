/*
 * A text field that behaves as a number: the text is the only store of the value, and Value parses
 * it each time. KeyPress filters what is typed, while entering and leaving the field rewrite the
 * text through the display format. The range is applied on leaving, not while typing or in
 * SetValue.
 */
#include "Screens/uJXNumberEdit.h"

#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Beep.h"

#include <algorithm>
#include <cmath>

using namespace vcl;

TJXNumberEdit::TJXNumberEdit(TComponent* owner) : TN7CustomEdit(owner) {
    SetAlignment(taRightJustify);
    // the window's text colour on the window's colour, whatever the row it sits in shows
    Font().SetColor(clWindowText);
    SetText(FormatText(0));
}

double TJXNumberEdit::TextToValue(std::string_view text) {
    // The sign is noted before the other characters are dropped: with a decimal point, "(1,234.5)"
    // keeps 1234.5 and reads as -1234.5. Text that still does not parse, such as "1.2.3", gives 0.
    const bool negative = text.find_first_of("-(") != std::string_view::npos;
    std::string kept;
    for (const char c : text)
        if ((c >= '0' && c <= '9') || c == text::DecimalSeparator)
            kept += c;
    double value = 0;
    if (kept.empty() || !text::TryStrToFloat(kept, value))
        return 0;
    return negative ? -value : value;
}

std::string TJXNumberEdit::FormatText(double value) const {
    return text::FormatFloat(displayFormat_, value);
}

double TJXNumberEdit::Value() const {
    return Text().empty() ? min_ : TextToValue(Text());
}

void TJXNumberEdit::SetValue(double value) {
    // Text that already reads as the value is left alone: "1.50" stays when 1.5 is set.
    if (Text().empty() || value != TextToValue(Text()))
        SetText(FormatText(value));
}

std::int64_t TJXNumberEdit::IntValue() const {
    return static_cast<std::int64_t>(std::nearbyint(Value()));
}

void TJXNumberEdit::SetDisplayFormat(std::string_view format) {
    if (format == displayFormat_)
        return;
    // Read before the format changes, so the number survives in its new look.
    const double value = Value();
    displayFormat_ = std::string(format);
    SetText(FormatText(value));
}

void TJXNumberEdit::SetMin(double value) {
    min_ = value;
    // Each bound pushes the other along, because std::clamp needs Min not above Max. Setting Min
    // to 5 while Max is 0 gives 5 and 5.
    max_ = std::max(max_, min_);
}

void TJXNumberEdit::SetMax(double value) {
    max_ = value;
    min_ = std::min(min_, max_);
}

bool TJXNumberEdit::IsValidChar(char32_t ch) const {
    // Control keys such as backspace pass; carriage return does not.
    if (ch < U' ')
        return ch != U'\r';
    const std::string text = Text();
    const std::string selected = SelText();
    const bool selection = !selected.empty();
    const int caret = SelStart();
    const auto has = [](std::string_view s, char c) { return s.find(c) != std::string::npos; };
    // A second separator is accepted only when the selection it replaces holds the first.
    if (ch == static_cast<char32_t>(text::DecimalSeparator))
        return !integersOnly_ && (!has(text, text::DecimalSeparator) ||
                                  (selection && has(selected, text::DecimalSeparator)));
    // With the caret before the sign of "-5" a digit is refused, so "3-5" cannot arise.
    if (ch >= U'0' && ch <= U'9')
        return !(caret == 0 && !selection && (has(text, '+') || has(text, '-')) &&
                 (text.front() == '+' || text.front() == '-'));
    if (ch == U'+' || ch == U'-') {
        if (caret == 0 && !selection && !has(text, '+') && !has(text, '-'))
            return true;
        // A sign may also replace the whole text, or a selection from the start that includes the
        // old sign.
        return (selection && selected == text) ||
               (selection && caret == 0 && (has(selected, '+') || has(selected, '-')));
    }
    return false;
}

void TJXNumberEdit::KeyPress(char32_t& key) {
    TN7CustomEdit::KeyPress(key);
    if (key != 0 && !IsValidChar(key)) {
        MessageBeep();
        key = 0;
    }
}

void TJXNumberEdit::DoEnter() {
    if (!Text().empty())
        SetText(FormatText(Value()));
    TN7CustomEdit::DoEnter();
}

void TJXNumberEdit::DoExit() {
    double value = Value();
    // Equal bounds, as in the initial 0 and 0, mean no range unless CheckRange is on. An empty
    // field leaves as Min.
    if (min_ != max_ || checkRange_)
        value = std::clamp(value, min_, max_);
    SetText(FormatText(value));
    TN7CustomEdit::DoExit();
}
