#pragma once
// One computer-driven opponent as an event's description names it: who drives, which car and
// paint, and the tuning of the AI. The opponents' list and the chase modes' descriptions hold
// them; the AI's controller keeps the one it drives.

#include "zo/Color.h"
#include "zo/String.h"

#include <array>
#include <utility>

namespace zo {
namespace serialization {
class Object;
}
} // namespace zo

namespace velmor {
namespace event {
namespace description {

struct OpponentDescription
{
    // A record read from data takes 0 for a missing "Difficulty" or "CorneringSpeedScale".
    void Deserialize(const zo::serialization::Object& element);

    zo::String DriverName;
    zo::String PrefabName; // below "/published/cars/"
    zo::Color Colour{0u};
    float Difficulty = 1.0f;
    float CorneringSpeedScale = 1.0f;
    float SpeedScaleOffset = 0.0f;
    bool CannotNitro = false;
    float Health = 50.0f; // 0 or below reads as 50
    float PowerupTimerMin = 5.0f;
    float PowerupTimerMax = 10.0f;
    // Charge-time ranges of overdrive, oil slick, jammer, roadblock, spike strip, EMP.
    std::array<std::pair<float, float>, 6> ChargeTimes{
        {{5.0f, 10.0f}, {5.0f, 10.0f}, {5.0f, 10.0f}, {5.0f, 10.0f}, {5.0f, 10.0f}, {5.0f, 10.0f}}};
};

} // namespace description
} // namespace event
} // namespace velmor
