/*
 * Checks the stage where a form offers Enter, Esc and accelerators to its controls before the
 * focused control gets them, along with focus notices, key repeat, modal results, image lists,
 * system values and the beep. Key tests put TListener controls on a form; each one appends what it
 * is offered to the shared list heard, and the tests compare that list with the expected order.
 * The list is emptied once the form is shown and focused, so it holds just what the tested key
 * brings.
 */
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/ImgList.h"
#include "Platform/Win/SystemMetrics.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <QKeyEvent>
#include <QTimer>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// Shared by the listeners of a test, so the order of entries is the order across controls. It
// outlives a test and has to be emptied in SetUp.
std::vector<std::string> heard;

// A focusable control that records what the form's stages offer it and may take Enter or a
// character, or keep keys from the dialog stage.
class TListener : public TCustomControl {
public:
    TListener(TComponent* owner, std::string name, unsigned dialogCode = 0, bool takes = false)
        : TCustomControl(owner), name_(std::move(name)), code_(dialogCode), takes_(takes) {
        SetTabStop(true);
        SetBounds(0, 0, 40, 20);
    }
    // True means the key is used up, and the focused control then gets no key down for it.
    bool DialogKey(std::uint16_t key, TShiftState shift) override {
        heard.push_back(name_ + " dialog key " + std::to_string(key));
        return takes_ || TCustomControl::DialogKey(key, shift);
    }
    // A taker accepts only the accelerator of its own caption, unlike in DialogKey, where it takes
    // whatever it is offered. The cast to one byte suits the ASCII characters typed here.
    bool DialogChar(char32_t ch, TShiftState shift) override {
        heard.push_back(name_ + " dialog char " + std::string(1, static_cast<char>(ch)));
        return (takes_ && IsAccel(ch, Caption())) || TCustomControl::DialogChar(ch, shift);
    }
    void FocusChanged(TWinControl* focused) override {
        heard.push_back(name_ + " focus on " + (focused ? focused->Name() : std::string("none")));
    }
    unsigned DialogCode() const override { return code_; }
    void KeyDown(std::uint16_t& key, TShiftState shift) override {
        heard.push_back(name_ + " key down " + std::to_string(key));
        TCustomControl::KeyDown(key, shift);
    }
    void KeyUp(std::uint16_t& key, TShiftState shift) override {
        heard.push_back(name_ + " key up " + std::to_string(key));
        TCustomControl::KeyUp(key, shift);
    }
    void KeyPress(char32_t& key) override {
        heard.push_back(name_ + " key press " + std::string(1, static_cast<char>(key)));
        TCustomControl::KeyPress(key);
    }

private:
    std::string name_;
    unsigned code_;
    bool takes_;
};

struct DialogKeysTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        heard.clear();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 200, 100);
    }
    TListener* Add(const char* name, unsigned code = 0, bool takes = false) {
        auto* c = Create<TListener>(form.get(), name, code, takes);
        c->SetName(name);
        c->SetParent(form.get());
        return c;
    }
    void ShowAndFocus(TWinControl* c) {
        form->Show();
        QApplication::setActiveWindow(form.get());
        c->SetFocus();
        // Emptied last, because moving the focus itself makes entries through FocusChanged.
        heard.clear();
    }
    TComponentPtr<TForm> form;
};

} // namespace

TEST_F(DialogKeysTest, EnterAndEscGoToTheFormsControlsBeforeTheFocusedControlsKeyDown) {
    auto* edit = Add("edit");
    auto* button = Add("button", 0, true);
    ShowAndFocus(edit);
    vcltest::Key(*edit, Qt::Key_Return);
    EXPECT_EQ(heard, (std::vector<std::string>{"edit dialog key 13", "button dialog key 13",
                                               "edit key up 13"}))
        << "taken by the button: no key down, no character";
    (void)button;
}

