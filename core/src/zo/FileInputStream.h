#pragma once

#include "zo/IInputStream.h"

#include <cstdio>

namespace zo {

// Input from a C library file, which it owns and closes. The size is the one the file system
// found when it opened the file.
class FileInputStream : public IInputStream
{
public:
    FileInputStream(std::FILE* file, int size);
    ~FileInputStream() override;

    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    using IInputStream::Read;
    int GetSize() override;
    int Read(void* buffer, int count) override;
    int GetPosition() override;
    void SetPosition(int offset, SeekOffset whence) override;
    // The file's pages mapped read-only, when it is a regular file of the size it was opened
    // with. Only for files nobody rewrites while they are mapped (the game's published data):
    // a file cut short under a mapping faults its reader.
    std::shared_ptr<const MappedBytes> Map() override;

private:
    std::FILE* m_File;
    int m_Size;
};

} // namespace zo
