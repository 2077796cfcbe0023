/*
 * Exercises TN7ComboBox by playing scripts of user input against a real box on a shown form and
 * comparing the resulting text, selection and events. Make builds a box and hooks its handlers,
 * Run turns a script into key, wheel, click and input method events, and Seen returns what the
 * handlers and the beep recorded. The recording is shared through seen, so a test clears it before
 * the part it wants to check, and the box takes the focus before it is typed at. Later tests cover
 * keys beside the items, read-only state, the drawn face, the label and item events.
 */
#include "Controls/N7_CmboBx.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Forms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "Vcl/EditorInput.h"
#include "Vcl/VclTestApp.h"

#include <sstream>
#include <string>
#include <vector>

using namespace vcl;
using namespace n7;
using vcltest::PixelAt;

namespace {

// The colours differ from each other, so a pixel read from the face tells which setting it was
// painted with.
constexpr TColor Normal = 0xF0F0F0;
constexpr TColor Focus = 0xE0FFFF;
constexpr TColor ButtonColor = 0x00FFFF;
constexpr TColor Frame = 0x808080;
constexpr TColor Hot = 0x0000FF;

// A kit combo box on a shown form, typed at as a user types: a script of tokens, each a
// character to type or a key in brackets ("<BS>", "<ESC>", "<ENTER>", "<DOWN>", "<F4>",
// "<TICK>" for the search timer running out, "<WHEEL+>"/"<WHEEL->", "<IME:中文>" for text an
// input method commits, "<^V>" for Ctrl+V, "<HOME>", "<DEL>", "<CLICK>" on the arrow).
struct N7ComboBoxTest : ::testing::Test {
    // Puts up an active form with an empty edit beside the box under test. The beep handler is
    // swapped for one that records, which places beeps in the same sequence as the events.
    void SetUp() override {
        vcltest::App();
        form = vcltest::ActiveForm();
        next = Create<TEdit>(form.get());
        next->SetParent(form.get());
        next->SetBounds(10, 250, 100, 21);
        previousBeep = vcl::SetBeepHandler([this] { seen.push_back("beep"); });
    }
    // The installed handler captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { vcl::SetBeepHandler(previousBeep); }

    // The handlers are attached last, after build.Finish(), so nothing that happens while the
    // properties are set can get into seen. The change entry holds the text at the moment OnChange
    // runs, which shows that the text was already updated when the event came.
    TN7ComboBox* Make(TComboBoxStyle style, std::vector<std::string> items) {
        TBuildScope build;
        auto* box = Create<TN7ComboBox>(form.get());
        box->SetParent(form.get());
        box->SetBounds(100, 20, 150, 21);
        box->SetStyle(style);
        box->Items().Assign(items);
        box->SetColor(Normal);
        box->SetFocusColor(Focus);
        box->SetFlatButtonColor(ButtonColor);
        box->SetFrameColor(Frame);
        box->SetFrameHotColor(Hot);
        build.Finish();
        box->OnClick = [this](TComponent*) { seen.push_back("click"); };
        box->OnChange = [this, box](TComponent*) {
            seen.push_back("change:" + box->TControl::Text());
        };
        box->OnMatch = [this](TComponent*) { seen.push_back("match"); };
        box->OnNotInList = [this](TComponent*) { seen.push_back("notinlist"); };
        box->OnSelEndOk = [this](TComponent*) { seen.push_back("selendok"); };
        return box;
    }

