#pragma once
// The platform's system values, fixed to those the module's screens were laid out with (they do
// not follow the Qt style), and the cursor position as a seam that tests drive. The system beep
// is a seam of its own (Platform/Vcl/Beep.h).

#include <cstdint>

namespace win {

enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2, // width of a vertical scroll bar
    SM_CYHSCROLL = 3, // height of a horizontal scroll bar
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CYVTHUMB = 9,  // height of a vertical scroll bar's thumb
    SM_CXHTHUMB = 10, // width of a horizontal scroll bar's thumb
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CYVSCROLL = 20, // height of a vertical scroll bar's arrow
    SM_CXHSCROLL = 21, // width of a horizontal scroll bar's arrow
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXSMICON = 49,
    SM_CYSMICON = 50,
};

// The value of a system metric; 0 for one this platform does not know. The scroll-bar sizes are
// 17 pixels; the screen size is the primary screen's.
int GetSystemMetrics(int index);
// Lines a wheel notch scrolls: 3.
unsigned WheelScrollLines();
// Milliseconds within which a second click makes a double click: 500.
unsigned GetDoubleClickTime();

struct TCursorPoint {
    int X = 0;
    int Y = 0;
};
// The cursor in screen coordinates: where the pointer is, or where SetCursorPos put it.
TCursorPoint GetCursorPos();
// Puts the cursor (as GetCursorPos answers it) at a screen position until ReleaseCursorPos; the
// pointer itself does not move.
void SetCursorPos(int x, int y);
void ReleaseCursorPos();

} // namespace win
