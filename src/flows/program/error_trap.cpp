/*
 * Turns errors that a body returns or throws into CaughtError values. trapErrors shows them after
 * a caller's prefix, runHandler after kUnexpectedError, and runCommand runs a flow under
 * runHandler and then refreshes every window.
 */
#include "flows/program/error_trap.h"

#include "flows/program/context.h"

#include <exception>
#include <new>

namespace pelmora {

namespace {

CaughtError fromCode(const std::error_code& code) {
    return {code.message(), code.value()};
}

}  // namespace

std::optional<CaughtError> catchError(const std::function<std::error_code()>& body) {
    try {
        // Only a nonzero error_code counts as a failure; a default-constructed code means the body
        // succeeded.
        if (const std::error_code code = body()) {
            return fromCode(code);
        }
        return std::nullopt;
    } catch (const std::system_error& e) {
        return fromCode(e.code());
    } catch (const std::bad_alloc&) {
        return fromCode(std::make_error_code(std::errc::not_enough_memory));
    } catch (const std::exception& e) {
        // Other exceptions keep their text but carry no number, so number 0.
        return CaughtError{e.what(), 0};
    } catch (...) {
        return CaughtError{"Unknown error", 0};
    }
}

bool trapErrors(Prompter& prompter, std::string_view prefix,
                const std::function<std::error_code()>& body) {
    const auto error = catchError(body);
    if (error) {
        prompter.message(std::string(prefix) + error->description);
    }
    return !error;
}

void runHandler(Prompter& prompter, const std::function<void()>& handler) {
    const auto error = catchError([&] {
        handler();
        return std::error_code{};
    });
    if (!error) {
        return;
    }
    // The message box can throw too, so it is guarded here to keep every error inside runHandler.
    try {
        prompter.message(kUnexpectedError + error->description);
    } catch (...) {
        // The message box itself failed: there is no one left to tell.
    }
}

void runCommand(Context& ctx, void (*handler)(Context&)) {
    runHandler(ctx.prompter, [&ctx, handler] {
        handler(ctx);
        // The refresh runs only after the handler returns normally, so a throwing flow leaves the
        // windows unrefreshed; a failing refresh is reported like a handler error.
        ctx.windows.refreshAll();
    });
}

}  // namespace pelmora
