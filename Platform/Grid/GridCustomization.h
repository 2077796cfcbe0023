#pragma once
// Quick column customisation: a button in the indicator's corner of the header that drops down
// the view's columns with check boxes; checking one shows the column, clearing it hides it.

#include "Platform/Grid/GridView.h"

#include <QFrame>

#include <vector>

class QListWidget;

namespace grid {

class TGridColumnsDropDown : public QFrame {
public:
    TGridColumnsDropDown(TcxGridDBTableView& view, QWidget* parent);
    QListWidget& List() const { return *list_; }

private:
    TcxGridDBTableView& view_;
    QListWidget* list_ = nullptr;
    std::vector<TcxGridDBColumn*> columns_; // one a list item
};

} // namespace grid
