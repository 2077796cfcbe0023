/*
 * Gives the trading dialogs a common look and the parts their rows are built from. The title bar
 * goes on at load, the skin at form initialisation, and row notes find their place at the first
 * show. Derived constructors call AddLabelGrid first, because the other helpers take a row as
 * parent and read its measurements. Controls are created with the form as owner, so callers keep
 * plain pointers. rowNotes_ is the link between AddRowNote, which fills it, and FirstShow, which
 * walks it.
 */
#include "Screens/uJXDialogFormBase.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Control.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Controls/uSkinHandler.h"
#include "Module/uSelfParams.h"

void TfrmJXDialogFormBase::Loaded() {
    TfrmDialogFormBase::Loaded();
    SetTitleBar(true);
}

void TfrmJXDialogFormBase::InitForm() {
    TfrmDialogFormBase::InitForm();
    SkinControls(N7Container);
}

void TfrmJXDialogFormBase::FirstShow() {
    TfrmDialogFormBase::FirstShow();
    // A note's width follows its text, so its left edge is worked out here and not when it is
    // made. In a row of 416 a note 150 wide goes to 416 - 150 - 6 = 260.
    for (n7::TN7HTMLLabel* note : rowNotes_)
        if (auto* row = note->Parent())
            note->SetLeft(row->Width() - note->Width() - 6);
}

TSelfParams& TfrmJXDialogFormBase::GetSelfParams() const {
    return SelfParams();
}

n7::TN7LabelGrid* TfrmJXDialogFormBase::AddLabelGrid(std::string_view name,
                                                     std::string_view caption, int top) {
    auto* grid = vcl::Create<n7::TN7LabelGrid>(this);
    grid->SetName(name);
    grid->SetParent(N7Container1);
    // The dialogs step top by 24 while a row is 25 high, so neighbouring rows overlap by one pixel
    // and their frame lines fall together.
    grid->SetBounds(8, top, 416, 25);
    grid->SetCaption(caption);
    grid->SetCaptionWidth(130);
    grid->SetCaptionAlignMent(vcl::taLeftJustify);
    grid->SetParentColor(true);
    grid->SetFocusColor(0xBFBFBF);
    grid->SetFrameColor(0xBFBFBF);
    return grid;
}

n7::TN7HTMLLabel* TfrmJXDialogFormBase::AddTagLabel(vcl::TWinControl* parent, std::string_view name,
                                                    std::string_view caption, int left, int top) {
    auto* label = vcl::Create<n7::TN7HTMLLabel>(this);
    label->SetName(name);
    label->SetParent(parent);
    label->Font().SetName("微软雅黑");
    label->Font().SetHeight(-14);
    label->SetLayout(vcl::tlCenter);
    label->SetTransparent(true);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
}

n7::TN7HTMLLabel* TfrmJXDialogFormBase::AddRowNote(n7::TN7LabelGrid* row, std::string_view name,
                                                   std::string_view caption) {
    // Left 0 is only a placeholder until FirstShow moves the note, so notes have to be added
    // before the dialog first shows.
    n7::TN7HTMLLabel* note = AddTagLabel(row, name, caption, 0, 4);
    note->SetAnchors(vcl::akTop | vcl::akRight);
    rowNotes_.push_back(note);
    return note;
}

n7::TN7NumericEdit* TfrmJXDialogFormBase::AddAmountEdit(n7::TN7LabelGrid* row,
                                                        std::string_view name, int width) {
    auto* edit = vcl::Create<n7::TN7NumericEdit>(this);
    edit->SetName(name);
    edit->SetParent(row);
    // The edit starts 4 pixels right of the caption cell, at 134 for the usual width of 130. The
    // width is read once, so changing it later does not move the edit.
    edit->SetBounds(row->CaptionWidth() + 4, 2, width, 21);
    edit->SetIntegersOnly(false);
    edit->SetDisplayFormat("0.####;-0.####");
    edit->Font().SetColor(vcl::clWindowText);
    return edit;
}

n7::TN7BitBtn* TfrmJXDialogFormBase::AddDetailButton(n7::TN7LabelGrid* row, std::string_view name) {
    auto* button = vcl::Create<n7::TN7BitBtn>(this);
    button->SetName(name);
    button->SetParent(row);
    button->SetCaption("详细");
    // 52 is the button's 48 plus a margin of 4: in a row of 416 it runs from 364 to 412.
    button->SetBounds(row->Width() - 52, 2, 48, 21);
    return button;
}
