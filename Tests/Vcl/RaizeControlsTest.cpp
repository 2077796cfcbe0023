// The Raize check box, radio button, group box, check list, combo box with values, number edit,
// date edit and button edit, driven as a user drives them.

#include "Platform/Text/DateTime.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/RzBtnEdt.h"
#include "Platform/Vcl/RzCmboBx.h"
#include "Platform/Vcl/RzEdit.h"
#include "Platform/Vcl/RzLstBox.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzRadChk.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EditorInput.h"
#include "VclTestApp.h"

#include <string>
#include <vector>

using namespace vcl;
using vcltest::Press;
using vcltest::Type;

namespace {

// Gives each test an active form, so that keys sent without naming a target reach the focused
// control, and a list in which Recorder notes who was clicked.
class RaizeControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = vcltest::ActiveForm(500, 400);
    }
    // The form owns every control made here, whatever its parent, so a control inside a group box
    // is still released with the form.
    template <class T> T* Make(TWinControl* parent, int left, int top, int width, int height) {
        auto* c = Create<T>(form.get());
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        return c;
    }
    // A click on the box of a check box or radio button, as the mouse gives it.
    static void ClickBox(TWinControl& control) {
        // The click must go to the Qt button inside the control. The point is 7 pixels from the
        // left, at half the height, on the box and not on the caption.
        auto* button = control.findChild<QAbstractButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
    }
    // Hands over the recorded names and leaves the list empty, so each check sees just the clicks
    // since the one before.
    std::vector<std::string> Clicks() {
        std::vector<std::string> c;
        c.swap(clicks);
        return c;
    }
    // Records the sender's name, so a control that uses it needs SetName first. It holds `this`
    // and is therefore tied to the life of the fixture.
    TNotifyEvent Recorder() {
        return [this](TComponent* sender) { clicks.push_back(sender->Name()); };
    }
    TComponentPtr<TForm> form;
    std::vector<std::string> clicks;
};

} // namespace

TEST_F(RaizeControlsTest, ACheckBoxClicksOnEveryChangeByTheUserOrTheProgram) {
    auto* box = Make<TRzCheckBox>(form.get(), 10, 10, 160, 17);
    box->SetName("chk");
    box->SetCaption("显示大屏标题");
    box->OnClick = Recorder();
    EXPECT_FALSE(box->Checked());
    ClickBox(*box);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(Clicks(), std::vector<std::string>{"chk"});
    box->SetChecked(true);
    EXPECT_TRUE(Clicks().empty()) << "no change, no click";
    box->SetChecked(false);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"chk"});
    // Press names no control, so the key goes to whatever has the focus; without this line the
    // space bar would not be sure to reach the box.
    box->SetFocus();
    Press(Qt::Key_Space);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(Clicks(), std::vector<std::string>{"chk"});
    EXPECT_EQ(box->findChild<QAbstractButton*>()->text(), QString("显示大屏标题"));
}

TEST_F(RaizeControlsTest, RadioButtonsOfOneParentAreOneGroup) {
    auto* left = Make<TRzGroupBox>(form.get(), 10, 10, 200, 120);
    auto* right = Make<TRzGroupBox>(form.get(), 220, 10, 200, 120);
    std::vector<TRzRadioButton*> radios;
    // The first three buttons go into the left box and the fourth into the right one, where i % 3
    // puts it back on the first row.
    for (int i = 0; i < 4; ++i) {
        auto* r = Make<TRzRadioButton>(i < 3 ? left : right, 10, 20 + (i % 3) * 24, 100, 17);
        r->SetName("r" + std::to_string(i));
        r->OnClick = Recorder();
        radios.push_back(r);
    }
    // One digit per button in the order of creation: "0101" means that r1 and r3 are checked.
    const auto state = [&] {
        std::string s;
        for (const TRzRadioButton* r : radios)
            s += r->Checked() ? '1' : '0';
        return s;
    };
    struct Step {
        std::function<void()> Act;
        std::string State;
        std::vector<std::string> Clicks;
    };
    // The steps build on each other. Clicking r3 leaves r1 checked because they have different
    // parents; checking r2 clears r1 but records a click for r2 alone. Unchecking r2 records
    // nothing and leaves the left group with no choice.
    for (const Step& step : std::vector<Step>{
             {[&] { ClickBox(*radios[0]); }, "1000", {"r0"}},
             {[&] { ClickBox(*radios[1]); }, "0100", {"r1"}},
             {[&] { ClickBox(*radios[1]); }, "0100", {}}, // a checked one stays checked
             {[&] { ClickBox(*radios[3]); }, "0101", {"r3"}},
             {[&] { radios[2]->SetChecked(true); }, "0011", {"r2"}},
             {[&] { radios[2]->SetChecked(false); }, "0001", {}},
         }) {
        step.Act();
        EXPECT_EQ(state(), step.State);
        EXPECT_EQ(Clicks(), step.Clicks) << step.State;
    }
}

