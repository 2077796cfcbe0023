// jxhost: loads the trading module as a host would and runs it.

#include "Host/BoardDriver.h"
#include "Host/HostDriver.h"
#include "Host/HostSettings.h"
#include "Host/HostStandIn.h"
#include "Host/HostWindow.h"
#include "Host/IncomeQueries.h"
#include "Host/ModuleLoader.h"
#include "Host/QuoteFeed.h"
#include "Host/SimulatedExchange.h"
#include "Platform/Win/HandlerGuard.h"
#include "Platform/Win/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// What a user does on the quote boards, in the order the options give it.
struct BoardAction {
    enum class TKind { Page, Tab, Click, Favourite, PushQuotes, Wait, Print, RecordOrders };
    TKind kind;
    // The option's value split at its first colon: a before it, b after it. Both stay empty for
    // the kinds that take no value; PushQuotes and Wait keep their number in a as text.
    std::string a, b;
};

// The command line as ParseOptions reads it. A negative quoteRate or quitAfter means the option
// was not given, which is why the parser refuses negative values for both.
struct Options {
    std::string modulePath;
    std::vector<std::string> disconnected; // services switched off from the start
    std::vector<std::string> open;         // navigation nodes to open, in order
    std::vector<std::string> pages;        // down-order pages to show, in order
    std::vector<std::string> presses;      // captions of controls to click, in order
    std::vector<std::string> orders;       // CODE:AMOUNT orders to place, in order
    std::string form;                      // a form class the module registered, shown alone
    std::string exportFile;                // the shown screen's grid exported to this file
    std::string dataDir = JX_DATA_DIR;
    std::string settingsPath; // empty: Host.ini beside the module
    double quoteRate = -1;    // dynamic quotes per second; below 0: the feed's default
    std::string skinFile;
    std::string screenshot;
    double quitAfter = -1; // seconds; below 0: runs until the window closes
    int askAnswer = 1;
    bool offscreen = false;
    bool listWidgets = false;
    bool probe = false;
    bool help = false;
    std::vector<BoardAction> boardActions;
};

// The number must fill the whole text, so "5s" is refused, and a NaN fails the range test. The
// upper limit also keeps the later conversion to milliseconds within an int: 86400 * 1000 =
// 86,400,000. The output is written even when the answer is false.
bool ReadSeconds(const char* text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text, &end);
    return end && *end == '\0' && seconds >= 0 && seconds <= 86400;
}

// Board options are told apart here and not in ParseOptions, because they share one list that
// keeps their order across kinds. No value means the argument is not a board option, and the
// parser goes on to its last branches.
std::optional<BoardAction::TKind> BoardOption(std::string_view arg) {
    using K = BoardAction::TKind;
    if (arg == "--board-page")
        return K::Page;
    if (arg == "--board-tab")
        return K::Tab;
    if (arg == "--board-click")
        return K::Click;
    if (arg == "--board-favourite")
        return K::Favourite;
    if (arg == "--push-quotes")
        return K::PushQuotes;
    if (arg == "--wait")
        return K::Wait;
    if (arg == "--print-board")
        return K::Print;
    if (arg == "--record-orders")
        return K::RecordOrders;
    return std::nullopt;
}

bool NeedsValue(BoardAction::TKind kind) {
    return kind != BoardAction::TKind::Print && kind != BoardAction::TKind::RecordOrders;
}

