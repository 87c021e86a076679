#pragma once
// Size requirements of widgets, one per axis: pixels needed whatever the space, and a weight
// for a share of the space left over after every fixed part. Sums wrap at 16 bits.

#include <cstdint>

namespace zo {
namespace ui {

struct Constraint
{
    uint16_t fixed = 0;   // pixels
    uint16_t stretch = 0; // weight
};

inline Constraint operator+(Constraint a, Constraint b)
{
    return {static_cast<uint16_t>(a.fixed + b.fixed), static_cast<uint16_t>(a.stretch + b.stretch)};
}

// A horizontal and a vertical requirement.
struct Constraints
{
    Constraint horizontal;
    Constraint vertical;
};

inline Constraints operator+(const Constraints& a, const Constraints& b)
{
    return {a.horizontal + b.horizontal, a.vertical + b.vertical};
}

} // namespace ui
} // namespace zo
