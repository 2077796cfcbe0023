/*
 * Runs two popup tools, a month calendar with Chinese lunar dates and a pocket calculator. The
 * date routines turn a TDateTime into lunar, solar term and cyclic year names, which the calendar
 * shows as hints. In the calendar firstDay_ fixes the month on show, date_ the chosen day and
 * cursor_ the marked cell; a click or Enter goes through PickCell, where a handler can refuse the
 * day. In the calculator, keys and mouse end in ExecuteButton, which steps state_ and keeps the
 * current number as text in display_. Each popup form hosts its control and hands it the focus.
 */
#include "Controls/N7_Additional.h"

#include "Controls/N7_LunarData.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Canvas.h"

#include <QCursor>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace n7 {

using namespace vcl;

// Date routines -------------------------------------------------------------------------------

namespace {

constexpr std::array<const char*, 12> MonthNames = {"一月", "二月", "三月",   "四月",
                                                    "五月", "六月", "七月",   "八月",
                                                    "九月", "十月", "十一月", "十二月"};
constexpr std::array<const char*, 30> DayNames = {
    "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
    "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
// Two terms to a month, January first: month m owns entries 2m-2 and 2m-1. SolarTermName computes
// its index from this order.
constexpr std::array<const char*, 24> TermNames = {
    "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
    "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};
constexpr std::array<const char*, 10> Stems = {"甲", "乙", "丙", "丁", "戊",
                                               "己", "庚", "辛", "壬", "癸"};
constexpr std::array<const char*, 12> Branches = {"子", "丑", "寅", "卯", "辰", "巳",
                                                  "午", "未", "申", "酉", "戌", "亥"};
// Runs parallel to Branches; YearName takes both with the same index.
constexpr std::array<const char*, 12> Animals = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                                 "马", "羊", "猴", "鸡", "狗", "猪"};
constexpr std::array<const char*, 7> WeekdayNames = {"日", "一", "二", "三", "四", "五", "六"};

struct TYmd {
    int Year, Month, Day;
};

// The time of day is cut off before decoding, so every moment of one day gives the same parts.
TYmd DateOf(TDateTime date) {
    const text::TDateTimeParts p = text::DecodeDateTime(std::trunc(date));
    return {p.Year, p.Month, p.Day};
}

// Remainder that is never negative for a positive b, where % takes the sign of a: FloorMod(-1, 7)
// is 6, while -1 % 7 is -1. Results serve as array and column indexes, so the sign matters.
int FloorMod(int a, int b) {
    const int m = a % b;
    return m < 0 ? m + b : m;
}

// Must hold before either lunar table is indexed, since both are addressed by the distance from
// LunarFirstYear.
bool InLunarRange(int year) {
    return year >= LunarFirstYear && year <= LunarLastYear;
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1 to 12 gives 0 and never reaches the array.
int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : Days[static_cast<std::size_t>(month - 1)];
}

// Counts from 1, so 1 January is 1 and 1 February is 32. LunarDate takes the 1 off again to get a
// zero-based offset.
int DayOfYear(TDateTime date) {
    const TYmd d = DateOf(date);
    return static_cast<int>(std::trunc(date) - text::EncodeDate(d.Year, 1, 1)) + 1;
}

TDateTime FirstOfMonth(TDateTime date) {
    const TYmd d = DateOf(date);
    return text::EncodeDate(d.Year, d.Month, 1);
}

// 0 is Sunday and 6 Saturday, the order of WeekdayNames and of the grid columns. Day 0 gives 6 and
// day 1 gives 7 mod 7 = 0; FloorMod keeps days before day 0 in the same range.
int WeekdayIndex(TDateTime date) {
    // Day 0 (30 December 1899) was a Saturday.
    return FloorMod(static_cast<int>(std::trunc(date)) + 6, 7);
}

// Moves year and month in place by n months, which may be negative. The pair becomes a single
// count of months: January of year 10 less one month is 120 - 1 = 119, which splits into year 9
// and month 12.
void AddMonths(int& year, int& month, int n) {
    const int total = year * 12 + (month - 1) + n;
    // Plain division rounds towards zero, which would put a negative total in the wrong year. This
    // rounds down instead: a total of -1 gives year -1, and the next line then gives month 12.
    year = total >= 0 ? total / 12 : -((11 - total) / 12);
    month = total - year * 12 + 1;
}

// Selector 1 is the year, 2 the month and 3 the day; other selectors give -1.
int DatePart(TDateTime date, int selector) {
    const TYmd d = DateOf(date);
    switch (selector) {
    case 1:
        return d.Year;
    case 2:
        return d.Month;
    case 3:
        return d.Day;
    default:
        return -1;
    }
}

// Packs the lunar month and day into one number, month * 100 + day, negated as a whole for a leap
// month: day 15 of month 4 is 415, of leap month 4 it is -415. A year outside the tables gives 0,
// which no real date can produce because days start at 1.
int LunarDate(TDateTime date) {
    const TYmd g = DateOf(date);
    if (!InLunarRange(g.Year))
        return 0;
    // Four bytes to a year: the lunar day that falls on 1 January, with the top bit telling
    // whether that month is the 12th or the 11th; two bytes of month lengths; and the number of
    // the leap month.
    const auto* row = &LunarYearTable[static_cast<std::size_t>(g.Year - LunarFirstYear) * 4];
    const int firstDay = row[0] & 0x7F;
    const unsigned mask = static_cast<unsigned>(row[1]) << 8 | row[2];
    const int leap = row[3];
    // The 16 months from the one in progress on 1 January: number (negative for the leap month,
    // which follows its ordinary month) and length.
    std::array<int, 17> months{};
    // One bit a month, the highest bit first: set means 30 days, clear means 29.
    std::array<int, 16> lengths{};
    months[0] = (row[0] & 0x80) ? 12 : 11;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        lengths[k] = (mask & (1u << (15 - k))) ? 30 : 29;
        // The leap month repeats the number before it with a minus sign, and abs() lets the count
        // go on from there: with leap 4 the run is 4, -4, 5. After 12 comes 1. A leap value of 0
        // matches no month, so such a year gets no negative entry.
        months[k + 1] = months[k] == leap ? -leap : std::abs(months[k]) % 12 + 1;
    }
    // Zero-based day of the year. With lunar day 20 on 1 January and a 30-day month, offsets 0 to
    // 10 are days 20 to 30 of that month, and offset 11 is day 1 of the next.
    const int i = DayOfYear(date) - 1;
    int month = 0, day = 0;
    if (i <= lengths[0] - firstDay) {
        month = months[0];
        day = firstDay + i;
        // A leap month running across New Year keeps its mark.
        if (g.Year > LunarFirstYear && LunarDate(text::EncodeDate(g.Year - 1, 12, 31)) < 0)
            month = -month;
    } else {
        // covered is the offset of the last day before month k, so i - covered counts from 1
        // within that month. In the example above it starts at 10, and offset 11 gives day 1. The
        // loop bound keeps k inside lengths.
        int covered = lengths[0] - firstDay;
        std::size_t k = 1;
        while (k + 1 < lengths.size() && i > covered + lengths[k]) {
            covered += lengths[k];
            ++k;
        }
        month = months[k];
        day = i - covered;
    }
    return month > 0 ? month * 100 + day : month * 100 - day;
}

// Month name over day name, parted by a line break, with a prefix for a leap month. Division and
// remainder undo LunarDate's packing: -415 gives month -4 and day 15.
std::string LunarText(TDateTime date) {
    const int lunar = LunarDate(date);
    const int month = lunar / 100;
    const int day = std::abs(lunar) % 100;
    // LunarDate returned 0 for a year outside the tables; leaving here also keeps the name indexes
    // below from going negative.
    if (day == 0)
        return {};
    std::string text = month < 0 ? "闰" : "";
    text += MonthNames[static_cast<std::size_t>(std::abs(month) - 1)];
    text += "\r\n";
    text += DayNames[static_cast<std::size_t>(day - 1)];
    return text;
}

// Name of the solar term that begins on this day, or an empty text on other days and in years
// outside the tables.
std::string SolarTermName(TDateTime date) {
    const TYmd g = DateOf(date);
    if (!InLunarRange(g.Year))
        return {};
    // One byte a month holds both terms as distances from the 15th: the high half counts days back
    // to the first term, the low half days on to the second. A January byte with 9 in its high
    // half puts the first term on the 6th, as 15 - 9 = 6, which is term 1.
    const std::uint8_t terms =
        SolarTermTable[static_cast<std::size_t>((g.Year - LunarFirstYear) * 12 + g.Month - 1)];
    int term = 0;
    if (g.Day < 15) {
        if (g.Day == 15 - (terms >> 4))
            term = 2 * g.Month - 1;
    } else if (g.Day == 15 + (terms & 0x0F)) {
        term = 2 * g.Month;
    }
    return term ? TermNames[static_cast<std::size_t>(term - 1)] : std::string();
}

// Year 4 opens the 60-year cycle, so the place in it is (year - 4) mod 60. For 2024 that is 2020
// mod 60 = 40: stem 40 mod 10 = 0, branch and animal 40 mod 12 = 4, giving 甲辰 and 龙.
std::string YearName(TDateTime date) {
    const int year = DatePart(date, 1);
    const auto cycle = static_cast<std::size_t>(FloorMod(year - 4, 60));
    return std::string(Stems[cycle % 10]) + Branches[cycle % 12] + " " + Animals[cycle % 12] + "年";
}

// Calendar ------------------------------------------------------------------------------------

namespace {

// TColor keeps red in its lowest byte and blue in its third, so 0x0000FF below is red.
constexpr TColor CalBackColor = 0xFFFFFF;
constexpr TColor CalTitleColor = 0xDEA252;
constexpr TColor CalArrowColor = 0x64C38C;
constexpr TColor CalWatermarkColor = 0xF0DCBE;
constexpr TColor CalGrayColor = 0x808080;
constexpr TColor CalWeekendColor = 0x0000FF;
constexpr TColor CalOtherMonthColor = 0xC0C0C0;

// Pixel positions on a face of fixed size. Drawing and hit testing share these rectangles, so
// moving one moves both.
constexpr TRect GridRect = {8, 34, 196, 114};
constexpr TRect ClockRect = {75, 116, 122, 130};
constexpr TRect TodayRect = {8, 116, 67, 130};

// The arrows: where a press steps (ChangeMonth's step is the index) and where the hint shows.
constexpr std::array<TRect, 4> ArrowRects = {TRect{0, 1, 16, 16}, TRect{17, 1, 29, 16},
                                             TRect{174, 1, 186, 16}, TRect{187, 1, 203, 16}};
constexpr std::array<const char*, 4> ArrowHints = {"上一年(Ctrl+PageUp)", "上个月(PageUp)",
                                                   "下个月(PageDown)", "下一年(Ctrl+PageDown)"};
constexpr TPoint PrevYearArrow[] = {{3, 7},  {8, 2},  {8, 5},   {11, 2}, {11, 5}, {15, 5},
                                    {15, 9}, {11, 9}, {11, 12}, {8, 9},  {8, 12}};
constexpr TPoint PrevMonthArrow[] = {{18, 7}, {23, 2}, {23, 5}, {27, 5},
                                     {27, 9}, {23, 9}, {23, 12}};
constexpr TPoint NextMonthArrow[] = {{185, 7}, {180, 2}, {180, 5}, {176, 5},
                                     {176, 9}, {180, 9}, {180, 12}};
constexpr TPoint NextYearArrow[] = {{200, 7}, {195, 2}, {195, 5},  {192, 2}, {192, 5}, {188, 5},
                                    {188, 9}, {192, 9}, {192, 12}, {195, 9}, {195, 12}};

// Sets name, size, style and charset together, because DrawDays also uses it to undo the large
// bold watermark font.
void SetCalendarFont(TFont& font) {
    font.SetName("宋体");
    font.SetSize(9);
    font.SetStyle(0);
    font.SetCharset(GB2312_CHARSET);
}

// Every other pixel of the rectangle's outline, from the second one on, in black.
void DrawDottedRect(TCanvas& c, const TRect& r) {
    for (int x = r.Left + 1; x < r.Right; x += 2) {
        c.SetPixel(x, r.Top, clBlack);
        c.SetPixel(x, r.Bottom - 1, clBlack);
    }
    for (int y = r.Top + 1; y < r.Bottom; y += 2) {
        c.SetPixel(r.Left, y, clBlack);
        c.SetPixel(r.Right - 1, y, clBlack);
    }
}

TDateTime TimeOfDayNow() {
    const TDateTime now = text::Now();
    return now - std::trunc(now);
}

} // namespace

TN7Calendar::TN7Calendar(TComponent* owner) : TCustomControl(owner) {
    SetFillsBackground(false);
    SetParentFont(false);
    SetCalendarFont(Font());
    SetShowHint(true);
    SetTabStop(true);
    SetBounds(0, 0, ClientW, ClientH);
    clock_ = vcl::Create<TTimer>(this);
    clock_->SetEnabled(false);
    clock_->SetInterval(1000);
    // Asks for a repaint of the clock's rectangle alone, once a second; showEvent and hideEvent
    // switch the timer.
    clock_->SetOnTimer([this](TComponent*) {
        update(ClockRect.Left, ClockRect.Top, ClockRect.Width(), ClockRect.Height());
    });
    SetDate(text::Now());
}

// The size asked for is ignored: the face has a fixed layout, and the pixel constants above fit
// just this size.
void TN7Calendar::SetBounds(int left, int top, int, int) {
    TCustomControl::SetBounds(left, top, ClientW, ClientH);
}

// Makes value the chosen day and turns the view to its month. The early return compares the time
// of day too, so the same day with another time still goes through. A value with no day part is
// replaced by day 36526, which DateOfCell also uses for a missing cell.
void TN7Calendar::SetDate(TDateTime value) {
    if (value == date_)
        return;
    date_ = std::trunc(value) == 0 ? 36526 : value;
    firstDay_ = FirstOfMonth(date_);
    // firstDay_ must be set by now, since CellOfDate measures from it. The cursor is cleared first
    // and then placed on the new day's cell.
    MoveCursor(cursor_, -1);
    MoveCursor(-1, CellOfDate());
    Invalidate();
}

// -1 when another month than that of date_ is on show. Otherwise the weekday of the 1st is the
// number of cells before it: with the 1st on a Wednesday (3), the 10th is in cell 3 + 10 - 1 = 12.
int TN7Calendar::CellOfDate() const {
    if (FirstOfMonth(date_) != firstDay_)
        return -1;
    return WeekdayIndex(firstDay_) + DatePart(date_, 3) - 1;
}

// Cells before the 1st and after the last day run on into the neighbouring months. With the 1st on
// a Wednesday, cell 0 is three days earlier. The result carries the current time of day, so two
// calls for one cell can differ in their fraction.
TDateTime TN7Calendar::DateOfCell(int cell) const {
    if (cell < 0)
        return 36526;
    return std::trunc(firstDay_ + cell - WeekdayIndex(firstDay_)) + TimeOfDayNow();
}

// Scales the position within the grid to a row and a column and numbers the cells row by row; -1
// outside the grid.
int TN7Calendar::CellAt(TPoint p) const {
    if (!GridRect.Contains(p))
        return -1;
    const int row = (p.Y - GridRect.Top) * RowCount / GridRect.Height();
    if (row >= RowCount)
        return -1;
    const int col = (p.X - GridRect.Left) * ColCount / GridRect.Width();
    return col + ColCount * row;
}

// Each edge is computed from the grid's own edge instead of adding up rounded cell widths.
// Neighbours thus share an edge and the last column ends exactly on the grid's right: with 188
// pixels over 7 columns the widths vary between 26 and 27.
TRect TN7Calendar::CellRect(int col, int row) const {
    return {GridRect.Left + col * GridRect.Width() / ColCount,
            GridRect.Top + row * GridRect.Height() / RowCount,
            GridRect.Left + (col + 1) * GridRect.Width() / ColCount,
            GridRect.Top + (row + 1) * GridRect.Height() / RowCount};
}

// Steps 0 to 3 are year back, month back, month on and year on, the order of ArrowRects.
// OnMonthChanging sees the new first day and may refuse it. date_ and cursor_ stay as they are, so
// the cursor keeps its cell; the return value tells the key handler whether it may move it.
bool TN7Calendar::ChangeMonth(int step) {
    static constexpr std::array<int, 4> Months = {-12, -1, 1, 12};
    if (step < 0 || step > 3)
        return false;
    int year = DatePart(firstDay_, 1), month = DatePart(firstDay_, 2);
    AddMonths(year, month, Months[static_cast<std::size_t>(step)]);
    const TDateTime first = text::EncodeDate(year, month, 1);
    bool allow = true;
    if (OnMonthChanging)
        OnMonthChanging(this, first, allow);
    if (!allow)
        return false;
    firstDay_ = first;
    Invalidate();
    return true;
}

// from serves just to skip a move that changes nothing; callers pass the present cursor_ or a -1
// they have set themselves.
void TN7Calendar::MoveCursor(int from, int to) {
    if (from == to)
        return;
    cursor_ = to;
    Invalidate();
}

// Takes the day of a cell as the user's choice. OnDayChanging may refuse it, and then neither date
// nor month changes and OnChange stays silent. SetDate runs before OnChange so that a handler
// reads the new date, and it turns the page if the cell belongs to a neighbouring month.
void TN7Calendar::PickCell(int cell) {
    const TDateTime date = DateOfCell(cell);
    bool allow = true;
    if (OnDayChanging)
        OnDayChanging(this, date, allow);
    if (!allow)
        return;
    SetDate(date);
    if (OnChange)
        OnChange(this, true);
}

// The whole face is composed on a bitmap and copied in one go, so half-drawn stages never show.
// Finish comes before the copy to end the drawing on the bitmap.
void TN7Calendar::Paint() {
    TBitmap face(ClientW, ClientH);
    TCanvas& c = face.Canvas();
    c.Font().Assign(Font());
    DrawFrame(c);
    DrawDays(c);
    c.Finish();
    Canvas().Draw(0, 0, face);
}

void TN7Calendar::DrawFrame(TCanvas& c) {
    const TRect client = ClientRect();
    c.Brush().SetColor(CalBackColor);
    c.FillRect(client);
    c.Brush().SetColor(CalTitleColor);
    c.FrameRect(client);
    c.FillRect(Rect(0, 0, client.Right, 16));
    c.Pen().SetColor(CalGrayColor);
    c.MoveTo(8, 31);
    c.LineTo(client.Right - 10, 31);
    c.MoveTo(8, 115);
    c.LineTo(client.Right - 10, 115);
    DrawClock(c);

    // With a clear brush the texts leave the background drawn so far in place.
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(CalGrayColor);
    TRect today = TodayRect;
    c.DrawText(text::FormatDateTime("yyyy-mm-dd", text::Now()), today,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    for (int i = 0; i < ColCount; ++i) {
        TRect r = Rect(13 + 27 * i, 17, 27 + 27 * i, 31);
        c.Font().SetColor(i == 0 || i == 6 ? CalWeekendColor : clBlack);
        c.DrawText(WeekdayNames[static_cast<std::size_t>(i)], r,
                   DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }

    c.Brush().SetColor(CalArrowColor);
    c.Pen().SetColor(clWindow);
    c.Polygon(PrevYearArrow);
    c.Polygon(PrevMonthArrow);
    c.Polygon(NextMonthArrow);
    c.Polygon(NextYearArrow);
}

void TN7Calendar::DrawClock(TCanvas& c) {
    c.Brush().SetColor(CalBackColor);
    c.FillRect(ClockRect);
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(CalGrayColor);
    TRect r = ClockRect;
    c.DrawText(text::FormatDateTime("hh:nn:ss", text::Now()), r,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TN7Calendar::DrawTitle(TCanvas& c) {
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(clWindow);
    TRect r = Rect(0, 0, ClientW, 16);
    c.DrawText(text::FormatDateTime("yyyy'年 'mm'月'", firstDay_), r,
               DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

// Draws back to front: grid background, the month number as a watermark, the day numbers over it,
// the cursor last.
void TN7Calendar::DrawDays(TCanvas& c) {
    DrawTitle(c);
    c.Brush().SetColor(CalBackColor);
    c.FillRect(GridRect);

    c.Brush().SetStyle(bsClear);
    c.Font().SetName("Arial");
    c.Font().SetSize(64);
    c.Font().SetStyle(fsBold);
    c.Font().SetColor(CalWatermarkColor);
    TRect watermark = Rect(GridRect.Left, GridRect.Top - 9, GridRect.Right, GridRect.Bottom);
    c.DrawText(std::to_string(DatePart(firstDay_, 2)), watermark,
               DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOPREFIX);
    SetCalendarFont(c.Font());

    const int year = DatePart(firstDay_, 1), month = DatePart(firstDay_, 2);
    // Goes through AddMonths so that January finds December of the year before.
    int prevYear = year, prevMonth = month;
    AddMonths(prevYear, prevMonth, -1);
    const int days = DaysInMonth(year, month);
    const int prevDays = DaysInMonth(prevYear, prevMonth);
    const int lead = WeekdayIndex(firstDay_);
    for (int row = 0; row < RowCount; ++row) {
        for (int col = 0; col < ColCount; ++col) {
            const int cell = col + ColCount * row;
            // Zero-based day within the month on show; outside 0 to days - 1 the cell belongs to a
            // neighbour. With lead 3 and a previous month of 31 days, cell 0 has offset -3 and
            // shows -3 + 31 + 1 = 29. In a month of 30 days, offset 30 shows 1.
            const int offset = cell - lead;
            int number = offset + 1;
            TColor color = col == 0 || col == 6 ? CalWeekendColor : clBlack;
            if (offset < 0) {
                number = offset + prevDays + 1;
                color = CalOtherMonthColor;
            } else if (offset >= days) {
                number = offset - days + 1;
                color = CalOtherMonthColor;
            }
            TRect r = CellRect(col, row);
            // A handler that clears defaultDraw has drawn the cell itself and the number is left
            // out. It works on the same canvas, so brush style and text colour are set after it
            // has run.
            bool defaultDraw = true;
            if (OnCustomDrawDay)
                OnCustomDrawDay(this, c, DateOfCell(cell), r, defaultDraw);
            if (!defaultDraw)
                continue;
            c.Brush().SetStyle(bsClear);
            c.Font().SetColor(color);
            c.DrawText(std::to_string(number), r, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOPREFIX);
        }
    }
    DrawCursor(c);
}

// Does nothing without a cursor. The dotted frame is drawn narrower than the cell by 5 pixels on
// each side and shifted up and left by one.
void TN7Calendar::DrawCursor(TCanvas& c) {
    if (cursor_ < 0 || cursor_ >= CellCount)
        return;
    TRect r = CellRect(cursor_ % ColCount, cursor_ / ColCount);
    r.Left += 5;
    r.Right -= 5;
    DrawDottedRect(c, OffsetRect(r, -1, -1));
}

void TN7Calendar::KeyDown(std::uint16_t& key, TShiftState shift) {
    const bool ctrl = shift & ssCtrl;
    // Keys that move the cursor need one (there always is, but for a month shown by the arrows).
    const bool hasCursor = cursor_ >= 0 && cursor_ < CellCount;
    // Integer division drops the column: cell 17 lies in the row that starts at 17 / 7 * 7 = 14,
    // so End goes to 20.
    const int rowStart = hasCursor ? cursor_ / ColCount * ColCount : 0;
    switch (key) {
    case VK_RETURN:
        if (hasCursor)
            PickCell(cursor_);
        break;
    case VK_ESCAPE:
        if (OnChange)
            OnChange(this, false);
        break;
    case VK_PRIOR:
        ChangeMonth(ctrl ? 0 : 1);
        break;
    case VK_NEXT:
        ChangeMonth(ctrl ? 3 : 2);
        break;
    case VK_HOME:
        if (hasCursor)
            MoveCursor(cursor_, rowStart);
        break;
    case VK_END:
        if (hasCursor)
            MoveCursor(cursor_, rowStart + ColCount - 1);
        break;
    case VK_LEFT:
        // At the first cell the move leaves the page: the month turns and the cursor enters at the
        // last cell. If a handler refuses the month, the cursor stays. Right does the reverse.
        if (hasCursor && cursor_ == 0) {
            if (ChangeMonth(1))
                MoveCursor(cursor_, CellCount - 1);
        } else if (hasCursor) {
            MoveCursor(cursor_, cursor_ - 1);
        }
        break;
    case VK_RIGHT:
        if (hasCursor && cursor_ == CellCount - 1) {
            if (ChangeMonth(2))
                MoveCursor(cursor_, 0);
        } else if (hasCursor) {
            MoveCursor(cursor_, cursor_ + 1);
        }
        break;
    case VK_UP:
        // Going up from the top row keeps the column and lands in the bottom row of the month
        // before; Down mirrors this.
        if (hasCursor && cursor_ < ColCount) {
            if (ChangeMonth(1))
                MoveCursor(cursor_, cursor_ + CellCount - ColCount);
        } else if (hasCursor) {
            MoveCursor(cursor_, cursor_ - ColCount);
        }
        break;
    case VK_DOWN:
        if (hasCursor && cursor_ >= CellCount - ColCount) {
            if (ChangeMonth(2))
                MoveCursor(cursor_, cursor_ - (CellCount - ColCount));
        } else if (hasCursor) {
            MoveCursor(cursor_, cursor_ + ColCount);
        }
        break;
    default:
        TCustomControl::KeyDown(key, shift);
        return;
    }
    // A zero key marks it as handled. The default branch returns earlier, so keys unknown here
    // keep their value for the base class.
    key = 0;
}

void TN7Calendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    // The index of the arrow that was hit is the step ChangeMonth expects, so both arrays must
    // keep the same order.
    for (std::size_t step = 0; step < ArrowRects.size(); ++step) {
        if (ArrowRects[step].Contains({x, y})) {
            ChangeMonth(static_cast<int>(step));
            return;
        }
    }
    const int cell = CellAt({x, y});
    if (cell < 0)
        return;
    // The cursor moves before the choice is offered, so it stays on the clicked cell even if
    // OnDayChanging refuses the day.
    MoveCursor(cursor_, cell);
    PickCell(cell);
}

void TN7Calendar::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    for (std::size_t i = 0; i < ArrowRects.size(); ++i) {
        TRect hintArea = ArrowRects[i];
        if (i == 0)
            hintArea.Left = 1;
        if (hintArea.Contains({x, y})) {
            setCursor(Qt::PointingHandCursor);
            ShowHintText(ArrowHints[i]);
            return;
        }
    }
    unsetCursor();
    const int cell = CellAt({x, y});
    if (cell < 0) {
        ShowHintText({});
        return;
    }
    const TDateTime date = DateOfCell(cell);
    // Dragging with the left button writes date_ directly: the month on show stays, and neither
    // OnDayChanging nor OnChange is called.
    if (shift & ssLeft) {
        MoveCursor(cursor_, cell);
        date_ = date;
    }
    // The second line starts with the solar term, if the day has one, and ends with the year's
    // name.
    ShowHintText(LunarText(date) + "\r\n" + SolarTermName(date) + YearName(firstDay_));
}

void TN7Calendar::MouseLeave() {
    TCustomControl::MouseLeave();
    unsetCursor();
}

// Returning on an unchanged text keeps the tooltip from being shown anew for each mouse move
// inside one cell. An empty text hides it, as does a pointer that is no longer over the control.
void TN7Calendar::ShowHintText(const std::string& hint) {
    if (hint == Hint())
        return;
    SetHint(hint);
    if (hint.empty() || !underMouse()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(QCursor::pos(), QString::fromStdString(hint).replace("\r\n", "\n"), this);
}

// The clock timer runs just while the calendar is visible, so a hidden popup causes no repaints.
void TN7Calendar::showEvent(QShowEvent* event) {
    TCustomControl::showEvent(event);
    clock_->SetEnabled(true);
}

void TN7Calendar::hideEvent(QHideEvent* event) {
    TCustomControl::hideEvent(event);
    clock_->SetEnabled(false);
}

TN7PopCalendar::TN7PopCalendar(TComponent* owner) : TPopupForm(owner) {
    calendar_ = vcl::Create<TN7Calendar>(this);
    calendar_->SetParent(this);
    calendar_->SetBounds(0, 0, TN7Calendar::ClientW, TN7Calendar::ClientH);
    setFocusProxy(calendar_);
    SetBounds(0, 0, TN7Calendar::ClientW, TN7Calendar::ClientH);
    // OnChange carries true for a picked day and false for Escape. Both close the popup, but
    // Escape leaves chosen_ at its earlier value.
    calendar_->OnChange = [this](TComponent*, bool changed) {
        if (changed)
            chosen_ = calendar_->Date();
        Hide();
    };
}

// Compares with chosen_, the last accepted or given date, and not with the calendar's own date.
void TN7PopCalendar::SetDate(TDateTime value) {
    if (value == chosen_)
        return;
    chosen_ = value;
    calendar_->SetDate(value);
}

// Calculator ----------------------------------------------------------------------------------

namespace {

struct TCalcKey {
    const char* Caption;
    int Col, Row;
};

// By kind; cbkNone has no key.
constexpr std::array<TCalcKey, 28> CalcKeys = {{
    {"", -1, -1},  {"Back", 0, 0}, {"CE", 1, 0}, {"C", 2, 0},    {"MC", 0, 1}, {"7", 1, 1},
    {"8", 2, 1},   {"9", 3, 1},    {"/", 4, 1},  {"Sqrt", 5, 1}, {"MR", 0, 2}, {"4", 1, 2},
    {"5", 2, 2},   {"6", 3, 2},    {"*", 4, 2},  {"%", 5, 2},    {"MS", 0, 3}, {"1", 1, 3},
    {"2", 2, 3},   {"3", 3, 3},    {"-", 4, 3},  {"1/x", 5, 3},  {"M+", 0, 4}, {"0", 1, 4},
    {"+/-", 2, 4}, {".", 3, 4},    {"+", 4, 4},  {"=", 5, 4},
}};

constexpr TColor CalcColor = 0xEDE4C0;
constexpr int CalcPressMs = 70;

const TCalcKey& KeyOf(TCalcButtonKind kind) {
    return CalcKeys[static_cast<std::size_t>(kind)];
}

// The second character is checked as well, because the caption "1/x" also starts with a digit.
bool IsDigit(TCalcButtonKind kind) {
    const auto& key = KeyOf(kind);
    return key.Caption[0] >= '0' && key.Caption[0] <= '9' && key.Caption[1] == 0;
}

bool IsArithmetic(TCalcButtonKind kind) {
    return kind == cbkDiv || kind == cbkMul || kind == cbkMin || kind == cbkPlus;
}

// Decides the caption colour in DrawButton and has no part in the arithmetic; Sqrt, % and 1/x are
// not among these.
bool HasOperatorCaption(TCalcButtonKind kind) {
    switch (kind) {
    case cbkBack:
    case cbkCE:
    case cbkC:
    case cbkMC:
    case cbkDiv:
    case cbkMR:
    case cbkMul:
    case cbkMS:
    case cbkMin:
    case cbkMPlus:
    case cbkPlus:
    case cbkEqual:
        return true;
    default:
        return false;
    }
}

// x rounded to `digits` significant digits, written out in full without an exponent: a text the
// edits read back as the same number.
std::string PlainDecimal(long double x, int digits) {
    if (x == 0)
        return "0";
    // Beyond a few dozen digits an extended value has nothing more to say.
    digits = std::clamp(digits, 1, 64);
    // Room for 64 digits with sign, point and exponent. Scientific form has one digit before the
    // point, hence digits - 1 after it.
    std::array<char, 128> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), x,
                                      std::chars_format::scientific, digits - 1);
    const std::string_view sci(buf.data(), static_cast<std::size_t>(result.ptr - buf.data()));
    const std::size_t e = sci.find_first_of("eE");
    if (result.ec != std::errc() || e == std::string_view::npos || e + 1 >= sci.size())
        return "0";
    std::string mantissa;
    for (char ch : sci.substr(0, e))
        if (ch >= '0' && ch <= '9')
            mantissa += ch;
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is skipped.
    const std::string_view exp = sci.substr(e + 1);
    std::from_chars(exp.data() + (exp.front() == '+' ? 1 : 0), exp.data() + exp.size(), exponent);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    if (mantissa == "0")
        return "0";
    std::string out = x < 0 ? "-" : "";
    // An exponent of -2 with mantissa 5 gives "0", the separator, 2 - 1 = 1 zero and then 5: 0.05.
    if (exponent < 0) {
        out += "0";
        out += text::DecimalSeparator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += mantissa;
        return out;
    }
    // Number of digits before the separator. Mantissa 12345 with exponent 3 has 4 of them and
    // becomes 1234.5; mantissa 12 with exponent 3 is filled up with zeros to 1200.
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() <= whole) {
        out += mantissa;
        out.append(whole - mantissa.size(), '0');
    } else {
        out += mantissa.substr(0, whole);
        out += text::DecimalSeparator;
        out += mantissa.substr(whole);
    }
    return out;
}

} // namespace

TN7Calc::TN7Calc(TComponent* owner) : TCustomControl(owner) {
    SetFillsBackground(false);
    SetColor(CalcColor);
    SetTabStop(true);
    pressTimer_ = vcl::Create<TTimer>(this);
    pressTimer_->SetEnabled(false);
    pressTimer_->SetInterval(CalcPressMs);
    // Switches itself off at the first tick, so each key press gets one release.
    pressTimer_->SetOnTimer([this](TComponent*) {
        pressTimer_->SetEnabled(false);
        ReleaseButton();
    });
    CalcMetrics();
}

const char* TN7Calc::Caption(TCalcButtonKind kind) {
    return KeyOf(kind).Caption;
}

// Derives key sizes from the font, measured on a one-pixel bitmap so that no window is needed. It
// has to run again after each font change, and SetBounds then applies the new size.
void TN7Calc::CalcMetrics() {
    TBitmap probe(1, 1);
    TCanvas& c = probe.Canvas();
    c.Font().Assign(Font());
    keyWidth_ = c.TextWidth("00000");
    // Back, CE and C share the width of the five right-hand columns, so each gets about a third of
    // it.
    wideWidth_ = (5 * keyWidth_ + 4 * Gap) / 3 - Gap;
    keyHeight_ = static_cast<int>(std::nearbyint(1.8 * c.TextHeight("0")));
    SetBounds(Left(), Top(), Width(), Height());
}

// The requested size is ignored. Across go six keys with a Border at either side and another after
// the first column, and four Gaps between the other five; down go five rows with four Gaps.
void TN7Calc::SetBounds(int left, int top, int, int) {
    TCustomControl::SetBounds(left, top, 3 * Border + 6 * keyWidth_ + 4 * Gap,
                              2 * Border + 5 * keyHeight_ + 4 * Gap);
}

void TN7Calc::FontChanged() {
    TCustomControl::FontChanged();
    CalcMetrics();
}

// The number is read back from display_; no unrounded copy is kept, so later steps calculate with
// the rounded value on show. In the error state, or if the text can't be read, it is 0.
long double TN7Calc::CurrentValue() const {
    if (state_ == 1)
        return 0;
    const std::string_view trimmed = text::TrimView(display_);
    long double value = 0;
    const auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// Infinity and NaN turn into the error state here, so results need no check of their own before
// they are shown. At least two digits are kept, however low precision_ is.
void TN7Calc::ShowValue(long double x) {
    if (!std::isfinite(x)) {
        SignalError();
        return;
    }
    SetDisplay(PlainDecimal(x, std::max(2, precision_)));
}

// Nothing is repainted because the calculator draws just its keys; the number appears in the
// associated control.
void TN7Calc::SetDisplay(const std::string& text) {
    if (text == display_)
        return;
    display_ = text;
    UpdateAssociate();
}

void TN7Calc::UpdateAssociate() {
    if (associate_)
        associate_->SetText(display_);
}

// The associated control may be destroyed first. FreeNotification makes it report that to
// Notification, which drops the pointer; the request to the old control is withdrawn before
// switching. The new control's text is replaced by display_ at once.
void TN7Calc::SetAssociate(TWinControl* control) {
    if (control == associate_)
        return;
    if (associate_)
        associate_->RemoveFreeNotification(this);
    associate_ = control;
    if (associate_)
        associate_->FreeNotification(this);
    UpdateAssociate();
}

void TN7Calc::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == opRemove && component == associate_)
        associate_ = nullptr;
}

void TN7Calc::SetMemory(long double x) {
    if (x == memory_)
        return;
    memory_ = x;
    // These two keys are enabled by a non-zero memory, so their look may have to change.
    for (TCalcButtonKind kind : {cbkMC, cbkMR}) {
        const TRect r = ButtonRect(kind);
        update(r.Left, r.Top, r.Width(), r.Height());
    }
}

void TN7Calc::SetIntegersOnly(bool value) {
    if (value == integersOnly_)
        return;
    integersOnly_ = value;
    Invalidate();
}

void TN7Calc::SetColorAndRepaint(TColor& field, TColor value) {
    if (value != field) {
        field = value;
        Invalidate();
    }
}

void TN7Calc::SetFocusedColor(TColor value) {
    SetColorAndRepaint(focusedColor_, value);
}

void TN7Calc::SetUnFocusedColor(TColor value) {
    SetColorAndRepaint(unFocusedColor_, value);
}

void TN7Calc::SetFrameColor(TColor value) {
    SetColorAndRepaint(frameColor_, value);
}

void TN7Calc::SetFocusedFrameColor(TColor value) {
    SetColorAndRepaint(focusedFrameColor_, value);
}

bool TN7Calc::ButtonEnabled(TCalcButtonKind kind) const {
    if (!Enabled())
        return false;
    if (kind == cbkMC || kind == cbkMR)
        return memory_ != 0;
    if (kind == cbkDot)
        return !integersOnly_;
    return true;
}

// Rectangle of a key in client coordinates, used for painting and hit testing alike; empty for
// cbkNone, whose row is -1.
TRect TN7Calc::ButtonRect(TCalcButtonKind kind) const {
    const TCalcKey& key = KeyOf(kind);
    if (key.Row < 0)
        return {};
    const int top = key.Row * (keyHeight_ + Gap) + Border;
    if (kind == cbkBack || kind == cbkCE || kind == cbkC) {
        // The three wide keys are set from the right edge: C ends at Border from it, CE and Back
        // follow to the left, each by one width and one Gap.
        const int left = ClientWidth() + (key.Col - 3) * wideWidth_ + (key.Col - 2) * Gap - Border;
        return {left, top, left + wideWidth_, top + keyHeight_};
    }
    int left = key.Col * (keyWidth_ + Gap) + Border;
    // The memory column stands apart: Border replaces Gap between it and the rest.
    if (key.Col > 0)
        left += Border - Gap;
    return {left, top, left + keyWidth_, top + keyHeight_};
}

TCalcButtonKind TN7Calc::ButtonAt(TPoint p) const {
    for (int k = 1; k < static_cast<int>(CalcKeys.size()); ++k) {
        const auto kind = static_cast<TCalcButtonKind>(k);
        if (ButtonRect(kind).Contains(p))
            return kind;
    }
    return cbkNone;
}

// Maps typed characters, with '@' for the square root and code 8 for backspace. The separator
// counts as no key while only integers are allowed.
TCalcButtonKind TN7Calc::KindOfChar(char32_t ch) const {
    switch (ch) {
    case 8:
        return cbkBack;
    case '%':
        return cbkPercent;
    case '*':
        return cbkMul;
    case '+':
        return cbkPlus;
    case '-':
        return cbkMin;
    case '/':
        return cbkDiv;
    case '=':
        return cbkEqual;
    case '@':
        return cbkSqrt;
    case static_cast<char32_t>(text::DecimalSeparator):
        return integersOnly_ ? cbkNone : cbkDot;
    default:
        break;
    }
    static constexpr std::array<TCalcButtonKind, 10> Digits = {cbk0, cbk1, cbk2, cbk3, cbk4,
                                                               cbk5, cbk6, cbk7, cbk8, cbk9};
    return ch >= '0' && ch <= '9' ? Digits[ch - '0'] : cbkNone;
}

// Maps keys that are handled before they become characters. Ctrl+C is left alone, while C by
// itself clears; R gives 1/x, and with Ctrl it recalls the memory.
TCalcButtonKind TN7Calc::KindOfKey(std::uint16_t key, bool ctrl) {
    switch (key) {
    case VK_RETURN:
        return cbkEqual;
    case VK_ESCAPE:
        return cbkC;
    case VK_DELETE:
        return cbkCE;
    case 'C':
        return ctrl ? cbkNone : cbkC;
    case 'L':
        return ctrl ? cbkMC : cbkNone;
    case 'M':
        return ctrl ? cbkMS : cbkNone;
    case 'P':
        return ctrl ? cbkMPlus : cbkNone;
    case 'R':
        return ctrl ? cbkMR : cbkRev;
    case VK_F1 + 8: // F9
        return cbkNeg;
    default:
        return cbkNone;
    }
}

// A key that maps to nothing or to a disabled button goes on to the base class; one that is used
// is set to 0. KeyPress follows the same rule.
void TN7Calc::KeyDown(std::uint16_t& key, TShiftState shift) {
    const TCalcButtonKind kind = KindOfKey(key, shift & ssCtrl);
    if (kind != cbkNone && ButtonEnabled(kind)) {
        PressButton(kind);
        key = 0;
        return;
    }
    TCustomControl::KeyDown(key, shift);
}

void TN7Calc::KeyPress(char32_t& key) {
    const TCalcButtonKind kind = KindOfChar(key);
    if (kind != cbkNone && ButtonEnabled(kind)) {
        PressButton(kind);
        key = 0;
        return;
    }
    TCustomControl::KeyPress(key);
}

void TN7Calc::ReleaseButton() {
    if (pressed_ || hotKey_ != cbkNone) {
        pressed_ = false;
        hotKey_ = cbkNone;
        Invalidate();
    }
}

// Shows the key as pressed for a moment and runs it at once, without waiting for the release. A
// key still shown from the press before is released first.
void TN7Calc::PressButton(TCalcButtonKind kind) {
    ReleaseButton();
    hotKey_ = kind;
    pressed_ = true;
    Invalidate();
    // Off and on again restarts the full interval, so fast typing doesn't cut the new press short.
    pressTimer_->SetEnabled(false);
    pressTimer_->SetEnabled(true);
    ExecuteButton(kind);
}

void TN7Calc::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    const TCalcButtonKind kind = ButtonAt({x, y});
    if (kind == cbkNone || !ButtonEnabled(kind))
        return;
    ReleaseButton();
    hotKey_ = kind;
    pressed_ = true;
    Invalidate();
}

// While a key is held, leaving it shows it released and coming back presses it again; hotKey_
// remembers which one it was.
void TN7Calc::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (hotKey_ == cbkNone)
        return;
    const bool inside = ButtonRect(hotKey_).Contains({x, y});
    if (inside != pressed_) {
        pressed_ = inside;
        Invalidate();
    }
}