// Options that may be repeated collect their values in order; for the others the last one given
// wins. Every option that takes a value also tests that an argument follows it, so one left
// without a value at the end falls through the whole chain and is reported as unknown. On false,
// opts is filled only up to the faulty argument.
bool ParseOptions(int argc, char** argv, Options& opts, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--probe") {
            opts.probe = true;
        } else if (arg == "--module" && i + 1 < argc) {
            opts.modulePath = argv[++i];
        } else if (arg.starts_with("--module=")) {
            // 9 is the length of "--module=", as 13 is that of "--disconnect=" below.
            opts.modulePath = arg.substr(9);
        } else if (arg == "--disconnect" && i + 1 < argc) {
            opts.disconnected.emplace_back(argv[++i]);
        } else if (arg.starts_with("--disconnect=")) {
            opts.disconnected.push_back(arg.substr(13));
        } else if (arg == "--open" && i + 1 < argc) {
            opts.open.emplace_back(argv[++i]);
        } else if (arg == "--page" && i + 1 < argc) {
            opts.pages.emplace_back(argv[++i]);
        } else if (arg == "--press" && i + 1 < argc) {
            opts.presses.emplace_back(argv[++i]);
        } else if (arg == "--order" && i + 1 < argc) {
            const std::string order = argv[++i];
            const std::size_t colon = order.find(':');
            // Both sides of the colon must hold something: "A1:5" passes, ":5" and "A1:" do not.
            // RunWindow relies on this and splits the order again without a check.
            if (colon == 0 || colon == std::string::npos || colon + 1 == order.size()) {
                error = "--order takes CODE:AMOUNT";
                return false;
            }
            opts.orders.push_back(order);
        } else if (arg == "--form" && i + 1 < argc) {
            opts.form = argv[++i];
        } else if (arg == "--export" && i + 1 < argc) {
            opts.exportFile = argv[++i];
        } else if (arg == "--settings" && i + 1 < argc) {
            opts.settingsPath = argv[++i];
        } else if (arg == "--data" && i + 1 < argc) {
            opts.dataDir = argv[++i];
        } else if (arg == "--quote-rate" && i + 1 < argc) {
            char* end = nullptr;
            opts.quoteRate = std::strtod(argv[++i], &end);
            if (!end || *end != '\0' || opts.quoteRate < 0 ||
                opts.quoteRate > QuoteFeed::MaxPerSecond) {
                error = "--quote-rate takes a number from 0 to 100000";
                return false;
            }
        } else if (arg == "--skin" && i + 1 < argc) {
            opts.skinFile = argv[++i];
        } else if (arg == "--offscreen") {
            opts.offscreen = true;
        } else if (arg == "--list-widgets") {
            opts.listWidgets = true;
        } else if (arg == "--screenshot" && i + 1 < argc) {
            opts.screenshot = argv[++i];
        } else if (arg == "--quit-after" && i + 1 < argc) {
            if (!ReadSeconds(argv[++i], opts.quitAfter)) {
                error = "--quit-after takes a number of seconds from 0 to 86400";
                return false;
            }
        } else if (arg == "--ask-answer" && i + 1 < argc) {
            // Text that is not a number answers 0.
            opts.askAnswer = std::atoi(argv[++i]);
        } else if (const auto kind = BoardOption(arg);
                   kind && (!NeedsValue(*kind) || i + 1 < argc)) {
            // A kind without a value takes no further argument, so the option after --print-board
            // is read as an option again.
            BoardAction action{*kind, {}, {}};
            if (NeedsValue(*kind)) {
                const std::string value = argv[++i];
                const std::size_t colon = value.find(':');
                // "K1:Price" gives a = "K1" and b = "Price"; "500" gives a = "500" and an empty b.
                // Only the first colon splits, so later ones stay in b.
                action.a = value.substr(0, colon);
                action.b = colon == std::string::npos ? std::string() : value.substr(colon + 1);
            }
            opts.boardActions.push_back(std::move(action));
        } else if (arg == "--help" || arg == "-h") {
            opts.help = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Filled in after the loop, so that an empty path given on the command line also ends up as
    // the default.
    if (opts.modulePath.empty())
        opts.modulePath = DefaultModulePath();
    return true;
}

