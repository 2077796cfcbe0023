#pragma once
// The table view of the formatted grid as the screens set it up: columns over the fields of an
// in-memory dataset with their captions, widths, editors, alignment, sort order, footer summary
// and styles, the view's options and its eight styles, and the data controller that filters and
// sorts the rows it shows. No Qt widget here: the grid control (GridControl.h) shows the view.

#include "Platform/Data/DataSet.h"
#include "Platform/Grid/GridFilter.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Classes.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Graphics.h"
#include "Platform/Vcl/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace grid {

class TcxGridDBTableView;
class TcxGridDBColumn;
class TcxCustomEditProperties;

// A look: font, background and text colour, an optional background bitmap.
class TcxStyle {
public:
    vcl::TFont Font;
    vcl::TColor Color = vcl::clWindow;
    vcl::TColor TextColor = vcl::clWindowText;
    std::string BitmapFile; // empty: none
    // Which parts were set; an unset part keeps the look below it.
    bool HasFont = false, HasColor = false, HasTextColor = false;

    void SetFont(const vcl::TFont& font) {
        Font = font;
        HasFont = true;
    }
    void SetColor(vcl::TColor color) {
        Color = color;
        HasColor = true;
    }
    void SetTextColor(vcl::TColor color) {
        TextColor = color;
        HasTextColor = true;
    }
};

enum class TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };
using enum TcxLookAndFeelKind;

enum class TcxGridLines { glBoth, glNone, glVertical, glHorizontal };
using enum TcxGridLines;

enum class TcxDataSortOrder { soNone, soAscending, soDescending };
using enum TcxDataSortOrder;

enum class TcxFilterBoxPosition { fpTop, fpBottom };
using enum TcxFilterBoxPosition;

enum class TcxVAlignment { vaTop, vaCenter, vaBottom };
using enum TcxVAlignment;

// The cell editors of the columns.
enum class TcxEditorKind {
    ekDefault,       // the field's own text
    ekText,          // read-only text
    ekCheckBox,      // checked, unchecked and grayed values
    ekHyperLink,     // a link opened by a click
    ekProgressBar,   // the value as a percentage bar
    ekGlyphCheckBox, // a check box drawn with a glyph
    ekButtonEdit,    // the text with a button at its right
    ekImageComboBox, // the description of the stored code
    ekCalcEdit,      // a number in its display format
};
using enum TcxEditorKind;

struct TcxImageComboItem {
    std::string Description;
    std::string Value;
};

struct TcxEditorProperties {
    TcxEditorKind Kind = ekDefault;
    bool ReadOnly = false;
    vcl::TAlignment Alignment = vcl::taLeftJustify;
    TcxVAlignment VertAlignment = vaTop;
    // Check boxes.
    std::string ValueChecked = "1", ValueUnchecked = "0", ValueGrayed = "2";
    bool NullAsUnchecked = false;
    bool ImmediatePost = false;
    // Hyperlink: the text put before the value when it is opened.
    std::string Prefix;
    bool SingleClick = false;
    // Progress bar.
    int BorderWidth = 0;
    // Glyph check box: the image file and how many glyphs it holds.
    std::string GlyphFile;
    int GlyphCount = 0;
    std::vector<TcxImageComboItem> Items;
    // Calculator edit.
    std::string DisplayFormat;
};

enum class TcxSummaryKind { skNone, skCount, skSum, skAverage };
using enum TcxSummaryKind;

struct TcxFooterSummary {
    TcxSummaryKind Kind = skNone;
    std::string Format; // a number pattern; empty: the plain value
};

using TcxColumnEvent = std::function<void(TcxGridDBColumn* sender)>;

class TcxGridDBColumn : public vcl::TComponent {
    VCL_CLASS(TcxGridDBColumn, vcl::TComponent)
public:
    TcxGridDBColumn(vcl::TComponent* owner, TcxGridDBTableView& view);
    ~TcxGridDBColumn() override;

    TcxGridDBTableView& GridView() const { return view_; }
    // The place in the view's column order.
    int Index() const;
    void SetIndex(int index);

    std::string FieldName;
    std::string Caption;
    bool Editing = true, Filtering = true, Sorting = true;
    // Listed where the user shows and hides columns (the quick customisation list).
    bool VisibleForCustomization = true;
    vcl::TAlignment HeaderAlignmentHorz = vcl::taLeftJustify;
    TcxVAlignment HeaderAlignmentVert = vaCenter;
    vcl::TAlignment FooterAlignmentHorz = vcl::taLeftJustify;
    TcxEditorProperties Properties;
    TcxFooterSummary Summary;
    // A registered editor the column takes instead of the one of Properties.Kind; null: none.
    TcxCustomEditProperties* EditProperties() const { return editProperties_.get(); }
    // A new editor of the registered class (named by class name or description); false, and no
    // change, when none is registered so.
    bool SetPropertiesClassName(std::string_view name);
    void SetEditProperties(std::unique_ptr<TcxCustomEditProperties> properties);
    // Shared styles the owner keeps alive; null: the view's.
    const TcxStyle* ContentStyle = nullptr;
    const TcxStyle* HeaderStyle = nullptr;

