/*
 * Checks the calculator control by typing and clicking on it, then comparing its display, the
 * control it writes into, its events and its drawn pixels. The fixture ties a calculator to a
 * plain control and records beeps and events; its Type turns a short token into a key event sent
 * straight to the calculator, so those tests need no focus. The pop-up test builds its own form
 * instead, since it also covers focus, closing and what is kept between openings.
 */
#include "Controls/N7_Additional.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Canvas.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <string>
#include <vector>

using namespace n7;
using vcl::TRect;
using vcltest::CountPixels;
using vcltest::PixelAt;

namespace {

// A calculator whose display goes into a control, as it goes into the calculator edit, typed at
// as a user types: digits and operators as characters, the rest as keys ("Enter", "Esc", "Del",
// "F9", "R" for 1/x, "^R" for Ctrl+R and so on).
class N7CalcTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        // Owns edit and calc, which are plain pointers here, so the tests must not delete them.
        owner = vcl::CreateOwnerless<vcl::TComponent>();
        edit = vcl::Create<vcl::TWinControl>(owner.get());
        calc = vcl::Create<TN7Calc>(owner.get());
        calc->SetAssociate(edit);
        calc->SetBeepOnError(true);
        calc->OnCalcError = [this](vcl::TComponent*) { events += "E"; };
        calc->OnResult = [this](vcl::TComponent*) { events += "R"; };
        previousBeep = vcl::SetBeepHandler([this] { ++beeps; });
    }
    // The handler installed by SetUp captures this fixture, so it has to be taken out before the
    // fixture is destroyed; a later beep would otherwise write to a dead object.
    void TearDown() override { vcl::SetBeepHandler(previousBeep); }

    // Looks the token up among the named keys first; what is not found there must be a single
    // character. "C" and "R" are thus letter keys with their text, while "^C" and "^R" send the
    // same key codes with Ctrl and no text.
    void Type(const std::string& token) {
        static const struct {
            const char* Name;
            int Key;
            Qt::KeyboardModifiers Modifiers;
        } named[] = {
            {"Enter", Qt::Key_Return, Qt::NoModifier},
            {"Esc", Qt::Key_Escape, Qt::NoModifier},
            {"Del", Qt::Key_Delete, Qt::NoModifier},
            {"F9", Qt::Key_F9, Qt::NoModifier},
            {"Back", Qt::Key_Backspace, Qt::NoModifier},
            {"R", Qt::Key_R, Qt::NoModifier},
            {"C", Qt::Key_C, Qt::NoModifier},
            {"^C", Qt::Key_C, Qt::ControlModifier},
            {"^R", Qt::Key_R, Qt::ControlModifier},
            {"^L", Qt::Key_L, Qt::ControlModifier},
            {"^M", Qt::Key_M, Qt::ControlModifier},
            {"^P", Qt::Key_P, Qt::ControlModifier},
        };
        for (const auto& n : named) {
            if (token == n.Name) {
                const QString text = token == "Back" ? QString("\b")
                                     : token == "R"  ? QString("r")
                                     : token == "C"  ? QString("c")
                                                     : QString();
                vcltest::Key(*calc, n.Key, n.Modifiers, text);
                return;
            }
        }
        // A failed ASSERT leaves Type but not the test that called it, so the checks after the
        // call still run.
        ASSERT_EQ(token.size(), 1u) << token;
        const char ch = token[0];
        // '7' becomes Key_0 + 7, which is Key_7. Operators and the point get no key code, so the
        // calculator has to recognise them by their text.
        const int key = ch >= '0' && ch <= '9' ? Qt::Key_0 + (ch - '0') : Qt::Key_unknown;
        vcltest::Key(*calc, key, Qt::NoModifier, QString(QChar(ch)));
    }

    vcl::TComponentPtr<vcl::TComponent> owner;
    vcl::TWinControl* edit = nullptr;
    TN7Calc* calc = nullptr;
    std::string events;
    int beeps = 0;
    vcl::TBeepHandler previousBeep;
};

