// The writers of the string and platform-log printing functions.

#include <KorvStdC/Sprintf.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Korv {
namespace StdC {
namespace SprintfLocal {

namespace {

// A string writer keeps one unit of the capacity for the terminator.
struct SnprintfContext8
{
    char*  mpDestination;
    size_t mnPosition;
    size_t mnCapacity;
    bool   mbOverflow; // a piece did not fit: every later piece is refused
};

struct SnprintfContext16
{
    char16_t* mpDestination;
    size_t    mnPosition;
    size_t    mnCapacity;
};

// Copies a piece when it fits; otherwise only the whole UTF-8 sequences of it that fit, so
// that the stored text never ends inside a character. The lead byte gives the length: below
// 0xC2 one byte, up to 0xDF two, up to 0xEF three; a lead byte of 0xF0 or more stops the
// copy. Never returns -1, so the call still counts the full length.
int StringWriter8(const char* pData, size_t nCount, void* pContext, WriteFunctionState wfs)
{
    if (wfs != kWFSIntermediate)
        return 0;
    SnprintfContext8& context = *static_cast<SnprintfContext8*>(pContext);
    if (context.mbOverflow)
        return 0;
    const size_t nRoom = context.mnCapacity ? context.mnCapacity - 1 - context.mnPosition : 0;
    if (nCount <= nRoom)
    {
        std::memcpy(context.mpDestination + context.mnPosition, pData, nCount);
        context.mnPosition += nCount;
        return static_cast<int>(nCount);
    }
    context.mbOverflow = true;
    size_t n = 0;
    while (n < nRoom)
    {
        const uint8_t lead   = static_cast<uint8_t>(pData[n]);
        const size_t  nBytes = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 0;
        if (nBytes == 0 || n + nBytes > nRoom)
            break;
        n += nBytes;
    }
    if (n)
        std::memcpy(context.mpDestination + context.mnPosition, pData, n);
    context.mnPosition += n;
    return static_cast<int>(n);
}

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
    SprintfLocal::SnprintfContext8 context{pDestination, 0, pDestination ? nCapacity : 0, false};
    const int nResult = Vcprintf(SprintfLocal::StringWriter8, &context, pFormat, arguments);
    if (context.mnCapacity)
        pDestination[context.mnPosition] = 0;
    return nResult;
}

int Snprintf(char* pDestination, size_t nCapacity, const char* pFormat, ...)
{
    va_list arguments;
    va_start(arguments, pFormat);
    const int nResult = Vsnprintf(pDestination, nCapacity, pFormat, arguments);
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
    const int nResult = Vsnprintf(pDestination, 0x7FFFFFFF, pFormat, arguments);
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
