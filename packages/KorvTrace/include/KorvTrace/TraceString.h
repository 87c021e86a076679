#pragma once
// An 8-bit string with room of its own for N bytes (terminator included) that moves to memory
// of a core allocator when it needs more. The formatters build their lines in one, so a line
// of ordinary length costs no allocation.

#include <cstdarg>
#include <cstddef>

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Trace {

class TraceStringBase
{
public:
    TraceStringBase(const TraceStringBase&) = delete;
    TraceStringBase& operator=(const TraceStringBase&) = delete;

    const char* c_str() const { return mpData; }
    size_t size() const { return mnSize; }
    bool empty() const { return mnSize == 0; }
    // The last byte; 0 when empty.
    char back() const { return mnSize ? mpData[mnSize - 1] : 0; }

    void clear();
    // A null text makes the string empty. Each of these returns false when the allocator could
    // not give the room needed: the string then keeps as much of the result as fits.
    bool assign(const char* text);
    bool append(const char* text, size_t length);
    bool append(const char* text);
    // Appends through the library's printf engine.
    bool appendf(const char* format, ...);
    bool vappendf(const char* format, va_list arguments);

protected:
    // inlineBuffer and inlineCapacity: the room of the string's own. allocator: where larger
    // room comes from (null: the library allocator); tag names those blocks.
    TraceStringBase(char* inlineBuffer, size_t inlineCapacity,
                    Allocator::ICoreAllocator* allocator, const char* tag);
    ~TraceStringBase();

private:
    // Room for length bytes plus the terminator.
    bool reserve(size_t length);

    char* mpData;
    size_t mnSize;
    size_t mnCapacity; // bytes of mpData, terminator included
    char* mpInline;
    Allocator::ICoreAllocator* mpAllocator;
    const char* mpTag;
};

template <size_t N>
class FixedTraceString : public TraceStringBase
{
public:
    explicit FixedTraceString(Allocator::ICoreAllocator* allocator = nullptr,
                              const char* tag = "KorvTrace/TraceString")
        : TraceStringBase(mInline, N, allocator, tag)
    {
    }

private:
    char mInline[N];
};

} // namespace Trace
} // namespace Korv
