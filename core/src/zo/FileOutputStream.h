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
    int GetPosition() override;
    void SetPosition(int offset, SeekOffset whence) override;

private:
    std::FILE* m_File;
};

} // namespace zo
