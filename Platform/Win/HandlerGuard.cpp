/*
 * Turns the exception in flight into text and hands it to the installed reporter, or to the
 * debugger output when none is installed or the reporter itself throws. Guarded calls in from its
 * catch block.
 */
#include "Platform/Win/HandlerGuard.h"

#include "Platform/Win/DebugOutput.h"

#include <atomic>
#include <exception>
#include <string>

namespace win {
namespace {

std::atomic<THandlerErrorReporter> reporter{nullptr};

// The bare rethrow recovers the exception's type; with none being handled it would terminate the
// process.
std::string TextOfCurrentError() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "未知错误";
    }
}

} // namespace

void SetHandlerErrorReporter(THandlerErrorReporter value) {
    reporter = value;
}

THandlerErrorReporter HandlerErrorReporter() {
    return reporter;
}

void ReportHandlerError() noexcept {
    std::string text;
    try {
        text = TextOfCurrentError();
        // One load serves both test and call, so a reporter cleared meanwhile by another thread
        // cannot become a null call.
        if (const THandlerErrorReporter report = reporter) {
            report(text);
            return;
        }
    } catch (...) {
        // the reporter failed as well: the text goes where it cannot fail
    }
    OutputDebugString(text.empty() ? std::string_view("未知错误") : std::string_view(text));
}

} // namespace win