// Goes to the standard output even after a wrong option, while the error line before it goes to
// the error output. An option added to ParseOptions or BoardOption has to be described here by
// hand.
void PrintUsage() {
    std::puts(
        "usage: jxhost [--module PATH] [--data DIR] [--quote-rate N] [--disconnect SERVICE]...\n"
        "              [--skin FILE] [--offscreen] [--screenshot FILE] [--quit-after SECONDS]\n"
        "              [--ask-answer N] [--open NODE]... [--page CAPTION]... [--press CAPTION]...\n"
        "              [--order CODE:AMOUNT]...\n"
        "              [--export FILE] [--form NAME] [--list-widgets] [--probe]\n"
        "              [board actions]...\n"
        "  --module PATH         the module library (default: libJXModule.so beside jxhost)\n"
        "  --settings FILE       the host's folders, trader and values (default: Host.ini\n"
        "                        beside the module)\n"
        "  --data DIR            the sample data the simulated exchange reads (Resource/,\n"
        "                        Exchange/ and the dictionary JXModule.xml)\n"
        "  --quote-rate N        dynamic quotes per second over all wares (0 to 100000;\n"
        "                        default a few per ware)\n"
        "  --disconnect SERVICE  start with that connection service (Trade, Market, FTP,\n"
        "                        Operation) disconnected\n"
        "  --skin FILE           the host's skin (default: Skin.ini of the data folder)\n"
        "  --offscreen           run without a display (Qt's offscreen platform); boxes and\n"
        "                        questions are recorded, not shown\n"
        "  --screenshot FILE     save the window as a PNG before quitting\n"
        "  --quit-after SECONDS  quit after that many seconds (default with --screenshot or\n"
        "                        --export: 2), printing the caption and the module's trading\n"
        "                        periods\n"
        "  --ask-answer N        what a recorded question answers (default 1, go on)\n"
        "  --open NODE           once the window shows, click the navigation node of that\n"
        "                        caption on the order pane's page 更多 and print the class of\n"
        "                        the screen the work panel then shows (repeatable, in order)\n"
        "  --page CAPTION        after the --open steps, click the down-order frame's tab of\n"
        "                        that caption (资金查询, 日金收益 ...; repeatable, in order)\n"
        "  --press CAPTION       then click the shown control of that caption (资金明细 ...;\n"
        "                        repeatable, in order)\n"
        "  --order CODE:AMOUNT   after that, on the order pane's page Zelqora委托 type the\n"
        "                        item code and the amount, click the submit button, answer\n"
        "                        its question with --ask-answer and print the top line of\n"
        "                        the return log (repeatable, in order)\n"
        "  --export FILE         after the --open steps, click the export button of the screen\n"
        "                        the work panel shows, save its grid as FILE (.xls, .htm or .txt\n"
        "                        by its extension) and print the box that follows\n"
        "  --form NAME           show the form the module registered under NAME (its message\n"
        "                        form: the module caption followed by Message) in a window of\n"
        "                        its own; --screenshot then saves that window\n"
        "  --list-widgets        before quitting, print every named widget of the window with\n"
        "                        its place in the window and whether it shows\n"
        "  --probe               load the module, print what it answers, and exit\n"
        "Board actions, done in their order when the time of --quit-after has come:\n"
        "  --board-page CAPTION  click the page button of that page (项目行情, 项目预告 ...)\n"
        "  --board-tab CAPTION   click the block tab of the board shown\n"
        "  --board-click KEY:CAPTION  click the cell of the row KEY under the column CAPTION\n"
        "  --board-favourite KEY:ITEM right-click the row KEY and choose the menu item ITEM\n"
        "                        (m_AddCustom adds a favourite, m_DelCustom deletes one)\n"
        "  --push-quotes N       the simulated exchange pushes N dynamic quotes\n"
        "  --wait MS             let the window run for MS milliseconds\n"
        "  --print-board         print what the board shown shows\n"
        "  --record-orders       print each ware the boards send to the order pane");
}

// Needs the module's InitModule to have run, since the objects asked here are the ones it
// registers with the host. Without them the answer is 2, which becomes the exit code.
int Probe(HostStandIn& host, const ModuleLoader& loader) {
    std::string id, code;
    const auto frame = host.ModuleFrame();
    const auto info = host.ModuleInfo();
    if (!frame || !info) {
        std::fprintf(stderr, "jxhost: the module registered no module object\n");
        return 2;
    }
    info->GetModuleID(id);
    frame->GetModuleCode(code);
    // The first pair of parentheses fetches the library's function from the loader, the second
    // calls it.
    std::printf("InterfaceVersion: %s\n", loader.InterfaceVersion()());
    std::printf("ModuleID: %s\n", id.c_str());
    std::printf("ModuleCode: %s\n", code.c_str());
    std::printf("QueryFlagA: %s\n", frame->QueryFlagA() ? "true" : "false");
    std::printf("QueryFlagB: %s\n", frame->QueryFlagB() ? "true" : "false");
    return 0;
}

