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
    if (count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(count), m_File));
}

void FileOutputStream::Flush()
{
    std::fflush(m_File);
}

int FileOutputStream::GetPosition()
{
    return static_cast<int>(std::ftell(m_File));
}

void FileOutputStream::SetPosition(int offset, SeekOffset whence)
{
    std::fseek(m_File, offset, whence);
}

} // namespace zo
