#pragma once
// The error that asynchronous SDK operations hand to their callbacks: a platform error (a
// value of kind Error) with a domain, a code and user information holding up to a "reason"
// text and a "cause" error. The SDK's own domain is "TesselError".

#include <plat/Value.h>

#include <cstdint>
#include <string>

class TesselError
{
public:
    static constexpr const char* kDomain = "TesselError";
    static constexpr const char* kReasonKey = "reason";
    static constexpr const char* kCauseKey = "cause";

    // Codes of the domain "TesselError".
    static constexpr int64_t kGeneric = 0;           // request canceled, nobody signed in
    static constexpr int64_t kSystemFailure = 100;   // a download file cannot be written
    static constexpr int64_t kInvalidArgument = 300; // invalid argument or parameter
    static constexpr int64_t kUnsupportedConnection = 1001;
    static constexpr int64_t kNoNetwork = 1002;
    static constexpr int64_t kNotReachable = 1003;
    static constexpr int64_t kResponseTooLarge = 1004;
    static constexpr int64_t kCanceled = 1005;
    static constexpr int64_t kInvalidResponse = 1006;
    static constexpr int64_t kTimedOut = 1007;
    static constexpr int64_t kUnexpectedConnectionError = 1010;
    static constexpr int64_t kServerUnavailable = 2001;
    static constexpr int64_t kDirectionTimedOut = 2002;
    static constexpr int64_t kDeviceIdRequestFailed = 2003;
    static constexpr int64_t kDeviceIdValidationFailed = 2004;
    static constexpr int64_t kAnonymousIdRequestFailed = 2005;
    static constexpr int64_t kEnvironmentUpdateNotStarted = 2006;

    // An error of the domain "TesselError"; the reason is the printf-formatted text (none for
    // a null format).
    static plat::Value errorWithErrorCode(int64_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static plat::Value errorWithErrorCause(const plat::Value& cause, int64_t code, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // The designated form: any domain, a reason text or none (absent), a cause or none.
    static plat::Value make(const plat::Value& cause, const std::string& domain, int64_t code, const plat::Value& reason);

    // "<domain>(<code>)", then ": <reason>" when there is one, then " Cause:(<cause>)" or
    // " Cause: null".
    static std::string description(const plat::Value& error);
};
