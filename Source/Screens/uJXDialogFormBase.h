#pragma once
// The trading mode's dialogs: the skinned title bar and the host's skin on everything inside.

#include "Screens/uFormDialogBase.h"

#include <string_view>
#include <vector>

class TSelfParams;
namespace n7 {
class TN7LabelGrid;
class TN7HTMLLabel;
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

private:
    std::vector<n7::TN7HTMLLabel*> rowNotes_;
};
