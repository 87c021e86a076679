#pragma once

#include "zo/IInputStream.h"

namespace zo {

// A view of another input stream (not owned) for readers of big-endian data: every operation
// passes straight through, and the reader reverses the byte order of its fields itself.
class DataInputStreamSwapEndian : public IInputStream
{
public:
    explicit DataInputStreamSwapEndian(IInputStream& source) : m_Source(source) {}

    using IInputStream::Read;
    int GetSize() override { return m_Source.GetSize(); }
    int Read(void* buffer, int count) override { return m_Source.Read(buffer, count); }
    int GetPosition() override { return m_Source.GetPosition(); }
    void SetPosition(int offset, SeekOffset whence) override { m_Source.SetPosition(offset, whence); }

private:
    IInputStream& m_Source;
};

} // namespace zo
