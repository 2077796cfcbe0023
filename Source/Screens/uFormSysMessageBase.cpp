/*
 * Shows message files as coloured list rows. A derived form fills the category tree; a click on
 * the tree, the refresh button or the first showing leads to RefreshMessages, which builds a file
 * name from the selected node's record and the current trader, keeps it within the host's folder
 * and hands the path to LoadMessages. That reads the whole file, splits it into lines and parts
 * and adds the rows between BeginList and EndList. FileName_ carries the path to the status line
 * that EndList writes, so it is set before the list is filled.
 */
#include "Screens/uFormSysMessageBase.h"

#include "Controls/HvListView.h"
#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Module/uCommonFuncs.h"
#include "Module/uParamsBase.h"
#include "Module/uPathsClass.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/RzEdit.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/TreeView.h"
#include "Screens/uInitTreeView.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

using namespace vcl;

namespace {

// Takes the category's text, the number of rows and the file name, in the order EndList passes
// them.
constexpr std::string_view HintText = " 消息分类:【%s】 共消息 %d 条  %s";

// Binary mode hands DecodeFileText the bytes exactly as stored. A file that cannot be opened gives
// an empty string, not an exception, and so an empty list.
std::string ReadBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The parts of a message line split at byte 1, as a list of lines would hold them: a separator
// at the very end starts no part of its own.
std::vector<std::string_view> PartsOf(std::string_view line) {
    // With | standing for byte 1, "a||b" gives "a", "" and "b", while "a|b|" gives only "a" and
    // "b"; an empty line gives no parts. The parts are views into the caller's text and must not
    // outlive it.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = line.find('\x01', start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// Case and surrounding blanks do not matter, so " lgError " gives 3. Any other level gives -1,
// which is no position in the form's list of font colours.
int StateIndexOf(std::string_view level) {
    const std::string upper = text::UpperCase(text::TrimView(level));
    if (upper == "LGERROR")
        return TfrmSysMessageBase::ErrorStateIndex;
    if (upper == "LGDEBUG")
        return TfrmSysMessageBase::DebugStateIndex;
    return -1;
}

TRzPanel* TitlePanel(TComponent* owner, TWinControl* parent, std::string_view name,
                     std::string_view caption) {
    auto* panel = Create<TRzPanel>(owner);
    panel->SetName(name);
    panel->SetParent(parent);
    panel->SetAlign(alTop);
    panel->SetHeight(28);
    panel->SetBorderOuter(fsFlat);
    panel->SetAlignment(taLeftJustify);
    panel->SetCaption(caption);
    return panel;
}

} // namespace

TfrmSysMessageBase::TfrmSysMessageBase(TComponent* owner, bool dialog)
    : TfrmContainerBase(owner, dialog) {
    SetCaption("系统消息");
    SetBounds(0, 0, 940, 560);

    pnlCategory = Create<TRzPanel>(this);
    pnlCategory->SetName("pnlCategory");
    pnlCategory->SetParent(N7Container);
    pnlCategory->SetAlign(alLeft);
    pnlCategory->SetWidth(200);
    pnlCategory->SetBorderOuter(fsNone);
    pnlCategoryTitle = TitlePanel(this, pnlCategory, "pnlCategoryTitle", " 消息分类");
    TreeView = Create<TRzTreeView>(this);
    TreeView->SetName("TreeView");
    TreeView->SetParent(pnlCategory);
    TreeView->SetAlign(alClient);
    TreeView->SetReadOnly(true);
    TreeView->SetHideSelection(false);
    TreeView->SetRowSelect(true);
    // The tree and the refresh button share one handler, so choosing a category reads its file
    // anew, just as a refresh does.
    TreeView->OnClick = [this](TComponent* sender) { btnUpdateClick(sender); };

    pnlMessages = Create<TRzPanel>(this);
    pnlMessages->SetName("pnlMessages");
    pnlMessages->SetParent(N7Container);
    pnlMessages->SetAlign(alClient);
    pnlMessages->SetBorderOuter(fsNone);
    pnlMessagesTitle = TitlePanel(this, pnlMessages, "pnlMessagesTitle", " 消息内容");
    lblDate = Create<TLabel>(this);
    lblDate->SetName("lblDate");
    lblDate->SetParent(pnlMessagesTitle);
    lblDate->SetCaption("日期");
    lblDate->SetBounds(120, 7, 30, 14);
    edtDate = Create<TRzDateTimeEdit>(this);
    edtDate->SetName("edtDate");
    edtDate->SetParent(pnlMessagesTitle);
    edtDate->SetBounds(152, 3, 110, 22);
    btnUpdate = Create<n7::TN7BitBtn>(this);
    btnUpdate->SetName("btnUpdate");
    btnUpdate->SetParent(pnlMessagesTitle);
    btnUpdate->SetCaption("刷 新");
    btnUpdate->SetBounds(270, 2, 64, 24);
    btnUpdate->OnClick = [this](TComponent* sender) { btnUpdateClick(sender); };

    pnlHint = Create<TRzPanel>(this);
    pnlHint->SetName("pnlHint");
    pnlHint->SetParent(pnlMessages);
    pnlHint->SetAlign(alBottom);
    pnlHint->SetHeight(22);
    pnlHint->SetBorderOuter(fsStatus);
    pnlHint->SetAlignment(taLeftJustify);
    pnlHint->SetCaption("  消息分类：  共有消息 0  条");
    Memo = Create<TRzMemo>(this);
    Memo->SetName("Memo");
    Memo->SetParent(pnlMessages);
    Memo->SetAlign(alBottom);
    Memo->SetHeight(64);
    Memo->SetReadOnly(true);
    ListView = Create<THvListView>(this);
    ListView->SetName("ListView");
    ListView->SetParent(pnlMessages);
    ListView->SetAlign(alClient);
    ListView->SetViewStyle(vsReport);
    ListView->Columns().Add()->SetWidth(700);
    ListView->SetShowColumnHeaders(false);
    ListView->SetRowSelect(true);
    ListView->SetReadOnly(true);
    // Colour numbers are in the order blue, green, red: 0xF0FBFD is red FD, green FB, blue F0.
    ListView->SetColor1(0xF0FBFD);
    ListView->SetColor2(0xFFE6E7);
    ListView->SetColorRowCount(5);
    ListView->SetDrawBackColor(true);
    text::TStringList colors;
    // The position in this list is the state index given by StateIndexOf: 1 is blue for debug
    // lines and 3 is red for errors. Reordering the names means changing the constants in the
    // class as well.
    for (const char* color :
         {"clBlack", "clBlue", "clGreen", "clRed", "clMaroon", "clMaroon", "clBlack", "clPurple"})
        colors.Add(color);
    ListView->SetFontColors(colors);
    ListView->SetDrawFontColor(true);
    ListView->OnClick = [this](TComponent* sender) { ListViewClick(sender); };
}

void TfrmSysMessageBase::InitForm() {
    TfrmContainerBase::InitForm();
    // Called here and not in the constructor, because it is pure virtual and the derived part of
    // the form does not exist while the base is being constructed.
    LoadCategories();
    if (TreeView->Items().Count() > 0)
        RefreshMessages();
}

void TfrmSysMessageBase::FirstShow() {
    TfrmContainerBase::FirstShow();
    RefreshMessages();
}

void TfrmSysMessageBase::btnUpdateClick(TComponent*) {
    RefreshMessages();
}

void TfrmSysMessageBase::ListViewClick(TComponent*) {
    if (const TListItem* item = ListView->Selected())
        Memo->SetText(item->Caption());
}

void TfrmSysMessageBase::RefreshMessages() {
    const TTreeNode* node = TreeView->Selected();
    // With no node selected, or a node that has no record, the method returns and leaves the list
    // and the memo as they are.
    const TNodeDate* record = node ? NodeDateOf(node) : nullptr;
    if (!record)
        return;
    // The record's target is a format that may take the trader's ID: with the ID 1001, "Msg%s.log"
    // becomes "Msg1001.log". The confinement check comes afterwards, so that it judges the
    // finished name with the ID in it.
    const std::string name =
        text::FormatText(text::Trim(record->Target), {text::Trim(GetParams().User().TraderID)});
    // The categories name files inside the host program's folder only.
    if (!IsConfinedName(name)) {
        ShowStatusText(text::FormatText("消息文件[%s]不在程序目录中,不能显示!", {name}), 1);
        return;
    }
    const std::string folder = IncludeTrailingSlash(GetParams().GetAppPath());
    const std::string found = FindFileInFolder(folder, name);
    // A file located by FindFileInFolder is preferred. Otherwise the plain joined path goes on,
    // and LoadMessages empties the list if there is no such file.
    LoadMessages(found.empty() ? folder + name : found);
}

// Holds back repainting while rows are added, so each call must be matched by EndList.
void TfrmSysMessageBase::BeginList() {
    ListView->Items().BeginUpdate();
    ListView->Items().Clear();
    Memo->SetText("");
}

void TfrmSysMessageBase::EndList() {
    ListView->Items().EndUpdate();
    if (const TTreeNode* node = TreeView->Selected())
        pnlHint->SetCaption(
            text::FormatText(HintText, {node->Text(), ListView->Items().Count(), FileName_}));
}

void TfrmSysMessageBase::LoadMessages(const std::string& fileName) {
    // The overload with an error code answers false instead of throwing, so an unreadable path is
    // handled like a missing file. FileName_ then keeps the file shown before.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        ListView->Items().Clear();
        Memo->SetText("");
        return;
    }
    FileName_ = fileName;
    // An empty date edit gives an empty day, which switches the filter off; otherwise a line is
    // kept only if its time part begins with the day in this form.
    const std::string day = text::Trim(edtDate->Text()).empty()
                                ? std::string()
                                : text::FormatDateTime("yyyy-mm-dd", edtDate->Date());
    // Owns the decoded text that the views in the loop point into, so it must stay alive and
    // unchanged until the rows are built. Decoding comes before BeginList, so an error here leaves
    // the old rows in place.
    const std::string content = text::DecodeFileText(ReadBytes(fileName)).Text;
    BeginList();
    try {
        TListItems& items = ListView->Items();
        const std::string_view all = content;
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find_first_of("\r\n", start);
            if (end == std::string_view::npos)
                end = all.size();
            const std::vector<std::string_view> parts = PartsOf(all.substr(start, end - start));
            // Steps over two characters for CR LF and one for a lone CR or LF. In "ab\r\ncd" the
            // first end is 2 and the next start 4; the last line ends at 6, start becomes 7 and
            // the loop stops.
            start = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
            // Blank lines and lines without a time part are skipped. A line with a level and a
            // time but no text still gets a row.
            if (parts.size() < 2)
                continue;
            const std::string_view time = parts[1];
            if (!day.empty() && !text::StartsText(day, text::TrimView(time)))
                continue;
            TListItem* item = items.Add();
            std::string caption(time);
            caption += ' ';
            if (parts.size() > 2)
                caption += parts[2];
            item->SetCaption(caption);
            item->SetStateIndex(StateIndexOf(parts[0]));
        }
    } catch (...) {
        // Ends the update begun by BeginList before passing the error on, since the list would
        // otherwise stay frozen. Rows added so far remain.
        EndList();
        throw;
    }
    EndList();
    if (ListView->Items().Count() > 0) {
        ListView->SetItemIndex(0);
        // Filled by hand, because the memo otherwise changes only on a click in the list.
        Memo->SetText(ListView->Items()[0]->Caption());
    }
}
