#pragma once
// A power-up of a driver, as the road's special objects see it: whose it is, where it lies
// and which way it faces. The three kinds that put something on the road (oil slick, roadblock,
// spike strip) are tracked by the special-object manager while active; a roadblock also keeps
// the record of the track roadblock it brought into play and hears when a race car hits it.
// The power-ups' own behaviour (charging, deploying, fading) fills these classes with the
// power-ups.
//
// Main thread.

#include "zo/componentsold/ComponentPtr.h"

#include <Vectormath/Aos.h>

#include <cstdint>

namespace velmor {
namespace car {
class Driver;
}
namespace physics {
class RigidBodyComponent;
}
namespace powerups {

class PowerUp
{
public:
    explicit PowerUp(car::Driver* driver = nullptr) : m_Driver(driver) {}
    virtual ~PowerUp() = default;

    PowerUp(const PowerUp&) = delete;
    PowerUp& operator=(const PowerUp&) = delete;

    // The owner; not owned.
    car::Driver* GetDriver() const { return m_Driver; }
    virtual Vectormath::Aos::Vector3 GetWorldPosition() const { return Vectormath::Aos::Vector3(0.0f); }
    virtual Vectormath::Aos::Vector3 GetWorldFacing() const { return Vectormath::Aos::Vector3(0.0f); }

private:
    car::Driver* m_Driver;
};

class OilSlickPowerUp : public PowerUp
{
public:
    using PowerUp::PowerUp;
};

class SpikeStripPowerUp : public PowerUp
{
public:
    using PowerUp::PowerUp;

    // Drops the strip the car carries onto the road at the car's track position.
    virtual void DeployStrip() {}
};

class RoadblockPowerUp : public PowerUp
{
public:
    using PowerUp::PowerUp;

    // A race car ran into the roadblock at that speed (m/s).
    virtual void OnRoadBlockHit(const zo::componentsold::component_ptr<physics::RigidBodyComponent>& /*car*/,
                                float /*speed*/)
    {
    }

    // Written by the special-object manager when the roadblock comes into play.
    uint32_t m_RecordIndex = 0;
    float m_TrackDistance = 0.0f;
};

} // namespace powerups
} // namespace velmor
