/*
 * Drives a numeric edit with key presses, the clipboard, focus changes and setters, and compares
 * its text, value, beeps and events with what is expected. The base fixture supplies the form, the
 * beep counter and `other`, the control that takes the focus when the edit is left. Range errors
 * and exits go into one list, `seen`, so their order is checked along with their number, and
 * `refuse` decides how the range handler answers. Keys go to whatever has the focus, so the edit
 * must have it before a test types.
 */
#include "Controls/KitEditFixture.h"
#include "Controls/N7_Button.h"
#include "Controls/N7_Edits.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <gtest/gtest.h>

#include "Vcl/EditorInput.h"
#include "Vcl/VclTestApp.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vcl;
using namespace n7;
using vcltest::Press;

namespace {

struct N7NumericEditTest : KitEditFixture {

    // The form owns the edit. Tests that make one for each table row delete it at the end of the
    // row, so the next row starts with a fresh one.
    TN7NumericEdit* Make() {
        auto* edit = Create<TN7NumericEdit>(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(100, 10, 120, 21);
        // `autoCorrect` carries the answer back: true lets the edit take `adjusted`, false leaves
        // the entered text and keeps the focus. `refuse` is read at each call, so a test may set
        // it after Make().
        edit->OnRangeError = [this](TComponent*, long double entered, long double adjusted,
                                    bool& autoCorrect) {
            seen.push_back("range " + Number(entered) + " " + Number(adjusted));
            autoCorrect = !refuse;
        };
        edit->OnExit = [this](TComponent*) { seen.push_back("exit"); };
        return edit;
    }
    // At most four decimals and no trailing zeros, so an entry of 5 against a minimum of 10 logs
    // as "range 5 10".
    static std::string Number(long double x) { return text::FormatFloat("0.####", double(x)); }

    bool refuse = false;
    std::vector<std::string> seen;
};

} // namespace

TEST_F(N7NumericEditTest, TypedCharactersPassTheFilterOrBeep) {
    struct Case {
        bool IntegersOnly;
        const char* Text;
        int SelStart, SelLength;
        const char* Typed; // "Enter", "Back", or the characters typed
        const char* After;
        int Beeps;
    };
    // In the last row "4" is taken at the end and gives "124", "-" beeps because the caret is not
    // at the start, and "5" still goes in: "1245" with one beep.
    const Case cases[] = {
        {true, "12", 2, 0, "3", "123", 0},
        {true, "12", 2, 0, ".", "12", 1}, // whole numbers only
        {true, "12", 2, 0, "a", "12", 1},
        {true, "12", 2, 0, "Back", "1", 0}, // control characters pass
        {true, "12", 2, 0, "Enter", "12", 1},
        {false, "1.5", 3, 0, ".", "1.5", 1}, // a second point
        {false, "1.5", 0, 3, ".", ".", 0},   // the selection holds the point
        {false, "1.5", 0, 2, ".", ".5", 0},
        {false, "12", 1, 0, ".", "1.2", 0},
        {true, "-12", 0, 0, "3", "-12", 1}, // a digit before the sign
        {true, "-12", 3, 0, "3", "-123", 0},
        {true, "-12", 0, 0, "+", "-12", 1},
        {true, "-12", 0, 1, "+", "+12", 0}, // the sign selected from 0
        {true, "-12", 1, 1, "+", "-12", 1},
        {true, "-12", 0, 3, "+", "+", 0}, // all selected
        {true, "12", 0, 0, "-", "-12", 0},
        {true, "12", 2, 0, "-", "12", 1},
        {true, "12", 2, 0, "4-5", "1245", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " " + c.Typed);
        auto* edit = Make();
        edit->SetIntegersOnly(c.IntegersOnly);
        // Taking the focus shows the value in this format. "0.##" gives back 12, 1.5 and -12
        // unchanged, so the row's caret positions still fit.
        edit->SetDisplayFormat("0.##");
        edit->SetText(c.Text);
        edit->SetFocus();
        // The selection is set after the focus, because entering the edit selects the whole text
        // and would undo it.
        edit->SetSelStart(c.SelStart);
        edit->SetSelLength(c.SelLength);
        beeps = 0;
        const std::string typed = c.Typed;
        if (typed == "Enter")
            Press(Qt::Key_Return);
        else if (typed == "Back")
            Press(Qt::Key_Backspace);
        else
            vcltest::Type(QString::fromStdString(typed));
        EXPECT_EQ(edit->Text(), c.After);
        EXPECT_EQ(beeps, c.Beeps);
        // The text is compared before this step, since leaving shows the value in the display
        // format and would turn ".5" into "0.5".
        other->SetFocus();
        delete edit;
    }
}

TEST_F(N7NumericEditTest, TheInputMethodsCharactersBeepAndPastedTextIsTakenAsItIs) {
    auto* edit = Make();
    edit->SetFocus();
    edit->SelectAll();
    // Text committed by an input method does not come as a key press, yet it meets the same
    // refusal: the selected "0" is not replaced.
    vcltest::Commit("五");
    EXPECT_EQ(edit->Text(), "0");
    EXPECT_EQ(beeps, 1);
    QApplication::clipboard()->setText("(1,234.50)");
    edit->SelectAll();
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "(1,234.50)");
    // Still the one beep from the commit; the paste added none.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(edit->Value(), -1234.5L);
}

