/*
 * Wraps one POSIX file descriptor as a reference-counted stream. A path is stored first and Open
 * turns it into a descriptor; reading, writing, seeking and sizing then work on that descriptor
 * until Close or the destructor gives it back. The path can change only while the file is closed.
 * Failing steps mostly leave an errno value in mnState, which const methods set as well, so
 * GetState tells why a call returned false or kSizeTypeError.
 */
#include <KorvIO/FileStream.h>

#include <KorvStdC/String.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Korv {
namespace IO {

namespace {

// The most one read or write call is asked for; larger counts loop or return short.
constexpr uint64_t kMaxTransfer = 0x7FFFF000;

} // namespace

FileStream::FileStream(const char16_t* path)
{
    if (path)
        StdC::Strlcpy(mpPath8, path, kMaxPathLength);
}

FileStream::~FileStream()
{
    if (IsOpen())
        ::close(mnFileHandle);
}

int FileStream::AddRef()
{
    return ++mnRefCount;
}

// A count of 0 or 1 both end in deletion, so an object that never saw AddRef goes at its first
// Release. Release is therefore only for streams made with new; one held as a member, as in
// IniFile, is closed instead.
int FileStream::Release()
{
    if (mnRefCount < 2)
    {
        delete this;
        return 0;
    }
    return --mnRefCount;
}

// Hands out this without raising the count; a caller that keeps the pointer calls AddRef itself.
void* FileStream::AsInterface(uint32_t id)
{
    return id == kTypeFileStream ? this : nullptr;
}

// Ignored without a report while the file is open, so the stored path keeps naming the file behind
// the descriptor. Close first to change it.
void FileStream::SetPath(const char* path)
{
    if (path && !IsOpen())
        StdC::Strlcpy(mpPath8, path, kMaxPathLength);
}

void FileStream::SetPath(const char16_t* path)
{
    if (path && !IsOpen())
        StdC::Strlcpy(mpPath8, path, kMaxPathLength);
}

void FileStream::SetPath(const char32_t* path)
{
    if (path && !IsOpen())
        StdC::Strlcpy(mpPath8, path, kMaxPathLength);
}

size_t FileStream::GetPath(char* path, size_t capacity) const
{
    return StdC::Strlcpy(path, mpPath8, capacity);
}

size_t FileStream::GetPath(char16_t* path, size_t capacity) const
{
    return StdC::Strlcpy(path, mpPath8, capacity);
}

size_t FileStream::GetPath(char32_t* path, size_t capacity) const
{
    return StdC::Strlcpy(path, mpPath8, capacity);
}

bool FileStream::Open(int accessFlags, int creationDisposition, int sharing, int usageHints)
{
    if (accessFlags == kAccessFlagNone || IsOpen())
        return IsOpen();

    // Without a stated disposition, writing creates a missing file and keeps an existing one's
    // content, while reading requires the file to exist.
    if (creationDisposition == kCDDefault)
        creationDisposition = (accessFlags & kAccessFlagWrite) ? kCDOpenAlways : kCDOpenExisting;

    int flags;
    if (accessFlags == kAccessFlagReadWrite)
        flags = O_RDWR;
    else if (accessFlags == kAccessFlagWrite)
        flags = O_WRONLY;
    else
        flags = O_RDONLY;

    switch (creationDisposition)
    {
    case kCDCreateNew: flags |= O_CREAT | O_EXCL; break;
    case kCDCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case kCDOpenAlways: flags |= O_CREAT; break;
    case kCDTruncateExisting: flags |= O_TRUNC; break;
    // kCDOpenExisting adds no flag, so open itself fails with ENOENT when the file is missing.
    default: break;
    }

    // An empty path, a folder name or an existing folder is refused without a state change.
    const size_t length = std::strlen(mpPath8);
    if (length == 0 || mpPath8[length - 1] == '/')
        return false;
    struct stat info;
    // open would accept a folder for reading and only the later reads would fail, so folders are
    // turned away here.
    if (::stat(mpPath8, &info) == 0 && S_ISDIR(info.st_mode))
        return false;

    // Keeps the descriptor from being inherited by programs this process starts.
    flags |= O_CLOEXEC;
    int fd;
    do
        fd = ::open(mpPath8, flags, 0666);
    while (fd == -1 && errno == EINTR);

    if (fd == -1)
    {
        mnState = errno;
        return false;
    }
    mnFileHandle = fd;
    mnAccessFlags = accessFlags;
    mnCD = creationDisposition;
    // Sharing and usage hints are only recorded; neither reaches the open call.
    mnSharing = sharing;
    mnUsageHints = usageHints;
    mnState = kStateSuccess;
    return true;
}

bool FileStream::Close()
{
    if (IsOpen())
    {
        ::close(mnFileHandle);
        mnFileHandle = -1;
        mnAccessFlags = 0;
        mnCD = 0;
        mnSharing = 0;
        mnUsageHints = 0;
        mnState = kStateNotOpen;
    }
    return true;
}

// Measures by seeking to the end and back, so a descriptor that cannot seek, such as a pipe,
// yields kSizeTypeError. The old position is restored before a size is returned.
uint64_t FileStream::GetSize() const
{
    if (!IsOpen())
        return kSizeTypeError;
    const off_t saved = ::lseek(mnFileHandle, 0, SEEK_CUR);
    if (saved == -1)
    {
        mnState = errno;
        return kSizeTypeError;
    }
    const off_t end = ::lseek(mnFileHandle, 0, SEEK_END);
    if (end == -1)
    {
        mnState = errno;
        return kSizeTypeError;
    }
    if (::lseek(mnFileHandle, saved, SEEK_SET) == -1)
    {
        mnState = errno;
        return kSizeTypeError;
    }
    return static_cast<uint64_t>(end);
}

bool FileStream::SetSize(uint64_t size)
{
    if (!IsOpen())
        return false;
    // off_t is signed: a larger size would turn negative in the cast below.
    if (size > static_cast<uint64_t>(INT64_MAX))
    {
        mnState = EINVAL;
        return false;
    }
    // The read and write position stays where it was, even when the file now ends before it; bytes
    // gained by growing read as zero.
    if (::ftruncate(mnFileHandle, static_cast<off_t>(size)) != 0)
    {
        mnState = errno;
        return false;
    }
    return true;
}

int64_t FileStream::GetPosition(PositionType type) const
{
    if (type == kPositionTypeCurrent)
        return 0;
    if (type != kPositionTypeBegin && type != kPositionTypeEnd)
        return 0;
    if (!IsOpen())
        return -1;
    const off_t offset = ::lseek(mnFileHandle, 0, SEEK_CUR);
    if (offset == -1)
        return -1;
    if (type == kPositionTypeBegin)
        return offset;
    uint64_t size = GetSize();
    if (size == kSizeTypeError)
        size = 0;
    // Positions from the end are zero or negative: offset 10 in a file of 100 bytes gives -90.
    return static_cast<int64_t>(offset) - static_cast<int64_t>(size);
}

bool FileStream::SetPosition(int64_t offset, PositionType type)
{
    if (!IsOpen())
        return false;
    const int whence = type == kPositionTypeEnd ? SEEK_END : type == kPositionTypeCurrent ? SEEK_CUR : SEEK_SET;
    if (::lseek(mnFileHandle, static_cast<off_t>(offset), whence) == -1)
    {
        mnState = errno;
        return false;
    }
    return true;
}

int64_t FileStream::GetAvailable() const
{
    const int64_t fromEnd = GetPosition(kPositionTypeEnd);
    return fromEnd == -1 ? -1 : -fromEnd;
}

// Makes one successful read call at most, so fewer bytes than asked for may come back and 0 means
// the end of the file. Callers that need the full count loop, as ReadFull in IniFile.cpp does.
uint64_t FileStream::Read(void* buffer, uint64_t count)
{
    if (!IsOpen())
        return kSizeTypeError;
    if (count > kMaxTransfer)
        count = kMaxTransfer;
    ssize_t got;
    do
        got = ::read(mnFileHandle, buffer, static_cast<size_t>(count));
    while (got == -1 && errno == EINTR);
    return got < 0 ? kSizeTypeError : static_cast<uint64_t>(got);
}

bool FileStream::Flush()
{
    if (IsOpen())
        ::fsync(mnFileHandle);
    return true;
}

bool FileStream::Write(const void* data, uint64_t count)
{
    if (!IsOpen())
        return mnState == kStateSuccess;
    const char* bytes = static_cast<const char*>(data);
    uint64_t remaining = count;
    // write may take only part of a chunk, so the loop goes on from the first byte not taken.
    // After a failure the parts already written stay in the file.
    while (remaining > 0)
    {
        const size_t chunk = static_cast<size_t>(remaining < kMaxTransfer ? remaining : kMaxTransfer);
        const ssize_t wrote = ::write(mnFileHandle, bytes, chunk);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would otherwise repeat for ever.
        if (wrote <= 0)
        {
            mnState = kStateError;
            return false;
        }
        bytes += wrote;
        remaining -= static_cast<uint64_t>(wrote);
    }
    mnState = kStateSuccess;
    return true;
}

} // namespace IO
} // namespace Korv