    // Tokens are split at white space, so a script cannot type a space. The tick calls the timer's
    // handler directly, and no test has to wait for the search to run out. Wheel and click are
    // sent straight to the inner QComboBox, which lets a test turn the wheel over a box without
    // the focus. For an input method token the cut removes the five bytes of "<IME:" and the
    // closing bracket: "<IME:中>" has nine bytes, of which three are the character.
    void Run(TN7ComboBox& box, const std::string& script) {
        std::istringstream tokens(script);
        std::string t;
        while (tokens >> t) {
            QComboBox& qbox = *box.findChild<QComboBox*>();
            if (t == "<BS>")
                vcltest::Press(Qt::Key_Backspace);
            else if (t == "<ESC>")
                vcltest::Press(Qt::Key_Escape);
            else if (t == "<ENTER>")
                vcltest::Press(Qt::Key_Return);
            else if (t == "<DOWN>")
                vcltest::Press(Qt::Key_Down);
            else if (t == "<HOME>")
                vcltest::Press(Qt::Key_Home);
            else if (t == "<DEL>")
                vcltest::Press(Qt::Key_Delete);
            else if (t == "<F4>")
                vcltest::Press(Qt::Key_F4);
            else if (t == "<^V>")
                vcltest::Press(Qt::Key_V, Qt::ControlModifier);
            else if (t == "<TICK>")
                box.SearchTimer()->OnTimer()(box.SearchTimer());
            else if (t == "<WHEEL+>")
                vcltest::Wheel(qbox, 1);
            else if (t == "<WHEEL->")
                vcltest::Wheel(qbox, -1);
            else if (t == "<CLICK>")
                QTest::mouseClick(&qbox, Qt::LeftButton, {}, QPoint(box.Width() - 8, 10));
            else if (t.starts_with("<IME:"))
                vcltest::Commit(QString::fromStdString(t.substr(5, t.size() - 6)));
            else
                vcltest::Type(QString::fromStdString(t));
        }
    }

    // Joins the entries with single spaces. A change to an empty text appears as a bare "change:".
    std::string Seen() const {
        std::string out;
        for (const std::string& s : seen)
            out += (out.empty() ? "" : " ") + s;
        return out;
    }

    TComponentPtr<TForm> form;
    // Gives the focus somewhere to go when a test makes the box lose it.
    TEdit* next = nullptr;
    std::vector<std::string> seen;
    vcl::TBeepHandler previousBeep;
};

// Two items share the beginning "Ap", so the third letter decides between them.
const std::vector<std::string> Fruit = {"Apple", "Apricot", "Banana"};

// One row: what to play, the text expected afterwards, and the events in order as Seen joins them.
struct TScript {
    const char* Script;
    const char* Text;
    const char* Events;
};

} // namespace

TEST_F(N7ComboBoxTest, TheListStyleSearchesAsTheUserTypesWithinItsTimer) {
    // Typed letters add up to one search text, and the first item that begins with it is chosen.
    // For "a p r" the searches are "a", "ap" and "apr", giving Apple, Apple and Apricot. A hit
    // tells click and change even when the item stays the same. A letter that leaves no match
    // beeps and keeps the choice, so "a p r b" stays on Apricot, while a tick before the b lets it
    // find Banana.
    const TScript cases[] = {
        {"a p r", "Apricot", "click change:Apple click change:Apple click change:Apricot"},
        {"a p r x", "Apricot", "click change:Apple click change:Apple click change:Apricot beep"},
        // The timer runs out: the next character searches from scratch.
        {"a p r <TICK> b", "Banana",
         "click change:Apple click change:Apple click change:Apricot click change:Banana"},
        {"a p r b", "Apricot", "click change:Apple click change:Apple click change:Apricot beep"},
        {"B", "Banana", "click change:Banana"},
        // Backspace: an empty search beeps twice; one that empties selects the first item.
        {"<BS>", "", "beep beep"},
        {"b <BS>", "Apple", "click change:Banana click change:Apple"},
        {"a p <BS>", "Apple", "click change:Apple click change:Apple click change:Apple"},
        // Esc with the list closed selects the first item; closing the list changes nothing.
        {"b <ESC>", "Apple", "click change:Banana click change:Apple"},
        {"b <F4> <ESC>", "Banana", "click change:Banana"},
        // Navigation keys start a new search.
        {"b <DOWN> a", "Apple", "click change:Banana click change:Apple"},
    };
    for (const TScript& c : cases) {
        SCOPED_TRACE(c.Script);
        // A fresh box per script, deleted at the end of the round, keeps the search text of one
        // script out of the next.
        seen.clear();
        TN7ComboBox* box = Make(csDropDownList, Fruit);
        box->SetFocus();
        Run(*box, c.Script);
        EXPECT_EQ(box->TControl::Text(), c.Text);
        EXPECT_EQ(Seen(), c.Events);
        EXPECT_FALSE(box->DroppedDown());
        delete box;
    }
}