TEST_F(N7NumericEditTest, TheTextReadsAsANumberByItsDigitsAndPoint) {
    // 300 digits, which is 1e299. The fraction below has its 1 at the 299th decimal place, 1e-299.
    // Both lie within the range of a double.
    const std::string hundredsOfDigits = "1" + std::string(299, '0');
    const std::string longFraction = "0." + std::string(298, '0') + "1";
    struct Case {
        std::string Text;
        long double Value;
        int Beeps;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"12", 12, 0},
        {"(1,234.50)", -1234.5L, 0}, // brackets make it negative, the grouping goes
        {"1,234.50-", -1234.5L, 0},
        {"¥1,000", 1000, 0},
        {"+7", 7, 0},
        {"abc", 0, 0}, // no digit: 0 without a beep
        {"1.2.3", 0, 1},
        {".", 0, 1},
        {"5.", 5, 0},
        {hundredsOfDigits, 1e299L, 0}, // read whole, however long
        {longFraction, 1e-299L, 0},
    };
    auto* edit = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 20));
        edit->SetText(c.Text);
        // Set to zero after SetText, so that the count covers the reading alone.
        beeps = 0;
        const long double v = edit->TextToValue();
        // Zero is compared exactly, as the ratio would divide by it. The others are compared by
        // ratio, which gives 1e299 and 1e-299 the same relative tolerance.
        if (c.Value == 0)
            EXPECT_EQ(v, 0);
        else
            EXPECT_NEAR(static_cast<double>(v / c.Value), 1.0, 1e-15);
        EXPECT_EQ(beeps, c.Beeps);
    }
}

TEST_F(N7NumericEditTest, ValueIntValueAndTheSettingsThatChangeThem) {
    auto* edit = Make();
    EXPECT_EQ(edit->Text(), "0");
    EXPECT_EQ(edit->Value(), 0);
    EXPECT_EQ(edit->Alignment(), taRightJustify);
    EXPECT_TRUE(edit->IntegersOnly());
    std::vector<std::string> changes;
    // Records the text as it stands when the event comes, so the list shows what a handler would
    // have read.
    edit->OnChange = [&](TComponent*) { changes.push_back(edit->Text()); };

    edit->SetIntegersOnly(false);
    edit->SetValue(2.5L);
    EXPECT_EQ(edit->Text(), "2.5");
    EXPECT_EQ(edit->IntValue(), 2); // halves to the even neighbour
    // Turning this on rounds the value itself, not just its display: turning it off again below
    // brings no "2.5" back, and the list of changes has no entry for it.
    edit->SetIntegersOnly(true);
    EXPECT_EQ(edit->Text(), "2");
    edit->SetIntegersOnly(false);
    edit->SetValue(3.5L);
    edit->SetIntegersOnly(true);
    EXPECT_EQ(edit->Text(), "4");
    EXPECT_EQ(changes, (std::vector<std::string>{"2.5", "2", "3.5", "4"}));

    // The setter neither rounds nor checks; the same number keeps its text.
    edit->SetMin(10);
    edit->SetMax(100);
    // IntegersOnly is still on and Min is 10, yet 5.25 stands. The range is checked when the user
    // leaves the edit.
    edit->SetValue(5.25L);
    EXPECT_EQ(edit->Text(), "5.25");
    edit->SetText("5.250");
    // "5.250" already reads as 5.25, so the text the user sees is not rewritten.
    edit->SetValue(5.25L);
    EXPECT_EQ(edit->Text(), "5.250");
    edit->SetIntValue(7);
    EXPECT_EQ(edit->Text(), "7");

    // Min and Max drag each other.
    edit->SetMin(200);
    EXPECT_EQ(edit->Max(), 200);
    // Max is now below Min, 200, and pulls it down to -5. Min stays at or below Max whichever of
    // the two is set last.
    edit->SetMax(-5);
    EXPECT_EQ(edit->Min(), -5);

    // An empty text: BlankValue with AllowBlank, else Min shows.
    edit->SetMin(10);
    edit->SetMax(100);
    edit->SetText("");
    edit->SetAllowBlank(true);
    // -1 lies outside 10..100: the blank value is not held to the range.
    edit->SetBlankValue(-1);
    EXPECT_EQ(edit->Value(), -1);
    EXPECT_EQ(edit->Text(), "");
    edit->SetAllowBlank(false);
    EXPECT_EQ(edit->Value(), 10);
    EXPECT_EQ(edit->Text(), "10");

    edit->SetDisplayFormat(",0.00");
    EXPECT_EQ(edit->Text(), "10.00");
    edit->SetValue(1234.5L);
    EXPECT_EQ(edit->Text(), "1,234.50");
    // The part after the semicolon formats negative numbers, so -3 shows as "(3)", which
    // TextToValue reads back as negative.
    edit->SetDisplayFormat("0.##;(0.##)");
    edit->SetValue(-3);
    EXPECT_EQ(edit->Text(), "(3)");
}

