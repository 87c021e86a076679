#pragma once
// A stream over a POSIX file descriptor, named by a UTF-8 path. Closed (state -2) until Open
// succeeds; the path can change only while closed. Deletes itself when released with a count
// below 2. Belongs to one thread at a time.

#include <KorvIO/IStream.h>

#include <cstddef>

namespace Korv {
namespace IO {

class FileStream : public IStream
{
public:
    static constexpr uint32_t kTypeFileStream = 0x34722300;
    // Bytes of the path member, terminator included; longer paths are cut.
    static constexpr size_t kMaxPathLength = 1024;

    // Creation dispositions of Open.
    enum CD : int
    {
        kCDCreateNew = 1,       // O_CREAT | O_EXCL
        kCDCreateAlways = 2,    // O_CREAT | O_TRUNC
        kCDOpenExisting = 3,    // none
        kCDOpenAlways = 4,      // O_CREAT
        kCDTruncateExisting = 5, // O_TRUNC
        kCDDefault = 6,         // 4 when writing, else 3
    };

    // Recorded only: this platform has no share modes or access-pattern hints.
    enum Share : int
    {
        kShareNone = 0,
        kShareRead = 1,
        kShareWrite = 2,
    };
    enum UsageHint : int
    {
        kUsageHintNone = 0,
    };

    explicit FileStream(const char16_t* path = nullptr);
    ~FileStream() override;

    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    int AddRef() override;
    int Release() override;
    uint32_t GetType() const override { return kTypeFileStream; }
    int GetAccessFlags() const override { return mnAccessFlags; }
    int GetState() const override { return mnState; }
    bool Close() override;
    uint64_t GetSize() const override;
    bool SetSize(uint64_t size) override;
    int64_t GetPosition(PositionType type = kPositionTypeBegin) const override;
    bool SetPosition(int64_t offset, PositionType type = kPositionTypeBegin) override;
    int64_t GetAvailable() const override;
    uint64_t Read(void* buffer, uint64_t count) override;
    bool Flush() override;
    bool Write(const void* data, uint64_t count) override;
    void* AsInterface(uint32_t id) override;

    // Only while closed, and only for a non-null path; the path is kept as UTF-8.
    void SetPath(const char* path);
    void SetPath(const char16_t* path);
    void SetPath(const char32_t* path);

    // Copies the path, cut to capacity - 1 units and terminated; returns the length of the
    // whole path in that form.
    size_t GetPath(char* path, size_t capacity) const;
    size_t GetPath(char16_t* path, size_t capacity) const;
    size_t GetPath(char32_t* path, size_t capacity) const;

    // True when the stream is open after the call. An open stream is not reopened, whatever
    // the flags.
    bool Open(int accessFlags = kAccessFlagRead, int creationDisposition = kCDDefault,
              int sharing = kShareRead, int usageHints = kUsageHintNone);

    bool IsOpen() const { return mnFileHandle != -1; }

private:
    int mnFileHandle = -1;
    char mpPath8[kMaxPathLength] = {};
    int mnRefCount = 0;
    int mnAccessFlags = 0;
    int mnCD = 0;
    int mnSharing = 0;
    int mnUsageHints = 0;
    // errno of the last failed call; const queries that fail record it too.
    mutable int mnState = kStateNotOpen;
};

} // namespace IO
} // namespace Korv
