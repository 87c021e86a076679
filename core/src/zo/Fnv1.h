#pragma once
// The engine's one 32-bit FNV-1 hash (multiply, then exclusive-or each byte). The symbol
// pool, the component-type registry, the object-database checksums and the record-format
// field lookup all use it, so its values are part of the data formats.

#include <cstddef>
#include <cstdint>

namespace zo {

constexpr uint32_t kFnv1OffsetBasis = 0x811C9DC5u;
constexpr uint32_t kFnv1Prime = 16777619u;

constexpr uint32_t Fnv1Hash32(const char* bytes, size_t length, uint32_t hash = kFnv1OffsetBasis)
{
    for (size_t i = 0; i < length; ++i)
        hash = (hash * kFnv1Prime) ^ static_cast<uint8_t>(bytes[i]);
    return hash;
}

// Wide text hashes the low byte of each unit.
constexpr uint32_t Fnv1Hash32(const char16_t* units, size_t length, uint32_t hash = kFnv1OffsetBasis)
{
    for (size_t i = 0; i < length; ++i)
        hash = (hash * kFnv1Prime) ^ static_cast<uint8_t>(units[i] & 0xFF);
    return hash;
}

// The hash of wide-text keys in unordered containers (zo::String and its kin).
struct Fnv1TextHash
{
    template <class Text>
    size_t operator()(const Text& text) const
    {
        return Fnv1Hash32(text.data(), text.size());
    }
};

} // namespace zo
