#pragma once
// Window handles and window messages. A handle is a non-zero number from one process-wide
// registry and is never reused; messages to a destroyed handle or to 0 go nowhere.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace win {

using HWND = std::uint64_t;
using UINT = std::uint32_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
    // The text a sent message carries; valid only while the handler runs. Posted messages carry
    // none.
    const std::string* Text = nullptr;
};

using TWndMethod = std::function<void(TMessage&)>;

HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND wnd);
bool IsWindow(HWND wnd);
// Replaces the handler of a live window (subclassing); false when the window does not exist.
bool SetWndMethod(HWND wnd, TWndMethod method);

// Calls the window's handler at once and answers its result; 0 when the window does not exist.
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendTextMessage(HWND wnd, UINT msg, const std::string& text, LPARAM lParam);
// Queues the message for the event loop; false when the window does not exist.
bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// What a window does with a message it does not handle.
void DefWindowProc(TMessage& msg);

// Delivers every queued message (those queued while delivering too); answers how many went out.
std::size_t ProcessPostedMessages();
std::size_t PendingPostedMessages();

// Called, from any thread, when the queue turns non-empty; the event-loop binding sets it.
void SetPostedMessageWakeup(std::function<void()> wakeup);

// Drains posted messages from Qt's event loop of the running application (UI thread).
void BindPostedMessagesToQt();
void UnbindPostedMessagesFromQt();

// Runs the routine when the application object ends, before Qt is taken down; registered twice,
// it runs once. A library removes its routine before it unloads.
void CallAtApplicationEnd(void (*routine)());
void RemoveFromApplicationEnd(void (*routine)());

// Owns one window handle for the lifetime of the object.
class TWindowHandle {
public:
    TWindowHandle() = default;
    explicit TWindowHandle(TWndMethod method) : wnd_(AllocateHWnd(std::move(method))) {}
    TWindowHandle(const TWindowHandle&) = delete;
    TWindowHandle& operator=(const TWindowHandle&) = delete;
    TWindowHandle(TWindowHandle&& other) noexcept : wnd_(other.Release()) {}
    TWindowHandle& operator=(TWindowHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            wnd_ = other.Release();
        }
        return *this;
    }
    ~TWindowHandle() { Reset(); }

    HWND Get() const { return wnd_; }
    explicit operator bool() const { return wnd_ != 0; }
    void Reset() {
        if (wnd_)
            DeallocateHWnd(Release());
    }

private:
    HWND Release() {
        const HWND w = wnd_;
        wnd_ = 0;
        return w;
    }
    HWND wnd_ = 0;
};

} // namespace win