void TN7Calc::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || hotKey_ == cbkNone)
        return;
    // Both are copied before ReleaseButton resets them. The key runs if the pointer was still on
    // it, so dragging off cancels the press.
    const TCalcButtonKind kind = hotKey_;
    const bool run = pressed_;
    ReleaseButton();
    if (run)
        ExecuteButton(kind);
}

// state_ 0 means the next entry starts a new number, 2 that one is being entered, 1 an error. In
// state 0 the result on show is given up for "0"; otherwise typing goes on from the present text.
std::string TN7Calc::BeginNumber() {
    if (state_ == 0) {
        state_ = 2;
        return "0";
    }
    return display_;
}

void TN7Calc::ErrorBeep() {
    if (beepOnError_)
        MessageBeep();
}

// The state is set before the display and the handler, so a handler that reads the value gets 0.
// ExecuteButton then accepts nothing but CE and C.
void TN7Calc::SignalError() {
    state_ = 1;
    SetDisplay("0");
    ErrorBeep();
    if (OnCalcError)
        OnCalcError(this);
}

// With cbkEqual as the last operator no calculation is pending, so the old operand_ has no effect.
// The memory is kept.
void TN7Calc::ClearAll() {
    state_ = 0;
    lastOperator_ = cbkEqual;
    ShowValue(0);
}

