#pragma once
// The filter builder: every column filter of a view in one dialog, joined by and or or, set on
// the view by Apply or OK, and kept in filter files the user opens and saves.

#include "Platform/Grid/GridFilterDialog.h"

#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace grid {

class TcxFilterBuilderDialog : public QDialog {
public:
    TcxFilterBuilderDialog(TcxGridDBTableView& view, const TcxLookAndFeel& lookAndFeel,
                           QWidget* parent);

    // The filter as the rows set it, and the rows made from a filter.
    TcxDataFilter Filter() const;
    void SetFilter(const TcxDataFilter& filter);
    // A row for one column filter (null: a new condition on the first column).
    void AddRow(const TcxColumnFilter* filter);
    void RemoveRow(std::size_t index);
    // Sets the filter on the view; false, with the error shown, when it cannot be read.
    bool Apply();
    void accept() override;
    void keyPressEvent(QKeyEvent* event) override;
    // The file buttons: a filter file chosen in the platform's dialogs.
    void OpenFile();
    void SaveFile();

    struct TRow {
        QWidget* Widget = nullptr;
        QComboBox* Column = nullptr;
        TGridFilterConditionEditor* Conditions = nullptr;
        TGridButton* Remove = nullptr;
    };
    const std::vector<TRow>& Rows() const { return rows_; }

    QRadioButton* AndButton = nullptr;
    QRadioButton* OrButton = nullptr;
    TGridButton* AddButton = nullptr;
    TGridButton* OpenButton = nullptr;
    TGridButton* SaveAsButton = nullptr;
    TGridButton* ApplyButton = nullptr;
    TGridButton* CancelButton = nullptr;
    TGridButton* OkButton = nullptr;
    QLabel* Error = nullptr;

private:
    void ShowError(const std::string& text);
    const TcxGridDBColumn* ColumnOfRow(const TRow& row) const;

    TcxGridDBTableView& view_;
    TcxLookAndFeel lookAndFeel_;
    std::vector<const TcxGridDBColumn*> columns_; // the columns a row can filter
    std::vector<TRow> rows_;
    QVBoxLayout* rowsLayout_ = nullptr;
};

// Filter files: the filter as XML. Loading raises std::runtime_error for a file that cannot be
// read or holds no filter; saving raises for one that cannot be written and keeps the old file.
std::string FilterToXml(const TcxDataFilter& filter);
TcxDataFilter FilterFromXml(std::string_view bytes);
void SaveFilterFile(const std::string& fileName, const TcxDataFilter& filter);
TcxDataFilter LoadFilterFile(const std::string& fileName);

} // namespace grid
