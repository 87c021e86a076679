// libFuzzer target: the car state record as it arrives from the peer. Any bytes must be
// refused or give a record that holds what the decoder promises (finite values, a clutch state
// of 0 to 2, the clutch value and the pedals within 0 to 1, a unit rotation) and that encodes
// to bytes the decoder reads back to the same record (its rotation to within rounding).

#include "velmor/car/Log.h"
#include "velmor/multiplayer/RaycastCarUpdate.h"
#include "zo/log/LogBuffer.h"

#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using velmor::multiplayer::RaycastCarUpdate;

void Check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "car state record: %s\n", what);
    std::abort();
}

bool Unit(float value)
{
    return value >= 0.0f && value <= 1.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Refusals are the normal case here: keep their lines off the console.
    velmor::car::error.enabled = false;
    velmor::car::warn.enabled = false;
    RaycastCarUpdate record;
    if (!RaycastCarUpdate::Decode(data, size, record))
        return 0;

    const auto& input = record.input;
    Check(std::isfinite(input.steeringAngle), "steering not finite");
    Check(Unit(input.throttle) && Unit(input.brake) && Unit(input.handbrake) && Unit(input.reverse) &&
          Unit(input.yawFactor),
          "pedal outside 0 to 1");
    const auto& clutch = record.engine.clutch;
    Check(clutch.state >= 0 && clutch.state <= 2 && Unit(clutch.value), "clutch outside its range");
    Check(std::isfinite(clutch.delay) && std::isfinite(clutch.time) && std::isfinite(record.scoring.health),
          "clutch times or health not finite");
    const auto& physics = record.physics;
    float norm = 0.0f;
    for (float q : physics.rotation)
        norm += q * q;
    Check(std::abs(norm - 1.0f) < 1e-3f, "rotation not of unit length");
    for (const auto* block :
         {&physics.position, &physics.linearVelocity, &physics.angularVelocity, &physics.linearFactor})
        for (float v : *block)
            Check(std::isfinite(v), "motion not finite");
    Check(std::isfinite(physics.angularDamping), "damping not finite");

    const auto bytes = record.Encode();
    RaycastCarUpdate again;
    Check(RaycastCarUpdate::Decode(bytes.data(), bytes.size(), again), "its own bytes refused");
    // Normalising a unit rotation again may move its last bits; everything else reads back
    // exactly.
    for (size_t i = 0; i < 4; ++i)
    {
        Check(std::abs(again.physics.rotation[i] - physics.rotation[i]) < 1e-6f, "its rotation read back moved");
        again.physics.rotation[i] = physics.rotation[i];
    }
    Check(again.Encode() == bytes, "its own bytes read back differently");
    return 0;
}
