#pragma once
// The vertical grid: rows of a caption at the left (as wide as the widest caption) and its value
// at the right, over the background of the grid's first style, with lines between the rows and
// the columns in the view options' grid-line colour.

#include "Platform/Grid/GridView.h"
#include "Platform/Vcl/Controls.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTableView;

namespace grid {

// The grid's styles, numbered from 1; the grid owns every style made here. Style 1 colours the
// background.
class TcxVerticalGridStyles {
public:
    static constexpr int Background = 1;

    // The style of the number, or null when it has not been made.
    TcxStyle* Style(int number) const;
    // Makes the style of the number (1 or more) when it is missing; answers it either way.
    TcxStyle& Make(int number);

private:
    std::vector<std::unique_ptr<TcxStyle>> styles_; // number 1 first; null where none was made
};

struct TcxVerticalGridOptionsView {
    vcl::TColor GridLineColor = vcl::clBtnFace;
};

struct TcxVerticalGridRow {
    std::string Caption;
    std::string Value;
};

class TcxVerticalGrid : public vcl::TCustomControl {
    VCL_CLASS(TcxVerticalGrid, vcl::TCustomControl)
public:
    explicit TcxVerticalGrid(vcl::TComponent* owner);
    ~TcxVerticalGrid() override;

    // Changes to the styles and options show at the next paint (Invalidate).
    TcxVerticalGridStyles& Styles() { return styles_; }
    const TcxVerticalGridStyles& Styles() const { return styles_; }
    TcxVerticalGridOptionsView& OptionsView() { return optionsView_; }
    const TcxVerticalGridOptionsView& OptionsView() const { return optionsView_; }

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TcxVerticalGridRow& Rows(int index) const {
        return rows_.at(static_cast<std::size_t>(index));
    }
    // Answers the new row's index.
    int AddRow(std::string_view caption, std::string_view value);
    void SetValue(int index, std::string_view value);
    void ClearRows();

    // The colour behind the rows: style 1's, else the window colour.
    vcl::TColor BackgroundColor() const;

    // The Qt view, for what the user sees.
    QTableView& Table() const { return *table_; }

protected:
    void Resize() override;

private:
    class TModel;
    class TTable;
    class TCellDelegate;

    TcxVerticalGridStyles styles_;
    TcxVerticalGridOptionsView optionsView_;
    std::vector<TcxVerticalGridRow> rows_;
    std::unique_ptr<TModel> model_;
    QTableView* table_ = nullptr; // a child widget
};

} // namespace grid
