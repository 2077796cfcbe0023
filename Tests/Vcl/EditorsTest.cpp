/*
 * Drives editor controls with key, input-method, mouse and wheel events, then compares the text
 * and the exact list of notifications they gave. The fixture puts the controls on an active form
 * that owns them, and most handlers append to the shared list "seen", so a missing, extra or
 * misplaced call fails the comparison. Keys go to whatever widget has the focus, so a test has to
 * focus its editor before it types. Handlers record a value before they change it, which shows
 * what arrived rather than what was made of it.
 */
#include "Platform/Text/StringList.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/Mask.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Platform/Win/SystemMetrics.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorInput.h"
#include "VclTestApp.h"

#include <string>
#include <vector>

using namespace vcl;
using vcltest::Commit;
using vcltest::Press;
using vcltest::Type;

namespace {

// Editors on a shown, active form, typed at through whatever widget has the keyboard focus, as a
// user's keys arrive.
class EditorsTest : public ::testing::Test {
protected:
    // The application has to exist before any widget is built, so it comes before the form.
    // GoogleTest makes a new fixture for each test, so the form and "seen" start afresh.
    void SetUp() override {
        vcltest::App();
        form = vcltest::ActiveForm();
    }
    // The form is both owner and parent, so the returned pointer is borrowed and the control goes
    // with the form unless a test deletes it sooner. Controls are 21 pixels high: tops of 10 and
    // 40 leave a gap, since the first ends at 31.
    template <class T> T* Make(int top) {
        auto* c = Create<T>(form.get());
        c->SetParent(form.get());
        c->SetBounds(10, top, 150, 21);
        return c;
    }
    static QWidget& Focus() { return vcltest::FocusWidget(); }
    TComponentPtr<TForm> form;
    // Notifications in order of arrival. Tests clear it between steps, so that a comparison covers
    // a single step.
    std::vector<std::string> seen;
};

// Turns one code point into UTF-8, so that events compare as plain strings. Control codes stay
// themselves: 8 becomes "\b" and 27 becomes "\x1b".
std::string Utf8(char32_t c) {
    return QString::fromUcs4(&c, 1).toStdString();
}

} // namespace

