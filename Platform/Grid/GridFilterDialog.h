#pragma once
// The column filters of the grid as a user sets them: the filter list dropped down from a
// column's header (all rows, a custom filter, or one of the column's values) and the custom
// filter dialog with two conditions on the column joined by and or or.

#include "Platform/Grid/GridDropDown.h"
#include "Platform/Grid/GridPainter.h"
#include "Platform/Grid/GridView.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace grid {

// Two conditions on one column: operator and value, the join, the second operator and value.
// The value boxes offer the column's values as the cells show them and take typed ones.
class TGridFilterConditionEditor : public QWidget {
public:
    explicit TGridFilterConditionEditor(QWidget* parent);

    // The column the conditions are on; refills the value lists.
    void SetColumn(const TcxGridDBColumn* column);
    const TcxGridDBColumn* Column() const { return column_; }
    void Load(const TcxColumnFilter* filter);
    // The conditions as set: the first always, the second when it has an operator.
    TcxColumnFilter Filter() const;

    QComboBox* Operator1 = nullptr;
    QComboBox* Value1 = nullptr;
    QRadioButton* AndButton = nullptr;
    QRadioButton* OrButton = nullptr;
    QComboBox* Operator2 = nullptr;
    QComboBox* Value2 = nullptr;

private:
    std::string StoredValue(const QComboBox& box) const;

    const TcxGridDBColumn* column_ = nullptr;
    std::vector<TcxFilterValue> values_;
};

// The custom filter dialog of one column.
class TcxFilterDialog : public QDialog {
public:
    TcxFilterDialog(TcxGridDBTableView& view, TcxGridDBColumn& column,
                    const TcxLookAndFeel& lookAndFeel, QWidget* parent);

    // Sets the column's filter and closes; a filter that cannot be read stays open with its
    // error shown.
    void accept() override;
    void keyPressEvent(QKeyEvent* event) override;

    TGridFilterConditionEditor* Conditions = nullptr;
    QLabel* Title = nullptr;
    QLabel* ColumnCaption = nullptr;
    QLabel* SingleHint = nullptr;
    QLabel* SeriesHint = nullptr;
    QLabel* Error = nullptr;
    TGridButton* OkButton = nullptr;
    TGridButton* CancelButton = nullptr;

private:
    TcxGridDBTableView& view_;
    TcxLookAndFeel lookAndFeel_;
};

// The list dropped down from a column's filter button: "(全部)", "(自定义...)" and the column's
// values. A click on an entry applies it and closes the list.
class TGridFilterDropDown : public TGridDropDown {
public:
    TGridFilterDropDown(TcxGridDBTableView& view, TcxGridDBColumn& column, QWidget* parent);
    // Runs when the user asks for the custom filter, and when the list closes.
    std::function<void()> OnCustom, OnClose;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void Choose(int row);

    TcxGridDBTableView& view_;
    TcxGridDBColumn& column_;
    std::vector<TcxFilterValue> values_;
    bool chosen_ = false; // one choice a list, however its entry was picked
};

// The caption of a filter's error, as the dialogs show it.
std::string FilterErrorText(const std::string& error);
// Enter in a filter dialog is its OK button, wherever the focus is; false for any other key.
bool AcceptsOnEnter(QDialog& dialog, QKeyEvent& event);

} // namespace grid