TEST_F(RaizeControlsTest, AGroupBoxFramesItsControlsAndDisablesThemWithItself) {
    form->SetColor(clWhite);
    auto* group = Make<TRzGroupBox>(form.get(), 10, 10, 220, 100);
    group->SetCaption("声音配置");
    group->Font().SetColor(clRed);
    auto* inside = Make<TRzCheckBox>(group, 10, 30, 100, 17);
    inside->SetName("inside");
    inside->OnClick = Recorder();
    auto* filler = Create<TRzPanel>(form.get());
    filler->SetParent(group);
    filler->SetAlign(alBottom);
    filler->SetHeight(10);

    QImage img = vcltest::Render(*group);
    EXPECT_GT(vcltest::CountPixels(img, Rect(8, 0, 80, 14), clRed), 10) << "the caption";
    // The filler is aligned to the bottom, so its lower edge shows where the frame ends the room
    // for children: two pixels above the group's own bottom.
    EXPECT_EQ(filler->Top() + filler->Height(), group->Height() - 2) << "inside the frame";
    // Looks at a column one pixel wide and 70 high; more than 60 pixels in the shadow colour mean
    // a nearly unbroken line.
    EXPECT_GT(vcltest::CountPixels(img, Rect(0, 20, 1, 90), ColorToRGB(clBtnShadow)), 60)
        << "the left line";

    // Only the group is disabled. The click is still sent to the box inside, which must ignore it
    // because of its parent; the same click works again once the group is enabled.
    group->SetEnabled(false);
    ClickBox(*inside);
    EXPECT_FALSE(inside->Checked());
    EXPECT_TRUE(Clicks().empty());
    img = vcltest::Render(*group);
    EXPECT_EQ(vcltest::CountPixels(img, Rect(8, 0, 80, 14), clRed), 0) << "a grey caption";
    group->SetEnabled(true);
    ClickBox(*inside);
    EXPECT_TRUE(inside->Checked());
}

TEST_F(RaizeControlsTest, ACheckListHasHeadingsFixedItemsAndTellsTheUsersChanges) {
    auto* list = Make<TRzCheckList>(form.get(), 10, 10, 250, 200);
    // The leading "//" marks a heading: it is cut from the shown text, and the row becomes bold
    // and cannot be checked by the user.
    for (const char* item : {"//委托下单界面显示列表", "系统回报", "未成交查询", "委托查询"})
        list->Add(item);
    list->SetItemEnabled(1, false);
    // Checks the rows before OnChange is set. The disabled row is included, so the program may
    // check what the user cannot change.
    for (int i = 0; i < list->Count(); ++i)
        list->SetItemChecked(i, true);
    std::vector<std::pair<int, bool>> changes;
    list->OnChange = [&](TComponent*, int index, bool checked) {
        changes.emplace_back(index, checked);
    };
    auto* view = list->findChild<QListWidget*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->item(0)->text(), QString("委托下单界面显示列表"));
    EXPECT_TRUE(view->item(0)->font().bold());
    EXPECT_FALSE(view->item(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(list->ItemIsGroup(0));
    EXPECT_FALSE(list->ItemIsGroup(1));

    // Finds the row through the Qt view and clicks 10 pixels in from its left edge, on the check
    // box, in the viewport's coordinates.
    const auto clickBoxOf = [&](int row) {
        const QRect r = view->visualItemRect(view->item(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(r.left() + 10, r.center().y()));
    };
    clickBoxOf(0);
    clickBoxOf(1);
    EXPECT_TRUE(changes.empty()) << "a heading and a disabled item do not change";
    EXPECT_TRUE(list->ItemChecked(1));
    clickBoxOf(2);
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{2, false}}));
    EXPECT_FALSE(list->ItemChecked(2));
    list->SetFocus();
    // The space bar acts on the current row, so row 3 is made current first. It was checked above,
    // hence the change to false.
    list->SetItemIndex(3);
    Press(Qt::Key_Space);
    EXPECT_EQ(changes.back(), std::make_pair(3, false));
    list->SetItemChecked(3, true);
    EXPECT_EQ(changes.size(), 2u) << "the program's changes raise no event";
    EXPECT_EQ(view->item(3)->checkState(), Qt::Checked);
    // Four items have the indexes 0 to 3, so 4 is the first one out of range and must raise
    // instead of answering false.
    EXPECT_THROW(list->ItemChecked(4), std::exception);
}

