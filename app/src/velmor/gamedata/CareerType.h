#pragma once

#include <cstdint>

namespace velmor {
namespace gamedata {

// A career, or a set of careers as a mask (bit 1 the cop career, bit 2 the racer career; lists
// by mask give the cop career's items first).
enum CareerType : int32_t
{
    kCareerCop = 1,
    kCareerRacer = 2,
    kCareerBoth = 3,
};

// The kinds of unlockable item, as bits; a progression has one, masks combine them.
enum ProgressionType : int32_t
{
    kProgressionEvents = 1,
    kProgressionTiers = 2,
    kProgressionRanks = 4,
    kProgressionCars = 8,
    kProgressionAll = 15,
};

} // namespace gamedata
} // namespace velmor