    int Width() const { return width_; }
    void SetWidth(int width);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    TcxDataSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TcxDataSortOrder order);

    // The editors' events: a hyperlink's click, a glyph check box's change, a button's click.
    TcxColumnEvent OnStartClick, OnChange, OnButtonClick;

    // The dataset field of the column, or null.
    data::TField* Field() const;
    // What the cell of a stored row shows.
    std::string DisplayText(std::size_t record) const;
    // The same with the column's field found already.
    std::string DisplayText(const data::TField& field, std::size_t record) const;
    // What a stored value shows as in the filters: the description of a listed code, else the
    // value itself.
    std::string ValueText(std::string_view stored) const;

private:
    TcxGridDBTableView& view_;
    std::unique_ptr<TcxCustomEditProperties> editProperties_;
    int width_ = 64;
    bool visible_ = true;
    TcxDataSortOrder sortOrder_ = soNone;
};

// What a custom drawing of a cell gets: the canvas, the cell and whether it was drawn.
struct TcxCustomDrawCell {
    vcl::TCanvas& Canvas;
    TcxGridDBColumn& Column;
    std::size_t Record;      // storage index in the dataset
    std::string DisplayText; // what the cell would show
    vcl::TRect Bounds;
};
using TcxCustomDrawCellEvent =
    std::function<void(TcxGridDBTableView& sender, TcxCustomDrawCell& cell, bool& done)>;

struct TcxViewOptions {
    // Look.
    int DataRowHeight = 0, HeaderHeight = 0;
    bool FocusRect = true;
    bool ColumnAutoWidth = false;
    bool Footer = false;
    bool HeaderAutoHeight = false, HeaderEndEllipsis = false;
    bool Indicator = false;
    bool Navigator = false;
    int NavigatorOffset = 50;
    vcl::TColor GridLineColor = vcl::clBtnFace;
    TcxGridLines GridLines = glBoth;
    bool GroupByBox = true;
    // Hints of the cells' editors while the mouse is over them.
    bool CellHints = false;
    // Selection.
    bool CellSelect = true, HideSelection = false, HideFocusRect = true, HideFocusRectOnExit = true,
         UnselectFocusedRecordOnExit = true;
    // Data.
    bool Appending = false, Deleting = true, DeletingConfirmation = true, Editing = true,
         Inserting = true;
    // Customisation and filtering.
    bool ColumnFiltering = true, ColumnsQuickCustomization = false;
    TcxFilterBoxPosition FilterBoxPosition = fpTop;
};

// One condition of a column filter; the value is the stored text the cells are compared with.
struct TcxFilterCondition {
    TcxFilterOperator Operator = foEqual;
    std::string Value;
    bool operator==(const TcxFilterCondition&) const = default;
};

// The conditions on one column (one or two, joined by and or or).
struct TcxColumnFilter {
    std::string FieldName;
    std::vector<TcxFilterCondition> Conditions;
    bool Or = false;
    bool operator==(const TcxColumnFilter&) const = default;
};

// The view's own filter, set by the user through the column filters, the filter dialogs and the
// filter box: the column filters joined by and (or by or), switched off without being lost.
struct TcxDataFilter {
    std::vector<TcxColumnFilter> Items;
    bool Or = false;
    bool Active = true;

    bool Empty() const { return Items.empty(); }
    const TcxColumnFilter* Find(std::string_view fieldName) const;
    // Replaces the column's filter; one without conditions removes it.
    void SetColumnFilter(TcxColumnFilter filter);
    void RemoveColumnFilter(std::string_view fieldName);
    // The filter in the grid's filter form, over the dataset's field kinds.
    std::string FilterText(const data::TDataSet& dataSet) const;
    // What the filter box shows: captions, operator words and the cells' own texts.
    std::string DisplayText(const TcxGridDBTableView& view) const;
    bool operator==(const TcxDataFilter&) const = default;
};

// The words the filter dialogs and the filter box use for the operators and joins.
std::string_view FilterOperatorCaption(TcxFilterOperator op);
std::string_view FilterJoinCaption(bool orJoin);

enum class TcxDataControllerOption : std::uint8_t {
    dcoAssignGroupingValues = 1,
    dcoAssignMasterDetailKeys = 2,
    dcoSaveExpanding = 4,
};

// A value a column filter can be set to: the stored text and what the cells show for it.
struct TcxFilterValue {
    std::string Stored;
    std::string Shown;
};

// The rows the view shows: the dataset's rows in cursor order, filtered, then sorted by the
// columns that have a sort order (in column order), equal rows keeping their order.
class TcxDataController {
public:
    using TRowFilter = std::function<bool(const data::TDataSet&, std::size_t record)>;

    std::string KeyFieldName, DetailKeyFieldName, MasterKeyFieldName;
    std::uint8_t Options = 0;

