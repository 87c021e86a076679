#pragma once
// The car state record of a two-device race: one per game-data datagram of type 1001, sent
// every car update interval by each device for its own car. 220 bytes, little-endian, packed
// in the order of the fields below. The bytes come from the peer, so they are read field by
// field and checked before anything reaches the physics or the gearbox.

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmor {
namespace multiplayer {

// The six input values, steering first (the car's own numbering has it fourth).
struct InputState
{
    float steeringAngle = 0.0f; // degrees
    float throttle = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    float reverse = 0.0f;
    float yawFactor = 0.0f;
};

struct PhysicsState
{
    std::array<float, 3> position{};       // world, metres
    std::array<float, 4> rotation{0, 0, 0, 1}; // unit quaternion x, y, z, w
    std::array<float, 3> linearVelocity{};  // metres per second
    std::array<float, 3> angularVelocity{}; // radians per second
    std::array<float, 3> linearFactor{1, 1, 1};
    float angularDamping = 0.0f;
};

struct ClutchState
{
    int32_t state = 0; // 0 settled, 1 pushing in, 2 releasing
    float value = 0.0f; // 0 released to 1 pushed in
    float delay = 0.0f; // seconds
    float time = 0.0f;  // seconds
};

struct EngineState
{
    ClutchState clutch;
    int32_t currentGear = 0;
    int32_t targetGear = 0;
};

struct ScoringState
{
    float health = 0.0f;
};

// One power-up slot: its state and twenty bytes that the power-up itself fills and reads.
struct PowerupStateUpdate
{
    int32_t state = 0;
    std::array<uint8_t, 20> data{};
};

struct PowerupManagerUpdate
{
    std::array<PowerupStateUpdate, 4> slots{};
};

struct RaycastCarUpdate
{
    static constexpr size_t kSize = 220;

    int32_t raceTime = 0; // milliseconds on the sender's race clock
    InputState input;
    PhysicsState physics;
    EngineState engine;
    ScoringState scoring;
    PowerupManagerUpdate powerups;

    // The record's bytes.
    std::array<uint8_t, kSize> Encode() const;
    // False, with a line on the car log and out untouched, for a record of the wrong size, a
    // value that is not finite, a clutch state outside 0 to 2, a clutch value or a pedal
    // outside 0 to 1, or a rotation of no length. The rotation is made unit length.
    static bool Decode(const uint8_t* bytes, size_t size, RaycastCarUpdate& out);
};

} // namespace multiplayer
} // namespace velmor