// Completes the pending operation with the number just entered, then makes kind the pending one.
// For 2 + 3 =, the plus stores operand_ 2 and the equals sign computes 2 + 3. If no number was
// entered in between, state_ isn't 2 and the new operator just replaces the old one.
void TN7Calc::ApplyOperator(TCalcButtonKind kind) {
    if (state_ == 2) {
        // Cleared first, so that a SignalError further down leaves its state 1 standing.
        state_ = 0;
        long double a = CurrentValue();
        // After * or / the entry becomes a hundredth: 200 * 10 % is 200 * 0.1 = 20. After + or -
        // it becomes that share of the first operand: 200 + 10 % is 200 + 20 = 220.
        if (kind == cbkPercent) {
            if (lastOperator_ == cbkDiv || lastOperator_ == cbkMul)
                a = a / 100;
            else if (lastOperator_ == cbkMin || lastOperator_ == cbkPlus)
                a = a * operand_ / 100;
        }
        switch (lastOperator_) {
        case cbkDiv:
            if (a == 0)
                SignalError();
            else
                ShowValue(operand_ / a);
            break;
        case cbkMul:
            ShowValue(a * operand_);
            break;
        case cbkMin:
            ShowValue(operand_ - a);
            break;
        case cbkPlus:
            ShowValue(operand_ + a);
            break;
        default:
            break;
        }
    }
    // The result on show becomes the first operand of the next operation, which is what lets 2 + 3
    // * 4 run strictly from left to right to 20.
    lastOperator_ = kind;
    operand_ = CurrentValue();
    if ((kind == cbkPercent || kind == cbkEqual) && OnResult)
        OnResult(this);
}

