#pragma once
// The kit's lunar calendar and pocket calculator, each with the borderless pop-up that the date
// and calculator edits drop down, and the date routines of the calendar (Chinese lunar dates and
// solar terms of the Gregorian years 1901 to 2050).

#include "Platform/Text/DateTime.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/PopupForm.h"
#include "Platform/Vcl/Timers.h"

#include <functional>
#include <string>

namespace vcl {
class TCanvas;
}

namespace n7 {

using text::TDateTime;

// Lunar month × 100 + lunar day, negated in a leap month (-1101: day 1 of the leap 11th month);
// 0 outside the years 1901 to 2050.
int LunarDate(TDateTime date);
// The lunar month's name ("闰" first in a leap month), CR LF, the day's name; empty where
// LunarDate is 0.
std::string LunarText(TDateTime date);
// The name of the solar term that falls on the date, else empty.
std::string SolarTermName(TDateTime date);
// The sexagenary name of the Gregorian year with its animal ("甲午 马年" for 2014).
std::string YearName(TDateTime date);

int DayOfYear(TDateTime date); // 1 for 1 January
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
TDateTime FirstOfMonth(TDateTime date);
int WeekdayIndex(TDateTime date); // 0 Sunday to 6 Saturday
// Month + n, carried into the year; the month stays in 1..12.
void AddMonths(int& year, int& month, int n);
// 1 the year, 2 the month, 3 the day; -1 for any other selector.
int DatePart(TDateTime date, int selector);

using TOnChangeEvent = std::function<void(vcl::TComponent* sender, bool changed)>;
using TOnDateChangingEvent =
    std::function<void(vcl::TComponent* sender, TDateTime date, bool& allowChange)>;
using TOnCustomDrawDayEvent =
    std::function<void(vcl::TComponent* sender, vcl::TCanvas& canvas, TDateTime date,
                       vcl::TRect& rect, bool& defaultDraw)>;

// One Gregorian month as a 7 × 6 grid of days (Sunday first) with its title, four arrows that step
// by month and year, a clock and today's date; a day's hint names its lunar date and solar term.
// Its client size is always 204 × 132.
class TN7Calendar : public vcl::TCustomControl {
    VCL_CLASS(TN7Calendar, vcl::TCustomControl)
public:
    static constexpr int ClientW = 204, ClientH = 132;
    static constexpr int ColCount = 7, RowCount = 6, CellCount = ColCount * RowCount;

    explicit TN7Calendar(vcl::TComponent* owner);

    TDateTime Date() const { return date_; }
    // A date without a day (whole part 0) becomes 1 January 2000. Shows the date's month with the
    // cursor on its day.
    void SetDate(TDateTime value);
    // The first day of the month shown.
    TDateTime FirstDay() const { return firstDay_; }
    // The cursor cell, 0 to 41 (-1 for none).
    int CursorCell() const { return cursor_; }

    // The date of a cell, with the time of day of now; 1 January 2000 for a negative cell.
    TDateTime DateOfCell(int cell) const;
    // The cell under a client point, -1 outside the grid.
    int CellAt(vcl::TPoint p) const;
    vcl::TRect CellRect(int col, int row) const;
    // 0 previous year, 1 previous month, 2 next month, 3 next year; OnMonthChanging may refuse.
    // Answers whether the month changed.
    bool ChangeMonth(int step);
    void MoveCursor(int from, int to);

    void SetBounds(int left, int top, int width, int height) override;

    TOnChangeEvent OnChange;
    TOnDateChangingEvent OnMonthChanging, OnDayChanging;
    TOnCustomDrawDayEvent OnCustomDrawDay;

protected:
    void Paint() override;
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void DrawFrame(vcl::TCanvas& c);
    void DrawClock(vcl::TCanvas& c);
    void DrawDays(vcl::TCanvas& c);
    void DrawTitle(vcl::TCanvas& c);
    void DrawCursor(vcl::TCanvas& c);
    // Offers the cell's date to OnDayChanging; unless refused, it becomes the date and OnChange
    // tells.
    void PickCell(int cell);
    void ShowHintText(const std::string& hint);
    // The cell that shows the date's day in the month shown, -1 when another month shows.
    int CellOfDate() const;

    TDateTime date_ = 0;
    TDateTime firstDay_ = 0;
    int cursor_ = -1;
    vcl::TTimer* clock_ = nullptr;
};

// The pop-up of the date edit: the calendar on a borderless window of the same size. A pick (or
// Esc) hides it, and so does a click elsewhere; it then closes and OnClose is where its owner takes
// ChosenDate.
class TN7PopCalendar : public vcl::TPopupForm {
    VCL_CLASS(TN7PopCalendar, vcl::TPopupForm)
public:
    explicit TN7PopCalendar(vcl::TComponent* owner);