TEST_F(RaizeControlsTest, AComboBoxShowsItemsAndKeepsTheirValues) {
    auto* combo = Make<TRzComboBox>(form.get(), 10, 10, 150, 21);
    combo->SetStyle(csDropDownList);
    combo->AddItemValue("委托下单", "0");
    combo->AddItemValue("参数设置", "1002");
    combo->AddItemValue("行情", "abc");
    struct Case {
        std::string Set;
        int Index;
        std::string Value;
    };
    // The search ignores case, and Value returns the stored spelling: "ABC" finds index 2 and
    // reads back as "abc". The unknown "7" drops the earlier choice, giving -1 and an empty value,
    // and the last case shows that a choice is possible again after that.
    for (const Case& c :
         {Case{"1002", 1, "1002"}, Case{"ABC", 2, "abc"}, Case{"7", -1, ""}, Case{"0", 0, "0"}}) {
        combo->SetValue(c.Set);
        EXPECT_EQ(combo->ItemIndex(), c.Index) << c.Set;
        EXPECT_EQ(combo->Value(), c.Value) << c.Set;
    }
    combo->ClearItemsValues();
    EXPECT_EQ(combo->Items().Count(), 0);
    EXPECT_EQ(combo->Value(), "");
}

TEST_F(RaizeControlsTest, ANumberEditTakesDigitsAndShowsItsFormatOnLeaving) {
    int beeps = 0;
    // The handler is global and this one refers to a local counter, so the old one is kept and put
    // back at the end of the test.
    const TBeepHandler old = SetBeepHandler([&] { ++beeps; });
    auto* edit = Make<TRzNumericEdit>(form.get(), 10, 10, 120, 21);
    // Exists to take the focus: the first edit formats its text and applies its limits when the
    // user leaves it.
    auto* next = Make<TRzNumericEdit>(form.get(), 10, 40, 120, 21);
    struct Case {
        bool IntegersOnly;
        std::string Format;
        double Min, Max;
        QString Typed;
        std::string Shown;
        double Value;
        int Beeps;
    };
    // In "12a3" the letter is refused with one beep and 123 remains; in "5.5.1" the second point
    // is refused, which gives 5.51. With limits of 0 and 16, "25" ends as 16 and "-3" as 0, both
    // without a beep. The comma in the last format groups thousands.
    for (const Case& c : {
             Case{true, "0", 0, 0, "12a3", "123", 123, 1},
             Case{true, "0", 0, 16, "25", "16", 16, 0},
             Case{true, "0", 0, 16, "-3", "0", 0, 0},
             Case{false, "0.00", 0, 0, "5.5.1", "5.51", 5.51, 1},
             Case{false, "0.00", 0, 0, "-2.5", "-2.50", -2.5, 0},
             Case{true, ",0;(,0)", 0, 0, "100000", "100,000", 100000, 0},
         }) {
        edit->SetIntegersOnly(c.IntegersOnly);
        edit->SetDisplayFormat(c.Format);
        edit->SetMin(c.Min);
        edit->SetMax(c.Max);
        // Equal limits stand for no limit in this table; with checking on, 0 and 0 would force
        // every value to 0.
        edit->SetCheckRange(c.Max != c.Min);
        edit->SetFocus();
        edit->SetText("");
        // Reset after the edit has been prepared, so that only beeps caused by the typing are
        // counted.
        beeps = 0;
        Type(c.Typed);
        next->SetFocus();
        EXPECT_EQ(edit->Text(), c.Shown) << c.Typed.toStdString();
        EXPECT_DOUBLE_EQ(edit->Value(), c.Value) << c.Typed.toStdString();
        EXPECT_EQ(beeps, c.Beeps) << c.Typed.toStdString();
    }
    edit->SetDisplayFormat("0.0");
    edit->SetValue(2.5);
    EXPECT_EQ(edit->IntValue(), 2) << "halves to the even neighbour";
    edit->SetValue(3.5);
    EXPECT_EQ(edit->IntValue(), 4);
    // Brackets mean a negative number and the thousands comma is dropped, which gives -1234.5.
    // Text that is no number gives 0 and does not raise.
    EXPECT_DOUBLE_EQ(TRzNumericEdit::TextToValue("(1,234.50)"), -1234.5);
    EXPECT_DOUBLE_EQ(TRzNumericEdit::TextToValue("abc"), 0);
    SetBeepHandler(old);
}

