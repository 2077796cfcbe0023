/*
 * Exercises the base forms of the trading screens: creation and first show, keys, title bar, skin
 * colours, maximising, dragging, language texts and the modal end of dialogs. The fixture puts a
 * fake host into ModuleHost before a form is created, because forms take their skin, title flag
 * and language folder from it while they are made; a test changes those answers first and creates
 * the form afterwards. Input is given either by calling a form's handler directly or as key and
 * mouse events. ShowModal blocks, so the actions for a modal dialog are queued with timers
 * beforehand.
 */
#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Screens/FakeHost.h"
#include "Screens/uFormDialogBase.h"
#include "Screens/uJXDialogFormBase.h"
#include "Screens/uJXFormBase.h"
#include "TempFolder.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vcl;

namespace {

// Counts the two start-up calls and passes them on, so that the form otherwise behaves like its
// base.
class CountingForm : public TfrmJXFormBase {
public:
    explicit CountingForm(TComponent* owner, bool dialog = false) : TfrmJXFormBase(owner, dialog) {}
    void InitForm() override {
        ++initCount;
        TfrmJXFormBase::InitForm();
    }
    void FirstShow() override {
        ++firstShowCount;
        TfrmJXFormBase::FirstShow();
    }
    int initCount = 0, firstShowCount = 0;
};

// A form with a panel and a label, which remembers the captions its InitForm saw.
class LanguageProbeForm : public TfrmJXFormBase {
    // Sets the class name under which the language files list the form's texts, here the section
    // [LanguageProbeForm].
    VCL_CLASS(LanguageProbeForm, TfrmJXFormBase)
public:
    explicit LanguageProbeForm(TComponent* owner) : TfrmJXFormBase(owner) {
        SetCaption("Probe");
        // The controls get names because the language files address them by name, as in
        // "pnlTop=顶部".
        panel = Create<TPanel>(this);
        panel->SetName("pnlTop");
        panel->SetCaption("Top");
        label = Create<TLabel>(this);
        label->SetName("lblNote");
        label->SetCaption("Note");
    }
    void InitForm() override {
        // Taken before the base runs, so the text shows what was in place on entry and not what
        // InitForm may have added.
        seenAtInit = Caption() + "|" + panel->Caption() + "|" + label->Caption();
        TfrmJXFormBase::InitForm();
    }
    TPanel* panel = nullptr;
    TLabel* label = nullptr;
    std::string seenAtInit;
};

struct FormBaseTest : ::testing::Test {
    FakeHost host;
    void SetUp() override {
        vcltest::App();
        ModuleHost = com::ComPtr<IModuleHost>(&host);
    }
    // Runs before the fixture's members are destroyed, so the shared pointers let go of the host
    // while it still exists.
    void TearDown() override { ReleaseShareInterfaces(); }
};

} // namespace

TEST_F(FormBaseTest, InitFormRunsOnceAtCreationFirstShowOnceUntilReShow) {
    auto form = CreateOwnerless<CountingForm>();
    // The override is reached, so InitForm runs after the constructors are done; a virtual call
    // from a base constructor would not get to it.
    EXPECT_EQ(form->initCount, 1);
    EXPECT_TRUE(form->DoubleBuffered());
    EXPECT_EQ(form->firstShowCount, 0);
    form->Show();
    form->Hide();
    form->Show();
    EXPECT_EQ(form->firstShowCount, 1);
    // The caller need not hide the form first: ReShow makes FirstShow run again on a form that is
    // already showing.
    form->ReShow();
    EXPECT_EQ(form->firstShowCount, 2);
}

TEST_F(FormBaseTest, TheBaseFormsSettings) {
    auto form = CreateOwnerless<TfrmBase>();
    EXPECT_EQ(form->Caption(), "Base-Form");
    EXPECT_EQ(form->Font().Name(), "宋体");
    // A negative height measures the characters themselves and not the whole line cell, as Windows
    // fonts count it.
    EXPECT_EQ(form->Font().Height(), -12);
    EXPECT_EQ(form->Font().Charset(), GB2312_CHARSET);
    EXPECT_TRUE(form->KeyPreview());
    auto dialog = CreateOwnerless<TfrmBase>(true);
    EXPECT_EQ(dialog->BorderStyle(), bsDialog);
}

