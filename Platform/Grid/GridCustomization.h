#pragma once
// Quick column customisation: a button in the indicator's corner of the header that drops down
// the view's columns with check boxes; checking one shows the column, clearing it hides it.

#include "Platform/Grid/GridDropDown.h"
#include "Platform/Grid/GridView.h"

#include <vector>

namespace grid {

class TGridColumnsDropDown : public TGridDropDown {
public:
    TGridColumnsDropDown(TcxGridDBTableView& view, QWidget* parent);

private:
    std::vector<TcxGridDBColumn*> columns_; // one a list item
};

} // namespace grid