TEST_F(RaizeControlsTest, ADateEditMayBeEmptyAndTakesTheDayPickedInItsCalendar) {
    auto* edit = Make<TRzDateTimeEdit>(form.get(), 10, 10, 130, 21);
    auto* next = Make<TRzNumericEdit>(form.get(), 10, 40, 120, 21);
    EXPECT_EQ(edit->Date(), 0);
    EXPECT_EQ(edit->Text(), "");
    struct Case {
        QString Typed;
        std::string Shown;
    };
    // The order matters: the impossible "2026-13-45" falls back to the date of the case before it,
    // 2026-12-28. Eight digits are read as year, month and day, and clearing the text clears the
    // date.
    for (const Case& c : {Case{"2026-12-27", "2026-12-27"}, Case{"20261228", "2026-12-28"},
                          Case{"2026-13-45", "2026-12-28"}, Case{"", ""}}) {
        edit->SetFocus();
        edit->SetText("");
        Type(c.Typed);
        next->SetFocus();
        EXPECT_EQ(edit->Text(), c.Shown) << c.Typed.toStdString();
        // Stays 0 for the empty case, which is the value the edit gives for no date.
        text::TDateTime date = 0;
        if (!c.Shown.empty()) {
            ASSERT_TRUE(TRzDateTimeEdit::TryTextToDate(c.Shown, date));
        }
        EXPECT_EQ(edit->Date(), date);
    }
    // The fraction 0.75 is a time of day, 18:00; the text must show the day alone.
    edit->SetDate(text::EncodeDate(2026, 12, 1) + 0.75);
    EXPECT_EQ(edit->Text(), "2026-12-01");
    QTest::mouseClick(edit->MainButton(), Qt::LeftButton);
    QCalendarWidget* calendar = edit->DroppedCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 1));
    calendar->setSelectedDate(QDate(2026, 12, 24));
    // Selecting a day in the calendar only marks it. The signal is sent by hand because Qt raises
    // `activated` on a double click or Enter, and the edit takes the picked day from there.
    emit calendar->activated(QDate(2026, 12, 24));
    EXPECT_EQ(edit->Text(), "2026-12-24");
    EXPECT_EQ(edit->Date(), text::EncodeDate(2026, 12, 24));
}

TEST_F(RaizeControlsTest, AButtonEditsButtonsClickAndTheTextKeepsClearOfThem) {
    auto* edit = Make<TRzButtonEdit>(form.get(), 10, 10, 200, 21);
    edit->SetName("txt");
    edit->SetButtonKind(TButtonKind::bkFolder);
    edit->SetAltBtnKind(TButtonKind::bkCustom);
    edit->SetAltBtnGlyphText("▶");
    edit->SetAltBtnVisible(true);
    std::vector<std::string> seen;
    edit->OnButtonClick = [&](TComponent*) { seen.push_back("main"); };
    edit->OnAltBtnClick = [&](TComponent*) { seen.push_back("alt"); };
    QToolButton* main = edit->MainButton();
    QToolButton* alt = edit->AltButton();
    // QRect::right is the last pixel inside the rectangle, so in a width of 200 the button ends at
    // 197 and leaves two pixels for the border. The second button follows to its left without a
    // gap.
    EXPECT_EQ(main->geometry().right(), edit->Width() - 3);
    EXPECT_EQ(alt->geometry().right(), main->geometry().left() - 1);
    EXPECT_EQ(alt->text(), QString("▶"));
    EXPECT_FALSE(main->icon().isNull());
    QTest::mouseClick(main, Qt::LeftButton);
    QTest::mouseClick(alt, Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<std::string>{"main", "alt"}));
    // The text's right margin grows by one button width per visible button, so typed text does not
    // run under them; hiding the second button gives its share back.
    const QMargins margins = edit->findChild<QLineEdit*>()->textMargins();
    EXPECT_EQ(margins.right(), 2 * TRzButtonEdit::DefaultButtonWidth);
    edit->SetAltBtnVisible(false);
    EXPECT_EQ(edit->findChild<QLineEdit*>()->textMargins().right(),
              TRzButtonEdit::DefaultButtonWidth);
    edit->SetEnabled(false);
    // Disabling the edit must reach the buttons too, or they could still be clicked beside a
    // disabled text.
    EXPECT_FALSE(main->isEnabled());
}
