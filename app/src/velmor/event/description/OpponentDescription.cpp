/*
 * Turns one opponent's record into its driver, car, paint and AI tuning. Deserialize overwrites
 * every field, so nothing from an earlier read survives, and a missing number or flag takes the
 * fallback written here rather than the struct's initial value.
 */
#include "velmor/event/description/OpponentDescription.h"

#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace description {

using zo::serialization::Object;

namespace {

// Rows follow the order of ChargeTimes, minimum key first; a moved row would load one power-up's
// range into another's slot.
constexpr const char16_t* kChargeKeys[6][2] = {
    {u"PowerupOverdriveMinTime", u"PowerupOverdriveMaxTime"},   {u"PowerupOilSlickMinTime", u"PowerupOilSlickMaxTime"},
    {u"PowerupJammerMinTime", u"PowerupJammerMaxTime"},         {u"PowerupRoadBlockMinTime", u"PowerupRoadBlockMaxTime"},
    {u"PowerupSpikeStripMinTime", u"PowerupSpikeStripMaxTime"}, {u"PowerupEMPMinTime", u"PowerupEMPMaxTime"},
};

uint32_t Channel(const Object& colour, const char16_t* key)
{
    // The cast keeps the low eight bits, so 256 becomes 0 and no channel spills into its
    // neighbour.
    return static_cast<uint8_t>(colour.Get<int32_t>(key, 0));
}

} // namespace

void OpponentDescription::Deserialize(const Object& element)
{
    DriverName = element.Get<zo::String>(u"DriverName");
    PrefabName = element.Get<zo::String>(u"PrefabName");
    const Object colour = element.Get<Object>(u"Color");
    // Alpha is full whatever the record says: red 255, green 128 and blue 0 give 0xFFFF8000, and a
    // missing colour gives opaque black.
    uint32_t argb = 0xFF000000u;
    if (colour.IsValid())
        argb |= Channel(colour, u"Red") << 16 | Channel(colour, u"Green") << 8 | Channel(colour, u"Blue");
    Colour = zo::Color(argb);
    Difficulty = element.Get<float>(u"Difficulty", 0.0f);
    CorneringSpeedScale = element.Get<float>(u"CorneringSpeedScale", 0.0f);
    SpeedScaleOffset = element.Get<float>(u"SpeedScaleOffset", 0.0f);
    CannotNitro = element.Get<bool>(u"CannotNitro", false);
    Health = element.Get<float>(u"Health", 50.0f);
    if (Health <= 0.0f)
        Health = 50.0f;
    PowerupTimerMin = element.Get<float>(u"PowerupTimerMin", 5.0f);
    PowerupTimerMax = element.Get<float>(u"PowerupTimerMax", 10.0f);
    for (size_t i = 0; i < ChargeTimes.size(); ++i)
        ChargeTimes[i] = {element.Get<float>(kChargeKeys[i][0], 5.0f), element.Get<float>(kChargeKeys[i][1], 10.0f)};
}

} // namespace description
} // namespace event
} // namespace velmor
