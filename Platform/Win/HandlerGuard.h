#pragma once
// The one guard of every place where the platform calls a handler (events, timers, painting,
// sent and posted messages): an error the handler raises is reported, and the event loop goes
// on, as the platform's own exception handler did.

#include <string_view>
#include <utility>

namespace win {

// Where a handler's error goes. The module installs one (the host's error box and the general
// log); without one the text goes to the debugger output.
using THandlerErrorReporter = void (*)(std::string_view text);
void SetHandlerErrorReporter(THandlerErrorReporter reporter);
THandlerErrorReporter HandlerErrorReporter();

// Reports the error being handled; call it inside a catch block only.
void ReportHandlerError() noexcept;

// Runs the handler; an error it raises goes to the reporter and no further.
template <class Handler> void Guarded(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportHandlerError();
    }
}

} // namespace win
