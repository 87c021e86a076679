#pragma once
// A byte vector shared by ring-linked owners: every copy of a MemoryBuffer (and every
// MemoryBufferStream made from one) joins a circular list of the owners of the same vector,
// and the last owner to leave deletes it. The scene graph keeps user data blobs this way.
//
// Joining and leaving a ring take one lock shared by all rings, so copies of one buffer may be
// made and dropped on different threads (loader threads copy a cached object's user data); the
// bytes themselves are not guarded.

#include "zo/KorvSTLAllocator.h"

#include <cstdint>
#include <vector>

namespace zo {

class MemoryBufferOwner
{
public:
    using Bytes = std::vector<uint8_t, KorvSTLAllocator<uint8_t>>;

protected:
    // Alone in a new ring, owning bytes (which may be null).
    explicit MemoryBufferOwner(Bytes* bytes);
    // Joins the ring of other.
    MemoryBufferOwner(const MemoryBufferOwner& other);
    // Leaves the ring; the last owner deletes the bytes.
    ~MemoryBufferOwner();

    void Join(const MemoryBufferOwner& other);
    void Leave();

    Bytes* m_Bytes;

private:
    mutable const MemoryBufferOwner* m_Next;
    mutable const MemoryBufferOwner* m_Previous;
};

class MemoryBuffer : public MemoryBufferOwner
{
public:
    // An empty vector of its own.
    MemoryBuffer();
    explicit MemoryBuffer(Bytes bytes);
    MemoryBuffer(const void* data, size_t size);
    MemoryBuffer(const MemoryBuffer& other) = default;
    MemoryBuffer& operator=(const MemoryBuffer& other);

    Bytes& GetBytes() const { return *m_Bytes; }
    const uint8_t* GetData() const { return m_Bytes->data(); }
    size_t GetSize() const { return m_Bytes->size(); }

private:
    friend class MemoryBufferStream;
};

} // namespace zo
