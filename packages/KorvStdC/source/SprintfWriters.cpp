// The writers of the string and platform-log printing functions.

#include <KorvStdC/Sprintf.h>

#include "SprintfCore.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Korv {
namespace StdC {
namespace SprintfLocal {

namespace {

// A string writer keeps one unit of the capacity for the terminator.
struct SnprintfContext16
{
    char16_t* mpDestination;
    size_t    mnPosition;
    size_t    mnCapacity;
};

// Copies as many units as fit.
int StringWriter16(const char16_t* pData, size_t nCount, void* pContext, WriteFunctionState wfs)
{
    if (wfs != kWFSIntermediate)
        return 0;
    SnprintfContext16& context = *static_cast<SnprintfContext16*>(pContext);
    const size_t nRoom = context.mnCapacity ? context.mnCapacity - 1 - context.mnPosition : 0;
    const size_t n     = nCount < nRoom ? nCount : nRoom;
    if (n)
        std::memcpy(context.mpDestination + context.mnPosition, pData, n * sizeof(char16_t));
    context.mnPosition += n;
    return static_cast<int>(n);
}

// Standard output, flushed after every piece. The log takes terminated text, so a piece
// ends at a zero byte.
int PlatformLogWriter8(const char* pData, size_t nCount, void*, WriteFunctionState wfs)
{
    if (wfs != kWFSIntermediate)
        return 0;
    const void* pZero   = std::memchr(pData, 0, nCount);
    const size_t nBytes = pZero ? static_cast<size_t>(static_cast<const char*>(pZero) - pData) : nCount;
    std::fwrite(pData, 1, nBytes, stdout);
    std::fflush(stdout);
    return static_cast<int>(nCount);
}

} // namespace

} // namespace SprintfLocal

int Vsnprintf(char* pDestination, size_t nCapacity, const char* pFormat, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    const int nResult = SprintfLocal::FormatToString8(pDestination, nCapacity, pFormat, &copy);
    va_end(copy);
    return nResult;
}

int Snprintf(char* pDestination, size_t nCapacity, const char* pFormat, ...)
{
    // The engine reads this list itself: no copy of it.
    va_list arguments;
    va_start(arguments, pFormat);
    const int nResult = SprintfLocal::FormatToString8(pDestination, nCapacity, pFormat, &arguments);
    va_end(arguments);
    return nResult;
}

int Vsnprintf(char16_t* pDestination, size_t nCapacity, const char16_t* pFormat,
              va_list arguments)
{
    SprintfLocal::SnprintfContext16 context{pDestination, 0, pDestination ? nCapacity : 0};
    const int nResult = Vcprintf(SprintfLocal::StringWriter16, &context, pFormat, arguments);
    if (context.mnCapacity)
        pDestination[context.mnPosition] = 0;
    return nResult;
}

int Snprintf(char16_t* pDestination, size_t nCapacity, const char16_t* pFormat, ...)
{
    va_list arguments;
    va_start(arguments, pFormat);
    const int nResult = Vsnprintf(pDestination, nCapacity, pFormat, arguments);
    va_end(arguments);
    return nResult;
}

int Sprintf(char* pDestination, const char* pFormat, ...)
{
    va_list arguments;
    va_start(arguments, pFormat);
    const int nResult = SprintfLocal::FormatToString8(pDestination, 0x7FFFFFFF, pFormat, &arguments);
    va_end(arguments);
    return nResult;
}

int Printf(const char* pFormat, ...)
{
    va_list arguments;
    va_start(arguments, pFormat);
    const int nResult = Vcprintf(SprintfLocal::PlatformLogWriter8, nullptr, pFormat, arguments);
    va_end(arguments);
    return nResult;
}

} // namespace StdC
} // namespace Korv