TEST_F(N7ComboBoxTest, TheListStyleSearchTakesCommittedChineseCharacterByCharacter) {
    TN7ComboBox* box = Make(csDropDownList, {"美国", "中国", "中文"});
    box->SetFocus();
    // The first item beginning with 中 is 中国, and adding 文 narrows the search to 中文. Backspace has
    // to take off a whole character, which is three bytes in UTF-8, so that 中 remains and finds 中国
    // again.
    Run(*box, "<IME:中>");
    EXPECT_EQ(box->TControl::Text(), "中国");
    Run(*box, "<IME:文>");
    EXPECT_EQ(box->TControl::Text(), "中文");
    EXPECT_EQ(box->SearchText(), "中文");
    Run(*box, "<BS>");
    EXPECT_EQ(box->TControl::Text(), "中国");
    EXPECT_EQ(box->SearchText(), "中");
}

TEST_F(N7ComboBoxTest, TheEditStyleCompletesTheTypedTextWithTheFirstItem) {
    // KeepCase and AllowEdit are the settings under test. Selected is the part of the text that
    // the completion added and left selected, so that the next typed letter replaces it.
    struct Case {
        const char* Script;
        bool KeepCase;
        bool AllowEdit;
        const char* Text;
        const char* Selected;
        const char* Events;
    };
    // After "a" the text is Apple with "pple" selected. Typing p replaces that tail, giving "Ap"
    // and again Apple, now with "ple" selected. Backspace removes the selected tail together with
    // one typed letter, so from Apricot with "icot" selected it goes back to "Ap" and Apple. A
    // completion tells click, change and match, while text that fits no item tells change alone.
    // Two characters committed at once are taken one by one, hence the two completions for 中文.
    const Case cases[] = {
        {"a", false, true, "Apple", "pple", "click change:Apple match"},
        {"a p r", false, true, "Apricot", "icot",
         "click change:Apple match click change:Apple match click change:Apricot match"},
        {"A P R", false, true, "Apricot", "icot",
         "click change:Apple match click change:Apple match click change:Apricot match"},
        // KeepSearchCase: the typed letters as typed, the rest of the item after them.
        {"a p r", true, true, "apricot", "icot",
         "click change:apple match click change:apple match click change:apricot match"},
        {"A P R", true, true, "APRicot", "icot",
         "click change:Apple match click change:APple match click change:APRicot match"},
        // Backspace steps back through the completions, and empties the box at the start.
        {"a p r <BS>", false, true, "Apple", "ple",
         "click change:Apple match click change:Apple match click change:Apricot match click "
         "change:Apple match"},
        {"a <BS>", false, true, "", "", "click change:Apple match click change:"},
        // Esc with the list closed clears the choice.
        {"b <ESC>", false, true, "", "", "click change:Banana match click change:"},
        // Nothing matches: typed as it is, or refused.
        {"x y", false, true, "xy", "", "change:x change:xy"},
        {"a x", false, true, "ax", "", "click change:Apple match change:ax"},
        {"x", false, false, "", "", "beep"},
        {"a x", false, false, "Apple", "pple", "click change:Apple match beep"},
        // Chinese arrives committed by the input method and completes the same way.
        {"<IME:中>", false, true, "中国", "国", "click change:中国 match"},
        {"<IME:中文>", false, true, "中文", "", "click change:中国 match click change:中文 match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        seen.clear();
        // 中国 stands before 中文, so 中 alone completes to it.
        TN7ComboBox* box = Make(csDropDown, {"Apple", "Apricot", "Banana", "中国", "中文"});
        box->SetKeepSearchCase(c.KeepCase);
        box->SetAllowEdit(c.AllowEdit);
        box->SetFocus();
        Run(*box, c.Script);
        EXPECT_EQ(box->TControl::Text(), c.Text);
        EXPECT_EQ(box->SelText(), c.Selected);
        EXPECT_EQ(Seen(), c.Events);
        delete box;
    }
}

TEST_F(N7ComboBoxTest, ThePlatformsKeysChooseItemsWithoutCompletingTheirText) {
    TN7ComboBox* box = Make(csDropDown, Fruit);
    box->SetFocus();
    // Down replaces the completed Apple by the next item. No match follows its click and change,
    // because match belongs to completions of typed text.
    Run(*box, "a <DOWN>");
    EXPECT_EQ(box->TControl::Text(), "Apricot");
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(Seen(), "click change:Apple match click change:Apricot");

    // The program's text completes to the first item it begins with.
    seen.clear();
    // Setting the text from the program completes it and selects the tail, but tells no handler.
    // SetTextQuietly skips the completion as well, and so "Ap" stays as it is.
    box->SetText("Ba");
    EXPECT_EQ(box->TControl::Text(), "Banana");
    EXPECT_EQ(box->SelText(), "nana");
    box->SetTextQuietly("Ap");
    EXPECT_EQ(box->TControl::Text(), "Ap");
    EXPECT_TRUE(seen.empty());

    // Pasting completes what is pasted.
    box->SetText("");
    // The box was emptied first, so the pasted letters are the whole text and complete to Apricot.
    QApplication::clipboard()->setText("apr");
    Run(*box, "<^V>");
    EXPECT_EQ(box->TControl::Text(), "Apricot");
    EXPECT_EQ(box->SelText(), "icot");

    // Leaving with a text that is no item tells OnNotInList.
    seen.clear();
    box->SetText("");
    Run(*box, "x");
    // The check for an unknown text comes when the focus leaves, not while typing, so notinlist
    // follows the change.
    next->SetFocus();
    EXPECT_EQ(Seen(), "change:x notinlist");
}

TEST_F(N7ComboBoxTest, TheListPicksAnItemWithEnterAndTheMaxLengthRefusesTyping) {
    TN7ComboBox* box = Make(csDropDown, Fruit);
    box->SetAutoDropDown(true);
    box->SetFocus();
    // With the list open the focus must stay in the box, or the following keys would be lost to
    // it. Enter then confirms the item, which tells selendok first and click and change once more,
    // though the text is already Banana.
    Run(*box, "b");
    EXPECT_TRUE(box->DroppedDown()); // the list opens on the first key
    EXPECT_TRUE(box->Focused());
    Run(*box, "<ENTER>");
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->TControl::Text(), "Banana");
    EXPECT_EQ(Seen(), "click change:Banana match selendok click change:Banana");

    seen.clear();
    TN7ComboBox* limited = Make(csDropDown, {"600001"});
    // The fourth letter goes over the limit of three and is refused with a beep and no change. The
    // first box loses the focus here holding Banana, which is an item, so no notinlist joins the
    // events.
    limited->SetMaxLength(3);
    limited->SetFocus();
    Run(*limited, "x y z w");
    EXPECT_EQ(limited->TControl::Text(), "xyz");
    EXPECT_EQ(Seen(), "change:x change:xy change:xyz beep");
}

