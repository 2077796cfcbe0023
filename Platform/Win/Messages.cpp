/*
 * Keeps a process-wide table from handles to handlers and one queue of posted messages, both
 * behind a single spin lock. A sent message looks up its handler and runs it on the caller's
 * thread before returning; a posted one waits in the queue until ProcessPostedMessages takes it
 * down the same Dispatch path. Handlers and the wakeup run with the lock released, because they
 * may call back into these functions and the lock is not recursive.
 */
#include "Platform/Win/Messages.h"

#include "Platform/Win/HandlerGuard.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace win {
namespace {

struct Window {
    TWndMethod method;
};

struct Posted {
    HWND wnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// The registry's lock: it is held only for a look-up or a change of the table, almost always by
// the UI thread alone, where taking it costs one exchange.
class TRegistryLock {
public:
    void lock() {
        while (held_.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { held_.clear(std::memory_order_release); }

private:
    std::atomic_flag held_;
};

class Registry {
public:
    static Registry& Instance() {
        static Registry registry;
        return registry;
    }

    HWND Allocate(TWndMethod method) {
        std::lock_guard lock(mutex_);
        // Incremented before use, so the first handle is 1 and 0 stays free to mean no window.
        const HWND wnd = ++lastHandle_;
        windows_.emplace(wnd, std::make_shared<Window>(Window{std::move(method)}));
        return wnd;
    }

    void Deallocate(HWND wnd) {
        // Declared outside the locked block so that the handler, with whatever it captured, is
        // destroyed after the unlock; a destructor that calls back into the registry would
        // otherwise spin forever.
        std::shared_ptr<Window> gone;
        {
            std::lock_guard lock(mutex_);
            auto it = windows_.find(wnd);
            if (it == windows_.end())
                return;
            gone = std::move(it->second);
            windows_.erase(it);
            // The cached pointer aims into the erased entry; without this reset, the next Find for
            // the same handle would read freed memory.
            if (wnd == lastWnd_)
                last_ = nullptr;
        }
        // `gone` may still be running its handler further up the stack; it lives until then.
    }

    std::shared_ptr<Window> Find(HWND wnd) {
        if (!wnd)
            return nullptr;
        std::lock_guard lock(mutex_);
        // most messages go to the window the one before went to (a quote object's board)
        if (last_ && wnd == lastWnd_)
            return *last_;
        auto it = windows_.find(wnd);
        if (it == windows_.end())
            return nullptr;
        lastWnd_ = wnd;
        // Elements of an unordered_map keep their address through a rehash, so windows added later
        // do not disturb this pointer.
        last_ = &it->second;
        return it->second;
    }

    bool Replace(HWND wnd, TWndMethod method) {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(wnd);
        if (it == windows_.end())
            return false;
        // A new Window is swapped in rather than the old one edited, so a handler that replaces
        // itself while running finishes on its own copy. The cached pointer sees the change, as it
        // points at this same shared_ptr.
        it->second = std::make_shared<Window>(Window{std::move(method)});
        return true;
    }

    bool Post(const Posted& p) {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            if (!windows_.contains(p.wnd))
                return false;
            queue_.push_back(p);
            // One wakeup covers a burst: three posts before the first take call it once. Without a
            // wakeup installed the flag stays false and messages simply queue.
            if (!wakePending_ && wakeup_) {
                wakePending_ = true;
                wake = wakeup_;
            }
        }
        if (wake)
            wake();
        return true;
    }

    std::optional<Posted> TakePosted() {
        std::lock_guard lock(mutex_);
        // Cleared on every take, even from an empty queue, so that a message posted while a
        // handler runs asks for a fresh wakeup.
        wakePending_ = false;
        if (queue_.empty())
            return std::nullopt;
        Posted p = queue_.front();
        queue_.pop_front();
        return p;
    }

    std::size_t Pending() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

    void SetWakeup(std::function<void()> wakeup) {
        std::lock_guard lock(mutex_);
        wakeup_ = std::move(wakeup);
        // A new wakeup has not been called yet, so the next post must call it even if the old one
        // was still pending.
        wakePending_ = false;
    }

private:
    TRegistryLock mutex_;
    HWND lastHandle_ = 0;
    std::unordered_map<HWND, std::shared_ptr<Window>> windows_;
    // the entry found last, which stays where it is until it is erased
    HWND lastWnd_ = 0;
    const std::shared_ptr<Window>* last_ = nullptr;
    std::deque<Posted> queue_;
    std::function<void()> wakeup_;
    bool wakePending_ = false;
};

LRESULT Dispatch(HWND wnd, TMessage& msg) {
    // This shared_ptr keeps the handler alive when it destroys or replaces its own window during
    // the call.
    const auto window = Registry::Instance().Find(wnd);
    if (!window)
        return 0;
    // The one dispatch point of sent and posted messages: a handler's error stops here.
    Guarded([&] {
        if (window->method)
            window->method(msg);
        else
            DefWindowProc(msg);
    });
    // After an exception this is whatever the handler had stored before it threw, 0 if nothing.
    return msg.Result;
}

} // namespace

HWND AllocateHWnd(TWndMethod method) {
    return Registry::Instance().Allocate(std::move(method));
}

void DeallocateHWnd(HWND wnd) {
    Registry::Instance().Deallocate(wnd);
}

bool IsWindow(HWND wnd) {
    return Registry::Instance().Find(wnd) != nullptr;
}

bool SetWndMethod(HWND wnd, TWndMethod method) {
    return Registry::Instance().Replace(wnd, std::move(method));
}

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0, nullptr};
    return Dispatch(wnd, m);
}

LRESULT SendTextMessage(HWND wnd, UINT msg, const std::string& text, LPARAM lParam) {
    TMessage m{msg, 0, lParam, 0, &text};
    return Dispatch(wnd, m);
}

bool PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Registry::Instance().Post(Posted{wnd, msg, wParam, lParam});
}

void DefWindowProc(TMessage& msg) {
    msg.Result = 0;
}

std::size_t ProcessPostedMessages() {
    std::size_t delivered = 0;
    // Messages are taken one at a time, so a nested call from a handler goes on with the next in
    // the queue and none is delivered twice.
    while (const auto p = Registry::Instance().TakePosted()) {
        TMessage m{p->msg, p->wParam, p->lParam, 0, nullptr};
        Dispatch(p->wnd, m);
        // Counts messages taken, including those whose window was destroyed after posting and
        // which Dispatch drops.
        ++delivered;
    }
    return delivered;
}

std::size_t PendingPostedMessages() {
    return Registry::Instance().Pending();
}

void SetPostedMessageWakeup(std::function<void()> wakeup) {
    Registry::Instance().SetWakeup(std::move(wakeup));
}

} // namespace win
