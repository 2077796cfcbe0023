#pragma once
// The grid formatter: turns a grid definition of the dictionary into a working table view with
// its columns, editors, footer, view options and styles, builds the grid's popup menu, keeps the
// in-memory dataset of the defined fields, saves the user's column layout into the user's
// dictionary file and exports the grid to .xls, .htm and .txt files.

#include "Module/uXMLManager.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Grid/GridControl.h"
#include "Platform/Grid/GridView.h"
#include "Platform/Vcl/Dialogs.h"
#include "Platform/Vcl/FileDialogs.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Win/Messages.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TFormatCxGridBase;

// The column Tags the formatter gives and the Tag of its own menu items.
inline constexpr int SysHiddenColumnTag = 96;
inline constexpr int CheckBoxColumnTag = 97;
inline constexpr int GlyphCheckBoxColumnTag = 98;
inline constexpr int GridMenuItemTag = 100;
// The formatter's notice to its window; the text travels with the message.
inline constexpr win::UINT GridNoticeMessage = 2310;

class EGridException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "GridParams": from the skin service when its "cxGrid.newstyle" is 1 (the default), else from
// the dictionary.
class TGridParams {
public:
    int FrameWidth = 0;
    vcl::TColor FrameColor = vcl::clWindow;
    int LookAndFeelKind = 0;
    int DataRowHeight = 23;
    int HeaderHeight = 25;
    void Load(const TStringXML* strings);
};

// The entry of the grid's name, or "DefaultPrivateParams".
class TGridPrivateParams {
public:
    std::string DetailKeyFieldName, KeyFieldName, MasterKeyFieldName;
    int FilterPosition = 1;
    bool ColumnFilterVisible = true, ColumnsQuickCustomization = false, ColumnsAutoWidth = false,
         FooterVisible = false;
    vcl::TColor GridLineColor = vcl::clBlack;
    int GridLines = 0;
    bool NavigatorVisible = false, CellSelect = true, HideSelection = false, HideFocusRect = true,
         HideFocusRectOnExit = true, UnselectFocusedRecordOnExit = false;
    // A colour text that is no colour raises.
    void Load(const TStringXML* strings, std::string_view gridName);
    // Through the string dictionary's writer, which keeps nothing.
    void Save(TStringXML* strings) const;
};

// "ResourceParam": resource keys to file names in the resource folder.
class TResourceParam {
public:
    void Load(const TStringXML* strings);
    // The file of a key in `folder`; empty when the key has none.
    std::string FileOf(std::string_view key, std::string_view folder) const;

private:
    std::map<std::string, std::string> files_; // upper-cased keys
};

// The eight view styles in the order HeaderStyle, FooterStyle, DataStyle, ContentEven,
// ContentOld, Inactive, Selection, BackGround.
class TGridStyles {
public:
    static constexpr std::array<std::string_view, 8> Names = {
        "HeaderStyle", "FooterStyle", "DataStyle", "ContentEven",
        "ContentOld",  "Inactive",    "Selection", "BackGround"};
    // Null for an index outside 0 to 7.
    grid::TcxStyle* GetStyle(int index);
    void Load(const TFormatCxGridBase& owner);

private:
    void LoadStyle(const TFormatCxGridBase& owner, std::string_view name, grid::TcxStyle& style);
    std::array<grid::TcxStyle, 8> styles_;
};

// Column styles made once per font text (and colour text) and shared by every column with it.
class TGridContentStyles {
public:
    const grid::TcxStyle* FontStyle(std::string_view fontText);
    // A colour text that is no colour raises.
    const grid::TcxStyle* ColorStyle(std::string_view fontText, std::string_view colorText);
    std::size_t Count() const { return styles_.size(); }

private:
    std::map<std::string, std::unique_ptr<grid::TcxStyle>> styles_;
};