// OnButtonClick is told first, even for cbkNone and in the error state. In that state each key but
// CE and C just repeats the error.
void TN7Calc::ExecuteButton(TCalcButtonKind kind) {
    if (OnButtonClick)
        OnButtonClick(this, kind);
    if (kind == cbkNone)
        return;
    if (state_ == 1 && kind != cbkCE && kind != cbkC) {
        SignalError();
        return;
    }
    if (IsDigit(kind)) {
        // A lone "0" is dropped before the digit is added, so no leading zero remains.
        std::string s = BeginNumber();
        if (s == "0")
            s.clear();
        // The sign takes no place of a digit.
        const std::size_t minus = s.find('-');
        // With precision_ 5, "-1234" has 5 characters against a limit of 6 and takes one more
        // digit. The separator does count as a place. At the limit the digit is refused with a
        // beep and the text stays.
        const std::size_t limit = static_cast<std::size_t>(std::max(2, precision_)) +
                                  (minus == std::string::npos ? 0 : minus + 1);
        if (s.size() < limit)
            s += Caption(kind);
        else
            ErrorBeep();
        SetDisplay(s.empty() ? "0" : s);
        return;
    }
    switch (kind) {
    case cbkCE:
    case cbkC:
        ClearAll();
        break;
    case cbkDot: {
        // On a new number this gives "0" followed by the separator; a second separator is ignored.
        std::string s = BeginNumber();
        if (s.find(text::DecimalSeparator) == std::string::npos)
            s += text::DecimalSeparator;
        SetDisplay(s);
        break;
    }
    case cbkBack: {
        // On a finished result this starts from "0", so the result is wiped as a whole. While
        // typing, one character goes, and a lone minus sign becomes "0".
        std::string s = BeginNumber();
        if (!s.empty())
            s.pop_back();
        SetDisplay(s.empty() || s == "-" ? "0" : s);
        break;
    }
    case cbkNeg:
        ShowValue(-CurrentValue());
        break;
    case cbkDiv:
    case cbkMul:
    case cbkMin:
    case cbkPlus:
    case cbkPercent:
    case cbkEqual:
        ApplyOperator(kind);
        break;
    case cbkSqrt:
    case cbkRev: {
        // With an operation pending, the result counts as its second operand: 9 + 16 Sqrt = gives
        // 9 + 4 = 13. Otherwise the next digit starts a new number.
        state_ = IsArithmetic(lastOperator_) ? 2 : 0;
        const long double v = CurrentValue();
        // Roots of negative numbers and the reciprocal of 0 are stopped before they are computed.
        if (kind == cbkSqrt ? v < 0 : v == 0)
            SignalError();
        else
            ShowValue(kind == cbkSqrt ? std::sqrt(v) : 1 / v);
        break;
    }
    case cbkMC:
        SetMemory(0);
        state_ = 0;
        break;
    case cbkMR:
        state_ = 0;
        ShowValue(memory_);
        break;
    case cbkMS:
        state_ = 0;
        SetMemory(CurrentValue());
        break;
    case cbkMPlus: {
        state_ = 0;
        // Checked before it is stored, so an overflowing sum leaves the old memory in place.
        const long double sum = CurrentValue() + memory_;
        if (std::isfinite(sum))
            SetMemory(sum);
        else
            SignalError();
        break;
    }
    default:
        break;
    }
}

