/*
 * Operates the order pane through its widgets: it opens tabs, types into fields, presses controls
 * and reads the result from the return log or the work panel. Widgets are looked up by object name
 * or class on each call, and a missing one gives false with a reason. Mouse events are sent
 * synchronously, so a click returns after its handlers have run. Order entry relies on this by
 * comparing the log before and after, and the export by answering dialogs from a timer while its
 * click is still running.
 */
#include "Host/HostDriver.h"

#include "Platform/Vcl/PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <vector>

namespace {

// The widget reached from `root` by the names of a path, each a direct child of the one before.
QWidget* Child(QWidget* root, std::initializer_list<const char*> path) {
    // A null root or a missing step gives null. Direct children only, so a widget of the same name
    // deeper down is not taken for a step of the path.
    QWidget* w = root;
    for (const char* name : path) {
        if (!w)
            return nullptr;
        w = w->findChild<QWidget*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
    }
    return w;
}

QWidget* Shell(QWidget& window) {
    QWidget* shell = window.findChild<QWidget*>(QStringLiteral("JXFrameOrder"));
    return shell;
}

// Unlike a real click it does not wait for the event loop; a dialog run by the handler keeps this
// call from returning until it closes.
void ClickAt(QWidget& w, QPoint p) {
    const QPointF local(p);
    QMouseEvent press(QEvent::MouseButtonPress, local, w.mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, w.mapToGlobal(local), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
}

// The first tab with the caption decides. An empty tab rectangle leaves nothing to click and gives
// false.
bool ClickTab(vcl::TRzPageControl& page, std::string_view caption) {
    for (int i = 0; i < page.PageCount(); ++i)
        if (page.Pages(i)->Caption() == caption) {
            const vcl::TRect r = page.TabRect(i);
            if (r.IsEmpty())
                return false;
            ClickAt(page, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
            return true;
        }
    return false;
}

// A click into the field, what it holds selected and the text typed over it, as the keyboard
// sends keys to the widget that has the focus.
void ClickAndType(QWidget& field, std::string_view text) {
    // Clicks near the left end but inside a narrow field: a width of 100 gives x = 6, a width of 8
    // gives x = 4.
    QTest::mouseClick(&field, Qt::LeftButton, {},
                      QPoint(std::min(6, field.width() / 2), field.height() / 2));
    // The focus may sit on an inner editor rather than on the field itself, so the keys go to the
    // focus widget. Without a focus nothing is typed.
    if (QWidget* focused = QApplication::focusWidget()) {
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        // The focus is asked for again, since handling the key before may have moved it.
        QTest::keyClicks(QApplication::focusWidget(),
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void PressKey(Qt::Key key) {
    if (QWidget* focused = QApplication::focusWidget())
        QTest::keyClick(focused, key);
}

QPlainTextEdit* ReturnLog(QWidget& window) {
    QWidget* panel = WorkPanel(window);
    return panel ? panel->findChild<QPlainTextEdit*>(QStringLiteral("mmoLogs")) : nullptr;
}

} // namespace

std::string ReturnLogTopLine(QWidget& window) {
    const QPlainTextEdit* log = ReturnLog(window);
    // An empty document still has one empty block, so it is tested apart from the first line.
    if (!log || log->document()->isEmpty())
        return {};
    return log->document()->firstBlock().text().toStdString();
}

// Succeeds when the number of lines in the return log changes, whatever the new line says; the
// caller judges the outcome from topLine.
bool PlaceOrder(QWidget& window, std::string_view code, std::string_view amount,
                std::string& topLine, std::string& error) {
    QWidget* shell = Shell(window);
    auto* page = dynamic_cast<vcl::TRzPageControl*>(Child(shell, {"N7Container", "Page"}));
    // The order of the tests matters: a page found proves that shell is not null, and ClickTab,
    // which really switches the tab, runs last.
    if (!page || !shell->isVisibleTo(&window) || !ClickTab(*page, "Zelqora委托")) {
        error = "the order pane with the order entry is not shown";
        return false;
    }
    QWidget* entry = shell->findChild<QWidget*>(QStringLiteral("FrameCommand"));
    QWidget* codeField = entry ? entry->findChild<QWidget*>(QStringLiteral("cmbWareID")) : nullptr;
    QWidget* amountField = entry ? entry->findChild<QWidget*>(QStringLiteral("edtMoney")) : nullptr;
    QWidget* submit = entry ? entry->findChild<QWidget*>(QStringLiteral("btnCommit")) : nullptr;
    if (!codeField || !amountField || !submit || !submit->isVisibleTo(&window)) {
        error = "the order entry has no item code, amount or submit button";
        return false;
    }
    QPlainTextEdit* log = ReturnLog(window);
    // blockCount is 1 even for an empty log. Counted that way, a first line would go from 1 to 1
    // and look like no change; here it goes from 0 to 1.
    const int linesBefore = log && !log->document()->isEmpty() ? log->document()->blockCount() : 0;
    // The focus widget used for typing belongs to the active window, so this window has to be
    // active first.
    QApplication::setActiveWindow(&window);
    ClickAndType(*codeField, code);
    // Whatever the code field does on Tab or on losing the focus happens before the amount is
    // typed.
    PressKey(Qt::Key_Tab);
    ClickAndType(*amountField, amount);
    QTest::mouseClick(submit, Qt::LeftButton, {},
                      QPoint(submit->width() / 2, submit->height() / 2));
    // Looked up again, because the submit click may have changed what the work panel holds.
    log = ReturnLog(window);
    const int linesAfter = log && !log->document()->isEmpty() ? log->document()->blockCount() : 0;
    if (linesAfter == linesBefore) {
        error = log ? "the order left no line in the return log" : "the return log is not shown";
        return false;
    }
    topLine = ReturnLogTopLine(window);
    return true;
}

QWidget* WorkPanel(QWidget& window) {
    return Child(Shell(window), {"N7Container", "pnlWork"});
}

// Gives an empty text without a panel, "none" when the panel shows no control, and otherwise a
// class name. Qt keeps child widgets in stacking order, so the last visible one is the one on top.
std::string WorkPanelScreen(QWidget& window) {
    QWidget* panel = WorkPanel(window);
    if (!panel)
        return {};
    std::string screen = "none";
    for (QObject* child : panel->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || !w->isVisibleTo(&window))
            continue;
        if (const vcl::TWinControl* control = vcl::ControlOfWidget(w); control && control == w)
            screen = std::string(control->ClassName());
    }
    return screen;
}

bool OpenNavigationNode(QWidget& window, std::string_view caption, std::string& screenClass,
                        std::string& error) {
    QWidget* shell = Shell(window);
    auto* page = dynamic_cast<vcl::TRzPageControl*>(Child(shell, {"N7Container", "Page"}));
    if (!page || !shell->isVisibleTo(&window)) {
        error = "the order pane with the navigation tree is not shown";
        return false;
    }
    // The tree's page has to be shown before its nodes can be clicked.
    if (!ClickTab(*page, "更多")) {
        error = "the shell has no page 更多";
        return false;
    }
    QWidget* tree = Child(shell, {"N7Container", "Page", "ts_More", "FrameOrderTree"});
    auto* view = tree ? tree->findChild<QTreeView*>() : nullptr;
    if (!view) {
        error = "the navigation tree is not there";
        return false;
    }
    // Searches all levels from the first top row for the exact caption and stops at one hit, so of
    // several nodes with the same caption the first is used.
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
                             QString::fromUtf8(caption.data(), caption.size()), 1,
                             Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) {
        error = "the navigation tree has no node " + std::string(caption);
        return false;
    }
    const QModelIndex node = found.first();
    std::vector<QModelIndex> parents;
    // Climbs from the node but inserts at the front, so the list runs from the root down: for A >
    // B > node, B goes in first and then A before it.
    for (QModelIndex p = node.parent(); p.isValid(); p = p.parent())
        parents.insert(parents.begin(), p);
    // A node under a collapsed parent has no visible rectangle, so the parents are opened before
    // the rectangle is asked for.
    for (const QModelIndex& p : parents)
        view->expand(p);
    view->scrollTo(node);
    const QRect r = view->visualRect(node);
    // visualRect is in viewport coordinates, and the viewport is the widget that takes the mouse
    // events. A rectangle starting at 40 is clicked at x = 48.
    ClickAt(*view->viewport(), QPoint(r.left() + 8, r.center().y()));
    screenClass = WorkPanelScreen(window);
    return true;
}

bool ShowDownOrderPage(QWidget& window, std::string_view caption, std::string& error) {
    // The first visible frame of the class decides; if it lacks the page, no other frame is tried.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const vcl::TWinControl* control = vcl::ControlOfWidget(w);
        if (!control || control != w || control->ClassName() != "TJXFrameDownOrder" ||
            !w->isVisibleTo(&window))
            continue;
        auto* page = dynamic_cast<vcl::TRzPageControl*>(Child(w, {"N7Container", "Page"}));
        if (page && ClickTab(*page, caption))
            return true;
        error = "the down-order frame has no page " + std::string(caption);
        return false;
    }
    error = "the down-order frame is not shown";
    return false;
}

bool PressControl(QWidget& window, std::string_view caption, std::string& error) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const vcl::TWinControl* control = vcl::ControlOfWidget(w);
        // Hidden and disabled controls are passed over, so a later one with the same caption can
        // still be pressed.
        if (!control || control != w || control->Caption() != caption || !w->isVisibleTo(&window) ||
            !w->isEnabled())
            continue;
        ClickAt(*w, w->rect().center());
        return true;
    }
    error = "no shown control reads " + std::string(caption);
    return false;
}

