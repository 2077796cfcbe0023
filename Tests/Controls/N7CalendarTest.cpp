/*
 * Exercises TN7Calendar, a month grid of six rows by seven columns, and TN7PopCalendar, the pop-up
 * that holds one. The fixture feeds a calendar dates, keys and mouse events, then reads back
 * rendered pixels, the date, the first day shown and the cursor's cell. Cells run from 0 to 41,
 * row by row from Sunday, so a day of the shown month sits at the column of the 1st plus the day
 * less one. Cursor and date are separate: keys move the cursor, and the date follows on a pick.
 * Picks and Esc come back through OnChange, and the pop-up turns both into a single OnClose.
 */
#include "Controls/N7_Additional.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/Canvas.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <cmath>
#include <string>

using namespace n7;
using text::EncodeDate;
using vcl::TRect;
using vcltest::CountPixels;
using vcltest::PixelAt;

namespace {

// A TColor keeps blue in its high byte and red in its low one, so 0x0000FF is red. Silver marks
// the days that belong to the neighbouring months.
constexpr vcl::TColor Title = 0xDEA252, Arrow = 0x64C38C, Watermark = 0xF0DCBE, Gray = 0x808080,
                      Weekend = 0x0000FF, Silver = 0xC0C0C0;

// Drops the time of day, so a picked date, which carries the time of the pick, still compares
// equal to a plain day.
std::string Day(TDateTime d) {
    return text::FormatDateTime("yyyy-mm-dd", d);
}

class N7CalendarTest : public ::testing::Test {
protected:
    // The application has to exist before the calendar is built, since Qt widgets need a running
    // QApplication. OnChange adds one letter per call, T for a pick and F for giving up, so a test
    // can check the number and the order of the calls with one string, such as "TF".
    void SetUp() override {
        vcltest::App();
        calendar = vcl::CreateOwnerless<TN7Calendar>();
        calendar->OnChange = [this](vcl::TComponent*, bool changed) {
            changes += changed ? "T" : "F";
        };
    }
    // The cell's rectangle by number.
    TRect Cell(int cell) const { return calendar->CellRect(cell % 7, cell / 7); }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        vcltest::Key(*calendar, key, modifiers);
    }

    vcl::TComponentPtr<TN7Calendar> calendar;
    std::string changes;
};

} // namespace

TEST_F(N7CalendarTest, AMonthStartingOnSundayAndOneStartingOnSaturday) {
    // January 2023 begins on a Sunday: day 1 in the top-left cell, no day of December.
    calendar->SetDate(EncodeDate(2023, 1, 18));
    // Render gives a picture of the whole control. The fixed pixel positions below hold only for
    // the size of 204 by 132, so a wrong size ends the test here.
    QImage image = vcltest::Render(*calendar);
    ASSERT_EQ(image.size(), QSize(204, 132));
    EXPECT_GT(CountPixels(image, Cell(0), Weekend), 0);
    // The 31 days of January fill cells 0 to 30, so silver must be absent up to there and present
    // from cell 31 on.
    for (int cell = 0; cell < 31; ++cell)
        EXPECT_EQ(CountPixels(image, Cell(cell), Silver), 0) << cell;
    for (int cell = 31; cell < 42; ++cell) // 1 to 11 February
        EXPECT_GT(CountPixels(image, Cell(cell), Silver), 0) << cell;
    EXPECT_GT(CountPixels(image, Cell(30), vcl::clBlack), 0); // the 31st, a Tuesday
    EXPECT_GT(CountPixels(image, Cell(6), Weekend), 0);       // the 7th, a Saturday
    // Cell 1 is the 2nd, a Monday, which must not take the weekend colour.
    EXPECT_EQ(CountPixels(image, Cell(1), Weekend), 0);
    // The frame around the days.
    EXPECT_EQ(PixelAt(image, 40, 8), Title);
    EXPECT_EQ(PixelAt(image, 0, 70), Title);
    EXPECT_EQ(PixelAt(image, 203, 70), Title);
    EXPECT_EQ(PixelAt(image, 100, 31), Gray);
    EXPECT_EQ(PixelAt(image, 100, 115), Gray);
    EXPECT_EQ(PixelAt(image, 70, 122), vcl::clWhite);
    EXPECT_EQ(PixelAt(image, 13, 7), Arrow);
    EXPECT_EQ(PixelAt(image, 25, 7), Arrow);
    EXPECT_EQ(PixelAt(image, 178, 7), Arrow);
    EXPECT_EQ(PixelAt(image, 190, 7), Arrow);
    EXPECT_GT(CountPixels(image, {8, 34, 196, 114}, Watermark), 200);
    EXPECT_GT(CountPixels(image, {13, 17, 27, 31}, Weekend), 0);      // 日
    EXPECT_GT(CountPixels(image, {40, 17, 54, 31}, vcl::clBlack), 0); // 一
    // The cursor on the 18th: every other pixel of its top edge black.
    const int cursor = calendar->CursorCell();
    ASSERT_EQ(cursor, 17);
    // The cursor's top edge lies one pixel above the cell's rectangle, hence the reads at c.Top -
    // 1.
    const TRect c = Cell(cursor);
    EXPECT_EQ(PixelAt(image, c.Left + 5, c.Top - 1), vcl::clBlack);
    EXPECT_NE(PixelAt(image, c.Left + 4, c.Top - 1), vcl::clBlack);

    // October 2022 begins on a Saturday: row 0 holds 25 to 30 September, then the 1st.
    calendar->SetDate(EncodeDate(2022, 10, 3));
    image = vcltest::Render(*calendar);
    // The 1st is in cell 6, so October takes cells 6 to 36 and the last five cells are 1 to 5
    // November. The end dates follow: six days before 1 October is 25 September, and 35 days after
    // it is 5 November.
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_GT(CountPixels(image, Cell(cell), Silver), 0) << cell;
    EXPECT_GT(CountPixels(image, Cell(6), Weekend), 0);
    EXPECT_EQ(CountPixels(image, Cell(6), Silver), 0);
    for (int cell = 6; cell < 37; ++cell)
        EXPECT_EQ(CountPixels(image, Cell(cell), Silver), 0) << cell;
    for (int cell = 37; cell < 42; ++cell)
        EXPECT_GT(CountPixels(image, Cell(cell), Silver), 0) << cell;
    EXPECT_EQ(Day(calendar->DateOfCell(0)), "2022-09-25");
    EXPECT_EQ(Day(calendar->DateOfCell(41)), "2022-11-05");
}