TEST_F(N7ComboBoxTest, EnterMovesOnLikeTabWhileTheListIsClosed) {
    TN7ComboBox* box = Make(csDropDown, Fruit);
    box->SetTabOnEnter(true);
    box->SetFocus();
    Run(*box, "a <ENTER>");
    // Runs queued events before the check, in case the move to the next control is still waiting.
    // The form has just one other control, so that is where the focus must arrive.
    QApplication::processEvents();
    EXPECT_TRUE(next->Focused());
    EXPECT_EQ(box->TControl::Text(), "Apple");
}

TEST_F(N7ComboBoxTest, TheWheelChoosesNeighboursOfTheFocusedBoxOnly) {
    // Start is the index chosen before the wheel turns, with -1 for no item.
    struct Case {
        int Start;
        const char* Script;
        int Index;
        const char* Events;
    };
    const Case cases[] = {
        {-1, "<WHEEL->", 0, "click change:A"},
        {1, "<WHEEL->", 2, "click change:C"},
        {2, "<WHEEL->", 2, ""}, // at the last item nothing changes
        {2, "<WHEEL+>", 1, "click change:B"},
        {0, "<WHEEL+>", 0, ""},
        {-1, "<WHEEL+>", 0, "click change:A"}, // from no item: the first, told as a change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Start) + " " + c.Script);
        seen.clear();
        TN7ComboBox* box = Make(csDropDownList, {"A", "B", "C"});
        // The handlers are already attached, so the rows that expect no events also show that
        // choosing an item from code tells nobody.
        box->SetItemIndex(c.Start);
        box->SetFocus();
        Run(*box, c.Script);
        EXPECT_EQ(box->ItemIndex(), c.Index);
        EXPECT_EQ(Seen(), c.Events);
        delete box;
    }
    TN7ComboBox* box = Make(csDropDownList, {"A", "B", "C"});
    // With the focus elsewhere, two wheel steps sent directly to the box must leave it without a
    // choice.
    next->SetFocus();
    Run(*box, "<WHEEL-> <WHEEL->");
    EXPECT_EQ(box->ItemIndex(), -1); // not focused: the wheel is not the box's
}

