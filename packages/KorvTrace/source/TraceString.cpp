/*
 * Builds zero-terminated text in a buffer supplied at construction and moves to allocated memory
 * when that is too small. The append paths ask reserve for room, write behind the current end and
 * advance mnSize; if no memory can be had they store what fits and return false. mpData points
 * either to the inline buffer or to an owned block, and comparing it with mpInline tells which one
 * must be freed.
 */
#include <KorvTrace/TraceString.h>

#include <KorvStdC/Sprintf.h>
#include <memory/ICoreAllocator.h>

#include <cstdint>
#include <cstring>

#include "TraceSlots.h"

namespace Korv {
namespace Trace {

TraceStringBase::TraceStringBase(char* inlineBuffer, size_t inlineCapacity,
                                 Allocator::ICoreAllocator* allocator, const char* tag)
    : mpData(inlineBuffer),
      mnSize(0),
      mnCapacity(inlineCapacity),
      mpInline(inlineBuffer),
      mpAllocator(allocator),
      mpTag(tag)
{
    mpData[0] = 0;
}

TraceStringBase::~TraceStringBase()
{
    if (mpData != mpInline)
        mpAllocator->Free(mpData);
}

void TraceStringBase::clear()
{
    mnSize    = 0;
    mpData[0] = 0;
}

bool TraceStringBase::assign(const char* text)
{
    clear();
    return text ? append(text, std::strlen(text)) : true;
}

bool TraceStringBase::append(const char* text)
{
    return text ? append(text, std::strlen(text)) : true;
}

bool TraceStringBase::append(const char* text, size_t length)
{
    // A text taken from this string itself must survive the move to larger room.
    const bool inside = text >= mpData && text < mpData + mnCapacity;
    // Kept as an offset because reserve may free the buffer that text points into.
    const size_t offset = inside ? static_cast<size_t>(text - mpData) : 0;
    bool complete = true;
    // With capacity 8 and size 5, appending 4 asks for length 9. If that fails, 8 - 1 - 5 = 2
    // characters are still stored. The first test keeps the sum, with its terminator, from
    // wrapping.
    if (length > SIZE_MAX - 1 - mnSize || !reserve(mnSize + length))
    {
        length   = mnCapacity - 1 - mnSize;
        complete = false;
    }
    if (inside)
        text = mpData + offset;
    std::memmove(mpData + mnSize, text, length);
    mnSize += length;
    mpData[mnSize] = 0;
    return complete;
}

bool TraceStringBase::appendf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const bool complete = vappendf(format, arguments);
    va_end(arguments);
    return complete;
}

bool TraceStringBase::vappendf(const char* format, va_list arguments)
{
    va_list copy;
    // Measuring uses up the list it reads, so it works on a copy and leaves the original for the
    // writing pass.
    va_copy(copy, arguments);
    const int needed = StdC::Vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0)
        return false;
    const bool complete = reserve(mnSize + static_cast<size_t>(needed));
    const int written = StdC::Vsnprintf(mpData + mnSize, mnCapacity - mnSize, format, arguments);
    if (written < 0)
    {
        // Ends the string at its old size again, whatever the failed call wrote there.
        mpData[mnSize] = 0;
        return false;
    }
    // A cut result ends before a partial UTF-8 sequence, so measure what was stored.
    mnSize += complete ? static_cast<size_t>(written) : std::strlen(mpData + mnSize);
    return complete;
}

bool TraceStringBase::reserve(size_t length)
{
    // Strictly less, because the terminator needs a byte too: a capacity of 8 holds 7 characters.
    if (length < mnCapacity)
        return true;
    if (!mpAllocator)
        mpAllocator = GetLibraryAllocator();
    if (!mpAllocator || length == SIZE_MAX)
        return false;
    size_t capacity = mnCapacity * 2;
    if (capacity < length + 1)
        capacity = length + 1;
    char* data = static_cast<char*>(
        mpAllocator->Alloc(capacity, mpTag, Allocator::ICoreAllocator::kFlagNone));
    if (!data)
        return false;
    // The extra byte carries the terminator over.
    std::memcpy(data, mpData, mnSize + 1);
    if (mpData != mpInline)
        mpAllocator->Free(mpData);
    mpData     = data;
    mnCapacity = capacity;
    return true;
}

} // namespace Trace
} // namespace Korv
