#pragma once
// For the fuzz targets of object database readers: the sections' checksums would stop nearly
// every mutation at the door, so a target may make them right before the load, reaching the
// table checks behind them as a deliberate attacker would.

#include "zo/serialization/Types.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace zo {
namespace serialization {
namespace fuzz {

// Rewrites each section's checksum to match its payload, walking sections as the reader does.
inline void FixChecksums(std::string& file)
{
    size_t at = 8;
    while (at + 12 <= file.size())
    {
        uint32_t length;
        std::memcpy(&length, file.data() + at + 4, 4);
        if (length > file.size() - at - 12)
            return;
        binary::Checksum checksum;
        checksum.Add(file.data() + at + 12, long(length));
        const uint32_t value = checksum.GetValue();
        std::memcpy(&file[at + 8], &value, 4);
        at += 12 + (size_t(length) + 3) / 4 * 4;
    }
}

} // namespace fuzz
} // namespace serialization
} // namespace zo