TEST_F(N7ComboBoxTest, AReadOnlyBoxIgnoresTypingClicksTheWheelAndPasting) {
    // Both styles are tried, since one edits its text and the other searches the list.
    for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
        seen.clear();
        TN7ComboBox* box = Make(style, Fruit);
        box->SetItemIndex(1);
        box->SetReadOnly(true);
        box->SetFocus();
        // Banana differs from the chosen Apricot, so a paste that got through would show in the
        // text.
        QApplication::clipboard()->setText("Banana");
        // The script tries the ways a user could change the value or open the list: letters,
        // Backspace, Down, the wheel, a paste, the arrow, F4 and the input method. None may have
        // an effect, and not even a beep is expected.
        Run(*box, "b <BS> <DOWN> <WHEEL-> <^V> <CLICK> <F4> <IME:中>");
        EXPECT_EQ(box->TControl::Text(), "Apricot");
        EXPECT_FALSE(box->DroppedDown());
        EXPECT_TRUE(seen.empty()) << Seen();
        delete box;
    }
}

TEST_F(N7ComboBoxTest, ValuesAreKeysBesideTheItemsAndOneChangeTellsOnChangeOnce) {
    TN7ComboBox* box = Make(csDropDown, {});
    box->AddItemValue("A", "01");
    box->AddItemValue("B", "");
    box->AddItemValue("C", "03");
    // The keys lie in a list parallel to the items, with an empty string holding the place of an
    // item that has none. GetValueAt puts the item's text in for an empty key, while Values
    // returns it empty. An index past the end gives an empty string.
    EXPECT_EQ(box->Values(), (std::vector<std::string>{"01", "", "03"}));
    EXPECT_EQ(box->GetValueAt(0), "01");
    EXPECT_EQ(box->GetValueAt(1), "B"); // an empty key stands for the item
    EXPECT_EQ(box->GetValueAt(3), "");

    struct Step {
        const char* Set;
        int Index;
        const char* Value;
    };
    // The steps run on one box, and each changes the choice left by the one before. "B" is no key,
    // but it is the text of the item whose key is empty, so item 1 is chosen and KeyValue stays
    // empty. "02" fits neither a key nor an item, so the choice is cleared.
    const Step steps[] = {
        {"B", 1, ""}, // the chosen item's key, though empty
        {"03", 2, "03"},
        {"02", -1, ""},
        {"01", 0, "01"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Set);
        seen.clear();
        box->SetKeyValue(s.Set);
        EXPECT_EQ(box->ItemIndex(), s.Index);
        EXPECT_EQ(box->KeyValue(), s.Value);
        // Choosing by key changes both the key and the text, yet the change may be told just once.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "change:" + box->TControl::Text()), 1);
    }
    seen.clear();
    box->SetKeyValue("01"); // already the value
    EXPECT_TRUE(seen.empty());

    // A user's change whose key differs tells OnChange once.
    box->SetFocus();
    box->SetText("");
    seen.clear();
    // The letter completes to C, whose key is 03. The key changes along with the text, but still a
    // single change is told.
    Run(*box, "c");
    EXPECT_EQ(box->KeyValue(), "03");
    EXPECT_EQ(Seen(), "click change:C match");
    seen.clear();
    // One step up from C chooses B, whose key is empty.
    Run(*box, "<WHEEL+>");
    EXPECT_EQ(box->KeyValue(), "");
    EXPECT_EQ(Seen(), "click change:B");

    // New keys choose again without telling anyone.
    seen.clear();
    // B is still chosen, so its new key y becomes the value.
    box->SetValues({"x", "y", "z"});
    EXPECT_EQ(box->KeyValue(), "y");
    EXPECT_TRUE(seen.empty());
}

