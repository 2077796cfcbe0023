#pragma once
// The trading mode's dialogs: the skinned title bar and the host's skin on everything inside.

#include "Screens/uFormDialogBase.h"

#include <string_view>
#include <vector>

class TSelfParams;
namespace n7 {
class TN7BitBtn;
class TN7LabelGrid;
class TN7HTMLLabel;
class TN7NumericEdit;
} // namespace n7

class TfrmJXDialogFormBase : public TfrmDialogFormBase {
    VCL_CLASS(TfrmJXDialogFormBase, TfrmDialogFormBase)
public:
    explicit TfrmJXDialogFormBase(vcl::TComponent* owner, bool dialog = true)
        : TfrmDialogFormBase(owner, dialog) {}

    void Loaded() override;
    void InitForm() override;
    void FirstShow() override;
    TSelfParams& GetSelfParams() const;

protected:
    // The rows the order dialogs show an item in: a label grid in the work area, 416 wide and 25
    // high, its caption cell 130 wide with the caption on the left, in the dialog's colour with
    // $BFBFBF lines.
    n7::TN7LabelGrid* AddLabelGrid(std::string_view name, std::string_view caption, int top);
    // A tag-text label in "微软雅黑" of 14 pixels, sized to its caption.
    n7::TN7HTMLLabel* AddTagLabel(vcl::TWinControl* parent, std::string_view name,
                                  std::string_view caption, int left, int top);
    // A note at the right end of a row (placed when the dialog first shows, sized to its text).
    n7::TN7HTMLLabel* AddRowNote(n7::TN7LabelGrid* row, std::string_view name,
                                 std::string_view caption);
    // An amount typed into a row's value cell: decimals, in the window's colours whatever the
    // row shows.
    n7::TN7NumericEdit* AddAmountEdit(n7::TN7LabelGrid* row, std::string_view name, int width);
    // The "详细" button at the right end of a row.
    n7::TN7BitBtn* AddDetailButton(n7::TN7LabelGrid* row, std::string_view name);

private:
    std::vector<n7::TN7HTMLLabel*> rowNotes_;
};
