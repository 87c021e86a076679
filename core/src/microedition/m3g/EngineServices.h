#pragma once
// The engine types that scene-graph interfaces carry: wide text and user-data blobs. They are
// named here once, so that every scene-graph header agrees on them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace m3g {

// Engine wide text: 16-bit units (UTF-16), compared unit by unit.
using String = std::u16string;

// The key of named animations: an engine symbol, built from 8-bit text and hashable.
using Symbol = std::string;

// A byte buffer whose copies share the same bytes; the last copy frees them. A default
// buffer is empty and has size 0. Copies are made and dropped on one thread.
class MemoryBuffer
{
public:
    MemoryBuffer() = default;
    // size zero bytes.
    explicit MemoryBuffer(size_t size) : m_Bytes(size ? std::make_shared<std::vector<uint8_t>>(size) : nullptr) {}
    MemoryBuffer(const void* bytes, size_t size) : MemoryBuffer(size)
    {
        if (size)
            std::copy_n(static_cast<const uint8_t*>(bytes), size, m_Bytes->data());
    }

    size_t GetSize() const { return m_Bytes ? m_Bytes->size() : 0; }
    const uint8_t* GetData() const { return m_Bytes ? m_Bytes->data() : nullptr; }

private:
    std::shared_ptr<std::vector<uint8_t>> m_Bytes;
};

} // namespace m3g