TEST_F(DialogKeysTest, AControlThatWantsAllKeysKeepsEnterAndNobodyTakingItLetsItThrough) {
    // The dialog code counts only while its control has the focus: wants keeps Esc from the round
    // here, yet below, with plain focused, it is offered Enter like the rest.
    auto* wants = Add("wants", DLGC_WANTALLKEYS);
    Add("other");
    ShowAndFocus(wants);
    vcltest::Key(*wants, Qt::Key_Escape);
    EXPECT_EQ(heard, (std::vector<std::string>{"wants key down 27", "wants key up 27"}));

    auto* plain = Add("plain");
    ShowAndFocus(plain);
    vcltest::Key(*plain, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(heard.front(), "wants dialog key 13") << "every control hears it in turn";
    EXPECT_EQ(heard[heard.size() - 3], "plain key down 13") << "nobody took it";
    // Other keys never go to the dialog stage.
    heard.clear();
    vcltest::Key(*plain, Qt::Key_F2);
    EXPECT_EQ(heard, (std::vector<std::string>{"plain key down 113", "plain key up 113"}));
}

TEST_F(DialogKeysTest, AcceleratorsAreOfferedTypedOrWithAlt) {
    auto* edit = Add("edit", DLGC_WANTCHARS);
    auto* plain = Add("plain");
    auto* ok = Add("ok", 0, true);
    ok->SetCaption("&OK");
    ShowAndFocus(plain);
    vcltest::Key(*plain, Qt::Key_O, Qt::NoModifier, "o");
    EXPECT_EQ(heard, (std::vector<std::string>{"plain key down 79", "edit dialog char o",
                                               "plain dialog char o", "ok dialog char o",
                                               "plain key up 79"}));
    // An edit keeps plain characters for itself, but not Alt with one.
    ShowAndFocus(edit);
    vcltest::Key(*edit, Qt::Key_O, Qt::NoModifier, "o");
    // Entry 0 is the key down, so entry 1 tells which way the character went: to key press here,
    // to the dialog round with Alt below.
    EXPECT_EQ(heard[1], "edit key press o");
    heard.clear();
    vcltest::Key(*edit, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(heard[1], "edit dialog char o");
    EXPECT_EQ(heard.back(), "edit key up 79");
}

TEST_F(DialogKeysTest, TheAcceleratorOfACaption) {
    struct Case {
        const char* caption;
        char32_t ch;
        bool accel;
    };
    // Case does not matter. A doubled && stands for a literal ampersand: in "&&OK" it marks
    // nothing, and in "A && &B" the search passes it and finds B. A lone & at the end marks
    // nothing.
    const Case cases[] = {
        {"&OK", U'o', true},      {"&OK", U'O', true},       {"O&K", U'k', true},
        {"OK", U'o', false},      {"&&OK", U'o', false},     {"A && &B", U'b', true},
        {"确定(&Y)", U'y', true}, {"确定(&Y)", U'n', false}, {"&", U'&', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAccel(c.ch, c.caption), c.accel) << c.caption;
}

TEST_F(DialogKeysTest, EveryControlOfTheFormHearsWhereTheFocusWent) {
    auto* a = Add("a");
    Add("b");
    ShowAndFocus(a);
    // Both controls are told, the one losing the focus and the one gaining it, in creation order.
    form->SelectNext(a, true, true);
    EXPECT_EQ(heard, (std::vector<std::string>{"a focus on b", "b focus on b"}));
}

TEST_F(DialogKeysTest, AHeldKeyRepeatsItsKeyDownsAndIsReleasedOnce) {
    auto* c = Add("held");
    ShowAndFocus(c);
    for (int i = 0; i < 3; ++i) {
        // The last argument is Qt's auto-repeat flag: off for the first press, on for the two
        // after it. The two releases sent between presses carry it too and must not count, which
        // leaves 3 downs and 1 up.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", i > 0);
        QApplication::sendEvent(c, &down);
        if (i < 2) {
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
            QApplication::sendEvent(c, &up);
        }
    }
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", false);
    QApplication::sendEvent(c, &up);
    int downs = 0, ups = 0;
    for (const std::string& h : heard) {
        downs += h == "held key down 32";
        ups += h == "held key up 32";
    }
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(ups, 1);
}

TEST_F(DialogKeysTest, AModalResultEndsTheLoopOnlyIfItStillStandsWhenTheEventIsDone) {
    int closes = 0;
    form->OnClose = [&](TComponent*, TCloseAction&) { ++closes; };
    // ShowModal blocks, so the work is queued beforehand and runs inside its loop. The first
    // handler sets mrOk and takes it back before returning, so the loop finds mrNone and goes on;
    // the nested timer runs as a later event, and its mrYes ends the loop.
    QTimer::singleShot(0, form.get(), [&] {
        form->SetModalResult(mrOk);
        form->SetModalResult(mrNone); // taken back by a later handler of the same event
        QTimer::singleShot(0, form.get(), [&] {
            EXPECT_TRUE(form->Modal()) << "still showing";
            form->SetModalResult(mrYes);
        });
    });
    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_EQ(closes, 1);
}

// Image lists and the system values ---------------------------------------------------------------

TEST(ImageListTest, CutsStripsIntoImagesDrawsThemNormalOrDisabledAndTellsItsLinks) {
    vcltest::App();
    auto owner = CreateOwnerless<TForm>();
    auto* list = Create<TImageList>(owner.get());
    list->SetSize(4, 4);
    TBitmap strip(12, 4);
    strip.Canvas().Brush().SetColor(clFuchsia);
    strip.Canvas().FillRect(Rect(0, 0, 12, 4));
    strip.Canvas().Brush().SetColor(clRed);
    strip.Canvas().FillRect(Rect(1, 1, 3, 3)); // image 0: a red square
    strip.Canvas().Brush().SetColor(clBlue);
    strip.Canvas().FillRect(Rect(4, 0, 8, 4)); // image 1: all blue
    int changes = 0;
    TChangeLink link;
    link.OnChange = [&](TComponent* sender) {
        EXPECT_EQ(sender, list);
        ++changes;
    };
    list->RegisterChanges(&link);
    // The strip is cut by the list's width into 12 / 4 = 3 images, and the result is the index of
    // the first. clDefault takes the mask colour from the strip itself, fuchsia here. The three
    // images together count as one change.
    EXPECT_EQ(list->AddMasked(strip, clDefault), 0) << "the bottom-left pixel is transparent";
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(changes, 1);

    TBitmap sheet(10, 6);
    sheet.Canvas().Brush().SetColor(clBlack);
    sheet.Canvas().FillRect(Rect(0, 0, 10, 6));
    list->Draw(sheet.Canvas(), 1, 1, 0);
    list->Draw(sheet.Canvas(), 5, 1, 0, false);
    list->Draw(sheet.Canvas(), 5, 1, 7); // no such image
    const QImage& img = sheet.Image();
    EXPECT_EQ(vcltest::PixelAt(img, 1, 1), clBlack) << "left out";
    EXPECT_EQ(vcltest::PixelAt(img, 2, 2), clRed);
    // Disabled: the shape in the shadow colour, and in the highlight colour one pixel down right.
    EXPECT_EQ(vcltest::PixelAt(img, 6, 2), GetSysColor(16));
    // The red square covers 1 to 2 in the image, so drawn at (5, 1) its shadow covers x 6 to 7, y
    // 2 to 3, and the shifted highlight x 7 to 8, y 3 to 4. Pixel (8, 4) lies in the highlight
    // alone.
    EXPECT_EQ(vcltest::PixelAt(img, 8, 4), GetSysColor(20));
    EXPECT_EQ(vcltest::PixelAt(img, 5, 1), clBlack);

    list->Delete(2);
    EXPECT_EQ(changes, 2);
    list->UnRegisterChanges(&link);
    list->Clear();
    EXPECT_EQ(changes, 2);
    list->RegisterChanges(&link);
    TComponentDeleter()(list);
    EXPECT_EQ(link.Sender(), nullptr) << "the link forgets a list that is gone";
}

TEST(SystemValuesTest, FixedValuesTheScreensWereLaidOutWith) {
    vcltest::App();
    for (int metric : {win::SM_CXVSCROLL, win::SM_CYHSCROLL, win::SM_CXHSCROLL, win::SM_CYVSCROLL,
                       win::SM_CXHTHUMB, win::SM_CYVTHUMB})
        EXPECT_EQ(win::GetSystemMetrics(metric), 17) << metric;
    EXPECT_EQ(win::WheelScrollLines(), 3u);
    EXPECT_EQ(win::GetDoubleClickTime(), 500u);
    EXPECT_EQ(win::GetSystemMetrics(-5), 0);

    win::SetCursorPos(120, 45);
    EXPECT_EQ(win::GetCursorPos().X, 120);
    EXPECT_EQ(win::GetCursorPos().Y, 45);
    win::ReleaseCursorPos();
}

TEST(SystemValuesTest, TheBeepReachesTheHandlerPutInItsPlace) {
    vcltest::App();
    int beeps = 0;
    // The handler holds a reference to the local counter, so the one before has to be put back
    // before the test ends. SetBeepHandler returns the handler it replaces, which makes that
    // possible.
    const TBeepHandler before = SetBeepHandler([&] { ++beeps; });
    MessageBeep();
    MessageBeep();
    EXPECT_EQ(beeps, 2);
    const TBeepHandler counting = SetBeepHandler(before);
    ASSERT_TRUE(counting);
    MessageBeep(); // the one before is back
    EXPECT_EQ(beeps, 2);
}
