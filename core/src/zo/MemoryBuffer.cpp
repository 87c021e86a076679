#include "zo/MemoryBuffer.h"

#include <cstring>
#include <mutex>

namespace zo {

namespace {

// Guards the links of every ring. Owners of one vector may live on different threads: a
// cached scene object hands copies of its user data to every loader thread that reads it.
std::mutex& RingLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

MemoryBufferOwner::MemoryBufferOwner(Bytes* bytes) : m_Bytes(bytes), m_Next(this), m_Previous(this) {}

MemoryBufferOwner::MemoryBufferOwner(const MemoryBufferOwner& other)
    : m_Bytes(nullptr), m_Next(this), m_Previous(this)
{
    Join(other);
}

MemoryBufferOwner::~MemoryBufferOwner()
{
    Leave();
}

void MemoryBufferOwner::Join(const MemoryBufferOwner& other)
{
    std::lock_guard<std::mutex> hold(RingLock());
    m_Bytes = other.m_Bytes;
    m_Next = other.m_Next;
    m_Previous = &other;
    other.m_Next->m_Previous = this;
    other.m_Next = this;
}

void MemoryBufferOwner::Leave()
{
    Bytes* last = nullptr;
    {
        std::lock_guard<std::mutex> hold(RingLock());
        if (m_Next == this)
        {
            last = m_Bytes;
        }
        else
        {
            m_Previous->m_Next = m_Next;
            m_Next->m_Previous = m_Previous;
        }
        m_Bytes = nullptr;
        m_Next = m_Previous = this;
    }
    delete last; // no owner is left to reach it
}

MemoryBuffer::MemoryBuffer() : MemoryBufferOwner(new Bytes(KorvSTLAllocator<uint8_t>("MemoryBuffer", "memory"))) {}

MemoryBuffer::MemoryBuffer(Bytes bytes) : MemoryBufferOwner(new Bytes(std::move(bytes))) {}

MemoryBuffer::MemoryBuffer(const void* data, size_t size) : MemoryBuffer()
{
    const auto* first = static_cast<const uint8_t*>(data);
    if (first != nullptr)
        m_Bytes->assign(first, first + size);
}

MemoryBuffer& MemoryBuffer::operator=(const MemoryBuffer& other)
{
    if (&other != this && other.m_Bytes != m_Bytes)
    {
        Leave();
        Join(other);
    }
    return *this;
}

} // namespace zo
