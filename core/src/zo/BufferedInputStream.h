#pragma once

#include "zo/IInputStream.h"

#include <memory>

namespace zo {

// Turns many small reads (the chunk parser's) into block reads of its source, which it owns.
class BufferedInputStream : public IInputStream
{
public:
    BufferedInputStream(std::unique_ptr<IInputStream> source, int bufferSize);
    ~BufferedInputStream() override;

    BufferedInputStream(const BufferedInputStream&) = delete;
    BufferedInputStream& operator=(const BufferedInputStream&) = delete;

    using IInputStream::Read;
    int GetSize() override;
    int Read(void* buffer, int count) override;
    int GetPosition() override;
    // Moves relative to the current position stay inside the buffer when they land strictly
    // inside it; every other move empties the buffer and seeks the source.
    void SetPosition(int offset, SeekOffset whence) override;

private:
    std::unique_ptr<IInputStream> m_Source;
    uint8_t* m_Buffer = nullptr;
    int m_BufferSize;
    int m_ReadPosition = 0; // next unread byte of the buffer
    int m_Fill = 0;         // valid bytes in the buffer
    int m_BufferStart = 0;  // source position of the buffer's first byte; -1 when unknown
};

} // namespace zo
