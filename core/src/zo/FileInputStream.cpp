/*
 * Reads, seeks and maps a C library file through one FILE pointer, so Read and SetPosition share
 * that file's position. Map hands out the pages as a separate object that unmaps them when its
 * last owner lets go, so a mapping may outlive the stream.
 */
#include "zo/FileInputStream.h"

#include <sys/mman.h>
#include <sys/stat.h>

namespace zo {

namespace {

class FileMapping : public MappedBytes
{
public:
    FileMapping(void* address, size_t size) : MappedBytes(static_cast<const uint8_t*>(address), size), m_Address(address) {}
    ~FileMapping() override { munmap(m_Address, Size()); }

private:
    void* m_Address;
};

} // namespace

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

std::shared_ptr<const MappedBytes> FileInputStream::Map()
{
    if (m_File == nullptr || m_Size <= 0)
        return nullptr;
    const int descriptor = fileno(m_File);
    struct stat status;
    // Pipes and devices are refused, and so is a file whose length no longer matches the stored
    // size: pages past its real end would fault when read.
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != m_Size)
        return nullptr;
    void* const address = mmap(nullptr, static_cast<size_t>(m_Size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (address == MAP_FAILED)
        return nullptr;
    return std::make_shared<FileMapping>(address, static_cast<size_t>(m_Size));
}

} // namespace zo