// The grid entry of the formatter's grid name and its column definitions.
class TColumnsData {
public:
    const TGridInfo* Entry() const { return entry_; }
    void SetEntry(const TGridInfo* entry) { entry_ = entry; }
    std::size_t Count() const { return entry_ ? entry_->Items.size() : 0; }
    const TGridItem& Items(std::size_t index) const { return entry_->Items.at(index); }
    // Rewrites the entry's element: one "Field" per column of the view in its order.
    void Save(const grid::TcxGridDBTableView& view) const;

private:
    const TGridInfo* entry_ = nullptr;
};

// The value-list editors by dictionary code, as the first column built from a code made them.
class TDynResourceParam {
public:
    const grid::TcxEditorProperties* Find(std::string_view code) const;
    void Register(std::string_view code, const grid::TcxEditorProperties& properties);

private:
    std::map<std::string, grid::TcxEditorProperties> items_;
};

// The in-memory dataset of a formatter.
class TMemDataSet : public data::TDataSet {};

// The grid's popup menu from the nine definitions of "GridMenus".
class TGridPopupMenu {
public:
    explicit TGridPopupMenu(TFormatCxGridBase& owner);

    vcl::TPopupMenu* GetPopupMenu() const { return menu_; }
    // Another menu (its own items are kept); null is ignored.
    void SetPopupMenu(vcl::TPopupMenu* menu);
    void SetImageList(vcl::TImageList* images);

    void Build();
    void FillColumnItems();
    void HideColumnItems(const std::vector<std::string>& fieldNames);
    vcl::TMenuItem* ColumnMenu() const { return columnMenu_; }

private:
    vcl::TMenuItem* AddItem(std::string_view definition, bool clickable, vcl::TMenuItem* parent,
                            bool checked);
    vcl::TMenuItem* AddLine(vcl::TMenuItem* parent);
    void MenuItemClick(vcl::TComponent* sender);
    void ColumnItemClick(vcl::TComponent* sender);

    TFormatCxGridBase& owner_;
    vcl::TComponentPtr<vcl::TPopupMenu> ownMenu_;
    vcl::TPopupMenu* menu_ = nullptr;
    std::vector<std::string> definitions_;
    vcl::TMenuItem* columnMenu_ = nullptr;
    int lines_ = 0;
};

// The formatter must be freed before the grid control and view it formats (the frames free it
// in their done step).
class TFormatCxGridBase {
public:
    // A null reader is the module's own (the settings' dictionaries).
    TFormatCxGridBase(TStringXML* strings, TGridXML* grids, bool withPopup, bool withDataSet);
    TFormatCxGridBase(bool withPopup, bool withDataSet);
    virtual ~TFormatCxGridBase();
    TFormatCxGridBase(const TFormatCxGridBase&) = delete;
    TFormatCxGridBase& operator=(const TFormatCxGridBase&) = delete;

    virtual void LoadParams();
    virtual void ApplyViewOptions();
    // The view options and styles of this formatter, given to any grid and view.
    void ApplyViewOptionsTo(grid::TcxGrid& control, grid::TcxGridDBTableView& tableView);
    virtual void CreateColumns();
    // Raises EGridException without a grid control or view; answers the formatted flag.
    virtual bool FormatGrid();
    virtual void SetGridView(grid::TcxGrid* grid, grid::TcxGridDBTableView* view);
    virtual void RefreshData() {}
    virtual void ExtraCommand() {}
    // True in `written` when the file was written.
    virtual void SaveLayout(bool& written);

    void SetGrid(grid::TcxGrid* grid);
    void SetView(grid::TcxGridDBTableView* view) { view_ = view; }
    grid::TcxGrid* Grid() const { return grid_; }
    grid::TcxGridDBTableView* View() const { return view_; }
    const std::string& GridName() const { return gridName_; }
    void SetGridName(std::string_view name) { gridName_ = name; }
    void SetColumnAutoWidth(bool on);
    void Preview() {}

    void ExportGrid();
    void ExportToExcel();
    void ExportToHtml();
    void ExportToText();

