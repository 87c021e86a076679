#pragma once

#include "zo/IInputStream.h"

#include <cstdint>

namespace zo {

// A read-only view of a byte range, neither owned nor copied: chunk and record readers parse
// in place through it (Commit hands out pointers into the bytes). It never reads outside
// them; a position moved before the start or past the end reads nothing.
class MemoryInputStream : public IInputStream
{
public:
    MemoryInputStream(const void* data, uint64_t size);

    using IInputStream::Read;
    int GetSize() override;
    int Read(void* buffer, int count) override;
    int GetPosition() override;
    // Start and end moves are not clamped; a current move that does not land below the size
    // (a negative result included) goes to the end.
    void SetPosition(int offset, SeekOffset whence) override;

    virtual const uint8_t* GetBuffer();
    // The bytes at the position; null when the position is outside [0, size].
    virtual const uint8_t* GetReadPointer();
    virtual void SetBuffer(const void* data, uint64_t size);
    // A read without copy: returns the read pointer and moves past up to count bytes (never
    // past the end). Null, and no move, at a position outside [0, size].
    virtual const uint8_t* Commit(int count);

private:
    uint64_t Remaining() const;

    const uint8_t* m_Buffer;
    uint64_t m_Size;
    int m_Position = 0;
};

} // namespace zo
