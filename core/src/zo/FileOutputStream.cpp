/*
 * Writes to a C library file until Close drops the pointer; from then on Write returns 0,
 * GetPosition returns -1 and a second Close returns false.
 */
#include "zo/FileOutputStream.h"

namespace zo {

FileOutputStream::FileOutputStream(std::FILE* file) : m_File(file) {}

FileOutputStream::~FileOutputStream()
{
    if (m_File != nullptr)
        std::fclose(m_File);
}

int FileOutputStream::Write(const void* data, int count)
{
    if (count <= 0 || m_File == nullptr)
        return 0;
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(count), m_File));
}

void FileOutputStream::Flush()
{
    if (m_File != nullptr)
        std::fflush(m_File);
}

bool FileOutputStream::Close()
{
    if (m_File == nullptr)
        return false;
    // ferror also reports a write that failed earlier, which this last flush can miss; the file is
    // closed either way.
    const bool flushed = std::fflush(m_File) == 0 && !std::ferror(m_File);
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    return flushed && closed;
}

int FileOutputStream::GetPosition()
{
    if (m_File == nullptr)
        return -1;
    return static_cast<int>(std::ftell(m_File));
}

void FileOutputStream::SetPosition(int offset, SeekOffset whence)
{
    if (m_File == nullptr)
        return;
    std::fseek(m_File, offset, whence);
}

} // namespace zo