    TStringXML* StringDictionary() const;
    TGridXML* GridDictionary() const;
    const std::string& ResourceFolder() const { return resourceFolder_; }
    const TResourceParam& ResourceParams() const { return resourceParams_; }
    TGridParams& GridParams() { return gridParams_; }
    TGridPrivateParams& PrivateParams() { return privateParams_; }
    TGridStyles& Styles() { return styles_; }
    TGridContentStyles& ContentStyles() { return contentStyles_; }
    TColumnsData& ColumnsData() { return columnsData_; }
    TGridPopupMenu* PopupMenu() const { return popupMenu_.get(); }
    bool Formatted() const { return formatted_; }

    std::string AppPath;
    std::string LayoutFileName;
    win::HWND NoticeWindow = 0;
    vcl::TNotifyEvent ColumnAction;
    vcl::TNotifyEvent ButtonClick;

    // The dialogs the exports and boxes go through: the platform's unless a test sets others.
    std::function<std::optional<vcl::TSaveDialogChoice>(std::string_view filter,
                                                        std::string_view defaultExt, int index)>
        SaveDialog = vcl::PromptForSaveFileName;
    std::function<void(std::string_view text, vcl::TMsgIcon icon)> MessageBox =
        [](std::string_view text, vcl::TMsgIcon icon) {
            vcl::ShowMessageBox(text, vcl::ApplicationTitle(), icon);
        };

protected:
    void CheckGrid() const;
    void PostNotice(const std::string& text) const;
    bool withDataSet_ = false;
    bool formatted_ = false;

private:
    void Construct(bool withPopup, bool withDataSet);
    void ApplyEditor(grid::TcxGridDBColumn& column, const TGridItem& item);
    enum class TExportKind { Excel, Html, Text };
    void ExportTo(TExportKind kind, const std::string& chosenName);
    void ExportOne(TExportKind kind);

    std::string gridName_;
    std::string resourceFolder_;
    mutable TStringXML* strings_ = nullptr;
    mutable TGridXML* grids_ = nullptr;
    grid::TcxGrid* grid_ = nullptr;
    grid::TcxGridDBTableView* view_ = nullptr;
    TResourceParam resourceParams_;
    TGridParams gridParams_;
    TGridPrivateParams privateParams_;
    TGridStyles styles_;
    TGridContentStyles contentStyles_;
    TColumnsData columnsData_;
    bool withPopup_ = false;
    std::unique_ptr<TGridPopupMenu> popupMenu_;
    TDynResourceParam dynResourceParams_;
};

class TMemFormatCxGridBase : public TFormatCxGridBase {
public:
    TMemFormatCxGridBase(TStringXML* strings, TGridXML* grids, bool withPopup, bool withDataSet);
    TMemFormatCxGridBase(bool withPopup, bool withDataSet);
    ~TMemFormatCxGridBase() override;

    bool FormatGrid() override;
    void SetGridView(grid::TcxGrid* grid, grid::TcxGridDBTableView* view) override;
    // The index is dropped and the view rebuilt from the rows the dataset holds.
    void RefreshData() override;
    virtual void DataSetHook() {}
    virtual void SetIndexName(std::string_view name);
    virtual void InitDataSet();

    void BeginUpdate();
    void Clear();
    void EndUpdate();
    void SetFilterText(std::string_view text);
    void SetFiltered(bool on);
    const std::string& FilterText() const { return filterText_; }
    void HideColumns(const std::vector<std::string>& fieldNames);
    void SortByField(std::string_view fieldName);
    void DeleteIndex(std::string_view name);

    TMemDataSet* DataSet() const { return dataSet_.get(); }

private:
    std::unique_ptr<TMemDataSet> dataSet_;
    std::string filterText_;
    std::string sortField_;
};

class TMemFormatCxGrid : public TMemFormatCxGridBase {
public:
    using TMemFormatCxGridBase::TMemFormatCxGridBase;
};