// A token for Type and the display expected right after it, so a wrong intermediate value is
// caught at its key.
struct TStep {
    const char* Key;
    const char* Display;
};

} // namespace

TEST_F(N7CalcTest, KeySequencesShowTheirDisplayAfterEveryKey) {
    // Events is the log of a whole case, E for an error and R for a result. In the division case =
    // on 5 / 0 gives E and then R, the refused 3 and + give an E apiece, and Enter after 4 + 1
    // gives the last R: EREER, with three beeps for the three E's. Percent depends on the pending
    // operator: 200 + 10% adds 20, while 50 * 10% is 5.
    const struct {
        const char* What;
        std::vector<TStep> Steps;
        const char* Events;
        int Beeps;
    } cases[] = {
        {"left to right, no precedence",
         {{"2", "2"}, {"+", "2"}, {"3", "3"}, {"*", "5"}, {"4", "4"}, {"=", "20"}},
         "R",
         0},
        {"percent of a sum",
         {{"2", "2"},
          {"0", "20"},
          {"0", "200"},
          {"+", "200"},
          {"1", "1"},
          {"0", "10"},
          {"%", "220"}},
         "R",
         0},
        {"percent of a product",
         {{"5", "5"}, {"0", "50"}, {"*", "50"}, {"1", "1"}, {"0", "10"}, {"%", "5"}},
         "R",
         0},
        {"division by zero, then only C leaves the error",
         {{"5", "5"},
          {"/", "5"},
          {"0", "0"},
          {"=", "0"},
          {"3", "0"},
          {"+", "0"},
          {"Esc", "0"},
          {"4", "4"},
          {"+", "4"},
          {"1", "1"},
          {"Enter", "5"}},
         "EREER",
         3},
        {"1/x of the pending operand",
         {{"2", "2"}, {"+", "2"}, {"4", "4"}, {"R", "0.25"}, {"=", "2.25"}},
         "R",
         0},
        {"two operators in a row: the second one counts",
         {{"6", "6"}, {"+", "6"}, {"*", "6"}, {"2", "2"}, {"=", "12"}},
         "R",
         0},
        {"Back down to 0 and after a result",
         {{"1", "1"},
          {"2", "12"},
          {"3", "123"},
          {"Back", "12"},
          {"Back", "1"},
          {"Back", "0"},
          {"7", "7"},
          {"*", "7"},
          {"3", "3"},
          {"=", "21"},
          {"Back", "0"}},
         "R",
         0},
        {"a negative number: Back leaves no lone sign",
         {{"5", "5"}, {"F9", "-5"}, {"Back", "0"}, {"8", "8"}, {"F9", "-8"}, {"F9", "8"}},
         "",
         0},
        {"square root of a negative number", {{"4", "4"}, {"F9", "-4"}, {"@", "0"}}, "E", 1},
        {"square root",
         {{"8", "8"}, {"1", "81"}, {"@", "9"}, {"+", "9"}, {"1", "1"}, {"=", "10"}},
         "R",
         0},
        {"1/x of 0", {{"0", "0"}, {"R", "0"}, {"Del", "0"}}, "E", 1},
        {"decimal point once",
         {{".", "0."},
          {"5", "0.5"},
          {".", "0.5"},
          {"2", "0.52"},
          {"*", "0.52"},
          {"1", "1"},
          {"0", "10"},
          {"=", "5.2"}},
         "R",
         0},
        {"results never in exponent form",
         {{"3", "3"},
          {"R", "0.3333333333333"},
          {"C", "0"},
          {"1", "1"},
          {"0", "10"},
          {"0", "100"},
          {"0", "1000"},
          {"0", "10000"},
          {"0", "100000"},
          {"R", "0.00001"},
          {"*", "0.00001"},
          {"1", "1"},
          {"0", "10"},
          {"=", "0.0001"}},
         "R",
         0},
        {"large results written out",
         {{"9", "9"},     {"9", "99"},     {"9", "999"},     {"9", "9999"},
          {"9", "99999"}, {"*", "99999"},  {"9", "9"},       {"9", "99"},
          {"9", "999"},   {"9", "9999"},   {"9", "99999"},   {"*", "9999800001"},
          {"1", "1"},     {"0", "10"},     {"0", "100"},     {"0", "1000"},
          {"0", "10000"}, {"0", "100000"}, {"0", "1000000"}, {"=", "9999800001000000"}},
         "R",
         0},
        {"memory",
         {{"^R", "0"},
          {"^L", "0"},
          {"5", "5"},
          {"^M", "5"},
          {"C", "0"},
          {"^R", "5"},
          {"2", "2"},
          {"^P", "2"},
          {"^R", "7"},
          {"^L", "7"},
          {"^R", "7"},
          {"^C", "7"}},
         "",
         0},
    };
    for (const auto& c : cases) {
        // The cases share one calculator. Esc clears the display and a leftover error, Ctrl+L the
        // memory; the log and the beep count are reset afterwards so that these two keys do not
        // count.
        Type("Esc");
        Type("^L");
        events.clear();
        beeps = 0;
        for (const TStep& s : c.Steps) {
            Type(s.Key);
            EXPECT_EQ(calc->Display(), s.Display) << c.What << ", after " << s.Key;
            // The control has to follow the display at each key, not just when a result is
            // reached.
            EXPECT_EQ(edit->Text(), s.Display) << c.What << ", after " << s.Key;
        }
        EXPECT_EQ(events, c.Events) << c.What;
        EXPECT_EQ(beeps, c.Beeps) << c.What;
    }
}

