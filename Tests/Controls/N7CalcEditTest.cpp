/*
 * Drives a number edit and its drop-down calculator with simulated keys and mouse clicks, then
 * checks text, value, focus and visibility. SetUp wires the edit's change and range-error handlers
 * to one shared log, so a test can compare their order as well as their content. A test opens the
 * calculator from the edit, lets pending events run with Settle, and then types without naming a
 * widget, so the keys rely on the focus having moved.
 */
#include "Controls/KitEditFixture.h"
#include "Controls/N7_Edits.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Forms.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "Vcl/EditorInput.h"
#include "Vcl/VclTestApp.h"

#include <string>
#include <vector>

using namespace vcl;
using namespace n7;
using vcltest::Press;

namespace {

struct N7CalcEditTest : KitEditFixture {
    void SetUp() override {
        KitEditFixture::SetUp();
        edit = Create<TN7CalcEdit>(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(100, 10, 121, 21);
        edit->OnChange = [this](TComponent*) { changes.push_back(edit->Text()); };
        // Goes into the same vector as the text changes, which shows that the error is reported
        // before the text is corrected.
        edit->OnRangeError = [this](TComponent*, long double, long double, bool&) {
            changes.push_back("range error");
        };
    }

    // Keys as a user types them on the calculator, which has the keyboard while it shows.
    static void CalcKeys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) {
            if (k == "Enter")
                Press(Qt::Key_Return);
            else if (k == "Esc")
                Press(Qt::Key_Escape);
            else
                vcltest::Type(QString::fromStdString(k));
        }
    }
    // The events a user's pause lets through.
    static void Settle() {
        // Events posted during one pass may be left for the next, so there are several; the fixed
        // count keeps the wait bounded.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void ClickElsewhere() {
        // The point lies outside the pop-up's own rectangle. PopCalc must not be null here, so the
        // calculator has to be opened first.
        vcltest::Mouse(*edit->PopCalc(), QEvent::MouseButtonPress, -20, -20);
        Settle();
    }

    TN7CalcEdit* edit = nullptr;
    std::vector<std::string> changes;
};

} // namespace

TEST_F(N7CalcEditTest, ACalcEditIsANumberEditWithACalculatorButton) {
    EXPECT_EQ(edit->Text(), "0");
    EXPECT_EQ(edit->ButtonKind(), bkCalc);
    EXPECT_EQ(edit->ButtonHint(), "请按PageDown输入数字...");
    EXPECT_EQ(edit->Alignment(), taRightJustify);
    edit->SetAlignment(taLeftJustify);
    EXPECT_EQ(edit->Alignment(), taRightJustify) << "always right-aligned";
    EXPECT_EQ(edit->PopCalc(), nullptr) << "made on first use";

    // The number edit's typing filter and range check.
    edit->SetMin(10);
    edit->SetMax(100);
    edit->SetFocus();
    // 5 is taken and x refused with the one beep. Leaving the edit then finds 5 below the minimum
    // of 10, reports it and puts 10 in its place.
    vcltest::Type("5x");
    EXPECT_EQ(beeps, 1);
    changes.clear();
    Press(Qt::Key_Tab);
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(edit->Text(), "10");
    EXPECT_EQ(changes, (std::vector<std::string>{"range error", "10"}));
}

TEST_F(N7CalcEditTest, TheCalculatorStartsOnTheShownValueAndWritesItsResultsIntoTheEdit) {
    edit->SetIntegersOnly(false);
    edit->SetDisplayFormat("0.##");
    edit->SetText("2.345");
    edit->SetFocus();
    EXPECT_EQ(edit->Text(), "2.35");
    changes.clear();
    Press(Qt::Key_PageDown);
    Settle();
    TN7PopCalc* pop = edit->PopCalc();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->isVisible());
    EXPECT_EQ(&vcltest::FocusWidget(), &pop->Calc());
    EXPECT_FALSE(pop->Calc().IntegersOnly());
    EXPECT_EQ(pop->Calc().Display(), "2.35");
    EXPECT_EQ(pop->pos(), edit->mapToGlobal(QPoint(0, edit->Height())));

    struct Step {
        std::vector<std::string> Keys;
        const char* Text;
    };
    // Results too small or too large for a plain display reach the edit as plain decimals,
    // which it reads back as they are.
    const Step steps[] = {
        {{"*", "2", "Enter"}, "4.7"},
        {{"Esc"}, "0"},
        {{"1", "/", "1", "0", "0", "0", "0", "0", "Enter"}, "0.00001"},
        {{"Esc", "1", "5", "*", "1", "0", "0", "0", "0", "0", "0",
          "0",   "0", "0", "0", "0", "0", "*", "1", "0", "0", "Enter"},
         "1500000000000000"},
    };
    // The steps share one calculator and run in order. The first goes on from the shown 2.35 and
    // gives 4.7, where the unrounded 2.345 would have given 4.69. The last works out 15 * 10^12 *
    // 100 = 1.5 * 10^15.
    for (const Step& s : steps) {
        CalcKeys(s.Keys);
        EXPECT_EQ(edit->Text(), s.Text);
        EXPECT_EQ(changes.back(), s.Text) << "every display change tells the edit";
    }
    EXPECT_EQ(edit->Value(), 1.5e15L);
    edit->SetText("0.00001");
    EXPECT_EQ(edit->Value(), 0.00001L);

    // A click elsewhere closes the pop-up; the focus is still the edit's, and leaving it
    // formats what the calculator gave.
    ClickElsewhere();
    EXPECT_FALSE(pop->isVisible());
    EXPECT_TRUE(edit->Focused());
    Press(Qt::Key_Tab);
    // The format keeps at most two decimals, so 0.00001 is shown as 0.
    EXPECT_EQ(edit->Text(), "0");
}

TEST_F(N7CalcEditTest, TheCalculatorIsKeptAndFollowsIntegersOnly) {
    edit->SetFocus();
    vcltest::Type("7");
    QTest::mouseClick(edit->Buttons()->MainButton(), Qt::LeftButton, {}, QPoint(5, 5));
    Settle();
    TN7PopCalc* pop = edit->PopCalc();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->Calc().IntegersOnly());
    EXPECT_EQ(pop->Calc().Display(), "7");
    CalcKeys({"+", "3"});
    // Stores the shown 3, not the pending 7 + 3, hence the memory of 3 expected below.
    Press(Qt::Key_M, Qt::ControlModifier); // MS
    ClickElsewhere();

    // The calculator already exists and is hidden, so the setting has to be passed on to it now.
    edit->SetIntegersOnly(false);
    EXPECT_FALSE(pop->Calc().IntegersOnly());
    edit->SetText("1");
    Press(Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(edit->PopCalc(), pop) << "the same calculator, its memory kept";
    EXPECT_EQ(pop->Calc().Memory(), 3);
    EXPECT_EQ(pop->Calc().Display(), "1");
    ClickElsewhere();

    // Nothing drops down from a read-only or disabled edit.
    edit->SetReadOnly(true);
    Press(Qt::Key_PageDown);
    Settle();
    EXPECT_FALSE(pop->isVisible());
    edit->SetReadOnly(false);
    edit->SetEnabled(false);
    // Called directly, so the check does not depend on a disabled edit receiving keys.
    edit->DropDown();
    EXPECT_FALSE(pop->isVisible());
}
