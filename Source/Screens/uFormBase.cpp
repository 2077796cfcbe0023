/*
 * Routes the events of a form to virtual handlers, which derived forms can override. DoCreate
 * translates the form before the creation event leads through FormCreate to InitForm, and the
 * first FormShow leads to FirstShow, which replaces words in the captions. SetEmbedded must come
 * before Loaded, the one place that moves the form into the host panel.
 */
#include "Screens/uFormBase.h"

#include "Module/uCommonFuncs.h"
#include "Module/uEmptyProcedure.h"
#include "Module/uParamsBase.h"
#include "Module/uPathsClass.h"
#include "Module/uWordReplace.h"
#include "Platform/Vcl/LangManager.h"
#include "Platform/Win/Messages.h"

#include <QFocusEvent>

using namespace vcl;

TfrmBase::TfrmBase(TComponent* owner, bool dialog) : TForm(owner) {
    if (dialog)
        SetBorderStyle(bsDialog);
    SetCaption("Base-Form");
    Font().SetName("宋体");
    Font().SetHeight(-12);
    Font().SetCharset(GB2312_CHARSET);
    SetKeyPreview(true);
    SetPosition(poDefault);
    // The handlers are called through this at event time, so an override in a derived form is
    // reached although the base constructor does the wiring.
    OnCreate = [this](TComponent* sender) { FormCreate(sender); };
    OnShow = [this](TComponent* sender) { FormShow(sender); };
    OnActivate = [this](TComponent* sender) { FormActivate(sender); };
    OnKeyDown = [this](TComponent* sender, std::uint16_t& key, TShiftState shift) {
        FormKeyDown(sender, key, shift);
    };
    OnClose = [this](TComponent* sender, TCloseAction& action) { FormClose(sender, action); };
    OnDestroy = [this](TComponent* sender) { FormDestroy(sender); };
}

void TfrmBase::Loaded() {
    TForm::Loaded();
    if (!embedded_)
        return;
    SetAlign(alClient);
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    SetParent(hostPanel_);
    SetPosition(poScreenCenter);
    SetWindowState(wsMaximized);
}

void TfrmBase::DoCreate() {
    // The languages lie in "Lang/" under the host program's folder.
    const std::string appPath = GetParams().GetAppPath();
    // With a blank host path or no current language the form keeps its texts as designed.
    if (!text::TrimView(appPath).empty()) {
        const TLanguageStorage storage(IncludeTrailingSlash(appPath) + "Lang/");
        if (const TLanguage* language = storage.FindCurrentLanguage()) {
            storage.Translate(*language, *this);
            EmptyProcedure();
        }
    }
    TForm::DoCreate();
}

void TfrmBase::InitForm() {
    SetDoubleBuffered(true);
}

void TfrmBase::FirstShow() {
    TranslateControls();
    SetCaption(ReplaceWords(Caption()));
}

void TfrmBase::TranslateControls() {
    TranslateCaptions([](std::string_view t) { return ReplaceWords(t); }, this);
}

TParams& TfrmBase::GetParams() const {
    return Params();
}

std::string TfrmBase::ReplaceWords(std::string_view text) {
    return WordReplace().Replace(text);
}

void TfrmBase::FormCreate(TComponent*) {
    InitForm();
}

void TfrmBase::FormShow(TComponent*) {
    if (firstShown_)
        return;
    // Set before the call, so a show event raised inside FirstShow does not run it again.
    firstShown_ = true;
    FirstShow();
}

void TfrmBase::FormActivate(TComponent*) {
    DoActivate();
}

void TfrmBase::FormKeyDown(TComponent*, std::uint16_t& key, TShiftState shift) {
    if (BorderStyle() == bsDialog) {
        if (key == VK_ESCAPE)
            Close();
    } else if (key == VK_F4 && (shift & ssAlt)) {
        // Zeroing the key marks it as handled, so Alt+F4 goes no further.
        key = 0;
    }
}

void TfrmBase::focusInEvent(QFocusEvent* event) {
    TForm::focusInEvent(event);
    // DoActivate also runs from FormActivate, so an override has to bear repeated calls.
    DoActivate();
    constexpr win::UINT WM_NEXTDLGCTL = 40;
    // With both parameters 0 the message moves the focus to the next control, so the form itself
    // does not keep it.
    win::SendMessage(Handle(), WM_NEXTDLGCTL, 0, 0);
}

void ReportFormFailure(std::string_view reason) {
    ShowErrorText(reason.empty() ? std::string("窗体创建失败")
                                 : "窗体创建失败,原因:" + std::string(reason));
}
