#include "zo/String.h"

#include <KorvStdC/String.h>

#include <cstring>

namespace zo {

namespace {

// Calls segment(first, last) for every run of non-zero units and zero() for every zero unit
// between them: the library conversions stop at a zero unit, engine strings may hold one.
template <class Segment, class Zero>
void ForEachSegment(const char16_t* first, const char16_t* last, Segment segment, Zero zero)
{
    while (first < last)
    {
        const char16_t* end = first;
        while (end < last && *end != 0)
            ++end;
        if (end > first)
            segment(first, end);
        if (end < last)
        {
            zero();
            ++end;
        }
        first = end;
    }
}

bool IsConversionError(size_t result)
{
    return (result & 0x80000000u) != 0;
}

} // namespace

void UTF8ToWChar(const char* text, long length, String& wide)
{
    if (text == nullptr || length <= 0)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t count = static_cast<size_t>(length);
    size_t i = 0;
    while (i < count)
    {
        // Runs of ASCII (NUL included) are widened directly.
        size_t run = i;
        while (run < count && bytes[run] < 0x80)
            ++run;
        if (run > i)
        {
            wide.append(bytes + i, bytes + run);
            i = run;
            continue;
        }
        const size_t sequence = Korv::StdC::utf8lengthTable[bytes[i]];
        if (sequence == 0 || sequence > count - i)
        {
            ++i; // not a lead byte, or a sequence cut by the end: drop this byte only
            continue;
        }
        char16_t units[3];
        const size_t written = Korv::StdC::Strlcpy(units, text + i, 3, sequence);
        if (IsConversionError(written) || written == 0)
        {
            ++i; // malformed, overlong or out of range: drop the lead byte, resume after it
            continue;
        }
        wide.append(units, written);
        i += sequence;
    }
}

void WcharToUTF8(const char16_t* first, const char16_t* last, std::string& output)
{
    ForEachSegment(
        first, last,
        [&output](const char16_t* segmentFirst, const char16_t* segmentLast) {
            const size_t units = static_cast<size_t>(segmentLast - segmentFirst);
            const size_t needed = Korv::StdC::Strlcpy(static_cast<char*>(nullptr), segmentFirst, 0, units);
            const size_t start = output.size();
            output.resize(start + needed);
            // needed + 1: the terminator lands on the string's own terminator slot.
            Korv::StdC::Strlcpy(output.data() + start, segmentFirst, needed + 1, units);
        },
        [&output]() { output.push_back('\0'); });
}

size_t StringGetSizeUTF8(const String& wide)
{
    size_t size = 0;
    ForEachSegment(
        wide.data(), wide.data() + wide.size(),
        [&size](const char16_t* segmentFirst, const char16_t* segmentLast) {
            size += Korv::StdC::Strlcpy(static_cast<char*>(nullptr), segmentFirst, 0,
                                        static_cast<size_t>(segmentLast - segmentFirst));
        },
        [&size]() { ++size; });
    return size;
}

std::string StringToStdString(const String& wide)
{
    std::string output;
    output.reserve(StringGetSizeUTF8(wide));
    WcharToUTF8(wide.data(), wide.data() + wide.size(), output);
    return output;
}

String StringFromCString(const char* text)
{
    String wide;
    if (text != nullptr)
        UTF8ToWChar(text, static_cast<long>(std::strlen(text)), wide);
    return wide;
}

String StringFromKorvSTLString(const std::string& text)
{
    String wide;
    UTF8ToWChar(text.data(), static_cast<long>(text.size()), wide);
    return wide;
}

} // namespace zo