// Thirteen digits fit; one more is refused with a beep and leaves the display as it was. The beep
// count is not reset between the parts, so the expected numbers run on: 1, 2, 3.
TEST_F(N7CalcTest, TheDigitLimitLeavesTheSignOut) {
    const std::string thirteen = "1234567890123";
    for (char ch : thirteen)
        Type(std::string(1, ch));
    EXPECT_EQ(calc->Display(), thirteen);
    Type("4");
    EXPECT_EQ(calc->Display(), thirteen);
    EXPECT_EQ(beeps, 1);

    Type("Esc");
    for (char ch : thirteen.substr(0, 12))
        Type(std::string(1, ch));
    Type("F9");
    // Twelve digits and the sign already make 13 characters, yet one more digit fits: 14
    // characters, 13 of them digits.
    Type("9");
    EXPECT_EQ(calc->Display(), "-1234567890129");
    Type("9");
    EXPECT_EQ(calc->Display(), "-1234567890129");
    EXPECT_EQ(beeps, 2);

    // The point counts as a character.
    Type("Esc");
    for (char ch : std::string("1.23456789012"))
        Type(std::string(1, ch));
    // Twelve digits and the point reach the limit of 13, so this digit is refused.
    Type("3");
    EXPECT_EQ(calc->Display(), "1.23456789012");
    EXPECT_EQ(beeps, 3);

    // Without a beep when BeepOnError is off.
    calc->SetBeepOnError(false);
    Type("3");
    EXPECT_EQ(beeps, 3);
}

TEST_F(N7CalcTest, AResultOverflowingToInfinityIsAnError) {
    for (char ch : std::string("9999999999999"))
        Type(std::string(1, ch));
    int steps = 0;
    // The first * just takes the operand; later ones work out the pending product, which grows by
    // about 10^13 a round. An 80-bit long double, which ends near 10^4932, overflows at step 379,
    // a double already at step 23, so more than 300 steps rules out double arithmetic. The bound
    // of 1000 ends the loop if no error comes.
    for (; steps < 1000; ++steps) {
        Type("*");
        if (!events.empty())
            break;
        EXPECT_EQ(edit->Text().find('E'), std::string::npos);
        for (char ch : std::string("9999999999999"))
            Type(std::string(1, ch));
    }
    EXPECT_EQ(events, "E");
    EXPECT_GT(steps, 300);
    // The error state lasts until it is cleared: = adds another E and no R.
    Type("=");
    EXPECT_EQ(events, "EE");
    EXPECT_EQ(calc->Display(), "0");
    EXPECT_EQ(edit->Text(), "0");
    EXPECT_EQ(calc->State(), 1);
    EXPECT_EQ(calc->CurrentValue(), 0);
}