// Does the board actions; false (with a line on the error output) at the first that fails.
bool RunBoardActions(QWidget& window, SimulatedExchange& exchange, const Options& opts) {
    using K = BoardAction::TKind;
    for (const BoardAction& action : opts.boardActions) {
        std::string error;
        // Stays true for the kinds that report no failure: pushing quotes, waiting and printing.
        bool done = true;
        switch (action.kind) {
        case K::Page:
            done = ClickBoardPage(window, action.a, error);
            break;
        case K::Tab:
            done = ClickBoardTab(window, action.a, error);
            break;
        case K::Click:
            done = ClickBoardCell(window, action.a, action.b, error);
            break;
        case K::Favourite:
            // Without an item after the colon the row is added to the favourites.
            done = ChooseBoardMenuItem(window, action.a,
                                       action.b.empty() ? "m_AddCustom" : action.b, error);
            break;
        case K::PushQuotes:
            exchange.PushDynamicQuotes(static_cast<std::size_t>(std::atoi(action.a.c_str())));
            break;
        case K::Wait: {
            // A loop of its own keeps timers, quotes and repaints running during the wait, where a
            // plain sleep would freeze the window. The timer can fire only once the loop runs, so
            // a wait of 0 ends too.
            QEventLoop loop;
            QTimer::singleShot(std::max(0, std::atoi(action.a.c_str())), &loop, &QEventLoop::quit);
            loop.exec();
            break;
        }
        case K::Print:
            for (const std::string& line : BoardLines(window))
                std::printf("%s\n", line.c_str());
            break;
        case K::RecordOrders:
            done = RecordOrderEntry(window, error);
            break;
        }
        // what the action set going (pushed quotes, repaints) is done before the next
        QApplication::processEvents();
        // The second pass picks up events that handling the first ones may have posted.
        QApplication::processEvents();
        // Checked only after the events have run, so what a failed action did set going is
        // finished as well. The remaining actions are skipped, since they build on the state this
        // one should have reached.
        if (!done) {
            std::fprintf(stderr, "jxhost: %s\n", error.c_str());
            return false;
        }
    }
    std::fflush(stdout);
    return true;
}