TEST_F(N7CalendarTest, ACustomDrawnDayReplacesTheNumber) {
    calendar->SetDate(EncodeDate(2023, 1, 18));
    // The handler paints the 10th and clears defaultDraw, which keeps the calendar from drawing
    // its number over the fill. For other days it returns with the flag as it came, and they are
    // drawn as usual.
    calendar->OnCustomDrawDay = [](vcl::TComponent*, vcl::TCanvas& canvas, TDateTime date, TRect& r,
                                   bool& defaultDraw) {
        if (Day(date) != "2023-01-10")
            return;
        canvas.Brush().SetColor(0x00FF00);
        canvas.FillRect(r);
        defaultDraw = false;
    };
    const QImage image = vcltest::Render(*calendar);
    // The month starts in cell 0, so the 10th is cell 9. Its neighbour, cell 10, must still show a
    // black number.
    const TRect tenth = Cell(9);
    EXPECT_EQ(PixelAt(image, tenth.Left + 2, tenth.Top + 2), 0x00FF00);
    EXPECT_EQ(CountPixels(image, tenth, vcl::clBlack), 0);
    EXPECT_GT(CountPixels(image, Cell(10), vcl::clBlack), 0);
}

TEST_F(N7CalendarTest, DateZeroShowsJanuary2000WithTheCursorOnDay1) {
    // The whole part of 0.25 is zero and the rest is a time of day, so this counts as no date. The
    // calendar then falls back to 36526, which is 1 January 2000 counted in days from 30 December
    // 1899, and the quarter day is dropped.
    calendar->SetDate(0.25);
    EXPECT_EQ(calendar->Date(), 36526);
    EXPECT_EQ(Day(calendar->FirstDay()), "2000-01-01");
    EXPECT_EQ(calendar->CursorCell(), 6); // a Saturday
    EXPECT_EQ(Day(calendar->DateOfCell(calendar->CursorCell())), "2000-01-01");
    // A cell number below the grid gives the same 36526 and not the day before the first cell.
    EXPECT_EQ(calendar->DateOfCell(-1), 36526);
}