TEST_F(FormBaseTest, EscClosesADialogOnlyAltF4IsSwallowedElsewhere) {
    struct Case {
        const char* name;
        bool dialog;
        std::uint16_t key;
        TShiftState shift;
        bool closes;
        std::uint16_t keyAfter;
    };
    // Closing and swallowing are separate outcomes. Esc closes a dialog but leaves the key as it
    // was; Alt+F4 on a main form is set to 0, so that nothing after the handler acts on it. On a
    // dialog the handler lets Alt+F4 pass and closes nothing itself.
    const Case cases[] = {
        {"Esc on a dialog", true, VK_ESCAPE, 0, true, VK_ESCAPE},
        {"Esc on the main form", false, VK_ESCAPE, 0, false, VK_ESCAPE},
        {"Alt+F4 on the main form", false, VK_F4, ssAlt, false, 0},
        {"F4 alone", false, VK_F4, 0, false, VK_F4},
        {"Alt+F4 on a dialog", true, VK_F4, ssAlt, false, VK_F4},
    };
    for (const Case& c : cases) {
        auto form = CreateOwnerless<TfrmBase>(c.dialog);
        bool closed = false;
        form->OnClose = [&](TComponent*, TCloseAction&) { closed = true; };
        form->Show();
        std::uint16_t key = c.key;
        // Called directly, so only the form's own rule is seen and not what the platform makes of
        // the key.
        form->FormKeyDown(form.get(), key, c.shift);
        EXPECT_EQ(closed, c.closes) << c.name;
        EXPECT_EQ(key, c.keyAfter) << c.name;
    }
}