TEST_F(N7ComboBoxTest, TheFaceShowsTheFrameTheStateColourAndTheDropDownButton) {
    TN7ComboBox* box = Make(csDropDown, Fruit);
    const int w = box->Width(), h = box->Height();
    // The button strip is 17 pixels wide and lies 2 pixels inside the box. At a width of 150 it
    // spans 131 to 148.
    const TRect strip = Rect(w - 17 - 2, 2, w - 2, h - 2);
    // The arrow is painted black and none of the strip's fills is, so black pixels in the strip
    // mean that the arrow is there.
    const auto arrowPixels = [&](const QImage& image) {
        return vcltest::CountPixels(image, strip, clBlack);
    };
    // Act brings the box into the state to be checked, and the following fields are the colours
    // expected in it.
    struct Case {
        const char* What;
        std::function<void()> Act;
        TColor Field, StripFill, FrameLine;
        bool Arrow;
    };
    // The acts add up on one box, so their order matters. Hot tracking, switched on in the third
    // row, is still on when the mouse comes over the box in the fourth. The last row lifts
    // read-only before it disables the box, so that the missing arrow comes from the disabled
    // state alone.
    const Case cases[] = {
        {"idle", [] {}, Normal, Normal, Frame, true},
        {"focused: the strip in the button colour", [&] { box->SetFocus(); }, Focus, ButtonColor,
         Frame, true},
        {"hot tracking while focused", [&] { box->SetFrameHotTrack(true); }, Focus, ButtonColor,
         Hot, true},
        {"left, the mouse over it", [&] { next->SetFocus(), vcltest::Hover(*box); }, Normal,
         ButtonColor, Hot, true},
        {"read-only: no arrow", [&] { vcltest::Unhover(*box), box->SetReadOnly(true); }, Normal,
         Normal, Frame, false},
        {"disabled", [&] { box->SetReadOnly(false), box->SetEnabled(false); }, clBtnFace, clBtnFace,
         Frame, false},
    };
    for (const Case& c : cases) {
        c.Act();
        const QImage image = vcltest::Render(*box);
        EXPECT_EQ(PixelAt(image, 0, h / 2), c.FrameLine) << c.What;
        EXPECT_EQ(PixelAt(image, 1, h / 2), ColorToRGB(box->Color())) << c.What; // the ring
        // No item is chosen, so this point shows the bare field and no text.
        EXPECT_EQ(PixelAt(image, 20, h / 2), ColorToRGB(c.Field)) << c.What;
        // Near the strip's corner, to read its fill and not the arrow. System colours such as
        // clBtnFace are turned into RGB before they are compared.
        EXPECT_EQ(PixelAt(image, strip.Left + 1, strip.Top + 1), ColorToRGB(c.StripFill)) << c.What;
        EXPECT_EQ(arrowPixels(image) > 0, c.Arrow) << c.What;
    }
}