    data::TDataSet* DataSet() const { return dataSet_; }
    // The dataset's own filter, under the view's.
    void SetFilter(TRowFilter filter);
    bool Filtered() const { return static_cast<bool>(filter_); }

    // The view's filter; the error of a filter that cannot be read, else empty (the rows are
    // then left unfiltered by it).
    const TcxDataFilter& Filter() const { return viewFilter_; }
    const std::string& FilterError() const { return filterError_; }

    std::size_t RowCount() const { return rows_.size(); }
    std::size_t RowRecord(std::size_t row) const { return rows_.at(row); }
    // The row showing a stored record, or -1.
    std::ptrdiff_t RowOfRecord(std::size_t record) const;
    // The summary of a column over the shown rows, in its footer format.
    std::string FooterText(const TcxGridDBColumn& column) const;
    // The column's distinct values over every stored row, in the column's sort order, blanks
    // left out: what its filter list offers.
    std::vector<TcxFilterValue> ColumnValues(const TcxGridDBColumn& column) const;

private:
    friend class TcxGridDBTableView;
    void Rebuild(const TcxGridDBTableView& view);
    // Takes one change of the dataset into the rows without going over them all, where the rows
    // follow the dataset's storage order (no filter, no sorting); false when they must be built
    // again.
    bool Follow(const TcxGridDBTableView& view, const data::TDataChange& change);

    data::TDataSet* dataSet_ = nullptr;
    TRowFilter filter_;
    TcxDataFilter viewFilter_;
    TFilterPredicate viewPredicate_;
    std::string filterError_;
    std::vector<std::size_t> rows_;
};

class TcxGridDBTableView : public vcl::TComponent {
    VCL_CLASS(TcxGridDBTableView, vcl::TComponent)
public:
    explicit TcxGridDBTableView(vcl::TComponent* owner);
    ~TcxGridDBTableView() override;

    // Columns in the view's order.
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TcxGridDBColumn* Columns(int index) const {
        return columns_.at(static_cast<std::size_t>(index));
    }
    TcxGridDBColumn* CreateColumn();
    void ClearItems();
    // The first column showing that field (without regard to case), or null.
    TcxGridDBColumn* GetColumnByFieldName(std::string_view fieldName) const;
    void MoveColumn(TcxGridDBColumn* column, int index);

    // Changes between BeginUpdate and EndUpdate reach whoever shows the view once, at the end.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    TcxViewOptions& Options() { return options_; }
    const TcxViewOptions& Options() const { return options_; }
    // The view's own styles (null: the look's default).
    struct TStyles {
        const TcxStyle *Header = nullptr, *Footer = nullptr, *Content = nullptr,
                       *ContentEven = nullptr, *ContentOdd = nullptr, *Inactive = nullptr,
                       *Selection = nullptr, *Background = nullptr;
    } Styles;

    TcxDataController& DataController() { return controller_; }
    const TcxDataController& DataController() const { return controller_; }
    // The rows again from the dataset, as after a change notice.
    void Refresh() { DataChanged(); }
    // The user's filter; the rows follow it at once. Answers the error of a filter that cannot
    // be read (the filter is then not set), else empty.
    std::string SetFilter(const TcxDataFilter& filter);
    // Raised whenever the view's filter changed.
    std::function<void()> OnFilterChanged;
    // Binds the view to a dataset (null unbinds); the view follows its change notices.
    void SetDataSet(data::TDataSet* dataSet);

    // The focused row of the shown rows, -1 for none; the grid control keeps it in step with the
    // user's moves.
    std::ptrdiff_t FocusedRow() const { return focusedRow_; }
    void SetFocusedRow(std::ptrdiff_t row);
    // The stored record of the focused row, or -1.
    std::ptrdiff_t FocusedRecord() const;
    // The text of a field in the focused row; empty without a focused row or such a field.
    std::string FocusedValue(std::string_view fieldName) const;
    std::function<void()> OnFocusedRowChanged;

    TcxCustomDrawCellEvent OnCustomDrawCell;
    // Keys pressed while the grid has the focus.
    std::function<void(TcxGridDBTableView& sender, std::uint16_t& key, vcl::TShiftState shift)>
        OnKeyDown;

    // The grid control showing the view hears of every change through this.
    std::function<void(bool dataOnly)> OnChanged;
    // Tells whoever shows the view that something changed (held back during an update).
    void Changed(bool dataOnly = false);

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;

private:
    friend class TcxGridDBColumn;
    void DataChanged();
    // A change notice of the dataset: the rows follow only what it is about.
    void DataSetChanged();

    std::vector<TcxGridDBColumn*> columns_; // owned as components of the view
    TcxViewOptions options_;
    TcxDataController controller_;
    std::size_t subscription_ = 0;
    std::ptrdiff_t focusedRow_ = -1;
    int updateCount_ = 0;
    bool changePending_ = false, layoutPending_ = false;
};

} // namespace grid