TEST_F(FormBaseTest, AltF4TypedOnTheMainFormDoesNotCloseIt) {
    auto form = CreateOwnerless<TfrmJXFormBase>();
    bool closed = false;
    form->OnClose = [&](TComponent*, TCloseAction&) { closed = true; };
    form->Show();
    // The same rule as a typed key: the event passes through the form's key preview and must not
    // end in a close.
    vcltest::Key(*form, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormBaseTest, OnlyTradingDialogsShowTheSkinnedTitleBar) {
    auto container = CreateOwnerless<TfrmJXFormBase>();
    auto dialog = CreateOwnerless<TfrmDialogFormBase>();
    auto jxDialog = CreateOwnerless<TfrmJXDialogFormBase>();
    EXPECT_FALSE(container->TitleBar());
    EXPECT_FALSE(dialog->TitleBar());
    EXPECT_TRUE(jxDialog->TitleBar());
    EXPECT_TRUE(jxDialog->pnlDummyTitle->Visible());
    // The form draws its title itself, so it goes without the system's border and keeps a frame
    // one pixel wide.
    EXPECT_EQ(jxDialog->BorderStyle(), bsNone);
    EXPECT_EQ(jxDialog->BorderWidth(), 1);
    EXPECT_FALSE(container->pnlDummyTitle->Visible());
    // Without the host's title bar flag there is no icon: one blank before the caption.
    EXPECT_EQ(jxDialog->pnlDummyTitle->Caption(), " 对话框标题");
    EXPECT_FALSE(jxDialog->img_AppIcon->Visible());
}

TEST_F(FormBaseTest, TheTitleIconShowsWithTheLoginRecordsFlag) {
    // Set before the dialog is made, because the title is built from the flag during creation.
    host.loginRecord.SetByte(TLoginRecord::TitleBarFlagAt, 1);
    auto jxDialog = CreateOwnerless<TfrmJXDialogFormBase>();
    EXPECT_TRUE(jxDialog->img_AppIcon->Visible());
    // Four blanks instead of one leave room for the icon in front of the text.
    EXPECT_EQ(jxDialog->pnlDummyTitle->Caption(), "    对话框标题");
}

TEST_F(FormBaseTest, FirstShowShrinksATitledFormAndDropsTheBevelOfAnUntitledOne) {
    auto jxDialog = CreateOwnerless<TfrmJXDialogFormBase>();
    // Read before Show, because the first show takes 22 off: a form 300 high would end at 278.
    const int height = jxDialog->Height();
    jxDialog->Show();
    EXPECT_EQ(jxDialog->Height(), height - 22);
    auto form = CreateOwnerless<TfrmJXFormBase>();
    // Checked beforehand so that bvNone after the show is a change and not the design value.
    EXPECT_NE(form->pl_Container->BevelOuter(), bvNone);
    form->Show();
    EXPECT_EQ(form->pl_Container->BevelOuter(), bvNone);
}

TEST_F(FormBaseTest, ApplySkinLeavesControlsWithTag99Alone) {
    // The texts are hexadecimal colours in blue, green, red order: "$00112233" becomes 0x112233,
    // with 0x33 as its red part. They have to be in place before creation, which applies the skin.
    host.skin.values = {
        {"form.title.panel.start", "$00112233"}, {"form.title.panel.stop", "$00445566"},
        {"form.title.text", "$00FFFFFF"},        {"form.window.frame", "$00010203"},
        {"form.bk.frame", "$00040506"},          {"form.bk.panel", "$00070809"}};
    auto skinned = CreateOwnerless<TfrmJXDialogFormBase>();
    EXPECT_EQ(skinned->pnlDummyTitle->GradientColorStart(), 0x112233u);
    EXPECT_EQ(skinned->pnlDummyTitle->GradientColorStop(), 0x445566u);
    EXPECT_EQ(skinned->pnlDummyTitle->Font().Color(), 0xFFFFFFu);
    // Each key has a value of its own, so a mix-up would show: the container's border takes
    // form.bk.frame and its face form.bk.panel, while form.window.frame colours N7Container, as
    // checked further down.
    EXPECT_EQ(skinned->pl_Container->BorderColor(), 0x040506u);
    EXPECT_EQ(skinned->pl_Container->Color(), 0x070809u);

    auto kept = CreateOwnerless<TfrmJXDialogFormBase>();
    const TColor start = vcl::clWhite;
    kept->pnlDummyTitle->SetTag(99);
    kept->pnlDummyTitle->SetGradientColorStart(start);
    kept->pl_Container->SetTag(99);
    kept->pl_Container->SetColor(vcl::clRed);
    // Creation has already skinned this form, so the skin is applied a second time, now with the
    // tags and the form's own colours in place.
    kept->ApplySkin();
    EXPECT_EQ(kept->pnlDummyTitle->GradientColorStart(), start);
    EXPECT_EQ(kept->pl_Container->Color(), vcl::clRed);
    EXPECT_EQ(kept->N7Container->Color(), 0x010203u) << "the others still take the skin";
}

TEST_F(FormBaseTest, TheMaximiseButtonsNeedTheMaximiseIcon) {
    auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
    ASSERT_FALSE(dialog->BorderIcons() & biMaximize);
    EXPECT_FALSE(dialog->bt_Max->Visible());
    const TRect bounds = dialog->BoundsRect();
    // Hiding the button is not enough: the handler can be called without it, so it has to check
    // the icon itself.
    dialog->bt_MaxClick(dialog->bt_Max);
    EXPECT_FALSE(dialog->Maximized());
    EXPECT_EQ(dialog->BoundsRect(), bounds);
}

TEST_F(FormBaseTest, TheMaximiseToggleSwapsButtonsAndRestoresTheBounds) {
    auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
    dialog->SetBorderIcons(biSystemMenu | biMaximize);
    dialog->SetBounds(30, 40, 400, 300);
    dialog->bt_MaxClick(dialog->bt_Max);
    EXPECT_TRUE(dialog->Maximized());
    // After a toggle one button of the pair shows: bt_Max while the form is maximised, bt_Max2
    // once it is restored.
    EXPECT_TRUE(dialog->bt_Max->Visible());
    EXPECT_FALSE(dialog->bt_Max2->Visible());
    const TRect area = ScreenWorkArea();
    // The form takes the size of the work area but is placed at 0, 0.
    EXPECT_EQ(dialog->BoundsRect(), Rect(0, 0, area.Width(), area.Height()));
    dialog->bt_MaxClick(dialog->bt_Max);
    EXPECT_FALSE(dialog->Maximized());
    EXPECT_FALSE(dialog->bt_Max->Visible());
    EXPECT_TRUE(dialog->bt_Max2->Visible());
    // Rect takes edges, not sizes: left 30 plus width 400 gives 430, and top 40 plus height 300
    // gives 340.
    EXPECT_EQ(dialog->BoundsRect(), Rect(30, 40, 430, 340));
}

TEST_F(FormBaseTest, ADoubleClickRightAfterAToggleTogglesAgainButNoDragStarts) {
    auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
    dialog->SetBorderIcons(biSystemMenu | biMaximize);
    dialog->pnlDummyTitleDblClick(dialog->pnlDummyTitle);
    ASSERT_TRUE(dialog->Maximized());
    dialog->pnlDummyTitleDblClick(dialog->pnlDummyTitle);
    EXPECT_FALSE(dialog->Maximized()) << "the second click toggles back";
    // The pause exists because a double click brings mouse presses with it, which could otherwise
    // start dragging a form that has just changed its size. The pause blocks drags only, not the
    // next toggle.
    dialog->pnlDummyTitleMouseDown(dialog->pnlDummyTitle, mbLeft, 0, 5, 5);
    EXPECT_FALSE(dialog->DragStarted()) << "within 200 ms of the toggle";
    // Waits on the real clock, with 20 ms to spare over the pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(TfrmContainerBase::DragPauseMs + 20));
    dialog->pnlDummyTitleMouseDown(dialog->pnlDummyTitle, mbLeft, 0, 5, 5);
    EXPECT_TRUE(dialog->DragStarted());
}

TEST_F(FormBaseTest, AMaximisedFormIsNotDragged) {
    auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
    dialog->SetBorderIcons(biSystemMenu | biMaximize);
    dialog->bt_MaxClick(dialog->bt_Max);
    // Waits out the pause after the toggle, so that the refusal below can only come from the
    // maximised state.
    std::this_thread::sleep_for(std::chrono::milliseconds(TfrmContainerBase::DragPauseMs + 20));
    dialog->pnlDummyTitleMouseDown(dialog->pnlDummyTitle, mbLeft, 0, 5, 5);
    EXPECT_FALSE(dialog->DragStarted());
}

TEST_F(FormBaseTest, TheDialogsButtonsEndItsModalLoop) {
    // The pair carries a number because the buttons exist only after the dialog is made inside the
    // loop.
    for (auto [button, expected] : {std::pair{0, mrOk}, std::pair{1, mrCancel}}) {
        auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
        n7::TN7BitBtn* b = button == 0 ? dialog->btnOk : dialog->btnCancel;
        // Queued before ShowModal blocks and run by the modal loop. The button is the timer's
        // context, so the timer dies with it.
        QTimer::singleShot(0, b, [b] { b->Click(); });
        EXPECT_EQ(dialog->ShowModal(), expected);
    }
}

TEST_F(FormBaseTest, ATradingDialogSkinsItsContainerButNotTheBottomPanel) {
    auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
    EXPECT_EQ(dialog->N7Container1->Color(), 0x262626u) << "UI_COLOR_PANEL_BACK";
    EXPECT_EQ(dialog->PnlBottom->Tag(), 77);
    EXPECT_NE(dialog->PnlBottom->Color(), 0x262626u);
    // The walk starts at the container, which owns nothing: the buttons on the bottom panel
    // keep their design colours.
    EXPECT_EQ(dialog->btnOk->Color(), vcl::clWhite);
}

namespace {
class TfrmFailing : public TfrmBase {
    VCL_CLASS(TfrmFailing, TfrmBase)
public:
    explicit TfrmFailing(TComponent* owner, bool dialog = false) : TfrmBase(owner, dialog) {}
    // Throws when the constructors are already done, so the code that creates the form has to deal
    // with a finished object that cannot be used.
    void InitForm() override { throw std::runtime_error("no settings"); }
};
} // namespace

TEST_F(FormBaseTest, AFormThatCannotBeMadeIsReportedToTheHostNotThrown) {
    const TFormClass* cls = FormClassOf<TfrmFailing>();
    TFormPtr form;
    EXPECT_NO_THROW(form = cls->CreateForm(nullptr));
    // A failed creation shows only as an empty pointer, so whoever calls CreateForm has to test
    // for null.
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "ShowError"), 1);
}

