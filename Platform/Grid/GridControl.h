#pragma once
// The formatted grid control: a frame around a QTableView that shows one table view, with the
// header for moving, sizing, sorting and filtering columns, the footer row under it, the filter
// box, the navigator, the indicator with its quick column customisation, the view's options and
// styles, the popup menu on a right click and the view's key events.

#include "Platform/Grid/GridPainter.h"
#include "Platform/Grid/GridView.h"
#include "Platform/Vcl/Controls.h"

#include <memory>

class QTableView;

namespace vcl {
class TPopupMenu;
}

namespace grid {

class TGridFilterBox;
class TGridNavigator;
class TGridScrollBarStyle;

class TcxGrid : public vcl::TCustomControl {
    VCL_CLASS(TcxGrid, vcl::TCustomControl)
public:
    explicit TcxGrid(vcl::TComponent* owner);
    ~TcxGrid() override;

    // The view the grid shows (its one level); null shows nothing.
    TcxGridDBTableView* View() const { return view_; }
    void SetView(TcxGridDBTableView* view);

    TcxLookAndFeel& LookAndFeel() { return lookAndFeel_; }
    // The frame around the view.
    int FrameWidth() const { return frameWidth_; }
    void SetFrameWidth(int width);
    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor color);

    vcl::TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(vcl::TPopupMenu* menu) { popupMenu_ = menu; }

    // Takes over the view's options, styles and columns again.
    void ApplyView();

    // The filter dialogs, modal: the filter builder of the whole view, and the custom filter of
    // one column. True when the user closed them with OK.
    bool ShowFilterBuilder();
    bool ShowColumnFilterDialog(TcxGridDBColumn& column);
    // Drops down the filter list of a column under its filter button.
    void DropDownColumnFilter(TcxGridDBColumn& column);

    // The Qt parts, for what the user sees and does.
    QTableView& Table() const { return *table_; }
    QWidget& Footer() const;
    TGridTableModel* Model() const { return model_.get(); }
    TGridHeaderView* Header() const { return header_; }
    TGridFilterBox* FilterBox() const { return filterBox_; }
    TGridNavigator* Navigator() const { return navigator_; }
    QAbstractButton* CustomizationButton() const;

protected:
    void Paint() override;
    void Resize() override;
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    void ViewChanged(bool dataOnly);
    void ApplyColumns();
    void LayoutParts();
    void SectionMoved(int logical, int oldVisual, int newVisual);
    void SectionResized(int logical, int oldSize, int newSize);
    void SectionClicked(int logical);
    void ShowPopup(QPoint globalPos);
    bool TableKey(QKeyEvent& event);
    void FilterChanged();
    void PlaceCorner();
    void DropDownColumns();

    class TKeyFilter;

    TcxGridDBTableView* view_ = nullptr;
    QTableView* table_ = nullptr; // a child widget
    std::unique_ptr<TGridTableModel> model_;
    TGridFooter* footer_ = nullptr;
    TGridHeaderView* header_ = nullptr;
    TGridFilterBox* filterBox_ = nullptr;
    TGridNavigator* navigator_ = nullptr;
    QWidget* navigatorGap_ = nullptr; // the navigator's offset from the scroll bar
    TGridButton* corner_ = nullptr;
    TGridScrollBarStyle* scrollStyle_ = nullptr; // a child of the table
    std::unique_ptr<TKeyFilter> keyFilter_;
    TcxLookAndFeel lookAndFeel_;
    int frameWidth_ = 0;
    vcl::TColor frameColor_ = vcl::clWindow;
    vcl::TPopupMenu* popupMenu_ = nullptr;
    bool syncing_ = false;
};

} // namespace grid
