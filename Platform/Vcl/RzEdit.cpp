/*
 * Implements a number edit and a date edit, which store their state differently. The number edit
 * has no number field: Value parses the text each time, and the setters write formatted text back.
 * The date edit holds the date in date_, which typing does not touch; only SetDate changes it,
 * called by the program, on leaving the edit or by a pick in the calendar.
 */
#include "Platform/Vcl/RzEdit.h"

#include "Platform/Win/HandlerGuard.h"

#include "Platform/Data/FieldValue.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/Beep.h"

#include <QCalendarWidget>

#include <algorithm>
#include <cmath>

namespace vcl {

// TRzNumericEdit --------------------------------------------------------------------------------

TRzNumericEdit::TRzNumericEdit(TComponent* owner) : TCustomEdit(owner) {
    SetEditAlignment(taRightJustify);
    SetText(text::FormatFloat(displayFormat_, 0));
}

void TRzNumericEdit::SetIntegersOnly(bool value) {
    if (value == integersOnly_)
        return;
    integersOnly_ = value;
    // Fractions already in the text are rounded away, so 2.6 becomes 3.
    if (value)
        SetValue(IntValue());
}

void TRzNumericEdit::SetDisplayFormat(std::string_view value) {
    const double current = Value();
    displayFormat_ = std::string(value);
    SetText(text::FormatFloat(displayFormat_, current));
}

// Skips all other characters, group separators included: with a point as the decimal separator,
// "(1,234.5)" is collected as "1234.5" and returned as -1234.5. A text with no digits, or one the
// parser refuses, gives 0.
double TRzNumericEdit::TextToValue(std::string_view text) {
    std::string kept;
    bool negative = false;
    for (const char c : text) {
        if (c == '-' || c == '(')
            negative = true;
        else if ((c >= '0' && c <= '9') || c == text::DecimalSeparator)
            kept += c;
    }
    double value = 0;
    if (kept.empty() || !text::TryStrToFloat(kept, value))
        return 0;
    return negative ? -value : value;
}

double TRzNumericEdit::Value() const {
    return TextToValue(Text());
}

void TRzNumericEdit::SetValue(double value) {
    // An equal value leaves the text as it stands, so a typed "1234" is not reformatted here.
    if (value != Value())
        SetText(text::FormatFloat(displayFormat_, value));
}

int TRzNumericEdit::IntValue() const {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(Value()));
}

void TRzNumericEdit::KeyPress(char32_t& key) {
    TCustomEdit::KeyPress(key);
    // Control characters such as Backspace pass, and so does a key already set to 0.
    if (key < 32)
        return;
    const bool digit = key >= '0' && key <= '9';
    const bool point = !integersOnly_ && key == static_cast<char32_t>(text::DecimalSeparator) &&
                       Text().find(text::DecimalSeparator) == std::string::npos;
    if (!digit && !point && key != '-') {
        // Zero drops the key.
        key = 0;
        MessageBeep();
    }
}

void TRzNumericEdit::DoExit() {
    double value = Value();
    // Bounds that differ switch the range on even without checkRange_. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow: with Min 5
    // and Max 0 the result is 5.
    if (checkRange_ || min_ != max_)
        value = std::clamp(value, min_, std::max(min_, max_));
    SetText(text::FormatFloat(displayFormat_, value));
    TCustomEdit::DoExit();
}

// TRzDateTimeEdit -------------------------------------------------------------------------------

TRzDateTimeEdit::TRzDateTimeEdit(TComponent* owner) : TRzButtonEdit(owner) {
    SetButtonKind(TButtonKind::bkDropDown);
}

TRzDateTimeEdit::~TRzDateTimeEdit() {
    // The pointer is null once the calendar has deleted itself, and deleting null does nothing.
    delete calendar_.data();
}

bool TRzDateTimeEdit::TryTextToDate(std::string_view text, text::TDateTime& date) {
    text::TDateTime value = 0;
    if (!data::TryTextToDate(text, value))
        return false;
    date = std::floor(value);
    return true;
}

void TRzDateTimeEdit::SetDate(text::TDateTime value) {
    // A bare time such as 0.5 also floors to 0 and so empties the edit.
    date_ = value == 0 ? 0 : std::floor(value);
    SetText(date_ == 0 ? std::string() : text::FormatDateTime(DateFormat, date_));
}

void TRzDateTimeEdit::DoExit() {
    text::TDateTime date = 0;
    if (text::TrimView(Text()).empty())
        SetDate(0);
    else if (TryTextToDate(Text(), date))
        SetDate(date);
    else
        SetDate(date_);
    // Runs last, so that the base's leaving code finds the final text and date.
    TRzButtonEdit::DoExit();
}

void TRzDateTimeEdit::ButtonClick() {
    TRzButtonEdit::ButtonClick();
    // Tested after the click handler, which may itself have made the edit read-only or disabled
    // it.
    if (calendar_ || ReadOnly() || !Enabled())
        return;
    auto* calendar = new QCalendarWidget(this); // a pop-up window; it deletes itself on closing
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    if (date_ != 0) {
        const text::TDateTimeParts d = text::DecodeDateTime(date_);
        calendar->setSelectedDate(QDate(d.Year, d.Month, d.Day));
    }
    QObject::connect(calendar, &QCalendarWidget::clicked, this,
                     [this] { win::Guarded([this] { CalendarPicked(); }); });
    QObject::connect(calendar, &QCalendarWidget::activated, this,
                     [this] { win::Guarded([this] { CalendarPicked(); }); });
    calendar->move(mapToGlobal(QPoint(0, Height())));
    calendar_ = calendar;
    calendar->show();
}

QCalendarWidget* TRzDateTimeEdit::DroppedCalendar() const {
    return calendar_.data();
}

void TRzDateTimeEdit::CalendarPicked() {
    if (!calendar_)
        return;
    const QDate d = calendar_->selectedDate();
    // The day is read before this call, since closing gives the calendar up for deletion.
    calendar_->close();
    SetDate(text::EncodeDate(d.year(), d.month(), d.day()));
}

} // namespace vcl