void TN7Calc::Paint() {
    TBitmap face(ClientWidth(), ClientHeight());
    TCanvas& c = face.Canvas();
    c.Font().Assign(Font());
    c.Brush().SetColor(Color());
    c.Pen().SetColor(frameColor_);
    c.Rectangle(ClientRect());
    for (int k = 1; k < static_cast<int>(CalcKeys.size()); ++k)
        DrawButton(c, static_cast<TCalcButtonKind>(k));
    c.Finish();
    Canvas().Draw(0, 0, face);
}

void TN7Calc::DrawButton(TCanvas& c, TCalcButtonKind kind) {
    const TRect r = ButtonRect(kind);
    if (kind == hotKey_ && pressed_) {
        c.Pen().SetColor(focusedFrameColor_);
        c.Brush().SetColor(focusedColor_);
    } else {
        c.Pen().SetColor(frameColor_);
        // A key that isn't pressed blends into the parent if the control follows its parent's
        // colour.
        c.Brush().SetColor(ParentColor() && Parent() ? Parent()->Color() : unFocusedColor_);
    }
    c.Rectangle(r);
    const char* caption = Caption(kind);
    const int x = r.Left + (r.Width() - c.TextWidth(caption)) / 2 + 1;
    const int y = r.Top + (r.Height() - c.TextHeight(caption)) / 2 + 1;
    c.Brush().SetStyle(bsClear);
    if (ButtonEnabled(kind)) {
        c.Font().SetColor(HasOperatorCaption(kind) ? OperatorColor : DigitColor);
        c.TextOut(x, y, caption);
    } else {
        // A light copy with a grey one shifted up and left by a pixel gives the engraved look of a
        // disabled caption.
        c.Font().SetColor(clBtnHighlight);
        c.TextOut(x, y, caption);
        c.Font().SetColor(clGrayText);
        c.TextOut(x - 1, y - 1, caption);
    }
}

TN7PopCalc::TN7PopCalc(TComponent* owner) : TPopupForm(owner) {
    calc_ = vcl::Create<TN7Calc>(this);
    calc_->SetParent(this);
    // The zeros don't matter, since the calculator works out its own size; the form takes that
    // size two lines on.
    calc_->SetBounds(0, 0, 0, 0);
    setFocusProxy(calc_);
    SetBounds(0, 0, calc_->Width(), calc_->Height());
    // An owner that is a window control is linked at once, so it shows the calculator's number
    // from then on.
    if (auto* control = dynamic_cast<TWinControl*>(owner))
        calc_->SetAssociate(control);
}

// Through ShowValue the number also reaches the associated control; value_ keeps the unrounded
// figure.
void TN7PopCalc::SetValue(long double value) {
    value_ = value;
    calc_->ShowValue(value);
}

} // namespace n7
