#pragma once
// The navigator: a row of buttons at the bottom left of the grid, beside the horizontal scroll
// bar, that move the focused row to the first, previous page, previous, next, next page and last
// row, and read the rows again.

#include "Platform/Grid/GridPainter.h"
#include "Platform/Grid/GridView.h"

#include <QWidget>

#include <array>
#include <functional>

namespace grid {

class TGridNavigator : public QWidget {
public:
    enum TButton { nbFirst, nbPriorPage, nbPrior, nbNext, nbNextPage, nbLast, nbRefresh };
    static constexpr int ButtonCount = 7;

    TGridNavigator(TcxGridDBTableView& view, const TcxLookAndFeel& lookAndFeel, QWidget* parent);

    TGridButton& Button(TButton button) const { return *buttons_[button]; }
    // Enables the buttons for where the focused row is.
    void UpdateButtons();
    // How many rows a page holds (the rows the grid shows at once).
    std::function<int()> PageRows;
    QSize sizeHint() const override;

private:
    void Press(TButton button);

    TcxGridDBTableView& view_;
    std::array<TGridButton*, ButtonCount> buttons_{};
};

} // namespace grid
