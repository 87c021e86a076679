#include <KorvMIO/AssetStream.h>

#include <KorvIO/FileStream.h>
#include <KorvIO/KorvIOAllocator.h>
#include <KorvIO/MemoryStream.h>
#include <KorvIO/SharedPointer.h>
#include <KorvStdC/String.h>

#include <cstring>

namespace Korv {
namespace IO {

namespace {

constexpr const char* kCopyName = "KorvMIO/AssetStream/copy";

// Copies path, dropping a separator that repeats the one before it; a slash next to a
// backslash is kept. At most capacity - 1 units are kept, then a terminator.
void NormalisePath(const char16_t* path, char16_t* out, size_t capacity)
{
    size_t n = 0;
    char16_t previous = 0;
    for (; *path && n + 1 < capacity; ++path)
    {
        const char16_t unit = *path;
        if (unit == previous && (unit == u'/' || unit == u'\\'))
            continue;
        out[n++] = unit;
        previous = unit;
    }
    out[n] = 0;
}

} // namespace

AssetStream::AssetStream(const char* path, Mode mode, Allocator::ICoreAllocator* allocator)
    : mMode(mode)
    , mpAllocator(allocator)
{
    // Room for more than a normalised path, so that separators dropped by the normalisation
    // do not cost path units. Malformed UTF-8 ends the path where it stands.
    char16_t converted[kMaxPathLength * 2] = {};
    StdC::Strlcpy(converted, path ? path : "", kMaxPathLength * 2);
    NormalisePath(converted, mPath, kMaxPathLength);

    if (mMode == kModeFile)
        mpStream = new FileStream(mPath);
    else if (mMode == kModeMemory)
        mpStream = CopyToMemory();
    if (mpStream)
        mpStream->AddRef();
}

AssetStream::~AssetStream()
{
    if (mpStream)
        mpStream->Release();
}

IStream* AssetStream::CopyToMemory()
{
    Allocator::ICoreAllocator* allocator = mpAllocator ? mpAllocator : GetCoreAllocator();
    SharedPointer* block = new (allocator, kCopyName, 0) SharedPointer(kInitialCopySize, allocator, kCopyName);
    if (!block)
        return nullptr;
    if (!block->GetData())
    {
        block->Release();
        return nullptr;
    }
    std::memset(block->GetData(), 0, kInitialCopySize);
    auto* memory = new MemoryStream(block, kInitialCopySize, kCopyName);
    memory->SetOption(MemoryStream::kOptionResizeEnabled, 1);

    FileStream file(mPath);
    if (!file.Open(kAccessFlagRead, FileStream::kCDDefault, FileStream::kShareRead, FileStream::kUsageHintNone))
    {
        delete memory;
        return nullptr;
    }

    uint64_t total = 0;
    bool complete = true;
    unsigned char chunk[kCopyChunkSize];
    for (;;)
    {
        const uint64_t count = file.Read(chunk, kCopyChunkSize);
        // A read error ends the copy as the end of the file does.
        if (count == kSizeTypeError)
            break;
        if (count > 0 && !memory->Write(chunk, count))
        {
            complete = false;  // out of memory: a cut copy would pass for the whole file
            break;
        }
        total += count;
        if (count < kCopyChunkSize)
            break;
    }
    file.Close();

    if (!complete)
    {
        delete memory;
        return nullptr;
    }
    memory->SetPosition(0, kPositionTypeBegin);
    memory->SetSize(total);
    return memory;
}

int AssetStream::AddRef()
{
    return mpStream ? mpStream->AddRef() : 0;
}

int AssetStream::Release()
{
    if (!mpStream)
    {
        delete this;
        return 0;
    }
    const int count = mpStream->Release();
    if (count == 1)
    {
        // Only this stream's own reference is left.
        mpStream->Release();
        mpStream = nullptr;
        delete this;
    }
    else if (count == 0)
    {
        // More releases than references: the inner stream is gone already.
        mpStream = nullptr;
    }
    return count;
}

uint32_t AssetStream::GetType() const { return mpStream ? mpStream->GetType() : 0; }
int AssetStream::GetAccessFlags() const { return mpStream ? mpStream->GetAccessFlags() : kAccessFlagNone; }
int AssetStream::GetState() const { return mpStream ? mpStream->GetState() : kStateNotOpen; }
bool AssetStream::Close() { return mpStream ? mpStream->Close() : false; }
uint64_t AssetStream::GetSize() const { return mpStream ? mpStream->GetSize() : kSizeTypeError; }

int64_t AssetStream::GetPosition(PositionType type) const
{
    return mpStream ? mpStream->GetPosition(type) : -1;
}

bool AssetStream::SetPosition(int64_t offset, PositionType type)
{
    return mpStream ? mpStream->SetPosition(offset, type) : false;
}

int64_t AssetStream::GetAvailable() const { return mpStream ? mpStream->GetAvailable() : -1; }

uint64_t AssetStream::Read(void* buffer, uint64_t count)
{
    return mpStream ? mpStream->Read(buffer, count) : kSizeTypeError;
}

bool AssetStream::Flush() { return mpStream ? mpStream->Flush() : false; }
bool AssetStream::SetSize(uint64_t) { return false; }
bool AssetStream::Write(const void*, uint64_t) { return false; }

void* AssetStream::AsInterface(uint32_t id)
{
    return id == kTypeAssetStream ? this : nullptr;
}

bool AssetStream::Open()
{
    if (mMode != kModeFile)
        return mpStream != nullptr;
    auto* file = mpStream ? static_cast<FileStream*>(mpStream->AsInterface(FileStream::kTypeFileStream)) : nullptr;
    if (!file)
        return false;
    return file->Open(kAccessFlagRead, FileStream::kCDDefault, FileStream::kShareRead, FileStream::kUsageHintNone);
}

} // namespace IO
} // namespace Korv
