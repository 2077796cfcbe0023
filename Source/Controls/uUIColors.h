#pragma once
// The module's UI values taken from the host's skin: colours, switches, the default font name
// and the grid painters' colours. Each has a built-in value; LoadUIColors replaces them once, at
// start, by what the skin answers.

#include "Controls/uCustomColors.h"
#include "Platform/Vcl/Graphics.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

class ISkinService;

struct TUIColorSettings {
    bool cxGrid_newstyle = false; // key "cxGrid.newstyle"
    bool UI_SKIN_ScrollBar = true;
    std::string UI_FONT_DEFAULT_NAME = "微软雅黑";
    vcl::TColor UI_COLOR_RED = 0x5561FD;
    vcl::TColor UI_COLOR_GREEN = 0x119E37;
    vcl::TColor UI_COLOR_BLUE = 0xFF3C3C;
    vcl::TColor UI_COLOR_GRAY = 0x424242;
    vcl::TColor UI_COLOR_SILVER = 0xC0C0C0;
    vcl::TColor UI_COLOR_WHITE = 0xEFEFEF;
    vcl::TColor UI_COLOR_BLACK = 0x0A0A0A;
    std::string html_msg_highlight = "$FFFFFF"; // key "html.msg.highlight"
    vcl::TColor UI_COLOR_DEFAULT_FONT = 0xC0C0C0;
    vcl::TColor UI_COLOR_DEFAULT_FONT2 = 0x808080;
    vcl::TColor UI_COLOR_DEFAULT_FONT3 = 0xFFFFFF;
    vcl::TColor UI_COLOR_TREEVIEW_SELECTED_COLOR = 0x404040;
    vcl::TColor UI_COLOR_TREEVIEW_SELECTED_FONT = 0xFFFFFF;
    vcl::TColor UI_COLOR_FLATBUTTON_COLOR_START = 0x404040;
    vcl::TColor UI_COLOR_FLATBUTTON_COLOR_STOP = 0x404040;
    vcl::TColor UI_COLOR_FLATBUTTON_FRAME = 0x595959;
    bool UI_STYLE_BUTTON_ROUND = false;
    vcl::TColor UI_COLOR_BUTTON_COLOR_START = 0x404040;
    vcl::TColor UI_COLOR_BUTTON_COLOR_STOP = 0x404040;
    vcl::TColor UI_COLOR_BUTTON_FRAME = 0x404040;
    vcl::TColor UI_COLOR_BUTTON_HOT = 0xC0C0C0;
    vcl::TColor UI_COLOR_PANEL_TITLE = 0x404040;
    vcl::TColor UI_COLOR_PANEL_FRAME = 0x595959;
    vcl::TColor UI_COLOR_PANEL_BACK = 0x262626;
    vcl::TColor UI_COLOR_PAGE_SELECT_FRAME = 0x5561FD;
    vcl::TColor UI_COLOR_TREEVIEW_FRAME = 0x595959;
    vcl::TColor UI_COLOR_TREEVIEW_BACK = 0x262626;
    vcl::TColor UI_COLOR_TREEVIEW_FONT = 0xC0C0C0;
    vcl::TColor UI_COLOR_MEMO_FRAME = 0x595959;
    vcl::TColor UI_COLOR_MEMO_BACK = 0x262626;
    vcl::TColor UI_COLOR_PAGE_FRAME = 0x595959;
    vcl::TColor UI_COLOR_PAGE_BACK = 0x262626;
    vcl::TColor UI_COLOR_PAGE_TEXT_SELECT = 0xFFFFFF;
    vcl::TColor UI_COLOR_PAGE_TEXT_UNSELECT = 0xC0C0C0;
    vcl::TColor UI_COLOR_PAGE_TEXT_HOT = 0xFFFFFF;
};

// The module's UI values; the built-in values until LoadUIColors runs.
extern TUIColorSettings UIColors;

enum class TUIValueKind { uvkColor, uvkInteger, uvkString, uvkSwitch };
using enum TUIValueKind;

struct TUIValueKey {
    std::string_view Key;
    TUIValueKind Kind;
};

// The 61 keys in the order LoadUIColors reads them.
std::span<const TUIValueKey> UIValueKeys();

// Reads every key once from the skin (the current value as the default), into UIColors and
// CustomColors. Without a skin service nothing changes.
void LoadUIColors(ISkinService* skin);

// A switch text of the skin: a number (not zero is on), or "True"/"False" in any case;
// anything else answers nothing, which keeps the value.
std::optional<bool> SwitchFromText(std::string_view text);
