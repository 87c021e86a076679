#include <KorvIO/MemoryStream.h>

#include <KorvIO/SharedPointer.h>
#include <memory/ICoreAllocator.h>

#include <algorithm>
#include <cstring>

namespace Korv {
namespace IO {

MemoryStream::MemoryStream(SharedPointer* block, uint64_t size, const char* name)
    : mpAllocator(block ? block->GetAllocator() : nullptr)
    , mpName(name)
{
    if (block && size != 0)
    {
        block->AddRef();
        mpSharedPointer = block;
        mnSize = size;
        mnCapacity = size;
    }
}

MemoryStream::~MemoryStream()
{
    ReleaseBlock();
}

int MemoryStream::AddRef()
{
    return ++mnRefCount;
}

int MemoryStream::Release()
{
    if (mnRefCount == 1)
    {
        delete this;
        return 0;
    }
    return --mnRefCount;
}

void* MemoryStream::AsInterface(uint32_t id)
{
    return id == kTypeMemoryStream ? this : nullptr;
}

void* MemoryStream::GetData() const
{
    return mpSharedPointer ? mpSharedPointer->GetData() : nullptr;
}

void MemoryStream::ReleaseBlock()
{
    if (mpSharedPointer)
        mpSharedPointer->Release();
    mpSharedPointer = nullptr;
}

bool MemoryStream::Close()
{
    ReleaseBlock();
    mnCapacity = 0;
    mnPosition = 0;
    mnSize = 0;
    return true;
}

void MemoryStream::SetOption(Options option, float value)
{
    switch (option)
    {
    case kOptionResizeEnabled: mbResizeEnabled = value != 0; break;
    case kOptionResizeFactor: mfResizeFactor = value < 1.f ? 1.f : value; break;
    case kOptionResizeIncrement: mnResizeIncrement = value < 0.f ? 0 : static_cast<int>(value); break;
    default: break;
    }
}

void MemoryStream::ClearBytes(uint64_t from, uint64_t to)
{
    if (from < to)
        std::memset(static_cast<char*>(GetData()) + from, 0, static_cast<size_t>(to - from));
}

bool MemoryStream::Realloc(uint64_t capacity)
{
    Allocator::ICoreAllocator* allocator = mpSharedPointer ? mpSharedPointer->GetAllocator() : mpAllocator;
    if (!allocator)
        allocator = GetCoreAllocator();

    SharedPointer* block = nullptr;
    if (capacity != 0)
    {
        if (capacity > SIZE_MAX)
            return false;
        const char* pointerName = mpName ? mpName : SharedPointer::kDefaultPointerName;
        const char* dataName = mpName ? mpName : SharedPointer::kDefaultDataName;
        block = new (allocator, pointerName, 0) SharedPointer(capacity, allocator, dataName);
        if (!block)
            return false;
        if (!block->GetData())
        {
            block->Release();
            return false;
        }
        block->AddRef();
        if (mpSharedPointer)
            std::memcpy(block->GetData(), mpSharedPointer->GetData(),
                        static_cast<size_t>(std::min(mnCapacity, capacity)));
    }
    ReleaseBlock();
    mpSharedPointer = block;
    mnCapacity = capacity;
    return true;
}

bool MemoryStream::SetSize(uint64_t size)
{
    if (size == mnSize)
        return true;
    if (!mbResizeEnabled)
        return false;
    if (size < mnSize)
    {
        mnSize = size;
        if (mnPosition > size)
            mnPosition = size;
        return true;
    }
    if (!Realloc(size))
        return false;
    ClearBytes(mnSize, size);
    mnSize = size;
    return true;
}

int64_t MemoryStream::GetPosition(PositionType type) const
{
    switch (type)
    {
    case kPositionTypeBegin: return static_cast<int64_t>(mnPosition);
    case kPositionTypeEnd: return static_cast<int64_t>(mnPosition - mnSize);
    default: return 0;
    }
}

bool MemoryStream::SetPosition(int64_t offset, PositionType type)
{
    int64_t base;
    switch (type)
    {
    case kPositionTypeBegin: base = 0; break;
    case kPositionTypeCurrent: base = static_cast<int64_t>(mnPosition); break;
    case kPositionTypeEnd: base = static_cast<int64_t>(mnSize); break;
    default: return true;
    }
    // A position before the start is refused and leaves the position where it was.
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return false;
    const uint64_t position = static_cast<uint64_t>(target);

    if (position <= mnSize)
    {
        mnPosition = position;
        return true;
    }
    if (!mbResizeEnabled)
    {
        mnPosition = mnSize;
        return false;
    }
    if (mnCapacity < position + 1 && !Realloc(position + 1))
        return false;
    mnPosition = position;
    return true;
}

int64_t MemoryStream::GetAvailable() const
{
    return static_cast<int64_t>(mnSize - mnPosition);
}

uint64_t MemoryStream::Read(void* buffer, uint64_t count)
{
    if (count == 0 || mnPosition >= mnSize)
        return 0;
    const uint64_t n = std::min(count, mnSize - mnPosition);
    std::memcpy(buffer, static_cast<const char*>(GetData()) + mnPosition, static_cast<size_t>(n));
    mnPosition += n;
    return n;
}

bool MemoryStream::Write(const void* data, uint64_t count)
{
    if (count == 0)
        return true;
    uint64_t end;
    if (__builtin_add_overflow(mnPosition, count, &end))
        return false;

    if (end > mnCapacity)
    {
        if (!mbResizeEnabled)
        {
            // Only the bytes that lie inside the current data are written.
            const uint64_t n = mnPosition < mnSize ? mnSize - mnPosition : 0;
            if (n)
                std::memcpy(static_cast<char*>(GetData()) + mnPosition, data, static_cast<size_t>(n));
            mnPosition += n;
            return false;
        }
        // The growth rule is worked in single precision, as the stream has always done; a
        // result too large for 64 bits falls back to the exact need.
        const float grown = static_cast<float>(mnCapacity) * mfResizeFactor + static_cast<float>(mnResizeIncrement);
        uint64_t capacity = end;
        if (grown < 18446744073709551615.f && static_cast<uint64_t>(grown) > end)
            capacity = static_cast<uint64_t>(grown);
        if (!Realloc(capacity))
            return false;
    }

    ClearBytes(mnSize, mnPosition);
    std::memcpy(static_cast<char*>(GetData()) + mnPosition, data, static_cast<size_t>(count));
    mnPosition = end;
    if (end > mnSize)
        mnSize = end;
    return true;
}

} // namespace IO
} // namespace Korv