TEST_F(FormBaseTest, GettingTheFocusActivatesTheForm) {
    struct TfrmActive : TfrmBase {
        explicit TfrmActive(TComponent* owner) : TfrmBase(owner) {}
        void DoActivate() override { ++activations; }
        int activations = 0;
    };
    auto form = CreateOwnerless<TfrmActive>();
    form->Show();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    // The event is sent to the form directly, so the test does not depend on the window system
    // giving it the focus.
    QApplication::sendEvent(form.get(), &in);
    EXPECT_EQ(form->activations, 1);
    // The form's activate handler leads to the same DoActivate, which is why the count rises
    // again.
    form->FormActivate(form.get());
    EXPECT_EQ(form->activations, 2);
}

// The dialog keys and the title bar of the trading dialogs, as a user meets them ----------------

namespace {

// A field of a screen inside the dialog: it takes the focus but is no button.
vcl::TCustomControl* AddField(TfrmJXDialogFormBase& dialog) {
    auto* field = Create<TCustomControl>(&dialog);
    field->SetName("edtField");
    // The dialog owns the field and frees it; the container is only where it is shown.
    field->SetParent(dialog.N7Container1);
    field->SetTabStop(true);
    field->SetBounds(10, 10, 120, 21);
    return field;
}

// Runs `user` once the dialog shows modally and answers the modal result; a dialog still open
// after two seconds ends with mrAbort, so that a failure cannot hang the test.
TModalResult RunModal(TfrmJXDialogFormBase& dialog, std::function<void()> user) {
    // A zero timer set before ShowModal fires once the modal loop runs. The dialog is then made
    // the active window, without which SetFocus in the user's actions would have no effect on
    // where keys go.
    QTimer::singleShot(0, &dialog, [&dialog, user] {
        QApplication::setActiveWindow(&dialog);
        user();
    });
    // The dialog is the timer's context, so a dialog that ends in time and is destroyed takes the
    // pending abort with it.
    QTimer::singleShot(2000, &dialog, [&dialog] { dialog.SetModalResult(mrAbort); });
    return dialog.ShowModal();
}

// Finds the widget that a user's keys would reach, or the fallback when nothing has the focus.
QWidget& Focused(QWidget& fallback) {
    QWidget* w = QApplication::focusWidget();
    return w ? *w : fallback;
}

} // namespace

