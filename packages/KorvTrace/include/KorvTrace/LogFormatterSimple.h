#pragma once
// The library's plain record formatter: the text, a line feed when it lacks one and, for
// severe levels, the source location line. The platform shell derives its own from it.

#include <KorvTrace/ILogFormatter.h>
#include <KorvTrace/TraceString.h>
#include <KorvTrace/ZoneObject.h>

#include <atomic>
#include <cstdint>

namespace Korv {
namespace Trace {

class LogFormatterSimple : public ILogFormatter, public ZoneObject
{
public:
    static constexpr InterfaceId kIID = 0x0E9F1FF0;
    static constexpr size_t kBufferSize = 2048;

    // The name is copied. A null allocator means the library allocator; the formatter's
    // buffers grow in it.
    LogFormatterSimple(const char* name, Allocator::ICoreAllocator* allocator);

    int AddRef() override;
    // A formatter whose count falls to 0 or below is destroyed.
    int Release() override;
    ~LogFormatterSimple() override;
    void* AsInterface(InterfaceId id) override;

    const char* FormatRecord(const LogRecord& record) override;
    // A null name makes the name empty.
    void SetName(const char* name) override;
    const char* GetName() override { return mName.c_str(); }
    ILogFormatter* Clone() override;

    Allocator::ICoreAllocator* GetAllocator() const { return mpAllocator; }

private:
    Allocator::ICoreAllocator* mpAllocator;
    FixedTraceString<64> mName;
    FixedTraceString<kBufferSize> mOutput;
    std::atomic<int32_t> mnRefCount{0};
};

} // namespace Trace
} // namespace Korv
