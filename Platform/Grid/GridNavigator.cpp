/*
 * Builds a strip of seven glyph buttons that move the focused row of a grid view or read its rows
 * again. A click goes to Press, which works out a target row, clamps it to the rows shown and
 * hands it to the view; UpdateButtons then enables or disables the six movement buttons. The view
 * holds the focused row, so both methods read it afresh and the strip stores no position of its
 * own.
 */
#include "Platform/Grid/GridNavigator.h"

#include "Platform/Win/HandlerGuard.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace grid {
namespace {

constexpr int ButtonSize = 16;

// The glyph of a button: arrows, bars at the ends, a ring for the refresh.
void PaintGlyph(QPainter& p, const QRect& r, const QColor& color, TGridNavigator::TButton b) {
    const QPoint c = r.center();
    const auto bar = [&](int x) { p.fillRect(QRect(x, c.y() - 3, 1, 7), color); };
    const QRect left(c.x() - 4, r.top(), 5, r.height()), right(c.x(), r.top(), 5, r.height());
    switch (b) {
    case TGridNavigator::nbFirst:
        bar(c.x() - 3);
        PaintArrow(p, r.translated(1, 0), color, adLeft);
        break;
    case TGridNavigator::nbPriorPage:
        PaintArrow(p, left, color, adLeft);
        PaintArrow(p, right, color, adLeft);
        break;
    case TGridNavigator::nbPrior:
        PaintArrow(p, r, color, adLeft);
        break;
    case TGridNavigator::nbNext:
        PaintArrow(p, r, color, adRight);
        break;
    case TGridNavigator::nbNextPage:
        PaintArrow(p, left, color, adRight);
        PaintArrow(p, right, color, adRight);
        break;
    case TGridNavigator::nbLast:
        PaintArrow(p, r.translated(-1, 0), color, adRight);
        bar(c.x() + 3);
        break;
    case TGridNavigator::nbRefresh: {
        p.save();
        p.setPen(color);
        p.setBrush(Qt::NoBrush);
        // Qt counts sixteenths of a degree anticlockwise from three o'clock: the arc starts at the
        // top and runs over the left and bottom to the right. The arrow head below sits on its
        // start.
        p.drawArc(QRect(c.x() - 4, c.y() - 4, 8, 8), 90 * 16, 270 * 16);
        p.restore();
        PaintArrow(p, QRect(c.x() + 1, c.y() - 6, 3, 5), color, adRight, 5);
        break;
    }
    }
}

} // namespace

TGridNavigator::TGridNavigator(TcxGridDBTableView& view, const TcxLookAndFeel& lookAndFeel,
                               QWidget* parent)
    : QWidget(parent), view_(view) {
    static constexpr const char* names[] = {
        "NavigatorFirst",    "NavigatorPriorPage", "NavigatorPrior",  "NavigatorNext",
        "NavigatorNextPage", "NavigatorLast",      "NavigatorRefresh"};
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        const auto which = static_cast<TButton>(i);
        auto* button = new TGridButton(QString(), lookAndFeel, this);
        // The names follow the order of TButton, so a new button needs its name at the same
        // position.
        button->setObjectName(names[i]);
        button->LookColors = false;
        // A click leaves the keyboard focus where it was; the button's own constructor would let
        // it take the focus.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(ButtonSize);
        button->Glyph = [which](QPainter& p, const QRect& r, const QColor& color) {
            PaintGlyph(p, r, color, which);
        };
        QObject::connect(button, &QAbstractButton::clicked, this,
                         [this, which] { win::Guarded([&] { Press(which); }); });
        layout->addWidget(button);
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    setFixedWidth(ButtonCount * ButtonSize);
    UpdateButtons();
}

QSize TGridNavigator::sizeHint() const {
    return {ButtonCount * ButtonSize, ButtonSize};
}

void TGridNavigator::UpdateButtons() {
    const auto rows = static_cast<std::ptrdiff_t>(view_.DataController().RowCount());
    const std::ptrdiff_t row = view_.FocusedRow();
    // A negative focused row, with rows present, leaves both directions enabled; with no rows both
    // are off.
    const bool back = rows > 0 && row != 0, forth = rows > 0 && row != rows - 1;
    for (const TButton b : {nbFirst, nbPriorPage, nbPrior})
        buttons_[b]->setEnabled(back);
    for (const TButton b : {nbNext, nbNextPage, nbLast})
        buttons_[b]->setEnabled(forth);
}

void TGridNavigator::Press(TButton button) {
    const auto rows = static_cast<std::ptrdiff_t>(view_.DataController().RowCount());
    if (button == nbRefresh) {
        view_.Refresh();
        UpdateButtons();
        return;
    }
    // std::clamp needs its upper bound at or above the lower one, and rows - 1 would be -1 here.
    if (rows == 0)
        return;
    // A page is at least one row, also when PageRows is unset or returns zero.
    const std::ptrdiff_t page = std::max<std::ptrdiff_t>(PageRows ? PageRows() : 1, 1);
    const std::ptrdiff_t row = view_.FocusedRow();
    std::ptrdiff_t next = row;
    switch (button) {
    case nbFirst:
        next = 0;
        break;
    case nbPriorPage:
        next = row - page;
        break;
    case nbPrior:
        next = row - 1;
        break;
    case nbNext:
        next = row + 1;
        break;
    case nbNextPage:
        next = row < 0 ? page - 1 : row + page;
        break;
    default:
        next = rows - 1;
        break;
    }
    // With 100 rows, a page of 10 and row 95 focused, next page asks for 105 and lands on 99.
    view_.SetFocusedRow(std::clamp<std::ptrdiff_t>(next, 0, rows - 1));
    UpdateButtons();
}

} // namespace grid
