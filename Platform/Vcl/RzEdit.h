#pragma once
// The Raize edits the screens use besides the plain edit: the number edit, the date edit with an
// empty state and its drop-down calendar, and the memo.

#include "Platform/Text/DateTime.h"
#include "Platform/Vcl/RzBtnEdt.h"
#include "Platform/Vcl/StdCtrls.h"

#include <QPointer>

#include <string>
#include <string_view>

class QCalendarWidget;

namespace vcl {

// A number edit: typing takes digits and a minus sign (and the decimal point unless whole numbers
// only); leaving the edit shows the value in DisplayFormat, brought into [Min, Max] when the
// range is checked. The text's digits and point make the value; a "-" or "(" anywhere makes it
// negative.
class TRzNumericEdit : public TCustomEdit {
    VCL_CLASS(TRzNumericEdit, TCustomEdit)
public:
    explicit TRzNumericEdit(TComponent* owner);

    bool IntegersOnly() const { return integersOnly_; }
    void SetIntegersOnly(bool value);
    double Min() const { return min_; }
    void SetMin(double value) { min_ = value; }
    double Max() const { return max_; }
    void SetMax(double value) { max_ = value; }
    bool CheckRange() const { return checkRange_; }
    void SetCheckRange(bool value) { checkRange_ = value; }
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string_view value);

    double Value() const;
    void SetValue(double value);
    // The value rounded to the nearest whole number.
    int IntValue() const;
    void SetIntValue(int value) { SetValue(value); }

    // The value of a number text as the edit reads it.
    static double TextToValue(std::string_view text);

    void KeyPress(char32_t& key) override;

protected:
    void DoExit() override;

private:
    bool integersOnly_ = true;
    double min_ = 0;
    double max_ = 0;
    bool checkRange_ = false;
    std::string displayFormat_ = ",0;(,0)";
};

// A date edit ("yyyy-mm-dd") that may be empty: Date is 0 then. Its button drops down a calendar;
// a day picked there becomes the date. Leaving the edit keeps a text that reads as a date (also
// "yyyymmdd"), empties a blank one and puts the last date back for anything else.
class TRzDateTimeEdit : public TRzButtonEdit {
    VCL_CLASS(TRzDateTimeEdit, TRzButtonEdit)
public:
    static constexpr std::string_view DateFormat = "yyyy-mm-dd";

    explicit TRzDateTimeEdit(TComponent* owner);
    ~TRzDateTimeEdit() override;

    text::TDateTime Date() const { return date_; }
    // 0 empties the edit.
    void SetDate(text::TDateTime value);
    // The date a text reads as (its days, without the time); nothing for another text.
    static bool TryTextToDate(std::string_view text, text::TDateTime& date);

    void ButtonClick() override;
    // The drop-down calendar while it shows; null otherwise.
    QCalendarWidget* DroppedCalendar() const;

protected:
    void DoExit() override;

private:
    void CalendarPicked();

    text::TDateTime date_ = 0;
    QPointer<QCalendarWidget> calendar_;
};

class TRzMemo : public TCustomMemo {
    VCL_CLASS(TRzMemo, TCustomMemo)
public:
    explicit TRzMemo(TComponent* owner) : TCustomMemo(owner) {}
};

} // namespace vcl
