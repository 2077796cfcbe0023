#pragma once
// Acts on the module's quote boards as a user would, through their widgets: the page buttons,
// the block tabs, clicks and right clicks on the rows; and reads what the board shown puts on
// the screen. Every action answers false with the reason when what it needs is not there.

#include <string>
#include <string_view>
#include <vector>

class QWidget;

// Clicks the page button of the page with that caption ("项目行情", "项目预告" ...).
bool ClickBoardPage(QWidget& window, std::string_view caption, std::string& error);
// Clicks the block tab of that caption on the board shown.
bool ClickBoardTab(QWidget& window, std::string_view caption, std::string& error);
// Clicks the cell of the row whose key (first column) is `key`, under the column `caption`.
bool ClickBoardCell(QWidget& window, std::string_view key, std::string_view caption,
                    std::string& error);
// Right-clicks the row of the key and chooses the item of that name in the menu that pops up.
bool ChooseBoardMenuItem(QWidget& window, std::string_view key, std::string_view itemName,
                         std::string& error);
// What the board shown shows: a first line "board PAGE", then one line per grid row, "row "
// and the cells joined by "|", a cell drawn in the highlight colour followed by "[lit]".
std::vector<std::string> BoardLines(QWidget& window);
// From now on, each ware id the boards send to the order pane is printed as "order entry: ID".
bool RecordOrderEntry(QWidget& window, std::string& error);
