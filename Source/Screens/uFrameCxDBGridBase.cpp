/*
 * Joins a grid, its table view and an optional formatter in one frame. CreateFormatter has to come
 * before SetGridName for the grid to be formatted, as SetGridName otherwise just stores the name.
 * Notices sent to the frame's window arrive in WndProc, which passes their text to the module
 * host.
 */
#include "Screens/uFrameCxDBGridBase.h"

#include "Controls/N7_Panels.h"
#include "Module/uShare.h"
#include "Screens/uXMLGrid.h"

using namespace vcl;

TFrameCxDBGridBase::TFrameCxDBGridBase(TComponent* owner) : TFrameContainerBase(owner) {
    cxGridDBTableView = vcl::Create<grid::TcxGridDBTableView>(this);
    cxGridDBTableView->SetName("cxGridDBTableView");
    cxGrid = vcl::Create<grid::TcxGrid>(this);
    cxGrid->SetName("cxGrid");
    cxGrid->SetParent(N7Container);
    cxGrid->SetAlign(alClient);
    cxGrid->SetView(cxGridDBTableView);
}

// Defined here, where TMemFormatCxGrid is a complete type, because unique_ptr needs that to delete
// it.
TFrameCxDBGridBase::~TFrameCxDBGridBase() = default;

TMemFormatCxGrid& TFrameCxDBGridBase::CreateFormatter(TStringXML* strings, TGridXML* grids,
                                                      bool withPopup, bool withDataSet) {
    // Destroys an earlier formatter, so references from a previous call end here.
    formatter_ = std::make_unique<TMemFormatCxGrid>(strings, grids, withPopup, withDataSet);
    formatter_->SetGrid(cxGrid);
    formatter_->SetView(cxGridDBTableView);
    // Notices of the first format reach the host too.
    formatter_->NoticeWindow = Handle();
    return *formatter_;
}

void TFrameCxDBGridBase::SetGridName(std::string_view name) {
    gridName_ = name;
    if (text::TrimView(name).empty() || !formatter_)
        return;
    formatter_->SetGridName(name);
    // A handler assigned to ColumnAction later reaches the formatter with the next SetGridName.
    formatter_->ColumnAction = ColumnAction;
    formatter_->NoticeWindow = Handle();
    formatter_->FormatGrid();
}

void TFrameCxDBGridBase::InitFrame() {
    TFrameContainerBase::InitFrame();
    QueryValue = 0;
}

void TFrameCxDBGridBase::RefreshFrame() {
    try {
        TFrameContainerBase::RefreshFrame();
        RefreshGrid();
    } catch (...) {
        if (formatter_)
            formatter_->NoticeWindow = Handle();
        throw;
    }
    if (formatter_)
        formatter_->NoticeWindow = Handle();
}

void TFrameCxDBGridBase::DoneFrame() {
    // The formatter goes while the grid and view it was given still exist.
    formatter_.reset();
    TFrameContainerBase::DoneFrame();
}

void TFrameCxDBGridBase::InitOnce() {
    TFrameContainerBase::InitOnce();
}

void TFrameCxDBGridBase::WndProc(win::TMessage& msg) {
    // The notice is consumed even when it has no text or there is no host.
    if (msg.Msg == GridNoticeMessage) {
        if (msg.Text && ModuleHost)
            ModuleHost->GridNotify(*msg.Text);
        return;
    }
    TFrameContainerBase::WndProc(msg);
}
