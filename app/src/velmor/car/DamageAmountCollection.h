#pragma once

namespace velmor {
namespace car {

// A step table from collision strength to damage. A collision of strength s deals nothing
// below MinStrength, MinDamage from MinStrength, MidDamage from MidStrength and MaxDamage
// from MaxStrength up; a damage not above 0 deals nothing.
struct DamageAmountCollection
{
    float MinStrength;
    float MinDamage;
    float MidStrength;
    float MidDamage;
    float MaxStrength;
    float MaxDamage;

    bool operator==(const DamageAmountCollection&) const = default;
};

} // namespace car
} // namespace velmor
