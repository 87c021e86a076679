#pragma once
// Little-endian loads and stores at any address (stored values have no alignment).

#include <cstdint>
#include <cstring>

namespace zo {
namespace serialization {

template <class T>
inline T LoadLE(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T>
inline void StoreLE(uint8_t* bytes, T value)
{
    std::memcpy(bytes, &value, sizeof(T));
}

} // namespace serialization
} // namespace zo
