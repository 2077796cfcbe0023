#pragma once
// A list that drops down from a button of the grid: a pop-up frame around a list, gone when it
// closes.

#include <QFrame>

class QListWidget;

namespace grid {

class TGridDropDown : public QFrame {
public:
    explicit TGridDropDown(QWidget* parent);
    QListWidget& List() const { return *list_; }

protected:
    // Sizes the frame for its entries: at least `width` wide, at most 15 entries high.
    void FitEntries(int width);

    QListWidget* list_ = nullptr;
};

} // namespace grid
