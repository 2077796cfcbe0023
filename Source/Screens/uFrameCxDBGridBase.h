#pragma once
// A container frame around one formatted grid: the grid control, its table view and the grid
// formatter that the descendants make; the formatter's notices go to the host.

#include "Platform/Grid/GridControl.h"
#include "Platform/Grid/GridView.h"
#include "Screens/uFrameContainerBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TMemFormatCxGrid;
class TStringXML;
class TGridXML;

class TFrameCxDBGridBase : public TFrameContainerBase {
    VCL_CLASS(TFrameCxDBGridBase, TFrameContainerBase)
public:
    explicit TFrameCxDBGridBase(vcl::TComponent* owner);
    ~TFrameCxDBGridBase() override;

    // Stores the name; a name that is not blank formats the grid through the formatter.
    virtual void SetGridName(std::string_view name);
    virtual void RefreshGrid() {}
    virtual void GridHook() {}

    void InitFrame() override;
    void RefreshFrame() override;
    void DoneFrame() override;
    void InitOnce() override;
    void WndProc(win::TMessage& msg) override;

    const std::string& GridName() const { return gridName_; }
    TMemFormatCxGrid* Formatter() const { return formatter_.get(); }
    // Makes the frame's formatter over the given dictionaries (null: the module's), with the
    // frame's grid, view and window from the start.
    TMemFormatCxGrid& CreateFormatter(TStringXML* strings, TGridXML* grids, bool withPopup,
                                      bool withDataSet);

    grid::TcxGrid* cxGrid = nullptr;
    grid::TcxGridDBTableView* cxGridDBTableView = nullptr;
    // The row action of the formatter's hyperlink and glyph check-box columns.
    vcl::TNotifyEvent ColumnAction;
    std::int32_t QueryValue = 0;

private:
    std::string gridName_;
    std::unique_ptr<TMemFormatCxGrid> formatter_;
};
