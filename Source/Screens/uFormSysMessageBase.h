#pragma once
// The system message form: a tree of message categories on the left and, for the chosen
// category, the lines of its message file on the right, one a row, filtered by the day in the
// date edit, with the chosen line in full below them.

#include "Screens/uFormContainerBase.h"

#include <string>

class THvListView;
namespace vcl {
class TLabel;
class TRzDateTimeEdit;
class TRzMemo;
class TRzPanel;
class TRzTreeView;
} // namespace vcl
namespace n7 {
class TN7BitBtn;
}

class TfrmSysMessageBase : public TfrmContainerBase {
    VCL_CLASS(TfrmSysMessageBase, TfrmContainerBase)
public:
    // The item colours by state index: lgDebug lines take 1, lgError lines 3.
    static constexpr int DebugStateIndex = 1;
    static constexpr int ErrorStateIndex = 3;

    explicit TfrmSysMessageBase(vcl::TComponent* owner, bool dialog = false);

    void InitForm() override;
    void FirstShow() override;

    // Fills the category tree.
    virtual void LoadCategories() = 0;
    // Shows the message file of the selected category.
    virtual void RefreshMessages();
    virtual void BeginList();
    virtual void EndList();

    // Shows a message file: each line "level", byte 1, "time", byte 1, "text", the lines of the
    // day in the date edit only when it holds one. A missing file empties the list and the memo.
    void LoadMessages(const std::string& fileName);
    // The file last shown.
    const std::string& FileName() const { return FileName_; }

    void btnUpdateClick(vcl::TComponent* sender);
    void ListViewClick(vcl::TComponent* sender);

    vcl::TRzPanel* pnlCategory = nullptr;
    vcl::TRzPanel* pnlCategoryTitle = nullptr;
    vcl::TRzTreeView* TreeView = nullptr;
    vcl::TRzPanel* pnlMessages = nullptr;
    vcl::TRzPanel* pnlMessagesTitle = nullptr;
    vcl::TLabel* lblDate = nullptr;
    vcl::TRzDateTimeEdit* edtDate = nullptr;
    n7::TN7BitBtn* btnUpdate = nullptr;
    THvListView* ListView = nullptr;
    vcl::TRzMemo* Memo = nullptr;
    vcl::TRzPanel* pnlHint = nullptr;

protected:
    std::string FileName_;
};
