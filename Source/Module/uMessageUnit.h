#pragma once
// How the module's windows signal each other: message 1224 plus a one-byte code.

#include "Platform/Win/Messages.h"

#include <cstdint>
#include <string>

inline constexpr win::UINT ProcMessageBase = 1224;

enum TProcCode : std::uint8_t {
    pcDataReady = 1,   // 1225: data ready, lParam = command code
    pcTextLine = 2,    // 1226: a line of text
    pcRelayout = 6,    // 1230: relayout, lParam 2012
    pcBroadcast11 = 11 // 1235: the forwarded broadcast 0xE514
};

enum TProcMode : int { pmSend = 0, pmPost = 1 };

constexpr win::UINT ProcMessage(int code) {
    return ProcMessageBase + static_cast<std::uint8_t>(code);
}

class TProcMessage {
public:
    // Mode 0 sends and waits, mode 1 posts, any other mode does nothing; nothing goes to window 0.
    win::LRESULT Send(win::HWND wnd, win::WPARAM wParam, int code, win::LPARAM lParam,
                      int mode) const;
    win::LRESULT SendCode(win::HWND wnd, int code, win::WPARAM wParam, win::LPARAM lParam,
                          int mode) const;
    // The text lives only while the receiver handles it, so it is only ever sent: a post
    // (or any mode but 0) sends nothing.
    win::LRESULT SendText(win::HWND wnd, const std::string& text, int code, win::LPARAM lParam,
                          int mode) const;
};
