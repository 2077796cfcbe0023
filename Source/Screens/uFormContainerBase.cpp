/*
 * Builds a form whose title bar is a panel with its own buttons, above a container for the
 * screen's controls. The constructor makes the parts with the title hidden; InitForm lets
 * PrepareForm adjust the form, then shows and colours the title if titleBar_ is set. A title
 * button or a double click toggles between the work area's size and the saved bounds, and the time
 * of that toggle holds back a drag that would start right after it.
 */
#include "Screens/uFormContainerBase.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Module/uShare.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/ExtCtrls.h"

#include <QApplication>
#include <QIcon>
#include <QWindow>

#include <chrono>

using namespace vcl;
using n7::TN7BitBtn;
using n7::TN7Container;
using n7::TN7Panel;

std::uint32_t TickCount() {
    using namespace std::chrono;
    // The count wraps after about 49.7 days, but the unsigned difference of two readings stays
    // right across the wrap: 0x10 - 0xFFFFFFF0 gives 0x20, 32 ms.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TfrmContainerBase::TfrmContainerBase(TComponent* owner, bool dialog) : TfrmBase(owner, dialog) {
    // biMaximize is left out, so InitForm hides the maximise buttons and bt_MaxClick does nothing
    // unless a derived form adds it.
    SetBorderIcons(biSystemMenu | biMinimize);
    SetBounds(0, 0, 640, 480);

    pnlDummyTitle = Create<TN7Panel>(this);
    pnlDummyTitle->SetName("pnlDummyTitle");
    pnlDummyTitle->SetParent(this);
    pnlDummyTitle->SetAlign(alTop);
    pnlDummyTitle->SetHeight(22);
    pnlDummyTitle->SetVisualStyle(n7::vsGradient);
    pnlDummyTitle->SetBevelOuter(bvNone);
    pnlDummyTitle->SetAlignment(taLeftJustify);
    pnlDummyTitle->Font().SetStyle(fsBold);
    pnlDummyTitle->SetVisible(false);
    pnlDummyTitle->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x,
                                        int y) { pnlDummyTitleMouseDown(s, b, sh, x, y); };
    pnlDummyTitle->OnDblClick = [this](TComponent* s) { pnlDummyTitleDblClick(s); };

    img_AppIcon = Create<TImage>(this);
    img_AppIcon->SetName("img_AppIcon");
    img_AppIcon->SetParent(pnlDummyTitle);
    img_AppIcon->SetBounds(4, 3, 16, 16);

    auto titleButton = [this](std::string_view name, int right) {
        auto* b = Create<TN7BitBtn>(this);
        b->SetName(name);
        b->SetParent(pnlDummyTitle);
        b->SetCaption("");
        b->SetTabStop(false);
        // right runs from the panel's right edge to the button's left one: 20 leaves a gap of 2
        // beside the 18 wide button, and 40 puts the next button 2 to its left. The anchors keep
        // these distances when the form widens.
        b->SetBounds(pnlDummyTitle->Width() - right, TitleButtonTop, TitleButtonSize,
                     TitleButtonSize);
        b->SetAnchors(akTop | akRight);
        b->SetTransparent(true); // the title shows at the rounded corners
        return b;
    };
    bt_Close = titleButton("bt_Close", 20);
    bt_Close->SetCaption("×");
    bt_Max = titleButton("bt_Max", 40);
    bt_Max->SetCaption("□");
    bt_Max2 = titleButton("bt_Max2", 40);
    bt_Max2->SetCaption("▭");
    bt_Max2->SetVisible(false);
    bt_Close->OnClick = [this](TComponent* s) { bt_CloseClick(s); };
    bt_Max->OnClick = [this](TComponent* s) { bt_MaxClick(s); };
    bt_Max2->OnClick = [this](TComponent* s) { bt_MaxClick(s); };

    pl_Container = Create<TN7Panel>(this);
    pl_Container->SetName("pl_Container");
    pl_Container->SetParent(this);
    pl_Container->SetAlign(alClient);
    pl_Container->SetFlated(true);
    pl_Container->SetBorderColor(clWhite);
    pl_Container->SetShowCaption(false);

    N7Container = Create<TN7Container>(this);
    N7Container->SetName("N7Container");
    N7Container->SetParent(pl_Container);
    N7Container->SetAlign(alClient);
    N7Container->SetFrameWidth(5);
}

void TfrmContainerBase::Loaded() {
    TfrmBase::Loaded();
    // A value set before this point is lost; PrepareForm, which InitForm calls just before it
    // tests the flag, can set it.
    titleBar_ = false;
}

void TfrmContainerBase::InitForm() {
    TfrmBase::InitForm();
    PrepareForm();
    if (!titleBar_)
        return;
    SetBorderStyle(bsNone);
    pnlDummyTitle->SetVisible(true);
    ApplySkin();
    SetBorderWidth(1);
    maximized_ = false;
    savedWidth_ = Width();
    savedHeight_ = Height();
    const TRect area = ScreenWorkArea();
    // A 640 by 480 form in a 1920 by 1040 work area gets left 640 and top 280, its centred place.
    savedLeft_ = (area.Width() - Width()) / 2;
    savedTop_ = (area.Height() - Height()) / 2;
    const bool canMaximize = BorderIcons() & biMaximize;
    bt_Max2->SetVisible(canMaximize);
    bt_Max->SetVisible(canMaximize);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        img_AppIcon->Picture().Assign(icon.pixmap(16, 16).toImage());
    const TLoginRecord* login = ModuleHost ? ModuleHost->GetLoginRecord() : nullptr;
    const bool showIcon = login && login->TitleBarFlag() != 0;
    img_AppIcon->SetVisible(showIcon);
    // The four spaces make room for the icon, which covers 4 to 20 in the same panel.
    pnlDummyTitle->SetCaption((showIcon ? "    " : " ") +
                              text::Trim(ReplaceWords(pnlDummyTitle->Caption())));
}