// Key-down and key press are separate stages. Zeroing the key does not hold back the character
// that follows, while zeroing the character stops the edit it would have made.
TEST_F(EditorsTest, AKeyDownDecidesTheKeyAndTheTypedCharacterWhatIsTyped) {
    struct Case {
        const char* What;
        std::function<void(std::uint16_t&)> OnDown;
        std::function<void(char32_t&)> OnPress;
        std::function<void()> Script;
        std::string Text;
        std::vector<std::string> Seen;
    };
    const Case cases[] = {
        {"plain typing",
         nullptr,
         nullptr,
         [] { Press(Qt::Key_A), Press(Qt::Key_B); },
         "ab",
         {"down 65", "press a", "down 66", "press b"}},
        {"a consumed key-down still types its character",
         [](std::uint16_t& k) { k = 0; },
         nullptr,
         [] { Press(Qt::Key_A); },
         "a",
         {"down 65", "press a"}},
        {"a dropped character is not typed",
         nullptr,
         [](char32_t& c) {
             // The zero drops the character after the handler has logged it, so "press b" is still
             // expected while the text is "ac".
             if (c == U'b')
                 c = 0;
         },
         [] { Press(Qt::Key_A), Press(Qt::Key_B), Press(Qt::Key_C); },
         "ac",
         {"down 65", "press a", "down 66", "press b", "down 67", "press c"}},
        {"a changed character is typed instead",
         nullptr,
         [](char32_t& c) {
             // The replacement is one code point that takes three bytes in UTF-8. It fits because
             // the handler gets a char32_t and not a byte.
             if (c == U'a')
                 c = U'中';
         },
         [] { Press(Qt::Key_A); },
         "中",
         {"down 65", "press a"}},
        {"Backspace is typed as character 8",
         nullptr,
         nullptr,
         [] { Press(Qt::Key_A), Press(Qt::Key_B), Press(Qt::Key_Backspace); },
         "a",
         {"down 65", "press a", "down 66", "press b", "down 8", "press \b"}},
        {"a dropped Backspace deletes nothing",
         nullptr,
         [](char32_t& c) {
             // Backspace passes both stages, as key 8 and then as character 8. The deletion hangs
             // on the character, so dropping it here keeps the "a".
             if (c == 8)
                 c = 0;
         },
         [] { Press(Qt::Key_A), Press(Qt::Key_Backspace); },
         "a",
         {"down 65", "press a", "down 8", "press \b"}},
        {"a consumed Delete deletes nothing",
         [](std::uint16_t& k) {
             // Delete gives no character, as the log shows: "down 46" has no press after it. The
             // key-down is therefore where it can be stopped. Home first puts the caret before the
             // "a", so that an unstopped Delete would have something to remove.
             if (k == VK_DELETE)
                 k = 0;
         },
         nullptr,
         [] { Press(Qt::Key_A), Press(Qt::Key_Home), Press(Qt::Key_Delete); },
         "a",
         {"down 65", "press a", "down 36", "down 46"}},
        {"Enter and Esc reach the key press",
         nullptr,
         nullptr,
         [] { Press(Qt::Key_Return), Press(Qt::Key_Escape); },
         "",
         {"down 13", "press \r", "down 27", "press \x1b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The rows share the list, so it is emptied before each one.
        seen.clear();
        auto* edit = Make<TEdit>(10);
        // Logs the key first and runs the row's hook second; the hook may set the key to 0. An
        // empty hook leaves the key as it came.
        edit->OnKeyDown = [&](TComponent*, std::uint16_t& key, TShiftState) {
            seen.push_back("down " + std::to_string(key));
            if (c.OnDown)
                c.OnDown(key);
        };
        // Same order as above: the log holds the character as it arrived, even where the hook
        // replaces or drops it.
        edit->OnKeyPress = [&](TComponent*, char32_t& ch) {
            seen.push_back("press " + Utf8(ch));
            if (c.OnPress)
                c.OnPress(ch);
        };
        edit->SetFocus();
        c.Script();
        EXPECT_EQ(edit->Text(), c.Text);
        EXPECT_EQ(seen, c.Seen);
        // The handlers hold references to this row, so the editor goes before the loop moves on.
        // The next row then starts with an empty text and no handlers.
        delete edit;
    }
}

// A Ctrl letter arrives as its place in the alphabet: C is 3, V is 22, X is 24. The clipboard
// action follows unless the handler zeroes the code.
TEST_F(EditorsTest, CtrlLettersReachTheKeyPressAsControlCodesAndStillWork) {
    auto* edit = Make<TEdit>(10);
    std::vector<int> codes;
    edit->OnKeyPress = [&](TComponent*, char32_t& ch) {
        codes.push_back(static_cast<int>(ch));
        if (ch == 24) // Ctrl+X is refused
            ch = 0;
    };
    edit->SetText("abc");
    edit->SetFocus();
    edit->SelectAll();
    // Emptied so that the paste below can only bring what this test copied.
    QApplication::clipboard()->clear();
    Press(Qt::Key_C, Qt::ControlModifier);
    // Everything is still selected, so a cut that went through would leave the text empty.
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "abc");
    // Puts the caret at the end and drops the selection. With "abc" still selected, the paste
    // would replace it by itself and the text would not show that anything happened.
    edit->SetSelStart(3);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(codes, (std::vector<int>{3, 24, 22}));
    EXPECT_EQ(edit->Text(), "abcabc");
}

// One commit carries both characters, yet the key press handler runs once for each, in order.
TEST_F(EditorsTest, CommittedChineseIsTypedCharacterByCharacterWithinTheByteLimit) {
    auto* edit = Make<TEdit>(10);
    edit->SetFocus();
    edit->OnKeyPress = [&](TComponent*, char32_t& ch) { seen.push_back(Utf8(ch)); };
    Commit("中文");
    EXPECT_EQ(edit->Text(), "中文");
    EXPECT_EQ(seen, (std::vector<std::string>{"中", "文"}));

    // The limit counts code-page bytes: two a Chinese character.
    edit->SetText("");
    // Worked through for 3 bytes: the first Chinese character takes 2, the second would make 4 and
    // is left out. The letter "a" fills the third byte and "b" finds no room.
    edit->SetMaxLength(3);
    Commit("中文");
    EXPECT_EQ(edit->Text(), "中");
    Press(Qt::Key_A);
    EXPECT_EQ(edit->Text(), "中a");
    Press(Qt::Key_B);
    EXPECT_EQ(edit->Text(), "中a");

    // Takes the byte limit out of play, so that the refusals below come from read-only alone. It
    // has to hold for committed text as well as for keys.
    edit->SetMaxLength(0);
    edit->SetReadOnly(true);
    Commit("文");
    Press(Qt::Key_C);
    EXPECT_EQ(edit->Text(), "中a");
}

// How an editor is entered decides its selection: Tab selects the whole text, a click does not.
TEST_F(EditorsTest, EnteringByKeyboardSelectsAllAndTheTextChangesTellOnChange) {
    auto* first = Make<TEdit>(10);
    auto* edit = Make<TEdit>(40);
    int changes = 0;
    edit->OnChange = [&](TComponent*) { ++changes; };
    // A change made by the program is reported too, unlike in the combo box, whose OnChange stays
    // silent for SetText.
    edit->SetText("12.5");
    EXPECT_EQ(changes, 1);
    edit->SetText("12.5");
    EXPECT_EQ(changes, 1); // the same text is no change
    first->SetFocus();
    Press(Qt::Key_Tab);
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelText(), "12.5");
    // The whole text is selected, so one key replaces "12.5" by "a". That replacement counts as a
    // single change, taking the counter from 1 to 2.
    Press(Qt::Key_A);
    EXPECT_EQ(edit->Text(), "a");
    EXPECT_EQ(changes, 2);

    // Entered by a click, the caret goes where the click was and nothing is selected.
    first->SetFocus();
    // The click goes to the inner Qt line edit, as that is the widget under a real mouse.
    QTest::mouseClick(edit->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(2, 5));
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), 0);

    // Tab back moves the focus backwards.
    QTest::keyClick(&Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(first->Focused());
}

