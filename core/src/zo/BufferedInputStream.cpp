#include "zo/BufferedInputStream.h"

#include <algorithm>
#include <cstring>

namespace zo {

BufferedInputStream::BufferedInputStream(std::unique_ptr<IInputStream> source, int bufferSize)
    : m_Source(std::move(source)), m_BufferSize(bufferSize > 0 ? bufferSize : 0)
{
    if (m_BufferSize > 0)
        m_Buffer = new uint8_t[static_cast<size_t>(m_BufferSize)]();
    // The empty buffer begins where the source stands, so that a relative move before the
    // first read lands where the caller means even when the source is not at its start.
    m_BufferStart = m_Source != nullptr ? m_Source->GetPosition() : -1;
}

BufferedInputStream::~BufferedInputStream()
{
    delete[] m_Buffer;
}

int BufferedInputStream::GetSize()
{
    return m_Source->GetSize();
}

int BufferedInputStream::Read(void* buffer, int count)
{
    if (count <= 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int total = 0;
    while (total < count)
    {
        if (m_ReadPosition == m_Fill)
        {
            m_BufferStart = m_Source->GetPosition();
            m_Fill = std::max(m_Source->Read(m_Buffer, m_BufferSize), 0);
            m_ReadPosition = 0;
        }
        const int take = std::min(count - total, m_Fill - m_ReadPosition);
        if (take <= 0)
            break; // end of the source
        std::memcpy(out + total, m_Buffer + m_ReadPosition, static_cast<size_t>(take));
        m_ReadPosition += take;
        total += take;
    }
    return total;
}

int BufferedInputStream::GetPosition()
{
    const int source = m_Source->GetPosition();
    if (source < 0)
        return -1;
    return source + m_ReadPosition - m_Fill;
}

void BufferedInputStream::SetPosition(int offset, SeekOffset whence)
{
    if (whence == SeekCurrent)
    {
        m_ReadPosition += offset;
        if (m_ReadPosition > 0 && m_ReadPosition < m_Fill)
            return;
        if (m_BufferStart != -1)
        {
            m_Source->SetPosition(m_BufferStart + m_ReadPosition, SeekStart);
            m_BufferStart = m_Source->GetPosition();
        }
        else
        {
            // The source cannot tell where it is: move it relative to where it stands, which
            // is the end of the buffer's bytes.
            m_Source->SetPosition(m_ReadPosition - m_Fill, SeekCurrent);
            m_BufferStart = m_Source->GetPosition();
        }
        m_ReadPosition = m_Fill = 0;
        return;
    }
    m_ReadPosition = m_Fill = 0;
    m_Source->SetPosition(offset, whence);
    m_BufferStart = m_Source->GetPosition();
}

} // namespace zo