// Shows the module's main form and runs the event loop until the window closes or the quit timer
// fires. The scripted steps are hung on two timers before the loop starts: one at once for
// navigation, orders and export, one at the quit time for board actions, report and screenshot.
// Both change rc by reference, which works because exec returns before the locals go. A failed
// step sets rc to 2 but does not end the run.
int RunWindow(HostStandIn& host, SimulatedExchange& exchange, const Options& opts) {
    const auto frame = host.ModuleFrame();
    if (!frame) {
        std::fprintf(stderr, "jxhost: the module registered no module object\n");
        return 2;
    }
    HostWindow window(host);
    if (!window.ShowMainForm(frame->GetMainFormClass())) {
        std::fprintf(stderr, "jxhost: the module has no main form\n");
        return 2;
    }
    window.show();
    window.ShowModuleStatus(frame);
    int rc = 0;
    // A form the module registered (its message form, say), in a window of its own; the
    // screenshot shows it instead of the main window.
    TFormPtr shownForm;
    if (!opts.form.empty()) {
        // A name the module did not register gives no class, and the run goes on with the main
        // window alone; a later screenshot then shows that window.
        const TFormClass* formClass = host.FormClass(opts.form);
        if (formClass)
            shownForm = formClass->CreateForm(nullptr);
        if (!shownForm) {
            std::fprintf(stderr, "jxhost: --form %s: no such form\n", opts.form.c_str());
            rc = 2;
        } else {
            shownForm->show();
            std::printf("form %s: %s\n", opts.form.c_str(),
                        shownForm->windowTitle().toStdString().c_str());
        }
    }
    if (!opts.open.empty() || !opts.pages.empty() || !opts.presses.empty() ||
        !opts.orders.empty() || !opts.exportFile.empty())
        QTimer::singleShot(0, &window, [&] {
            // Runs from the event loop, not right here, so that the window is up before anything
            // is clicked. The order is fixed: nodes, pages, presses, orders, export; each step
            // works on the screen the earlier ones left.
            for (const std::string& node : opts.open) {
                std::string screen, error;
                if (OpenNavigationNode(window, node, screen, error)) {
                    std::printf("open %s: %s\n", node.c_str(), screen.c_str());
                } else {
                    std::fprintf(stderr, "jxhost: --open %s: %s\n", node.c_str(), error.c_str());
                    rc = 2;
                }
            }
            // The common error path of pages and presses: it names the option and caption, sets rc
            // and lets the next step run.
            const auto act = [&rc](const char* option, const std::string& caption, auto action) {
                std::string error;
                if (!action(caption, error)) {
                    std::fprintf(stderr, "jxhost: %s %s: %s\n", option, caption.c_str(),
                                 error.c_str());
                    rc = 2;
                }
            };
            for (const std::string& page : opts.pages)
                act("--page", page, [&](const std::string& c, std::string& e) {
                    return ShowDownOrderPage(window, c, e);
                });
            for (const std::string& press : opts.presses)
                act("--press", press, [&](const std::string& c, std::string& e) {
                    return PressControl(window, c, e);
                });
            // The question of each order is answered with --ask-answer, not by a dialog.
            const bool interactive = std::exchange(host.interactive, false);
            for (const std::string& order : opts.orders) {
                // A colon with text on both sides is certain here, as ParseOptions refused any
                // other order.
                const std::size_t colon = order.find(':');
                std::string line, error;
                if (PlaceOrder(window, order.substr(0, colon), order.substr(colon + 1), line,
                               error)) {
                    std::printf("order %s: %s\n", order.c_str(), line.c_str());
                } else {
                    std::fprintf(stderr, "jxhost: --order %s: %s\n", order.c_str(), error.c_str());
                    rc = 2;
                }
            }
            // Put back so that questions asked after the orders are handled as the window was set
            // up to handle them.
            host.interactive = interactive;
            if (!opts.exportFile.empty()) {
                // The text is set beforehand for the case without a panel: the test below then
                // stops before ExportShownGrid, and nothing else would fill in the reason.
                std::string box, error = "the order pane with its work panel is not shown";
                QWidget* panel = WorkPanel(window);
                if (panel && ExportShownGrid(*panel, opts.exportFile, box, error)) {
                    std::printf("export %s: %s\n", opts.exportFile.c_str(), box.c_str());
                } else {
                    std::fprintf(stderr, "jxhost: --export %s: %s (screen %s)\n",
                                 opts.exportFile.c_str(), error.c_str(),
                                 WorkPanelScreen(window).c_str());
                    rc = 2;
                }
            }
            // Output to a pipe or file is buffered, and without --quit-after the window may stay
            // open for long; the results are written out now.
            std::fflush(stdout);
        });
    if (opts.quitAfter >= 0) {
        // Fractions of a second count down to the millisecond: 0.5 gives 500. With the window as
        // context the timer is dropped should the window go first.
        QTimer::singleShot(static_cast<int>(opts.quitAfter * 1000), &window, [&] {
            {
                // A dialog an action opens is saved beside the screenshot, then closed as Esc
                // would close it, so that the actions go on.
                QTimer dialogs;
                // An action that opens a modal dialog does not return until the dialog closes.
                // This timer keeps ticking in the dialog's own event loop and closes it from
                // there; without it RunBoardActions would stay stuck in that action.
                dialogs.setInterval(50);
                int shown = 0;
                QObject::connect(&dialogs, &QTimer::timeout, [&] {
                    win::Guarded([&] {
                        QWidget* modal = QApplication::activeModalWidget();
                        // The main window must stay open even if it is the modal one, or the
                        // actions would lose what they work on.
                        if (!modal || modal == &window)
                            return;
                        if (!opts.screenshot.empty()) {
                            // "window.png" gives "window-dialog1.png" for the first dialog and
                            // "window-dialog2.png" for the second. The number moves on only when a
                            // screenshot was asked for.
                            const QString file =
                                QString::fromStdString(opts.screenshot)
                                    .replace(".png", QString("-dialog%1.png").arg(++shown));
                            modal->grab().save(file, "PNG");
                            std::printf("dialog %s: %s\n",
                                        modal->windowTitle().toStdString().c_str(),
                                        file.toStdString().c_str());
                        }
                        modal->close();
                    });
                });
                // The timer lives only to the end of this block, so no dialog is closed by it
                // during the report below.
                dialogs.start();
                if (!RunBoardActions(window, exchange, opts))
                    rc = 2;
            }
            // The report is printed even when a board action failed, to show the state the window
            // was left in.
            std::printf("caption: %s\n", window.windowTitle().toStdString().c_str());
            if (QWidget* form = window.MainForm())
                std::printf("main form: %d %d %d %d\n", form->x(), form->y(), form->width(),
                            form->height());
            std::string periods;
            frame->GetTradeTimeText(periods);
            std::printf("trading periods: %s\n", periods.c_str());
            std::printf("status: %s\n", window.StatusText().toStdString().c_str());
            std::printf("status bar: %s | %s\n", window.SystemStatus().toStdString().c_str(),
                        window.TradePeriods().toStdString().c_str());
            // findChildren goes down through all levels, and widgets without an object name are
            // left out. Positions are relative to the window: a button at 5,10 in a panel at 20,30
            // prints as 25 40. isVisibleTo judges by the parents up to the window, so a widget on
            // a hidden page counts as hidden.
            if (opts.listWidgets)
                for (const QWidget* w : window.findChildren<QWidget*>()) {
                    if (w->objectName().isEmpty())
                        continue;
                    const QPoint p = w->mapTo(&window, QPoint(0, 0));
                    std::printf("widget %s %d %d %d %d %s\n", w->objectName().toStdString().c_str(),
                                p.x(), p.y(), w->width(), w->height(),
                                w->isVisibleTo(&window) ? "shown" : "hidden");
                }
            QWidget& shot = shownForm ? *shownForm : static_cast<QWidget&>(window);
            // The grab is made only when a file was named, and it comes last, so the picture shows
            // the result of the board actions.
            if (!opts.screenshot.empty() &&
                !shot.grab().save(QString::fromStdString(opts.screenshot), "PNG")) {
                std::fprintf(stderr, "jxhost: cannot save %s\n", opts.screenshot.c_str());
                rc = 2;
            }
            std::fflush(stdout);
            // Ends the exec call below; the cleanup after it runs as it does when the user closes
            // the window.
            QApplication::quit();
        });
    }
    QApplication::exec();
    // Both forms were made by the module's classes and must be gone before main releases and
    // unloads the module, as their destructors are code of that library. The form of its own goes
    // first, then the one inside the window.
    shownForm.reset();
    window.FreeMainForm();
    return rc;
}

