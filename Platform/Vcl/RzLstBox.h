#pragma once
// The Raize check list: a list of items, each with a check box, over Qt's list widget. An item
// whose text begins with "//" is a group heading: it shows its text without the two slashes, in
// bold, with no box, and the user cannot change it. A disabled item shows greyed and keeps its
// state. The user changes an item by a click on its box or Space; OnChange follows. The program's
// changes raise no event.

#include "Platform/Vcl/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QListWidget;

namespace vcl {

using TCheckListChangeEvent = std::function<void(TComponent* sender, int index, bool checked)>;

class TRzCheckList : public TEditorHost {
    VCL_CLASS(TRzCheckList, TEditorHost)
public:
    static constexpr std::string_view GroupPrefix = "//";

    explicit TRzCheckList(TComponent* owner);
    ~TRzCheckList() override;

    int Count() const { return static_cast<int>(items_.size()); }
    // Answers the new item's index.
    int Add(std::string_view text);
    void Clear();
    // The text as added; index errors raise text::EStringListError.
    const std::string& Item(int index) const;
    bool ItemIsGroup(int index) const;
    bool ItemChecked(int index) const;
    void SetItemChecked(int index, bool value);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool value);
    // The current item; -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);

    TCheckListChangeEvent OnChange;

protected:
    void DefaultMouseWheel(TShiftState shift, int notches) override;

private:
    struct TItem {
        std::string Text;
        bool Checked = false;
        bool Enabled = true;
    };
    const TItem& At(int index) const;
    void ShowItem(int index);
    void ListItemChanged(int index);

    std::unique_ptr<QListWidget> list_;
    std::vector<TItem> items_;
    bool syncing_ = false;
};

} // namespace vcl
