/*
 * Turns a code into a window message and delivers it, SendCode by way of Send and SendText by its
 * own call. The code is cut to one byte, so 257 goes out as 1225, just like 1.
 */
#include "Module/uMessageUnit.h"

win::LRESULT TProcMessage::Send(win::HWND wnd, win::WPARAM wParam, int code, win::LPARAM lParam,
                                int mode) const {
    if (wnd == 0)
        return 0;
    switch (mode) {
    case pmSend:
        return win::SendMessage(wnd, ProcMessage(code), wParam, lParam);
    case pmPost:
        win::PostMessage(wnd, ProcMessage(code), wParam, lParam);
        // A post has no answer to give, so 0 does not tell whether it was queued.
        return 0;
    default:
        return 0;
    }
}

win::LRESULT TProcMessage::SendCode(win::HWND wnd, int code, win::WPARAM wParam, win::LPARAM lParam,
                                    int mode) const {
    return Send(wnd, wParam, code, lParam, mode);
}

win::LRESULT TProcMessage::SendText(win::HWND wnd, const std::string& text, int code,
                                    win::LPARAM lParam, int mode) const {
    if (wnd == 0 || mode != pmSend)
        return 0;
    return win::SendTextMessage(wnd, ProcMessage(code), text, lParam);
}
