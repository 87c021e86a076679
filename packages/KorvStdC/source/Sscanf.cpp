// The string forms of the scanf engines.

#include <KorvStdC/Sscanf.h>

namespace Korv {
namespace StdC {

namespace {

// A zero-terminated string as reader input. The zero unit is never consumed: reading it
// answers -1 and sets the end flag, and pushing back -1 clears the flag again.
template <typename Char>
struct StringReaderContext
{
    const Char* mpCurrent;
    bool mbEnd;
};

template <typename Char>
int StringReader(ReadAction action, int value, void* context)
{
    auto* reader = static_cast<StringReaderContext<Char>*>(context);
    switch (action)
    {
    case kReadActionRead:
        if (*reader->mpCurrent == 0)
        {
            reader->mbEnd = true;
            return -1;
        }
        if constexpr (sizeof(Char) == 1)
            return static_cast<unsigned char>(*reader->mpCurrent++);
        else
            return static_cast<char16_t>(*reader->mpCurrent++);
    case kReadActionUnread:
        if (reader->mbEnd)
            reader->mbEnd = false;
        else
            --reader->mpCurrent;
        return 0;
    case kReadActionEOF:
        return reader->mbEnd ? 1 : 0;
    default: // begin, end, and error: a string has no input errors
        return 0;
    }
}

template <typename Char>
int ScanString(const Char* input, const Char* format, va_list arguments)
{
    static const Char kEmpty[1] = {0};
    // A null input reads as an empty one.
    StringReaderContext<Char> context{input != nullptr ? input : kEmpty, false};
    return VscanfCore(&StringReader<Char>, &context, format, arguments);
}

} // namespace

int Vsscanf(const char* input, const char* format, va_list arguments)
{
    return ScanString(input, format, arguments);
}

int Vsscanf(const char16_t* input, const char16_t* format, va_list arguments)
{
    return ScanString(input, format, arguments);
}

int Sscanf(const char* input, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = ScanString(input, format, arguments);
    va_end(arguments);
    return result;
}

int Sscanf(const char16_t* input, const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = ScanString(input, format, arguments);
    va_end(arguments);
    return result;
}

} // namespace StdC
} // namespace Korv