bool ExportShownGrid(QWidget& screen, const std::string& fileName, std::string& boxText,
                     std::string& error) {
    QWidget* button = nullptr;
    for (QWidget* w : screen.findChildren<QWidget*>(QStringLiteral("btnExport")))
        if (w->isVisibleTo(screen.window()) && w->isEnabled())
            button = w;
    if (!button) {
        error = "the screen shows no export button";
        return false;
    }
    // The dialogs open inside the click; a user answers each as it shows.
    bool asked = false, answered = false;
    bool success = false;
    // Lower case with the dot, such as ".csv", to be looked for as "*.csv" in the filters of the
    // dialog.
    const QString extension =
        QString::fromStdString(std::filesystem::path(fileName).extension().string()).toLower();
    QTimer watcher;
    watcher.setInterval(10);
    // The timer fires inside the event loop of the open dialog. The two flags make sure that one
    // save dialog and one message box are answered, even if a dialog is still up at the next tick.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal); files && !asked) {
            asked = true;
            for (const QString& filter : files->nameFilters())
                if (filter.contains("*" + extension, Qt::CaseInsensitive))
                    files->selectNameFilter(filter);
            files->selectFile(QString::fromStdString(fileName));
            // QFileDialog declares accept as protected; the call through QDialog is allowed and,
            // being virtual, still runs the file dialog's own version.
            static_cast<QDialog*>(files)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && !answered) {
            answered = true;
            boxText = box->text().toStdString();
            // The icon, not the text, tells success: any box other than an information box counts
            // as a failed export.
            success = box->icon() == QMessageBox::Information;
            box->accept();
        }
    });
    // Must run before the click, which returns only after the dialogs have closed.
    watcher.start();
    ClickAt(*button, QPoint(button->width() / 2, button->height() / 2));
    watcher.stop();
    if (!asked) {
        error = "the export button opened no save dialog";
        return false;
    }
    if (!success) {
        // After a failure the text of the box serves as the reason; boxText is filled in that case
        // too.
        error = answered ? boxText : "the export showed no box";
        return false;
    }
    return true;
}