TEST_F(FormBaseTest, EscClosesATradingDialogThroughItsCancelButton) {
    auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
    ASSERT_EQ(dialog->BorderStyle(), bsNone) << "no dialog border: the form's own Esc rule is off";
    int cancels = 0;
    dialog->btnCancel->OnClick = [&](TComponent*) { ++cancels; };
    // The OnClick above sets no result, so mrCancel has to come from the button itself.
    EXPECT_EQ(RunModal(*dialog, [&] { vcltest::Key(Focused(*dialog), Qt::Key_Escape); }), mrCancel);
    EXPECT_EQ(cancels, 1);
}

TEST_F(FormBaseTest, EnterPressesTheDefaultButtonOrTheFocusedOne) {
    // With the field focused, Enter goes to the default button and gives mrOk. With Cancel focused
    // it gives mrCancel, although OK is still the default: the focused button comes first.
    for (bool onCancel : {false, true}) {
        auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
        dialog->btnOk->SetDefault(true);
        auto* field = AddField(*dialog);
        const TModalResult result = RunModal(*dialog, [&] {
            if (onCancel)
                dialog->btnCancel->SetFocus();
            else
                field->SetFocus();
            vcltest::Key(Focused(*dialog), Qt::Key_Return);
        });
        EXPECT_EQ(result, onCancel ? mrCancel : mrOk);
    }
}

