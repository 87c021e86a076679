#include "zo/FileInputStream.h"

namespace zo {

FileInputStream::FileInputStream(std::FILE* file, int size) : m_File(file), m_Size(size) {}

FileInputStream::~FileInputStream()
{
    if (m_File != nullptr)
        std::fclose(m_File);
}

int FileInputStream::GetSize()
{
    return m_Size;
}

int FileInputStream::Read(void* buffer, int count)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), m_File));
}

int FileInputStream::GetPosition()
{
    return static_cast<int>(std::ftell(m_File));
}

void FileInputStream::SetPosition(int offset, SeekOffset whence)
{
    std::fseek(m_File, offset, whence);
}

} // namespace zo