// Tells whether Qt has a display to start on; a variable that is set but empty does not count.
// QT_QPA_PLATFORM is enough by itself, since it names the platform Qt is to use. Asked beforehand
// because Qt ends the process when it cannot start its platform, leaving no chance for a helpful
// message.
bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return (display && *display) || (wayland && *wayland) || (platform && *platform);
}

} // namespace

// Sets up the application, host, module and exchange, runs the probe or the window, and takes them
// down in a fixed order. The exit code is 0 on success, 2 for wrong options, a missing display, a
// module that does not load or a failed step, and 3 when references to the host are left over.
int main(int argc, char** argv) {
    Options opts;
    std::string error;
    if (!ParseOptions(argc, argv, opts, error)) {
        std::fprintf(stderr, "jxhost: %s\n", error.c_str());
        PrintUsage();
        return 2;
    }
    if (opts.help) {
        PrintUsage();
        return 0;
    }
    // Has to be set before the application object exists, because Qt reads it while constructing
    // that object. It replaces a value the user may have set.
    if (opts.probe || opts.offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (!HasDisplay()) {
        std::fprintf(stderr, "jxhost: no display; to run without one:\n"
                             "  jxhost --offscreen --screenshot window.png --quit-after 5\n");
        return 2;
    }
    // Screenshot and export results are reported in a run meant to end by itself, and the
    // screenshot is taken only by the quit timer. A time the user gave stays: --quit-after 10
    // keeps 10.
    if ((!opts.screenshot.empty() || !opts.exportFile.empty()) && opts.quitAfter < 0)
        opts.quitAfter = 2;

    // The probe shows nothing: it needs no widgets (nor the platform's runtime folder).
    std::unique_ptr<QCoreApplication> app;
    if (opts.probe)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    // Needs the application object, so it follows its creation; the matching unbind below comes
    // before that object is destroyed.
    win::BindPostedMessagesToQt();

    int rc = 0;
    // The host outlives the module's use of it: it goes after the application, whose end is the
    // module's last chance to let go when unloading could not unload it.
    const auto host = CountedObject::Make<HostStandIn>();
    {
        // Declared first in the block and so destroyed last: on an early return the exchange and
        // the feed are gone before the loader.
        ModuleLoader loader;
        if (!loader.Load(opts.modulePath)) {
            std::fprintf(stderr, "jxhost: %s\n", loader.Error().c_str());
            return 2;
        }
        SimulatedExchange exchange;
        std::string dataError;
        // File names are appended directly, so "data" has to become "data/" first.
        const std::string dataDir = opts.dataDir.ends_with('/') ? opts.dataDir : opts.dataDir + "/";
        // The loads stop at the first that fails, and dataError holds its reason. The run goes on
        // with what was loaded, so a module can still be shown or probed with incomplete data.
        if (!exchange.LoadData(dataDir, dataError) ||
            !exchange.LoadProtocolFile(dataDir + "JXModule.xml", dataError) ||
            !exchange.LoadIncomeFile(dataDir + "Exchange/TB_INCOME.txt", dataError)) {
            if (!opts.probe)
                std::fprintf(stderr, "jxhost: simulated exchange: %s\n", dataError.c_str());
        }
        std::string namesError;
        if (!LoadStateNames(*host, dataDir + "JXModule.xml", namesError) && !opts.probe)
            std::fprintf(stderr, "jxhost: state names: %s\n", namesError.c_str());
        const std::string settings =
            !opts.settingsPath.empty()
                ? opts.settingsPath
                : std::filesystem::path(opts.modulePath).parent_path().string() + "/Host.ini";
        std::string settingsError;
        if (!LoadHostSettings(*host, settings, settingsError) && !opts.probe)
            std::fprintf(stderr, "jxhost: settings: %s\n", settingsError.c_str());
        // Each table that fails adds its own line here while the others are still used. Unlike the
        // messages above, these appear with --probe too.
        std::vector<std::string> tableErrors;
        AddTableQueries(*host, LoadTableSources(dataDir + "Resource", tableErrors));
        for (const std::string& tableError : tableErrors)
            std::fprintf(stderr, "jxhost: named queries: %s\n", tableError.c_str());
        AddIncomeQueries(*host, exchange);
        std::vector<ConnectionService*> others;
        for (const char* name : {"FTP", "Operation"})
            others.push_back(host->Service(name));
        // Done before InitModule, so that the exchange already stands behind the services when the
        // module starts to use them.
        exchange.Connect(*host->Service("Trade"), *host->Service("Market"), others);
        QuoteFeed feed(exchange);
        // Without --quote-rate the feed keeps its own default; 0 is a rate like any other and is
        // passed on.
        if (opts.quoteRate >= 0)
            feed.SetRate(opts.quoteRate);
        for (const std::string& name : opts.disconnected) {
            ConnectionService* service = host->Service(name);
            // A misspelled service ends the run instead of being skipped, as the test would
            // otherwise go on with the service connected.
            if (!service) {
                std::fprintf(stderr, "jxhost: no connection service named %s\n", name.c_str());
                return 2;
            }
            // Also before InitModule: the module finds the service disconnected from its first
            // moment instead of seeing it drop later.
            service->SetConnected(false);
        }
        if (!opts.probe) {
            const std::string skin = opts.skinFile.empty() ? dataDir + "Skin.ini" : opts.skinFile;
            std::string skinError;
            if (!host->Skin().LoadFile(skin, skinError))
                std::fprintf(stderr, "jxhost: cannot read the skin: %s\n", skinError.c_str());
            host->askAnswer = opts.askAnswer;
            // Asks Qt for the platform in use rather than looking at opts.offscreen, so an
            // offscreen platform chosen through the environment is covered as well. Nobody could
            // answer a dialog there.
            host->interactive = QGuiApplication::platformName() != "offscreen";
        }
        loader.InitModule()(host.get(), 0);
        if (opts.probe) {
            rc = Probe(*host, loader);
        } else {
            rc = RunWindow(*host, exchange, opts);
        }
        // The host drops the module's objects while their code is still loaded; after Unload their
        // destructors would no longer be there to call.
        host->ReleaseModule();
        loader.Unload(); // the module lets go of the host here
    }
    win::UnbindPostedMessagesFromQt();
    app.reset();
    // Counted only after the application is gone, since its end may still release references. A
    // count other than 0 replaces whatever rc held, so 3 hides an earlier 2.
    if (const std::int32_t held = host->ReferencesHeld(); held != 0) {
        std::fprintf(
            stderr, "jxhost: the module's references to the host do not balance (%d left)\n", held);
        return 3;
    }
    return rc;
}