TEST_F(N7CalcTest, IntegersOnlyAndTheButtonClickHandler) {
    calc->SetIntegersOnly(true);
    EXPECT_FALSE(calc->ButtonEnabled(cbkDot));
    Type("1");
    // The point is dropped without an error event, so 1, point, 5 reads 15.
    Type(".");
    Type("5");
    EXPECT_EQ(calc->Display(), "15");

    // The handler may change the key or swallow it.
    calc->OnButtonClick = [](vcl::TComponent*, TCalcButtonKind& kind) {
        // The key is passed by reference and acted on after the handler returns: 9 becomes 0,
        // which turns 15 into 150, and + becomes cbkNone, which does nothing.
        if (kind == cbk9)
            kind = cbk0;
        else if (kind == cbkPlus)
            kind = cbkNone;
    };
    Type("9");
    Type("+");
    EXPECT_EQ(calc->Display(), "150");
    EXPECT_EQ(events, "");
    calc->SetEnabled(false);
    EXPECT_FALSE(calc->ButtonEnabled(cbk1));
    Type("1");
    EXPECT_EQ(calc->Display(), "150");
}

TEST_F(N7CalcTest, KeysAreDrawnWithTheirColoursAndShowPressedForAMoment) {
    calc->SetParent(nullptr);
    const QImage image = vcltest::Render(*calc);
    const TRect seven = calc->ButtonRect(cbk7);
    const int w = seven.Width(), h = seven.Height();
    // There are six columns: the memory keys, then a group of five. Margins of 6 stand at the
    // left, at the right and between the two groups, and the five columns have four gaps of 4
    // between them. Vertically there are two margins, five rows and four gaps.
    EXPECT_EQ(calc->Width(), 3 * 6 + 6 * w + 4 * 4);
    EXPECT_EQ(calc->Height(), 2 * 6 + 5 * h + 4 * 4);
    // The sum is w + 12, that is left margin, memory column and middle margin (6 + w + 6), so 7
    // opens the second column.
    EXPECT_EQ(seven.Left, w + 4 + 6 + 2);
    EXPECT_EQ(calc->ButtonRect(cbkC).Right, calc->Width() - 6);
    EXPECT_EQ(calc->ButtonRect(cbkMC).Left, 6);
    EXPECT_EQ(calc->ButtonAt({seven.Left + 2, seven.Top + 2}), cbk7);
    EXPECT_EQ(calc->ButtonAt({2, 2}), cbkNone);

    EXPECT_EQ(PixelAt(image, 0, 0), 0xD6C06D);                      // frame
    EXPECT_EQ(PixelAt(image, 2, calc->Height() / 2), 0xEDE4C0);     // face
    EXPECT_EQ(PixelAt(image, seven.Left, seven.Top + 3), 0xD6C06D); // key outline
    EXPECT_EQ(PixelAt(image, seven.Left + 2, seven.Top + 2), 0xFEF4E0);
    // Counting pixels of the caption colour avoids depending on the exact shapes of the font.
    EXPECT_GT(CountPixels(image, seven, TN7Calc::DigitColor), 0);
    EXPECT_EQ(CountPixels(image, seven, TN7Calc::OperatorColor), 0);
    const TRect plus = calc->ButtonRect(cbkPlus);
    EXPECT_GT(CountPixels(image, plus, TN7Calc::OperatorColor), 0);
    EXPECT_EQ(CountPixels(image, plus, TN7Calc::DigitColor), 0);
    // MC and MR are disabled while the memory is 0: grey captions.
    const TRect mr = calc->ButtonRect(cbkMR);
    EXPECT_EQ(CountPixels(image, mr, TN7Calc::OperatorColor), 0);
    EXPECT_GT(CountPixels(image, mr, vcl::ColorToRGB(vcl::clGrayText)), 0);
    const TRect ms = calc->ButtonRect(cbkMS);
    EXPECT_GT(CountPixels(image, ms, TN7Calc::OperatorColor), 0);

    // A typed key shows pressed until the press timer ticks.
    vcl::TTimer* timer = nullptr;
    // The timer is looked up among the calculator's components; if there were several, the last
    // would be taken.
    for (vcl::TComponent* c : calc->ComponentList())
        if (auto* t = dynamic_cast<vcl::TTimer*>(c))
            timer = t;
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->Enabled());
    Type("7");
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 70);
    QImage pressed = vcltest::Render(*calc);
    EXPECT_EQ(PixelAt(pressed, seven.Left, seven.Top + 3), 0x4080FF);
    EXPECT_EQ(PixelAt(pressed, seven.Left + 2, seven.Top + 2), 0xFFFFFF);
    // Runs the tick by hand instead of waiting 70 ms, so the test does not depend on real time.
    timer->OnTimer()(timer);
    EXPECT_FALSE(timer->Enabled());
    QImage released = vcltest::Render(*calc);
    EXPECT_EQ(PixelAt(released, seven.Left + 2, seven.Top + 2), 0xFEF4E0);

    // With a memory MR turns red.
    Type("^M");
    released = vcltest::Render(*calc);
    EXPECT_GT(CountPixels(released, mr, TN7Calc::OperatorColor), 0);
}