TEST_F(N7ComboBoxTest, TheLabelTheListWidthAndTheItemEvents) {
    TN7ComboBox* box = Make(csDropDownList, {});
    box->SetCaption("默认行情分页");
    TBoundLabel* label = box->EditLabel();
    // The label ends 8 pixels left of the box, which stands at 100, and is centred on the box's
    // height.
    EXPECT_EQ(label->Left(), 100 - label->Width() - 8);
    EXPECT_EQ(label->Top(), 20 + (box->Height() - label->Height()) / 2);
    box->Hide();
    EXPECT_TRUE(label->Visible()); // the box leaves its label alone

    box->SetDropDownWidth(300);
    // The width given is a lower limit for the list, which may be wider.
    EXPECT_GE(box->findChild<QComboBox*>()->view()->minimumWidth(), 300);

    std::vector<std::intptr_t> deleted;
    // OnDeleteItem receives the value stored with an item. "two" was added without one and is not
    // reported, so deleting "one" and then clearing the list gives 11 and 33.
    box->OnDeleteItem = [&](TComponent*, std::intptr_t item) { deleted.push_back(item); };
    box->Items().AddObject("one", 11);
    box->Items().Add("two");
    box->Items().AddObject("three", 33);
    box->Items().Delete(0);
    box->Items().Clear();
    EXPECT_EQ(deleted, (std::vector<std::intptr_t>{11, 33}));
}

TEST_F(N7ComboBoxTest, AnOwnerDrawnFaceShowsTheChosenItemWithTheDottedFrameWhileFocused) {
    TN7ComboBox* box = Make(csOwnerDrawFixed, Fruit);
    box->SetItemIndex(0);
    // The rectangle of the item on the face lies 3 pixels inside the box and ends one pixel before
    // the button strip. At a width of 150 it runs from 3 to 130.
    const TRect item = Rect(3, 3, box->Width() - 17 - 2 - 1, box->Height() - 3);
    QImage image = vcltest::Render(*box);
    EXPECT_EQ(PixelAt(image, item.Left + 1, item.Top), Normal); // no frame without the focus
    box->SetFocus();
    image = vcltest::Render(*box);
    // The dotted frame alternates the highlight colour with black along the top edge. The point
    // near the right edge lies within the frame and shows the plain highlight.
    EXPECT_EQ(PixelAt(image, item.Left, item.Top), ColorToRGB(clHighlight));
    EXPECT_EQ(PixelAt(image, item.Left + 1, item.Top), clBlack); // every second pixel
    EXPECT_EQ(PixelAt(image, item.Left + 2, item.Top), ColorToRGB(clHighlight));
    EXPECT_EQ(PixelAt(image, item.Right - 2, item.Top + 2), ColorToRGB(clHighlight));

    std::vector<std::string> drawn;
    // Attached after the first two renderings, so the record holds just the last one.
    // odComboBoxEdit tells a drawing of the face from that of a row in the list. The face must be
    // drawn once, for item 0, and as selected while the box has the focus.
    box->OnDrawItem = [&](TComponent*, int index, TRect, TOwnerDrawState state) {
        drawn.push_back(std::to_string(index) + ((state & odComboBoxEdit) ? " face" : "") +
                        ((state & odSelected) ? " selected" : ""));
    };
    vcltest::Render(*box);
    EXPECT_EQ(drawn, (std::vector<std::string>{"0 face selected"}));
}
