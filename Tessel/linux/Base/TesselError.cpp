/*
 * Builds error values whose user information may hold a formatted reason and the error's cause,
 * and renders such a value as one line of text. Both variadic makers format their arguments first
 * and then meet in make; description follows the causes back down the chain.
 */
#include "TesselError.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

plat::Value formatReason(const char* format, va_list arguments)
{
    if (!format)
        return plat::Value();
    va_list copy;
    // The first vsnprintf only measures and uses up its argument list, so it gets a copy and the
    // original is left for the second. "status %d" with 401 measures 10, and the buffer takes 11
    // for the terminating zero.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return plat::Value();
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    return plat::Value::string(std::string(text.data(), static_cast<size_t>(length)));
}

} // namespace

plat::Value TesselError::make(const plat::Value& cause, const std::string& domain, int64_t code, const plat::Value& reason)
{
    plat::Value::Dictionary userInfo;
    // Without a reason or cause the key is left out altogether, which description relies on.
    if (reason.isString())
        userInfo[kReasonKey] = reason;
    if (!cause.isAbsent())
        userInfo[kCauseKey] = cause;
    return plat::Value::error(domain, code, std::move(userInfo));
}

plat::Value TesselError::errorWithErrorCode(int64_t code, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const plat::Value reason = formatReason(format, arguments);
    va_end(arguments);
    return make(plat::Value(), kDomain, code, reason);
}

plat::Value TesselError::errorWithErrorCause(const plat::Value& cause, int64_t code, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const plat::Value reason = formatReason(format, arguments);
    va_end(arguments);
    return make(cause, kDomain, code, reason);
}

std::string TesselError::description(const plat::Value& error)
{
    char code[32];
    std::snprintf(code, sizeof code, "(%" PRId64 ")", error.errorCode());
    std::string text = error.errorDomain() + code;
    const plat::Value& reason = error[kReasonKey];
    if (reason.isString())
        text += ": " + reason.asString();
    const plat::Value& cause = error[kCauseKey];
    // A cause that is itself an error is rendered by recursion. Domain A, code 5, reason
    // "timeout", caused by B with code 404 and no reason, gives "A(5): timeout Cause:(B(404)
    // Cause: null)".
    if (cause.isError())
        text += " Cause:(" + description(cause) + ")";
    else if (!cause.isAbsent())
        text += " Cause:(" + cause.description() + ")";
    else
        text += " Cause: null";
    return text;
}