void TfrmContainerBase::FirstShow() {
    TfrmBase::FirstShow();
    // The translation makes every bitmap button at least 24 high; the title's stay inside it.
    for (TN7BitBtn* b : {bt_Close, bt_Max, bt_Max2})
        b->SetHeight(TitleButtonSize);
    if (titleBar_)
        SetHeight(Height() - pnlDummyTitle->Height());
    else
        pl_Container->SetBevelOuter(bvNone);
}

void TfrmContainerBase::ApplySkin() {
    // Without a host or a skin service the design colours stay.
    if (!ModuleHost)
        return;
    com::ComPtr<ISkinService> skin;
    ModuleHost->GetSkinService(skin);
    if (!skin)
        return;
    // This tag on the title also shields its three buttons, whose loop lies inside the block; a
    // tag on one button shields just that one.
    if (pnlDummyTitle->Tag() != KeepColorsTag) {
        const int direction = skin->GetInteger("form.title.gradientdirection", 0);
        if (direction >= 0 && direction <= 9)
            pnlDummyTitle->SetGradientDirection(static_cast<n7::TGradientDirection>(direction));
        pnlDummyTitle->Font().SetColor(skin->GetColor("form.title.text", clNone));
        // The present colour goes in as the fallback, so a skin that lacks the entry changes
        // nothing.
        pnlDummyTitle->SetGradientColorStart(
            skin->GetColor("form.title.panel.start", pnlDummyTitle->GradientColorStart()));
        pnlDummyTitle->SetGradientColorStop(
            skin->GetColor("form.title.panel.stop", pnlDummyTitle->GradientColorStop()));
        // The title's buttons wear the title's colours, so that their glyphs in the title's
        // text colour show; the frame lights up in the text colour under the mouse.
        for (TN7BitBtn* b : {bt_Close, bt_Max, bt_Max2}) {
            if (b->Tag() == KeepColorsTag)
                continue;
            // These read the colours just given to the title, so the title has to be coloured
            // first.
            b->SetColor(pnlDummyTitle->GradientColorStart());
            b->SetFlatButtonColor(pnlDummyTitle->GradientColorStop());
            b->SetFrameColor(pnlDummyTitle->GradientColorStop());
            b->SetFrameHotColor(pnlDummyTitle->Font().Color());
            b->SetFrameHotTrack(true);
        }
    }
    if (N7Container->Tag() != KeepColorsTag)
        N7Container->SetColor(skin->GetColor("form.window.frame", N7Container->Color()));
    if (pl_Container->Tag() != KeepColorsTag) {
        pl_Container->SetBorderColor(skin->GetColor("form.bk.frame", pl_Container->BorderColor()));
        pl_Container->SetColor(skin->GetColor("form.bk.panel", pl_Container->Color()));
    }
}

void TfrmContainerBase::bt_CloseClick(TComponent*) {
    Close();
}

void TfrmContainerBase::bt_MaxClick(TComponent*) {
    // A double click on the title arrives here even when the buttons are hidden, hence the test.
    if (!(BorderIcons() & biMaximize))
        return;
    // Painting is held back until the bounds and the buttons are both set, so no half-done state
    // shows.
    setUpdatesEnabled(false);
    maximized_ = !maximized_;
    if (!maximized_) {
        bt_Max->SetVisible(false);
        SetBounds(savedLeft_, savedTop_, savedWidth_, savedHeight_);
    } else {
        bt_Max->SetVisible(true);
        // The bounds must be read before SetBounds below replaces them, since the way back uses
        // them.
        savedLeft_ = Left();
        savedTop_ = Top();
        savedWidth_ = Width();
        savedHeight_ = Height();
        const TRect area = ScreenWorkArea();
        SetBounds(0, 0, area.Width(), area.Height());
    }
    bt_Max2->SetVisible(!bt_Max->Visible());
    setUpdatesEnabled(true);
    lastToggleTick_ = TickCount();
}

void TfrmContainerBase::pnlDummyTitleDblClick(TComponent* sender) {
    bt_MaxClick(sender);
}

void TfrmContainerBase::pnlDummyTitleMouseDown(TComponent*, TMouseButton, TShiftState, int, int) {
    dragStarted_ = false;
    // A toggle at 5000 blocks a press at 5150 (150 < 200) but not one at 5200. A maximised form is
    // not dragged at all.
    if (TickCount() - lastToggleTick_ < DragPauseMs || maximized_)
        return;
    // The system's move command with the caption hit code: the window system drags the form.
    dragStarted_ = true;
    // windowHandle is null while the form has no native window of its own.
    if (QWindow* w = windowHandle())
        w->startSystemMove();
}