// The cursor's cell must be known from the date alone, without a paint having worked out the
// layout. A new calendar starts on today, so Enter picks today.
TEST_F(N7CalendarTest, EnterBeforeAnyPaintPicksTheCursorsDay) {
    // Never shown, never painted.
    EXPECT_EQ(Day(calendar->Date()), Day(text::Now()));
    Press(Qt::Key_Return);
    EXPECT_EQ(changes, "T");
    EXPECT_EQ(Day(calendar->Date()), Day(text::Now()));

    auto other = vcl::CreateOwnerless<TN7Calendar>();
    // The quarter day sets 06:00. The check below shows that the pick replaces it with the current
    // time.
    other->SetDate(EncodeDate(2014, 5, 20) + 0.25);
    vcltest::Key(*other, Qt::Key_Enter);
    EXPECT_EQ(Day(other->Date()), "2014-05-20");
    // A picked day carries the time of day of the pick.
    const double fraction = other->Date() - std::trunc(other->Date());
    const double now = text::Now() - std::trunc(text::Now());
    // The tolerance is one minute, written as a fraction of a day.
    EXPECT_NEAR(fraction, now, 1.0 / 24 / 60);
}

TEST_F(N7CalendarTest, KeysMoveTheCursorAndStepIntoTheNeighbouringMonths) {
    // May 2014 begins on a Thursday: the 20th is cell 23.
    calendar->SetDate(EncodeDate(2014, 5, 20));
    ASSERT_EQ(calendar->CursorCell(), 23);
    // One long walk: a row starts from the month and cell the row before it left. A step off the
    // grid goes by cell and not by date. Down from cell 35 of May enters June at cell 0, the same
    // column in the top row, and Left from there returns to cell 41, the last one. PageUp and
    // PageDown keep the cell and change the month, or the year with Ctrl.
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Month;
        int Cursor;
    } steps[] = {
        {Qt::Key_Home, Qt::NoModifier, "2014-05", 21},
        {Qt::Key_End, Qt::NoModifier, "2014-05", 27},
        {Qt::Key_Right, Qt::NoModifier, "2014-05", 28},
        {Qt::Key_Down, Qt::NoModifier, "2014-05", 35},
        {Qt::Key_Down, Qt::NoModifier, "2014-06", 0},
        {Qt::Key_Left, Qt::NoModifier, "2014-05", 41},
        {Qt::Key_Right, Qt::NoModifier, "2014-06", 0},
        {Qt::Key_Up, Qt::NoModifier, "2014-05", 35},
        {Qt::Key_Up, Qt::NoModifier, "2014-05", 28},
        {Qt::Key_PageUp, Qt::NoModifier, "2014-04", 28},
        {Qt::Key_PageDown, Qt::NoModifier, "2014-05", 28},
        {Qt::Key_PageDown, Qt::ControlModifier, "2015-05", 28},
        {Qt::Key_PageUp, Qt::ControlModifier, "2014-05", 28},
        {Qt::Key_PageUp, Qt::ControlModifier, "2013-05", 28},
    };
    for (const auto& s : steps) {
        Press(s.Key, s.Modifiers);
        EXPECT_EQ(text::FormatDateTime("yyyy-mm", calendar->FirstDay()), s.Month) << s.Key;
        EXPECT_EQ(calendar->CursorCell(), s.Cursor) << s.Key;
    }
    // Moving the cursor picks nothing; Enter picks its day, Esc gives up.
    EXPECT_EQ(Day(calendar->Date()), "2014-05-20");
    EXPECT_EQ(changes, "");
    // May 2013 has its 1st in cell 3, so cell 28 is day 28 - 3 + 1 = 26.
    Press(Qt::Key_Return); // cell 28 of May 2013, which began on a Wednesday
    EXPECT_EQ(Day(calendar->Date()), "2013-05-26");
    EXPECT_EQ(calendar->CursorCell(), 28);
    Press(Qt::Key_Escape);
    EXPECT_EQ(changes, "TF");
    EXPECT_EQ(Day(calendar->Date()), "2013-05-26");
}

TEST_F(N7CalendarTest, RefusedChangesKeepTheMonthAndTheDate) {
    calendar->SetDate(EncodeDate(2014, 5, 20));
    // Collects the questions in the order asked, M for a month and D for a day, each with the date
    // offered. A month is offered as its first day.
    std::string offered;
    bool allowMonth = false, allowDay = false;
    calendar->OnMonthChanging = [&](vcl::TComponent*, TDateTime date, bool& allow) {
        offered += "M" + Day(date);
        allow = allowMonth;
    };
    calendar->OnDayChanging = [&](vcl::TComponent*, TDateTime date, bool& allow) {
        offered += "D" + Day(date);
        allow = allowDay;
    };
    // Refused, so May stays and the cursor keeps cell 23. Right then moves it to cell 24, the
    // 21st, and the refused Enter leaves it there without calling OnChange. The second half starts
    // from that cell.
    Press(Qt::Key_PageDown);
    EXPECT_EQ(text::FormatDateTime("yyyy-mm", calendar->FirstDay()), "2014-05");
    Press(Qt::Key_Right);
    Press(Qt::Key_Return);
    EXPECT_EQ(Day(calendar->Date()), "2014-05-20");
    EXPECT_EQ(changes, "");
    EXPECT_EQ(offered, "M2014-06-01D2014-05-21");

    allowMonth = allowDay = true;
    offered.clear();
    Press(Qt::Key_PageDown);
    Press(Qt::Key_Return);
    // June 2014 begins on a Sunday: the cursor's cell 24 is the 25th.
    EXPECT_EQ(offered, "M2014-06-01D2014-06-25");
    EXPECT_EQ(Day(calendar->Date()), "2014-06-25");
    EXPECT_EQ(changes, "T");
}