    TN7Calendar& Calendar() { return *calendar_; }
    // The date it was given, or the day picked since.
    TDateTime ChosenDate() const { return chosen_; }
    void SetDate(TDateTime value);

private:
    TN7Calendar* calendar_ = nullptr;
    TDateTime chosen_ = 0;
};

enum class TCalcButtonKind {
    cbkNone,
    cbkBack,
    cbkCE,
    cbkC,
    cbkMC,
    cbk7,
    cbk8,
    cbk9,
    cbkDiv,
    cbkSqrt,
    cbkMR,
    cbk4,
    cbk5,
    cbk6,
    cbkMul,
    cbkPercent,
    cbkMS,
    cbk1,
    cbk2,
    cbk3,
    cbkMin,
    cbkRev,
    cbkMPlus,
    cbk0,
    cbkNeg,
    cbkDot,
    cbkPlus,
    cbkEqual,
};
using enum TCalcButtonKind;

using TOnCalcButtonClick = std::function<void(vcl::TComponent* sender, TCalcButtonKind& kind)>;

// A pocket calculator of 27 keys with one memory. It works left to right without precedence and
// keeps its display as text, which it copies into the Text of Associate on every change. Results
// are shown as plain decimals (never in exponent form), so the edit that shows them reads them
// back as they are; a result that is not a finite number is an error.
class TN7Calc : public vcl::TCustomControl {
    VCL_CLASS(TN7Calc, vcl::TCustomControl)
public:
    static constexpr int Border = 6, Gap = 4;
    static constexpr vcl::TColor DigitColor = 0xFF0000, OperatorColor = 0x0000FF;

    explicit TN7Calc(vcl::TComponent* owner);

    const std::string& Display() const { return display_; }
    // 0 in the error state, else the display's number.
    long double CurrentValue() const;
    void ShowValue(long double x);
    long double Memory() const { return memory_; }
    // 0 a finished value shows, 1 error, 2 a number is being typed.
    int State() const { return state_; }

    int Precision() const { return precision_; }
    void SetPrecision(int value) { precision_ = value; }
    bool IntegersOnly() const { return integersOnly_; }
    void SetIntegersOnly(bool value);
    bool BeepOnError() const { return beepOnError_; }
    void SetBeepOnError(bool value) { beepOnError_ = value; }
    vcl::TWinControl* Associate() const { return associate_; }
    void SetAssociate(vcl::TWinControl* control);

    vcl::TColor FocusedColor() const { return focusedColor_; }
    void SetFocusedColor(vcl::TColor value);
    vcl::TColor UnFocusedColor() const { return unFocusedColor_; }
    void SetUnFocusedColor(vcl::TColor value);
    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor value);
    vcl::TColor FocusedFrameColor() const { return focusedFrameColor_; }
    void SetFocusedFrameColor(vcl::TColor value);

    bool ButtonEnabled(TCalcButtonKind kind) const;
    vcl::TRect ButtonRect(TCalcButtonKind kind) const;
    TCalcButtonKind ButtonAt(vcl::TPoint p) const;
    TCalcButtonKind KindOfChar(char32_t ch) const;
    static TCalcButtonKind KindOfKey(std::uint16_t key, bool ctrl);
    static const char* Caption(TCalcButtonKind kind);
    // Shows the key pressed for a moment and runs it.
    void PressButton(TCalcButtonKind kind);
    // The state machine: OnButtonClick first (it may change the kind), then the key's work.
    void ExecuteButton(TCalcButtonKind kind);

    void SetBounds(int left, int top, int width, int height) override;

    vcl::TNotifyEvent OnCalcError, OnResult;
    TOnCalcButtonClick OnButtonClick;

protected:
    void Paint() override;
    void FontChanged() override;
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    void CalcMetrics();
    void SetColorAndRepaint(vcl::TColor& field, vcl::TColor value);
    void SetDisplay(const std::string& text);
    void UpdateAssociate();
    void SetMemory(long double x);
    void SignalError();
    void ErrorBeep();
    void ClearAll();
    // A finished value gives way to a new number: "0" in the typing state.
    std::string BeginNumber();
    void ApplyOperator(TCalcButtonKind kind);
    void ReleaseButton();
    void DrawButton(vcl::TCanvas& c, TCalcButtonKind kind);

    TCalcButtonKind lastOperator_ = cbkNone;
    bool beepOnError_ = false;
    int state_ = 0;
    vcl::TWinControl* associate_ = nullptr;
    long double memory_ = 0;
    long double operand_ = 0;
    std::string display_ = "0";
    int precision_ = 13;
    bool pressed_ = false;
    TCalcButtonKind hotKey_ = cbkNone;
    int wideWidth_ = 0, keyWidth_ = 0, keyHeight_ = 0;
    vcl::TColor focusedColor_ = 0xFFFFFF;
    vcl::TColor unFocusedColor_ = 0xFEF4E0;
    vcl::TColor frameColor_ = 0xD6C06D;
    vcl::TColor focusedFrameColor_ = 0x4080FF;
    bool integersOnly_ = false;
    vcl::TTimer* pressTimer_ = nullptr;
};

// The pop-up of the calculator edit: the calculator on a borderless window of its size. Made once
// per edit and kept, so the calculator's pending operation and memory carry over between openings.
class TN7PopCalc : public vcl::TPopupForm {
    VCL_CLASS(TN7PopCalc, vcl::TPopupForm)
public:
    // A windowed owner becomes the calculator's Associate.
    explicit TN7PopCalc(vcl::TComponent* owner);

    TN7Calc& Calc() { return *calc_; }
    long double Value() const { return value_; }
    void SetValue(long double value);
    void SetIntegersOnly(bool value) { calc_->SetIntegersOnly(value); }

private:
    TN7Calc* calc_ = nullptr;
    long double value_ = 0;
};

} // namespace n7
