/*
 * Checks the date edit and the calendar that drops down from it. Each test makes its own edit on
 * the fixture's form, drives it by setters, key presses or mouse clicks, and compares Text with
 * Date, since the edit has to keep the two in step. The calendar opens and is freed through queued
 * events, so a test calls Settle after opening or closing it and before looking at the result.
 * Exits from the edit are recorded in seen, which the tests clear just before the action they want
 * to observe.
 */
#include "Controls/KitEditFixture.h"
#include "Controls/N7_Edits.h"
#include "Platform/Text/DateTime.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Forms.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

#include "Vcl/EditorInput.h"
#include "Vcl/VclTestApp.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vcl;
using namespace n7;
using text::EncodeDate;
using vcltest::Press;

namespace {

// Drops the time of day, so a date that carries a time still compares equal to its plain day.
std::string Day(TDateTime d) {
    return text::FormatDateTime("yyyy-mm-dd", d);
}

std::string Today() {
    return Day(text::Now());
}

struct N7DateEditTest : KitEditFixture {

    TN7DateEdit* Make(int left = 100, int top = 10) {
        auto* edit = Create<TN7DateEdit>(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(left, top, 121, 21);
        // Serves two checks: Tab must cause exactly one exit, and opening the calendar must cause
        // none.
        edit->OnExit = [this](TComponent*) { seen.push_back("exit"); };
        return edit;
    }
    // The events a user's pause lets through.
    static void Settle() {
        // More than one round, because an event handled in one can post another.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    std::vector<std::string> seen;
};

} // namespace

TEST_F(N7DateEditTest, ADateEditStartsOnTodayUnlessTheFormGivesItADate) {
    auto* edit = Make();
    // No build scope is open here, so today's date is there as soon as the edit exists.
    EXPECT_EQ(edit->Text(), Today());
    EXPECT_EQ(Day(edit->Date()), Today());
    EXPECT_EQ(edit->ButtonKind(), bkCalendar);
    EXPECT_EQ(edit->ButtonHint(), "请按PageDown选择日期...");
    // The 1 keeps the dashes in Text and the last field makes the blank a space, which is why an
    // edit without a date reads as four spaces, a dash, two spaces, a dash and two spaces.
    EXPECT_EQ(edit->EditMask(), "!9999-99-99;1; ");

    TBuildScope build;
    auto* given = Create<TN7DateEdit>(form.get());
    given->SetText("2014-04-10");
    auto* blank = Create<TN7DateEdit>(form.get());
    blank->SetText("");
    // While the form is still being built, an empty text means no date. Today is filled in by
    // Finish, so this check has to come before it.
    EXPECT_EQ(blank->Date(), 0);
    build.Finish();
    EXPECT_EQ(given->Text(), "2014-04-10");
    EXPECT_EQ(given->Date(), EncodeDate(2014, 4, 10));
    EXPECT_EQ(blank->Text(), Today());
}

TEST_F(N7DateEditTest, TheDateAndTheTextFollowEachOther) {
    auto* edit = Make();
    struct Case {
        const char* What;
        std::function<void()> Act;
        const char* Text;
        TDateTime Date;
        bool Blank;
    };
    // The cases run in order on one edit. The two ignored texts expect 2023-01-05 because the case
    // before them set it, so moving a case changes what its neighbours should see. The 0.5 in the
    // first one is noon: Text shows the day alone, while Date keeps the fraction.
    const Case cases[] = {
        {"a date", [&] { edit->SetDate(EncodeDate(2014, 4, 10) + 0.5); }, "2014-04-10",
         EncodeDate(2014, 4, 10) + 0.5, false},
        {"no date", [&] { edit->SetDate(0); }, "    -  -  ", 0, true},
        {"a text of a date", [&] { edit->SetText("2023-1-5"); }, "2023-01-05",
         EncodeDate(2023, 1, 5), false},
        {"a text of no date is ignored", [&] { edit->SetText("2023-02-30"); }, "2023-01-05",
         EncodeDate(2023, 1, 5), false},
        {"letters are ignored", [&] { edit->SetText("tomorrow"); }, "2023-01-05",
         EncodeDate(2023, 1, 5), false},
        {"as a form sets it", [&] { edit->SetStrProp("Text", "2000-02-29"); }, "2000-02-29",
         EncodeDate(2000, 2, 29), false},
        {"an empty text", [&] { edit->SetText(""); }, "    -  -  ", 0, true},
        {"Clear",
         [&] {
             edit->SetDate(EncodeDate(2020, 6, 1));
             edit->Clear();
         },
         "    -  -  ", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Act();
        EXPECT_EQ(edit->Text(), c.Text);
        EXPECT_EQ(edit->Date(), c.Date);
        EXPECT_EQ(edit->IsBlank(), c.Blank);
    }
}

TEST_F(N7DateEditTest, LeavingTheEditKeepsADateClearsABlankAndPutsTodayForAnythingElse) {
    struct Case {
        const char* Typed; // over the whole text; "" blanks it
        const char* Shown; // "today" for today's date
        bool NoDate;
    };
    // Only digits are typed; the mask supplies the dashes. 2000 was a leap year, so February 29
    // stands, while the same day in 2023 is replaced by today. "2014" leaves month and day empty,
    // which counts as a wrong date and not as a blank.
    const Case cases[] = {
        {"20140410", "2014-04-10", false}, {"20000229", "2000-02-29", false},
        {"20141345", "today", false}, // month 13, day 45
        {"20230229", "today", false},      {"2014", "today", false},
        {"", "    -  -  ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        auto* edit = Make();
        edit->SetFocus();
        edit->SelectAll();
        if (*c.Typed)
            vcltest::Type(c.Typed);
        else
            Press(Qt::Key_Delete);
        // From here on only the exit that Tab causes is counted.
        seen.clear();
        // Lower bound for the replaced date: it must lie between this moment and the check after
        // Tab, which proves that it carries the current time and not midnight.
        const TDateTime before = text::Now();
        Press(Qt::Key_Tab);
        EXPECT_TRUE(other->Focused());
        EXPECT_EQ(seen, (std::vector<std::string>{"exit"}));
        const std::string shown = c.Shown == std::string("today") ? Today() : c.Shown;
        EXPECT_EQ(edit->Text(), shown);
        if (c.NoDate) {
            EXPECT_EQ(edit->Date(), 0);
        } else if (c.Shown == std::string("today")) {
            // Now, with its time of day.
            EXPECT_GE(edit->Date(), before);
            EXPECT_LE(edit->Date(), text::Now());
        } else {
            EXPECT_EQ(Day(edit->Date()), shown);
        }
        // The next round makes its edit in the same place, and Tab has to lead from it to other
        // again.
        delete edit;
    }
}

TEST_F(N7DateEditTest, TheCalendarDropsDownOnTheEditsDateAndItsPickBecomesTheText) {
    auto* edit = Make();
    edit->SetDate(EncodeDate(2014, 4, 10));
    int dayChanges = 0;
    edit->OnDayChanging = [&](TComponent*, TDateTime, bool&) { ++dayChanges; };
    edit->SetFocus();
    seen.clear();

    Press(Qt::Key_PageDown);
    Settle();
    // A QPointer turns null when its object is destroyed, so the test can see later that the
    // pop-up was really freed.
    QPointer<TN7PopCalendar> pop = edit->PopCalendar();
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->isVisible());
    EXPECT_EQ(Day(pop->Calendar().Date()), "2014-04-10");
    EXPECT_EQ(&vcltest::FocusWidget(), &pop->Calendar());
    // Just below the edit, left edges aligned.
    EXPECT_EQ(pop->pos(), edit->mapToGlobal(QPoint(0, edit->Height())));
    // Right moves the calendar from the 10th to the 11th and Return accepts it. Just one day
    // change is expected, so neither opening nor accepting may raise the event.
    Press(Qt::Key_Right);
    Press(Qt::Key_Return);
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(edit->Text(), "2014-04-11");
    EXPECT_EQ(dayChanges, 1);
    // The edit forgets the pop-up as soon as it closes; the object itself is checked only after
    // the queued events have run.
    EXPECT_EQ(edit->PopCalendar(), nullptr);
    Settle();
    EXPECT_TRUE(pop.isNull()) << "the pop-up is freed once it closed";
    EXPECT_TRUE(seen.empty()) << "the pop-up takes no focus from the form";

    // Esc on a blank edit: the calendar opened on today, which becomes the date.
    edit->SetDate(0);
    QTest::mouseClick(edit->Buttons()->MainButton(), Qt::LeftButton, {}, QPoint(5, 5));
    Settle();
    pop = edit->PopCalendar();
    ASSERT_TRUE(pop);
    Press(Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), Today());
    Settle();
    EXPECT_TRUE(pop.isNull());

    // A refused day keeps the pop-up open on the old date.
    edit->OnDayChanging = [&](TComponent*, TDateTime, bool& allow) { allow = false; };
    Press(Qt::Key_PageDown);
    Settle();
    ASSERT_NE(edit->PopCalendar(), nullptr);
    Press(Qt::Key_Right);
    EXPECT_EQ(Day(edit->PopCalendar()->Calendar().Date()), Today());
    Press(Qt::Key_Escape);
    Settle();

    // Nothing drops down from a read-only or disabled edit.
    edit->SetReadOnly(true);
    Press(Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(edit->PopCalendar(), nullptr);
    edit->SetReadOnly(false);
    edit->SetEnabled(false);
    // Called directly, because a disabled edit receives no key presses.
    edit->DropDown();
    EXPECT_EQ(edit->PopCalendar(), nullptr);
}

TEST_F(N7DateEditTest, APopUpNearTheBottomOfTheScreenOpensAboveTheEdit) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* Where;
        bool Bottom, Right; // the form in that corner of the screen, the edit in its own
        bool Above, RightAligned;
    };
    const Case cases[] = {
        {"top left", false, false, false, false},
        {"bottom", true, false, true, false},
        {"right", false, true, false, true},
        {"bottom right", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        // The offset of 270 puts the edit about 130 pixels from the screen's right edge, or about
        // 10 above its bottom. That is too little room for the calendar, so it has to align right
        // or open above.
        form->SetBounds(c.Right ? area.right() - 400 : area.left() + 10,
                        c.Bottom ? area.bottom() - 300 : area.top() + 10, 400, 300);
        auto* edit = Make(c.Right ? 270 : 10, c.Bottom ? 270 : 10);
        edit->SetFocus();
        Press(Qt::Key_PageDown);
        Settle();
        TN7PopCalendar* pop = edit->PopCalendar();
        ASSERT_NE(pop, nullptr);
        // QRect's right() and bottom() name the last pixel inside, hence the added ones below. An
        // edit at top 100 with height 21 has bottom() 120, and the pop-up starts at 121.
        const QRect e(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        const QRect p = pop->geometry();
        EXPECT_TRUE(area.contains(p)) << "on the screen";
        EXPECT_EQ(p.top(), c.Above ? e.top() - p.height() : e.bottom() + 1);
        EXPECT_EQ(p.left(), c.RightAligned ? e.right() - p.width() + 1 : e.left());
        Press(Qt::Key_Escape);
        Settle();
        delete edit;
    }
}
