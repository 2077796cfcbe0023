#pragma once
// The platform's scroll-bar information of a window: where its horizontal or vertical bar lies on
// the screen, how long its arrow buttons are, where its thumb lies along it, and whether the bar
// shows and can be used. Everything is asked of the bar's own style, so it agrees with where the
// bar takes the mouse.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Forms.h"

#include <cstdint>

namespace vcl {

enum : std::uint32_t {
    STATE_SYSTEM_UNAVAILABLE = 0x1,
    STATE_SYSTEM_INVISIBLE = 0x8000,
};

struct TScrollBarInfo {
    TRect rcScrollBar;       // on the screen
    int dxyLineButton = 0;   // the arrow buttons' length along the bar
    int xyThumbTop = 0;      // where the thumb starts along the bar, from the bar's start
    int xyThumbBottom = 0;   // where it ends
    std::uint32_t State = 0; // STATE_SYSTEM_ flags of the bar
};

// False when the window has no bar of that kind.
bool GetScrollBarInfo(const TWinControl& control, TScrollBarKind kind, TScrollBarInfo& info);

} // namespace vcl
