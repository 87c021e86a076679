#pragma once
// The physical side of a car being wrecked or busted: the car is made to move, its sparks and
// smoke start, it is thrown over with an impulse that rolls it toward the middle of the road,
// the bust sounds play, and while the sequence runs its velocities are held inside fixed bounds
// so that the tumble stays on screen. A plain object, owned by the cinematic that shows the
// wreck (the road race mode also advances one). Its random draws come from a generator seeded
// from the clock seed, so a fixed clock seed repeats a crash exactly.
//
// Main thread.

#include "KorvStdC/Random.h"
#include "velmor/car/CarForward.h"
#include "velmor/physics/CollisionInfo.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"

#include <Vectormath/Aos.h>

#include <cstdint>
#include <memory>

namespace velmor {
namespace car {

class CarCrashManager
{
public:
    enum CarCrashType : int32_t
    {
        kRollingCrash = 0, // the only type the game starts
    };

    // The speed a crashing car is brought up to, m/s, and the bounds held during the tumble.
    static constexpr float kMinimumCrashSpeed = 20.0f;
    static constexpr float kHorizontalVelocityBound = 40.0f;
    static constexpr float kVerticalVelocityBound = 4.0f;

    CarCrashManager();
    ~CarCrashManager();

    // Starts the sequence for a car; another car may be given later, the previous one is let go.
    void Initialize(const std::shared_ptr<RaycastDriver>& driver, int32_t crashType);
    // One race step; nothing while inactive.
    void Update(const zo::Timestep& step);
    // With the impulse set (world), chooses the point it is applied at (world) and bends it
    // toward the road centre when the car is past half-way to the road's edge.
    void CalculateRollImpulse(Vectormath::Aos::Vector4& impulse, Vectormath::Aos::Vector4& point) const;

    bool IsActive() const { return m_Active; }
    float GetElapsed() const { return m_Elapsed; }

private:
    std::shared_ptr<RaycastDriver> m_Driver;
    int32_t m_CrashType = kRollingCrash;
    physics::CollisionInfo m_Collision;
    bool m_HasCollision = false;
    zo::componentsold::component_ptr<VehicleInputStateComponent> m_Inputs;
    float m_Elapsed = 0.0f;
    bool m_Active = false;
    Korv::StdC::RandomLinearCongruential m_Random;
};

} // namespace car
} // namespace velmor
