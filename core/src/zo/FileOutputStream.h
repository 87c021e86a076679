#pragma once

#include "zo/IOutputStream.h"

#include <cstdio>

namespace zo {

// Output to a C library file, which it owns and closes (flushing what stdio still holds).
class FileOutputStream : public IOutputStream
{
public:
    explicit FileOutputStream(std::FILE* file);
    ~FileOutputStream() override;

    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    int Write(const void* data, int count) override;
    void Flush() override;
    // Flushes and closes the file; false when either fails (a full disk shows here).
    bool Close() override;
    int GetPosition() override;
    void SetPosition(int offset, SeekOffset whence) override;

protected:
    std::FILE* GetFile() const { return m_File; }

private:
    std::FILE* m_File;
};

} // namespace zo
