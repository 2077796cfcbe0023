#pragma once
// Acts on the module's main form as a user would, through its widgets: the trading shell's
// tabs and its navigation tree, and a screen's export button with the dialogs it opens.

#include <string>
#include <string_view>

class QWidget;

// Shows the shell's "更多" page and clicks the navigation node of that caption, opening its
// parents first; answers the class of the screen the work panel then shows ("none" when it
// shows none). False, with the reason, when the shell or the node is not there.
bool OpenNavigationNode(QWidget& window, std::string_view caption, std::string& screenClass,
                        std::string& error);

// The class of the screen the shell's work panel shows; "none" when it shows none, empty when
// there is no shell.
std::string WorkPanelScreen(QWidget& window);

// Places an order on the shell's page "Zelqora委托" as a user would: clicks the item code field
// and types the code, leaves it with Tab, clicks the amount field and types the amount, and clicks
// the submit button. Answers the top line of the return log then. False, with the reason, when
// the order entry is not there or the order left no line in the return log (the error box the
// order entry showed, when it showed one).
bool PlaceOrder(QWidget& window, std::string_view code, std::string_view amount,
                std::string& topLine, std::string& error);
// The top line of the return log of the work panel's screen; empty when there is none.
std::string ReturnLogTopLine(QWidget& window);
// The shell's work panel, or null when there is no shell.
QWidget* WorkPanel(QWidget& window);

// Clicks the tab of the down-order frame's page of that caption. False, with the reason, when
// the frame or its page is not shown.
bool ShowDownOrderPage(QWidget& window, std::string_view caption, std::string& error);
// Clicks the shown control of that caption (a button of a screen). False, with the reason, when
// none shows.
bool PressControl(QWidget& window, std::string_view caption, std::string& error);

// Clicks the shown export button ("btnExport") below `screen`, answers the save dialog that
// opens with `fileName` and the file type of its extension (.xls, .htm or .txt), and closes the
// box that follows, whose text goes to `boxText`. False, with the reason, when there is no such
// button, no dialog opens or the box reports no success.
bool ExportShownGrid(QWidget& screen, const std::string& fileName, std::string& boxText,
                     std::string& error);