TEST_F(N7CalcTest, AMouseClickRunsTheKeyReleasedOverIt) {
    calc->SetParent(nullptr);
    const TRect eight = calc->ButtonRect(cbk8);
    vcltest::Mouse(*calc, QEvent::MouseButtonPress, eight.Left + 3, eight.Top + 3);
    EXPECT_EQ(PixelAt(vcltest::Render(*calc), eight.Left + 2, eight.Top + 2), 0xFFFFFF);
    // Describes a drag: the move itself has no button, while the left one is listed as held.
    // Leaving the key must take back its pressed look.
    QMouseEvent away(QEvent::MouseMove, QPointF(1, 1), calc->mapToGlobal(QPointF(1, 1)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(calc, &away);
    EXPECT_EQ(PixelAt(vcltest::Render(*calc), eight.Left + 2, eight.Top + 2), 0xFEF4E0);
    // The release lands in the margin, not on the key that was pressed, so no digit is entered.
    vcltest::Mouse(*calc, QEvent::MouseButtonRelease, 1, 1);
    EXPECT_EQ(calc->Display(), "0");

    vcltest::Click(*calc, eight.Left + 3, eight.Top + 3);
    EXPECT_EQ(calc->Display(), "8");
    // A disabled key does nothing.
    const TRect mr = calc->ButtonRect(cbkMR);
    vcltest::Click(*calc, mr.Left + 3, mr.Top + 3);
    EXPECT_EQ(calc->Display(), "8");
}

TEST(N7PopCalcTest, ThePopUpKeepsItsCalculatorAndTypesIntoItsOwner) {
    vcltest::App();
    vcl::TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    form.Show();
    auto* edit = vcl::Create<vcl::TWinControl>(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 121, 21);
    // Being the pop-up's owner is enough to make the edit the control its calculator writes into.
    auto* pop = vcl::Create<TN7PopCalc>(edit);
    TN7Calc& calc = pop->Calc();
    EXPECT_EQ(calc.Associate(), edit);
    EXPECT_EQ(pop->Width(), calc.Width());
    EXPECT_EQ(pop->Height(), calc.Height());
    int closes = 0;
    pop->OnClose = [&](vcl::TComponent*, vcl::TCloseAction&) { ++closes; };

    pop->SetValue(12.5);
    EXPECT_EQ(edit->Text(), "12.5");
    pop->DropDownFrom(*edit);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &calc);
    // The characters come with an unknown key code, so their text counts: 12.5 + 2 = 14.5.
    for (const char* key : {"+", "2", "Enter"})
        vcltest::Key(calc, std::string(key) == "Enter" ? Qt::Key_Return : Qt::Key_unknown,
                     Qt::NoModifier, std::string(key) == "Enter" ? QString() : QString(key));
    EXPECT_EQ(edit->Text(), "14.5");
    vcltest::Key(calc, Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), "0");
    EXPECT_TRUE(pop->isVisible()); // Esc clears; the pop-up stays
    vcltest::Key(calc, Qt::Key_4, Qt::NoModifier, "4");
    // Leaves 4 in the memory for the second opening.
    vcltest::Key(calc, Qt::Key_M, Qt::ControlModifier);
    vcltest::Mouse(*pop, QEvent::MouseButtonPress, -20, -20);
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(closes, 1);

    // The next opening only sets the value: the memory carried over.
    pop->SetIntegersOnly(true);
    EXPECT_TRUE(calc.IntegersOnly());
    pop->SetValue(3);
    pop->DropDownFrom(*edit);
    EXPECT_EQ(edit->Text(), "3");
    // Adds the shown 3 to the 4 kept from the first opening, giving 7; a new calculator would hold
    // just 3.
    vcltest::Key(calc, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(calc.Memory(), 7);

    // An associate that goes first leaves the calculator without one.
    auto other = vcl::CreateOwnerless<vcl::TWinControl>();
    // Connecting a control writes the current display into it at once, without a key press.
    calc.SetAssociate(other.get());
    EXPECT_EQ(other->Text(), "3");
    // The calculator has to drop its pointer when the control is destroyed, or the key typed next
    // would write to a dead object.
    other.reset();
    EXPECT_EQ(calc.Associate(), nullptr);
    vcltest::Key(calc, Qt::Key_1, Qt::NoModifier, "1");
    EXPECT_EQ(calc.Display(), "1");
}

TEST_F(N7CalcTest, PrecisionRoundsTheShownValue) {
    // Precision counts significant digits, not decimals: with 4, 2 / 3 shows 0.6667 and
    // 1.23456789e20 shows 1235 followed by 17 zeros. Both 0 and -3 are raised to two digits.
    const struct {
        int Precision;
        const char* Third;
        const char* Big;
    } cases[] = {
        {13, "0.6666666666667", "123456789000000000000"},
        {4, "0.6667", "123500000000000000000"},
        {0, "0.67", "120000000000000000000"},
        {-3, "0.67", "120000000000000000000"},
    };
    for (const auto& c : cases) {
        calc->SetPrecision(c.Precision);
        Type("Esc");
        for (const char* key : {"2", "/", "3", "="})
            Type(key);
        EXPECT_EQ(calc->Display(), c.Third) << c.Precision;
        // Has nine significant digits, so a precision of 13 leaves it whole and the smaller ones
        // round it.
        calc->ShowValue(1.23456789e20L);
        EXPECT_EQ(calc->Display(), c.Big) << c.Precision;
        EXPECT_EQ(edit->Text(), c.Big) << c.Precision;
    }
    // Any precision keeps to what an extended value holds.
    calc->SetPrecision(1000);
    // The 20 characters compared hold 18 threes. A double holds 1/3 correctly for just 16, so the
    // value has to stay a long double up to the display.
    calc->ShowValue(1.0L / 3);
    EXPECT_EQ(calc->Display().substr(0, 20), "0.333333333333333333");
    EXPECT_NEAR(static_cast<double>(calc->CurrentValue()), 1.0 / 3, 1e-15);
}