// Renders the control and probes single pixels. The top left border is two pixels deep, with a
// different colour in each, so both (0,0) and (1,1) are checked.
TEST_F(EditorsTest, EditorsShowTheirColourAndTheSunkenBorder) {
    auto* edit = Make<TEdit>(10);
    edit->SetColor(clYellow);
    const QImage image = vcltest::Render(*edit);
    EXPECT_EQ(vcltest::PixelAt(image, 0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(vcltest::PixelAt(image, 1, 1), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(vcltest::PixelAt(image, edit->Width() - 1, edit->Height() - 1),
              ColorToRGB(clBtnHighlight));
    // Far from the border and from where text would start, so the fill colour is all that can be
    // there.
    EXPECT_EQ(vcltest::PixelAt(image, edit->Width() - 10, edit->Height() / 2), clYellow);
}

TEST_F(EditorsTest, MemoLinesEnterAndTheWheelOfTheFocusedControlOnly) {
    auto* memo = Make<TMemo>(10);
    memo->SetBounds(10, 10, 150, 60);
    memo->SetScrollBars(ssVertical);
    std::vector<std::string> lines;
    // Forty lines are far more than a memo 60 pixels high can show, so the wheel has something to
    // scroll.
    for (int i = 0; i < 40; ++i)
        lines.push_back("line " + std::to_string(i));
    memo->SetLines(lines);
    EXPECT_EQ(memo->Lines(), lines);
    // Fourteen characters cover both lines with their break: 6 + 2 + 6.
    EXPECT_EQ(memo->Text().substr(0, 14), "line 0\r\nline 1");
    EXPECT_EQ(memo->LineCount(), 40);
    EXPECT_EQ(memo->LineIndex(1), 7);
    EXPECT_EQ(memo->LineLength(10), 7);
    EXPECT_EQ(memo->LineFromChar(8), 1);

    QWidget* viewport = memo->findChild<QPlainTextEdit*>()->viewport();
    vcltest::Wheel(*viewport, -1); // not focused: the platform sends it elsewhere
    EXPECT_EQ(memo->FirstVisibleLine(), 0);
    memo->SetFocus();
    vcltest::Wheel(*viewport, -1);
    EXPECT_EQ(memo->FirstVisibleLine(), 3); // the system's wheel lines
    bool handled = false;
    memo->OnMouseWheelDown = [&](TComponent*, TShiftState, TPoint, bool& h) { h = handled; };
    handled = true;
    vcltest::Wheel(*viewport, -1);
    EXPECT_EQ(memo->FirstVisibleLine(), 3); // the system's wheel lines

    memo->SetText("");
    // Without WantReturns, Enter leaves no trace in the text, and "b" lands right after "a".
    // Turned on again, the same key adds a CR LF pair.
    memo->SetWantReturns(false);
    Press(Qt::Key_A);
    Press(Qt::Key_Return);
    Press(Qt::Key_B);
    EXPECT_EQ(memo->Text(), "ab");
    memo->SetWantReturns(true);
    Press(Qt::Key_Return);
    Press(Qt::Key_C);
    EXPECT_EQ(memo->Text(), "ab\r\nc");
    // The break counts as one again: "a", "b", the break and "c" make 4, though the string is 5
    // characters long.
    EXPECT_EQ(memo->CaretPosition(), 4);
}

namespace {
// A combo box that tells the list's notifications.
class TRecordingCombo : public TComboBox {
public:
    // Events and overridden hooks write into one list, so that their order relative to each other
    // can be checked.
    TRecordingCombo(TComponent* owner, std::vector<std::string>& seen)
        : TComboBox(owner), seen_(seen) {
        OnChange = [this](TComponent*) { seen_.push_back("change " + Text()); };
        OnClick = [this](TComponent*) { seen_.push_back("click"); };
        OnDropDown = [this](TComponent*) { seen_.push_back("dropdown"); };
        OnCloseUp = [this](TComponent*) { seen_.push_back("closeup"); };
    }

protected:
    // These three are virtual methods and not events, so recording them takes a subclass. They
    // record and do not call the base class.
    void SelEndOk() override { seen_.push_back("selendok"); }
    void SelEndCancel() override { seen_.push_back("selendcancel"); }
    void TextChanged() override { seen_.push_back("textchanged " + Text()); }

private:
    // A reference, so the entries land in the test's own list, which it can read and clear.
    std::vector<std::string>& seen_;
};
} // namespace

TEST_F(EditorsTest, ComboBoxItemsFindWholeTextsWithoutRegardToCase) {
    auto* box = Make<TComboBox>(10);
    box->Items().Assign({"pear", "Apple", "banana"});
    EXPECT_EQ(box->Items().IndexOf("APPLE"), 1);
    EXPECT_EQ(box->Items().IndexOf("App"), -1);
    // Turning sorting on reorders the items already there, and later additions go to their sorted
    // place.
    box->SetSorted(true);
    EXPECT_EQ(box->Items().Strings(), (std::vector<std::string>{"Apple", "banana", "pear"}));
    // Add returns where the item landed: "Cherry" goes between "banana" and "pear", at 2, and not
    // at the end, 3.
    EXPECT_EQ(box->Items().Add("Cherry"), 2);
    box->Items().Delete(0);
    // Each item ends in CR LF, the last one included.
    EXPECT_EQ(box->Items().Text(), "banana\r\nCherry\r\npear\r\n");
    // Three items are left, so 2 is the last valid index.
    EXPECT_THROW(box->Items().Get(3), text::EStringListError);
}

TEST_F(EditorsTest, ComboBoxTellsUserChangesOnlyAndCompletesNothingOfItsOwn) {
    auto* other = Make<TEdit>(60);
    // Made by hand because the constructor takes the list as well, which Make does not pass on.
    auto* box = Create<TRecordingCombo>(form.get(), seen);
    box->SetParent(form.get());
    box->SetBounds(10, 10, 150, 21);
    box->Items().Assign({"Apple", "Apricot", "Banana"});
    box->SetItemIndex(1);
    EXPECT_EQ(box->Text(), "Apricot");
    EXPECT_TRUE(seen.empty()); // the program's choice is no user change

    box->SetFocus();
    // Down moves from item 1 to item 2 without opening the list. The hook comes first, then the
    // click, then the change.
    Press(Qt::Key_Down);
    EXPECT_EQ(box->Text(), "Banana");
    EXPECT_EQ(seen, (std::vector<std::string>{"textchanged Banana", "click", "change Banana"}));

    seen.clear();
    box->SetText("");
    Type("ba");
    EXPECT_EQ(box->Text(), "ba");    // no completion of the platform's own
    EXPECT_EQ(box->ItemIndex(), -1); // a typed text is no item
    // The two notices are complementary here: SetText tells the TextChanged hook but not OnChange,
    // and typing tells OnChange but not the hook.
    EXPECT_EQ(seen, (std::vector<std::string>{"textchanged ", "change b", "change ba"}));

    seen.clear();
    // "ba" begins "Banana", so a box that settled on a match when left would change its text or
    // index here.
    other->SetFocus(); // leaving chooses nothing
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), "ba");
    EXPECT_TRUE(seen.empty());

    // Wheel over the box while another control has the focus: nothing.
    vcltest::Wheel(*box->findChild<QComboBox*>(), -1);
    EXPECT_EQ(box->Text(), "ba");
}

TEST_F(EditorsTest, ComboBoxListOpensAndClosesWithItsNotifications) {
    auto* box = Create<TRecordingCombo>(form.get(), seen);
    box->SetParent(form.get());
    box->SetBounds(10, 10, 150, 21);
    box->Items().Assign({"Apple", "Apricot", "Banana"});
    box->SetFocus();
    box->SetDroppedDown(true);
    EXPECT_TRUE(box->DroppedDown());
    // The open list is a widget of its own, so the keys are sent to it directly. Row 2 is
    // "Banana".
    QAbstractItemView* view = box->findChild<QComboBox*>()->view();
    view->setCurrentIndex(view->model()->index(2, 0));
    vcltest::Key(*view, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->Text(), "Banana");
    // The list closes before the text changes, so a close-up handler runs ahead of the notices of
    // the new choice.
    EXPECT_EQ(seen, (std::vector<std::string>{"dropdown", "selendok", "closeup",
                                              "textchanged Banana", "click", "change Banana"}));
    EXPECT_TRUE(box->Focused());

    seen.clear();
    box->SetDroppedDown(true);
    vcltest::Key(*view, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_FALSE(box->DroppedDown());
    // Cancelling ends with the close-up: no text, click or change notice follows.
    EXPECT_EQ(seen, (std::vector<std::string>{"dropdown", "selendcancel", "closeup"}));
}

// A mask has three parts split by semicolons: the pattern, whether the text keeps the literals (1)
// or leaves them out (0), and the character shown for a blank. With ">LL-00;0;_", typing "ab1"
// shows "AB-1_" but gives the text "AB1 ", the blank read as a space.
TEST_F(EditorsTest, EditMasksMeanWhatThePlatformsMaskCharactersSay) {
    struct Case {
        const char* Mask;
        const char* Typed;
        const char* Text;
        const char* Shown;
    };
    // In "2024x1" the "x" fits no digit place and is skipped. The "1" passes over the literal and
    // becomes the first digit of the second group.
    const Case cases[] = {
        // A date: digits between literal separators; the text keeps them, blanks read as spaces.
        {"!9999-99-99;1; ", "", "    -  -  ", "    -  -  "},
        {"!9999-99-99;1; ", "20240105", "2024-01-05", "2024-01-05"},
        {"!9999-99-99;1; ", "2024x1", "2024-1 -  ", "2024-1 -  "},
        // Letters made upper case, literals left out of the text, blanks shown as "_".
        {">LL-00;0;_", "ab12", "AB12", "AB-12"},
        {">LL-00;0;_", "ab1", "AB1 ", "AB-1_"},
        // Date and time separators are the module's; "\\" makes the next character literal.
        {"00/00 00:00;1;_", "01021530", "01-02 15:30", "01-02 15:30"},
        {"\\A00;1;_", "12", "A12", "A12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Mask) + " typed " + c.Typed);
        auto* edit = Make<TMaskEdit>(10);
        edit->SetEditMask(c.Mask);
        edit->SetFocus();
        // Typing has to start at the first place of the mask, wherever taking the focus left the
        // caret.
        edit->SetSelStart(0);
        Type(QString::fromUtf8(c.Typed));
        EXPECT_EQ(edit->Text(), c.Text);
        EXPECT_EQ(edit->EditText(), c.Shown);
        delete edit;
    }

    // The mask checks each character by its place and not the date as a whole, so month 13 and day
    // 45 are kept. An empty text gives back the blank mask with its separators.
    auto* date = Make<TMaskEdit>(10);
    date->SetEditMask("!9999-99-99;1; ");
    date->SetText("2024-13-45");
    EXPECT_EQ(date->Text(), "2024-13-45");
    date->SetText("");
    EXPECT_EQ(date->Text(), "    -  -  ");
    date->SetText("2024-01-  ");
    EXPECT_EQ(date->Text(), "2024-01-  ");
}

namespace {
// A control of the form that takes Enter at the form's dialog stage, as a default button does.
class TEnterTaker : public TWinControl {
public:
    using TWinControl::TWinControl;
    // True ends the key's journey; false lets any key other than Enter go on.
    bool DialogKey(std::uint16_t key, TShiftState) override {
        if (key != VK_RETURN)
            return false;
        ++taken;
        return true;
    }
    int taken = 0;
};
} // namespace

// The dialog stage comes before the editor's own key events. When the taker takes Enter, the
// single-line editor logs nothing. The memo keeps Enter for its text, so the taker's count stays
// at 1.
TEST_F(EditorsTest, EnterGoesToTheFormsDialogStageUnlessTheEditorKeepsIt) {
    auto* taker = Create<TEnterTaker>(form.get());
    taker->SetParent(form.get());
    auto* edit = Make<TEdit>(10);
    auto* memo = Make<TMemo>(40);
    for (TEditorHost* c : std::initializer_list<TEditorHost*>{edit, memo}) {
        c->OnKeyDown = [&](TComponent*, std::uint16_t& key, TShiftState) {
            seen.push_back("down " + std::to_string(key));
        };
        c->OnKeyPress = [&](TComponent*, char32_t& ch) { seen.push_back("press " + Utf8(ch)); };
    }
    edit->SetFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(taker->taken, 1);
    EXPECT_TRUE(seen.empty());
    memo->SetFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(taker->taken, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 13", "press \r"}));
    // One break in an empty memo makes two lines, so Enter was typed and not merely logged.
    EXPECT_EQ(memo->LineCount(), 2);
}