TEST_F(FormBaseTest, TheModalResultIsSetBeforeOnClickWhichCanKeepTheDialogOpen) {
    auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
    std::vector<TModalResult> seen;
    dialog->btnOk->OnClick = [&](TComponent*) {
        // Noted inside the handler, so it shows the result that the button had set before calling
        // it.
        seen.push_back(dialog->ModalResult());
        if (seen.size() == 1)
            dialog->SetModalResult(mrNone); // the input does not check out: stay open
    };
    const TModalResult result = RunModal(*dialog, [&] {
        vcltest::Click(*dialog->btnOk, 10, 10);
        // The second click is queued, not made at once, so the modal loop first gets a turn to
        // look at mrNone; only then does an open dialog prove anything.
        QTimer::singleShot(0, dialog.get(), [&] {
            EXPECT_TRUE(dialog->Modal()) << "still open after the first click";
            vcltest::Click(*dialog->btnOk, 10, 10);
        });
    });
    EXPECT_EQ(result, mrOk);
    // The second mrOk shows that the button sets its result anew at each click, after the handler
    // had put it back to mrNone.
    EXPECT_EQ(seen, (std::vector<TModalResult>{mrOk, mrOk}));
}

TEST_F(FormBaseTest, AHeldSpaceClicksTheFocusedButtonOnce) {
    auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
    int clicks = 0;
    dialog->btnOk->OnClick = [&](TComponent*) { ++clicks; };
    const TModalResult result = RunModal(*dialog, [&] {
        dialog->btnOk->SetFocus();
        // Looked up once, so that the whole stroke goes to the same widget even if the focus
        // should move.
        QWidget& target = Focused(*dialog);
        for (int i = 0; i < 4; ++i) {
            // Only the first press is a real one; for i from 1 to 3 the last argument marks it as
            // a repeat.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", i > 0);
            QApplication::sendEvent(&target, &down);
            // A held key can also arrive with releases between its presses, marked as repeats.
            // They must not count as letting go: here four presses and five releases have to give
            // one click.
            QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
            QApplication::sendEvent(&target, &repeat);
        }
        // The one release without the repeat mark, which stands for the user lifting the finger.
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(&target, &up);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormBaseTest, TheTitleBarsCloseButtonShowsItsGlyphAtTheSizeTheFormBaseGives) {
    // The host's skin: a dark title with white text.
    host.skin.values = {{"form.title.panel.start", "$00403830"},
                        {"form.title.panel.stop", "$00302820"},
                        {"form.title.text", "$00FFFFFF"}};
    auto dialog = CreateOwnerless<TfrmJXDialogFormBase>();
    dialog->Show();
    n7::TN7BitBtn* close = dialog->bt_Close;
    EXPECT_EQ(close->Width(), TfrmContainerBase::TitleButtonSize);
    EXPECT_EQ(close->Height(), TfrmContainerBase::TitleButtonSize)
        << "the caption translation does not make it 24 high";
    EXPECT_LE(close->Top() + close->Height(), dialog->pnlDummyTitle->Height());
    const QImage look = vcltest::Render(*close);
    int glyph = 0;
    // Scans 14 x 14 pixels and leaves out the first two rows and columns, so that the button's
    // edge is not taken for the glyph.
    for (int y = 2; y < 16; ++y)
        for (int x = 2; x < 16; ++x)
            glyph += vcltest::PixelAt(look, x, y) == vcl::clWhite;
    // More than 4 of the 196 pixels is a low bar on purpose: it shows that something white is
    // drawn without fixing its exact shape.
    EXPECT_GT(glyph, 4) << "the white glyph";
    const TColor face = vcltest::PixelAt(look, 2, 3);
    // The three colour parts may add up to less than 288, an average below 96. The title colours
    // set above add up to 168 and 120, so a face in their range passes and a light one does not.
    EXPECT_LT(GetRValue(face) + GetGValue(face) + GetBValue(face), 3 * 0x60) << "on a dark face";
    // The corners show the title behind them, not a light square.
    QImage title(dialog->pnlDummyTitle->Width(), dialog->pnlDummyTitle->Height(),
                 QImage::Format_RGB32);
    // Draws the background without the child widgets, so the button is not in the picture it is
    // compared with.
    dialog->pnlDummyTitle->render(&title, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The button's own corner 0, 0 lies at its Left and Top in the title, so both pixels are the
    // same spot on screen.
    EXPECT_EQ(vcltest::PixelAt(look, 0, 0), vcltest::PixelAt(title, close->Left(), close->Top()));
}

TEST_F(FormBaseTest, TheFormTakesTheTextsOfTheChosenLanguageBeforeItsInitForm) {
    // Written in the code page, not in UTF-8, as the form's reader expects. The entry for an
    // unknown control is passed over, and lblNote stands under another form's section, so the
    // label keeps "Note".
    const std::string chinese = text::ToCodePage("[Language]\r\nID=2052\r\nName=简体中文\r\n"
                                                 "[LanguageProbeForm]\r\nCaption=探针\r\n"
                                                 "pnlTop=顶部\r\nnoSuchControl=无\r\n"
                                                 "[OtherForm]\r\nlblNote=别的\r\n");
    // Gives no text for pnlTop, so the panel keeps "Top"; the bare line feeds show that both kinds
    // of line end are read.
    const std::string english = "[Language]\nID=1033\nName=English\n[LanguageProbeForm]\n"
                                "Caption=Sonde\nlblNote=Remark\n";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // under the host's folder
        std::string captions;
    };
    // The ID in Language.ini picks the file whose own [Language] section has the same ID; the .lng
    // file's name plays no part, and upper or lower case in the names does not matter. With 1041
    // chosen and only 2052 present, the form keeps its design texts.
    const Case cases[] = {
        {"no language folder", {}, "Probe|Top|Note"},
        {"no language files", {{"Lang/readme.txt", "x"}}, "Probe|Top|Note"},
        {"the chosen language, in the code page",
         {{"Lang/zh.lng", chinese},
          {"Lang/en.LNG", english},
          {"Lang/Language.ini", "[Language]\nID=2052\n"}},
         "探针|顶部|Note"},
        {"another choice",
         {{"Lang/zh.lng", chinese},
          {"Lang/en.LNG", english},
          {"Lang/language.INI", "[Language]\nID=1033\n"}},
         "Sonde|Top|Remark"},
        {"no file of the chosen language",
         {{"Lang/zh.lng", chinese}, {"Lang/Language.ini", "[Language]\nID=1041\n"}},
         "Probe|Top|Note"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no language file of an earlier case is found.
        TempFolder app;
        for (const auto& [name, bytes] : c.files)
            app.Write(name, bytes);
        // Has to be set before the form is created, since the texts are read during creation.
        host.appPath = app.Dir();
        auto form = CreateOwnerless<LanguageProbeForm>();
        EXPECT_EQ(form->seenAtInit, c.captions) << c.name;
    }
}
