/*
 * Runs the life of a frame. The constructor sets a fixed font, Construct attaches the frame to its
 * parent and id, and InitOnce aligns it, runs the virtual InitFrame and only then makes it
 * visible. The flag initialized_ stops a second start, and BeforeDestruction gives DoneFrame its
 * turn. Dialog keys go to the frame, then to its child frames, and move the focus if none of them
 * takes the key.
 */
#include "Screens/uFrameBase.h"

#include "Module/uCommonFuncs.h"
#include "Module/uMessageUnit.h"
#include "Module/uParamsBase.h"
#include "Module/uWordReplace.h"

using namespace vcl;

TFrameBase::TFrameBase(TComponent* owner) : TFrame(owner) {
    SetParentFont(false);
    Font().SetName("宋体");
    Font().SetHeight(-12);
    Font().SetCharset(GB2312_CHARSET);
}

void TFrameBase::Construct(TComponent* owner, std::int32_t frameID) {
    if (auto* parent = dynamic_cast<TWinControl*>(owner))
        SetParent(parent);
    shown_ = false;
    frameID_ = frameID;
    InitOnce();
    // Covers a descendant whose InitFrame does not call the inherited one, which also sets this
    // flag.
    initialized_ = true;
}

void TFrameBase::BeforeDestruction() {
    // DoneFrame is virtual and has to run before the destructors, while the descendant's part of
    // the object still exists.
    if (!Destroying())
        DoneFrame();
    TFrame::BeforeDestruction();
}

void TFrameBase::InitFrame() {
    windowHandle_ = Handle();
    initialized_ = true;
    TranslateControls();
}

void TFrameBase::TranslateControls() {
    TranslateCaptions([](std::string_view t) { return ReplaceWords(t); }, this);
}

void TFrameBase::InitOnce() {
    if (initialized_)
        return;
    if (Align() != alClient)
        SetAlign(alClient);
    try {
        InitFrame();
    } catch (...) {
        SetVisible(true);
        shown_ = true;
        throw;
    }
    SetVisible(true);
    shown_ = true;
}

void TFrameBase::ActivateFrame(std::int32_t id) {
    if (id != 0)
        frameID_ = id;
    RefreshFrame();
}

void TFrameBase::AlignFrame() {
    SetAlign(alClient);
    if (Parent())
        Parent()->Realign();
}

void TFrameBase::HandleDialogKey(TCustomForm* form, std::uint16_t& key, TShiftState shift) {
    if (!form)
        return;
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_LEFT:
    case VK_RIGHT:
        break;
    default:
        return;
    }
    bool taken = HandleFormKeyDown(this, key, shift, form);
    for (TComponent* c : ComponentList()) {
        if (taken)
            break;
        if (c->InheritsFrom("TCustomFrame"))
            taken = HandleFormKeyDown(c, key, shift, form);
    }
    if (taken)
        return;
    TWinControl* active = form->ActiveControl();
    // Escape and Space pass the filter above for the handlers' sake, but move no focus when nobody
    // takes them.
    if (key == VK_TAB || key == VK_RETURN || key == VK_RIGHT)
        form->SelectNext(active, true, true);
    else if (key == VK_LEFT)
        form->SelectNext(active, false, true);
}

TParams& TFrameBase::GetParams() const {
    return Params();
}

std::string TFrameBase::ReplaceWords(std::string_view text) {
    return WordReplace().Replace(text);
}

void TFrameBase::SendHint(const std::string& text, std::int64_t lParam) {
    TProcMessage().SendText(Handle(), text, pcTextLine, lParam, pmSend);
}
