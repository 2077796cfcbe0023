/*
 * Drives the quote boards by finding Qt widgets through their object names and sending them
 * synthetic mouse events. A lookup runs from the window to the page control, to the first control
 * of the active page, to its grid, and on to a cell; a missing link comes back as null and ends as
 * false with an error text, or as an empty list in BoardLines. Nothing found is kept between
 * calls, so a call works on whatever page is active at that moment. Click runs the pending events
 * before it returns, so a following call sees their effects.
 */
#include "Host/BoardDriver.h"

#include "Platform/Vcl/ComCtrls.h"
#include "Platform/Vcl/Grids.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>

namespace {

constexpr win::UINT DataReady = 1225;
constexpr win::LPARAM WareToOrder = 2005;
// The alpha bits are zero here, so a pixel has to be masked with 0xFFFFFF before it is compared;
// an opaque pixel reads 0xFFFFFFFF otherwise.
constexpr QRgb LitColour = 0xFFFFFF; // the boards' highlight of a changed cell

// Searches all levels below the root. A null root gives null, so lookups can be nested without a
// check between them.
QWidget* Named(QWidget* root, const char* name) {
    return root ? root->findChild<QWidget*>(QString::fromUtf8(name)) : nullptr;
}

// The point is in the widget's own coordinates. sendEvent calls the handlers directly, so the
// press is fully handled before the release is built.
void Click(QWidget& w, QPoint p, Qt::MouseButton button) {
    const QPointF local(p);
    QMouseEvent press(QEvent::MouseButtonPress, local, w.mapToGlobal(local), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    // The last button argument is the state after the event: the button is still down for the
    // press and no longer down for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, local, w.mapToGlobal(local), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
    if (button == Qt::RightButton) {
        // the platform follows a right click with the request for the context menu
        QContextMenuEvent menu(QContextMenuEvent::Mouse, p, w.mapToGlobal(p));
        QApplication::sendEvent(&w, &menu);
    }
    // Work the handlers only queued, such as posted messages, runs here, before the caller looks
    // for a result.
    QApplication::processEvents();
}

// Integer division drops the half: Left 10 and Right 21 give x = 15.
QPoint Centre(const vcl::TRect& r) {
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

vcl::TPageControl* Pages(QWidget& window) {
    return dynamic_cast<vcl::TPageControl*>(
        vcl::ControlOfWidget(Named(Named(&window, "JXFrameMarket"), "PageMarket")));
}

// The board on the page shown; null when the quote pane is not there.
vcl::TWinControl* ShownBoard(QWidget& window) {
    vcl::TPageControl* pages = Pages(window);
    vcl::TTabSheet* sheet = pages ? pages->ActivePage() : nullptr;
    if (!sheet || sheet->ControlCount() == 0)
        return nullptr;
    // The board is taken to be the first control on the sheet; one of another class gives null
    // through the cast.
    return dynamic_cast<vcl::TWinControl*>(sheet->Controls(0));
}

// Searches inside the shown board only, so a grid of the same name on another page is not picked
// up.
vcl::TCustomGrid* BoardGrid(QWidget& window) {
    vcl::TWinControl* board = ShownBoard(window);
    return board ? dynamic_cast<vcl::TCustomGrid*>(vcl::ControlOfWidget(Named(board, "GridMarket")))
                 : nullptr;
}

// The grid of the board shown, with the cell of the key's row under the caption's column, or
// under the first column that is not fixed when the caption is empty; null when there is none.
vcl::TCustomGrid* FindCell(QWidget& window, std::string_view key, std::string_view caption,
                           vcl::TGridCoord& cell, std::string& error) {
    vcl::TCustomGrid* grid = BoardGrid(window);
    if (!grid) {
        error = "no board is shown";
        return nullptr;
    }
    // With 2 fixed columns of 8 the caption comes from column 2; with 3 of 3 the index is held at
    // 2, the last column. The caption is then searched like a given one, so the first column that
    // carries it wins.
    const std::string column =
        caption.empty() ? grid->CellText(std::min(grid->FixedCols(), grid->ColCount() - 1), 0)
                        : std::string(caption);
    // A negative coordinate means not found yet. Both loops stop at the first match, so a repeated
    // caption or key gives its leftmost column or topmost row.
    cell = {};
    for (int c = 0; c < grid->ColCount() && cell.X < 0; ++c)
        if (grid->CellText(c, 0) == column)
            cell.X = c;
    // Row 0 holds the captions, so the key search starts at row 1.
    for (int r = 1; r < grid->RowCount() && cell.Y < 0; ++r)
        if (grid->CellText(0, r) == key)
            cell.Y = r;
    if (cell.X < 0 || cell.Y < 0) {
        error = "the board shows no cell " + std::string(key) + " under " + column;
        return nullptr;
    }
    // An empty rectangle means the cell is out of view. Callers must ask for CellRect after this
    // function returns, because the scroll changes it.
    if (grid->CellRect(cell.X, cell.Y).IsEmpty())
        grid->FocusCell(cell.X, cell.Y); // scrolled into view, as the user's keys would
    return grid;
}

} // namespace

// Turns the caption into a page index, then clicks the button whose Tag equals that index. The
// first page with the caption decides; if no button shows for it, the search does not go on to
// later pages.
bool ClickBoardPage(QWidget& window, std::string_view caption, std::string& error) {
    vcl::TPageControl* pages = Pages(window);
    if (!pages) {
        error = "the quote pane is not shown";
        return false;
    }
    for (int i = 0; i < pages->PageCount(); ++i) {
        if (pages->Pages(i)->Caption() != caption)
            continue;
        // the page buttons carry their page's number as their Tag
        for (QWidget* w : Named(&window, "pnlToolBtn")->findChildren<QWidget*>()) {
            vcl::TWinControl* button = vcl::ControlOfWidget(w);
            // isVisibleTo asks whether the button would show if the window did, so a window that
            // is not on the screen itself can still be driven.
            if (button && button == w && button->Tag() == i && w->isVisibleTo(&window)) {
                Click(*w, QPoint(w->width() / 2, w->height() / 2), Qt::LeftButton);
                return true;
            }
        }
        error = "no page button shows for " + std::string(caption);
        return false;
    }
    error = "the quote pane has no page " + std::string(caption);
    return false;
}

bool ClickBoardTab(QWidget& window, std::string_view caption, std::string& error) {
    vcl::TWinControl* board = ShownBoard(window);
    QWidget* strip = board ? Named(board, "TabSetBK") : nullptr;
    vcl::TWinControl* tabs = vcl::ControlOfWidget(strip);
    // An empty result stands both for a missing strip and for an unknown caption; the two share
    // one error text.
    const auto place = tabs ? tabs->PartRect(caption) : std::nullopt;
    if (!place) {
        error = "the board shows no tab " + std::string(caption);
        return false;
    }
    Click(*strip, Centre(*place), Qt::LeftButton);
    return true;
}

bool ClickBoardCell(QWidget& window, std::string_view key, std::string_view caption,
                    std::string& error) {
    vcl::TGridCoord cell;
    vcl::TCustomGrid* grid = FindCell(window, key, caption, cell, error);
    if (!grid)
        return false;
    // The rectangle is read only now, after FindCell may have scrolled the grid.
    Click(*grid, Centre(grid->CellRect(cell.X, cell.Y)), Qt::LeftButton);
    return true;
}

bool ChooseBoardMenuItem(QWidget& window, std::string_view key, std::string_view itemName,
                         std::string& error) {
    // a right click on a fixed column would leave the current row where it is
    vcl::TGridCoord cell;
    // The empty caption makes FindCell choose the first column that is not fixed.
    vcl::TCustomGrid* grid = FindCell(window, key, {}, cell, error);
    if (!grid)
        return false;
    Click(*grid, Centre(grid->CellRect(cell.X, cell.Y)), Qt::RightButton);
    QMenu* menu = nullptr;
    // The menu must already be open when Click returns. Should several menus be visible, the last
    // one in the list is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    if (!menu) {
        error = "no menu pops up on the board";
        return false;
    }
    QAction* chosen = nullptr;
    // Items are matched by object name, not by the text shown, and only in the menu itself, not in
    // its submenus.
    for (QAction* a : menu->actions())
        if (a->objectName() == QString::fromUtf8(itemName.data(), itemName.size()))
            chosen = a;
    // A disabled item counts as not offered. The menu is closed on this path too, or the next call
    // could find it still open.
    if (!chosen || !chosen->isEnabled()) {
        menu->close();
        error = "the board's menu offers no " + std::string(itemName);
        return false;
    }
    chosen->trigger();
    menu->close();
    QApplication::processEvents();
    return true;
}

// Gives an empty list when no board is shown. A row could read "row A1|12.5[lit]|3".
std::vector<std::string> BoardLines(QWidget& window) {
    std::vector<std::string> lines;
    vcl::TPageControl* pages = Pages(window);
    vcl::TCustomGrid* grid = BoardGrid(window);
    if (!pages || !grid || !pages->ActivePage())
        return lines;
    lines.push_back("board " + pages->ActivePage()->Caption());
    // The grid is drawn into one picture up front, and all cells are judged from that same
    // picture.
    const QImage shown = grid->grab().toImage();
    // For a cell with Left 10, Top 20, Right 60 and Bottom 40 the two pixels are (11, 38) and (58,
    // 21). A cell out of view has no pixels to read and counts as not lit.
    const auto lit = [&](int col, int row) {
        const vcl::TRect r = grid->CellRect(col, row);
        if (r.IsEmpty())
            return false;
        // two corners away from the text, both in the highlight colour
        return (shown.pixel(r.Left + 1, r.Bottom - 2) & 0xFFFFFF) == LitColour &&
               (shown.pixel(r.Right - 2, r.Top + 1) & 0xFFFFFF) == LitColour;
    };
    for (int r = 0; r < grid->RowCount(); ++r) {
        std::string line = "row ";
        for (int c = 0; c < grid->ColCount(); ++c) {
            if (c > 0)
                line += '|';
            line += grid->CellText(c, r);
            // The caption row is never marked.
            if (r > 0 && lit(c, r))
                line += "[lit]";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool RecordOrderEntry(QWidget& window, std::string& error) {
    vcl::TWinControl* pane = vcl::ControlOfWidget(Named(&window, "JXFrameOrder"));
    if (!pane) {
        error = "the order pane is not there";
        return false;
    }
    // Matching messages are printed and then passed on like the rest, so the pane keeps working as
    // before. The handler holds the plain pointer to the pane, which must therefore live as long
    // as the handler can be called.
    win::SetWndMethod(pane->Handle(), [pane](win::TMessage& m) {
        if (m.Msg == DataReady && m.LParam == WareToOrder && m.Text) {
            std::printf("order entry: %s\n", m.Text->c_str());
            // Flushed at once, so that a reader of piped output sees the line without waiting for
            // a full buffer.
            std::fflush(stdout);
        }
        pane->WndProc(m);
    });
    return true;
}