TEST_F(N7NumericEditTest, AFormBuildingTheEditTellsNoChangeAndShowsTheFormatOnce) {
    std::vector<std::string> changes;
    // Until Finish() the edit counts as being loaded: it keeps the text as it was set, although
    // the format would show "12.50", and it stays silent.
    TBuildScope build;
    auto* edit = Create<TN7NumericEdit>(form.get());
    edit->OnChange = [&](TComponent*) { changes.push_back(edit->Text()); };
    edit->SetIntegersOnly(false);
    edit->SetText("12.5");
    edit->SetDisplayFormat("0.00");
    EXPECT_EQ(edit->Text(), "12.5");
    build.Finish();
    EXPECT_EQ(edit->Text(), "12.50");
    EXPECT_TRUE(changes.empty());
}

TEST_F(N7NumericEditTest, LeavingChecksTheRangeAndShowsTheFormat) {
    struct Case {
        const char* What;
        long double Min, Max;
        bool CheckRange, AllowBlank;
        const char* Typed;
        const char* Shown;
        std::vector<std::string> Seen;
    };
    // The range event comes before the exit event. Equal limits mean no limits unless CheckRange
    // is on; then 0..0 is a real range and -3 is moved to 0.
    const Case cases[] = {
        {"below the range", 10, 100, false, false, "5", "10", {"range 5 10", "exit"}},
        {"above the range", 10, 100, false, false, "150", "100", {"range 150 100", "exit"}},
        {"within", 10, 100, false, false, "50", "50", {"exit"}},
        {"Min = Max without CheckRange: no check", 1, 1, false, false, "5", "5", {"exit"}},
        {"Min = Max with CheckRange", 0, 0, true, false, "-3", "0", {"range -3 0", "exit"}},
        {"the format rounds", 0, 0, false, false, "12.346", "12.35", {"exit"}},
        {"blank allowed: left as it is", 10, 100, false, true, "", "", {"exit"}},
        {"blank not allowed: 0, then Min", 10, 100, false, false, "", "10", {"range 0 10", "exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto* edit = Make();
        edit->SetIntegersOnly(false);
        edit->SetDisplayFormat("0.##");
        edit->SetMin(c.Min);
        // SetMin may have dragged Max along, so Max is set second. No row has Min above Max, so
        // this call leaves Min alone.
        edit->SetMax(c.Max);
        edit->SetCheckRange(c.CheckRange);
        edit->SetAllowBlank(c.AllowBlank);
        edit->SetFocus(); // all selected: typing replaces it
        seen.clear();
        // Typing nothing would leave the old value standing, so an empty entry is made by deleting
        // the selected text.
        if (*c.Typed)
            vcltest::Type(c.Typed);
        else
            Press(Qt::Key_Delete);
        Press(Qt::Key_Tab);
        EXPECT_TRUE(other->Focused());
        EXPECT_EQ(edit->Text(), c.Shown);
        EXPECT_EQ(seen, c.Seen);
        delete edit;
    }
}

TEST_F(N7NumericEditTest, EnteringShowsTheFormatAndValueChangedTellsOfANewValue) {
    auto* edit = Make();
    edit->SetIntegersOnly(false);
    edit->SetDisplayFormat("0.00");
    edit->SetText("7");
    edit->SetFocus();
    EXPECT_EQ(edit->Text(), "7.00");
    // Showing 7 as "7.00" changes the text but not the number, so it is no new value.
    EXPECT_FALSE(edit->ValueChanged());
    Press(Qt::Key_Tab);
    EXPECT_FALSE(edit->ValueChanged());
    edit->SetFocus();
    vcltest::Type("8");
    Press(Qt::Key_Tab);
    EXPECT_TRUE(edit->ValueChanged());
    EXPECT_EQ(edit->Text(), "8.00");
}

TEST_F(N7NumericEditTest, ARefusedRangeErrorKeepsTheFocusUntilTheValueFits) {
    auto* edit = Make();
    edit->SetMin(10);
    edit->SetMax(100);
    refuse = true;
    edit->SetFocus();
    vcltest::Type("5");
    seen.clear();
    Press(Qt::Key_Tab);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->Text(), "5");
    // The range was asked about once, and no exit follows because the focus did not leave.
    EXPECT_EQ(seen, (std::vector<std::string>{"range 5 10"})) << "no OnExit";
    QApplication::processEvents();

    // A click elsewhere asks once, and the focus stays.
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_TRUE(edit->Focused());
    // One entry for the Tab and one for the click. Events are processed first, so a second
    // question asked late would show up here.
    EXPECT_EQ(seen, (std::vector<std::string>{"range 5 10", "range 5 10"}));

    // The caret stands behind the "5", so this makes 50. That fits 10..100, so the handler is not
    // asked and the edit can be left although `refuse` is still true.
    vcltest::Type("0");
    Press(Qt::Key_Tab);
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(edit->Text(), "50");
    EXPECT_EQ(seen.back(), "exit");
}

TEST_F(N7NumericEditTest, EscStillClosesADialogWhoseEditRefusesItsValue) {
    auto dialog = CreateOwnerless<TForm>();
    dialog->SetBounds(50, 50, 300, 200);
    auto* edit = Create<TN7NumericEdit>(dialog.get());
    edit->SetParent(dialog.get());
    edit->SetBounds(80, 20, 100, 21);
    edit->SetMin(10);
    edit->SetMax(100);
    int rangeErrors = 0;
    edit->OnRangeError = [&](TComponent*, long double, long double, bool& autoCorrect) {
        ++rangeErrors;
        autoCorrect = false;
    };
    auto* ok = Create<TN7Button>(dialog.get());
    ok->SetParent(dialog.get());
    ok->SetBounds(60, 150, 75, 24);
    ok->SetTabStop(true);
    ok->SetModalResult(mrOk);
    int okClicks = 0;
    ok->OnClick = [&](TComponent*) { ++okClicks; };
    auto* cancel = Create<TN7Button>(dialog.get());
    cancel->SetParent(dialog.get());
    cancel->SetBounds(160, 150, 75, 24);
    cancel->SetTabStop(true);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);

    bool stillFocused = false;
    // ShowModal does not return until the dialog closes, so the steps are queued and run inside
    // its event loop. The locals they capture outlive that loop.
    QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(dialog.get());
        edit->SetFocus();
        vcltest::Type("5");
        QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(10, 10));
        QApplication::processEvents();
        // Noted while the dialog is open; after ShowModal the focus says nothing about the click.
        stillFocused = edit->Focused();
        // Cancel answers Esc without taking the focus from the edit, so no second range question
        // stands in the way: `rangeErrors` stays 1.
        Press(Qt::Key_Escape);
    });
    // Should the dialog not close, the test ends all the same.
    QTimer guard;
    guard.setSingleShot(true);
    // mrAbort differs from the expected mrCancel, so a dialog closed by the guard after ten
    // seconds fails the test.
    QObject::connect(&guard, &QTimer::timeout, [&] { dialog->SetModalResult(mrAbort); });
    guard.start(10000);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(stillFocused);
    EXPECT_EQ(okClicks, 0) << "the OK button could not take the focus";
    EXPECT_EQ(rangeErrors, 1);
    EXPECT_EQ(edit->Text(), "5");
}