TEST_F(N7CalendarTest, ClicksOnArrowsAndDaysAndTheHintsOverThem) {
    calendar->SetDate(EncodeDate(2014, 4, 10));
    calendar->SetParent(nullptr);
    calendar->show();
    // The clicks build on each other: a year back, a month back, a month on, a year on. They end
    // on April 2014 again, which the hints below rely on.
    const struct {
        int X, Y;
        const char* Month;
    } arrows[] = {{5, 8, "2013-04"}, {20, 8, "2013-03"}, {180, 8, "2013-04"}, {195, 8, "2014-04"}};
    for (const auto& a : arrows) {
        vcltest::Click(*calendar, a.X, a.Y);
        EXPECT_EQ(text::FormatDateTime("yyyy-mm", calendar->FirstDay()), a.Month) << a.X;
    }
    EXPECT_EQ(changes, "");

    // A day's hint gives the lunar month, the lunar day, and then the year's name, with a solar
    // term put directly before it when the day has one. The arrows' area starts at x = 1, so x = 0
    // has no hint. The rows at x = 100 come after others with hints, which shows that the old hint
    // is cleared and the hand cursor taken back.
    const struct {
        int X, Y;
        const char* Hint;
        Qt::CursorShape Shape;
    } hints[] = {
        {0, 8, "", Qt::ArrowCursor},
        {1, 8, "上一年(Ctrl+PageUp)", Qt::PointingHandCursor},
        {20, 8, "上个月(PageUp)", Qt::PointingHandCursor},
        {180, 8, "下个月(PageDown)", Qt::PointingHandCursor},
        {195, 8, "下一年(Ctrl+PageDown)", Qt::PointingHandCursor},
        {100, 8, "", Qt::ArrowCursor},
        // April 2014 begins on a Tuesday: the 5th is cell 6.
        {Cell(6).Left + 3, Cell(6).Top + 3, "三月\r\n初六\r\n清明甲午 马年", Qt::ArrowCursor},
        {Cell(7).Left + 3, Cell(7).Top + 3, "三月\r\n初七\r\n甲午 马年", Qt::ArrowCursor},
        // 31 March, before the grid's first day of April: still the shown month's year name.
        {Cell(1).Left + 3, Cell(1).Top + 3, "三月\r\n初一\r\n甲午 马年", Qt::ArrowCursor},
        {100, 120, "", Qt::ArrowCursor},
    };
    for (const auto& h : hints) {
        vcltest::Mouse(*calendar, QEvent::MouseMove, h.X, h.Y);
        EXPECT_EQ(calendar->Hint(), h.Hint) << h.X << "," << h.Y;
        EXPECT_EQ(calendar->cursor().shape(), h.Shape) << h.X << "," << h.Y;
    }

    // Dragging with the button held moves the cursor and the date, without asking.
    int asked = 0;
    calendar->OnDayChanging = [&](vcl::TComponent*, TDateTime, bool&) { ++asked; };
    // April 2014 has its 1st in cell 2, so cell 16 is day 15.
    const TRect c16 = Cell(16); // the 15th
    // In a Qt move event the held button appears among the buttons, while the button that caused
    // the event is NoButton.
    QMouseEvent drag(QEvent::MouseMove, QPointF(c16.Left + 3, c16.Top + 3),
                     calendar->mapToGlobal(QPointF(c16.Left + 3, c16.Top + 3)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(calendar.get(), &drag);
    EXPECT_EQ(calendar->CursorCell(), 16);
    EXPECT_EQ(Day(calendar->Date()), "2014-04-15");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(changes, "");

    // A click on a day of the next month picks it and shows its month.
    vcltest::Click(*calendar, Cell(40).Left + 3, Cell(40).Top + 3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(changes, "T");
    EXPECT_EQ(Day(calendar->Date()), "2014-05-09");
    EXPECT_EQ(text::FormatDateTime("yyyy-mm", calendar->FirstDay()), "2014-05");
    EXPECT_EQ(calendar->CursorCell(), 12);
}

TEST_F(N7CalendarTest, TheSizeStaysWhateverItIsGiven) {
    // The position is taken, while the width and height given are ignored.
    calendar->SetBounds(10, 20, 300, 50);
    EXPECT_EQ(calendar->BoundsRect(), vcl::Bounds(10, 20, 204, 132));
    calendar->SetWidth(10);
    EXPECT_EQ(calendar->Width(), 204);
}

TEST_F(N7CalendarTest, TheClockTimerRunsWhileTheCalendarShows) {
    vcl::TTimer* clock = nullptr;
    // The timer is found among the components the calendar owns.
    for (vcl::TComponent* c : calendar->ComponentList())
        if (auto* t = dynamic_cast<vcl::TTimer*>(c))
            clock = t;
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->Enabled());
    EXPECT_EQ(clock->Interval(), 1000);
    calendar->show();
    EXPECT_TRUE(clock->Enabled());
    clock->OnTimer()(clock); // a tick by hand repaints the clock only
    calendar->hide();
    EXPECT_FALSE(clock->Enabled());
}

TEST(N7PopCalendarTest, APickOrEscHidesAndClosesThePopUpOnce) {
    vcltest::App();
    // The owner frees the pop-up, so the test never deletes it.
    auto owner = vcl::CreateOwnerless<vcl::TComponent>();
    auto* pop = vcl::Create<TN7PopCalendar>(owner.get());
    EXPECT_EQ(pop->BoundsRect(), vcl::Bounds(0, 0, 204, 132));
    // A count and not a flag, so that a second OnClose for the same closing would fail the test.
    int closes = 0;
    pop->OnClose = [&](vcl::TComponent*, vcl::TCloseAction&) { ++closes; };
    pop->SetDate(EncodeDate(2014, 4, 10));
    pop->ShowAt({100, 100});
    EXPECT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->pos(), QPoint(100, 100));
    TN7Calendar& calendar = pop->Calendar();
    EXPECT_EQ(Day(calendar.Date()), "2014-04-10");
    vcltest::Key(calendar, Qt::Key_Escape);
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Day(pop->ChosenDate()), "2014-04-10");

    // The same pop-up is shown again after closing, so closing must hide it and not free it. The
    // calendar still has its cursor on the 10th, and Right moves it to the 11th.
    pop->ShowAt({100, 100});
    vcltest::Key(calendar, Qt::Key_Right);
    vcltest::Key(calendar, Qt::Key_Return);
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(Day(pop->ChosenDate()), "2014-04-11");

    pop->ShowAt({100, 100});
    // Column 3 of row 3 is cell 24, which is day 23 with the 1st in cell 2.
    const TRect c = calendar.CellRect(3, 3); // 23 April
    vcltest::Click(calendar, c.Left + 3, c.Top + 3);
    EXPECT_EQ(closes, 3);
    EXPECT_EQ(Day(pop->ChosenDate()), "2014-04-23");
}

TEST(N7PopCalendarTest, KeysReachTheCalendarAndAClickElsewhereClosesThePopUp) {
    vcltest::App();
    vcl::TForm main(nullptr);
    main.SetBounds(0, 0, 600, 400);
    main.Show();
    auto* pop = vcl::Create<TN7PopCalendar>(&main);
    int closes = 0;
    pop->OnClose = [&](vcl::TComponent*, vcl::TCloseAction&) { ++closes; };
    pop->SetDate(EncodeDate(2014, 4, 10));
    // ShowAt takes screen coordinates, so the form's point is converted first.
    pop->ShowAt(main.ClientToScreen({50, 50}));
    // Lets the pending focus events run. The focus must end up on the calendar inside the pop-up,
    // or the keys would not reach it.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &pop->Calendar());
    vcltest::Key(*QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(text::FormatDateTime("yyyy-mm", pop->Calendar().FirstDay()), "2014-05");
    // The pop-up holds the mouse: a press elsewhere reaches it outside its rectangle.
    vcltest::Mouse(*pop, QEvent::MouseButtonPress, -30, 120);
    QApplication::processEvents();
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(closes, 1);
    // PageDown showed May, but nothing was picked, so closing by a press elsewhere keeps 10 April.
    EXPECT_EQ(Day(pop->ChosenDate()), "2014-04-10");
}
