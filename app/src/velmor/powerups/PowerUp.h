#pragma once
// One power-up of a driver: its identity, its active/inactive life (the events that activation
// and deactivation post), the per-step dispatch to the concrete power-up, the target choice the
// concrete power-ups share, and the base of its peer record. Charging and whether it may be
// used are its PowerUpState's business; the driver's PowerUpManager holds the states.
//
// The three kinds that put something on the road (RoadPowerUps.h) are also tracked by the
// special-object manager while active: it reads their owner, where they lie and which way
// they face.
//
// Main thread, inside the physics step.

#include "velmor/car/CarForward.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/powerups/PowerUpID.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/ProcessContext.h"

#include <Vectormath/Aos.h>

#include <array>
#include <cstdint>
#include <memory>

namespace velmor {
namespace powerups {

class PowerUpState;

// Where every activation's 1123 goes besides the race cameras (the race HUD): a view in the
// process context. Not owned.
inline constinit const zo::ProcessViewSlot<zo::IEventListener> kPowerUpHUDSlot{"power-ups' HUD listener",
                                                                               "main thread"};

// The power-up's part of a slot's peer record: the activation count and sixteen bytes that
// the concrete power-up fills (zero otherwise). 20 bytes on the wire.
struct PowerupUpdate
{
    int32_t activationCount = 0;
    std::array<uint8_t, 16> payload{};

    // Payload floats and unsigned integers at a byte offset of the 20-byte record (4, 8, 12
    // or 16), little-endian.
    void SetFloat(size_t offset, float value);
    float GetFloat(size_t offset) const;
    void SetUint(size_t offset, uint32_t value);
    uint32_t GetUint(size_t offset) const;

    static constexpr size_t kSize = 20;
    void Encode(uint8_t* bytes) const;
    // Reads 20 bytes; false, logged, for a negative activation count. The payload's checks
    // are the concrete power-up's.
    static bool Decode(const uint8_t* bytes, PowerupUpdate& out);
};

class PowerUp
{
public:
    // driver: the owner when the power-up is used outside a manager (the road's objects take
    // it from here); otherwise the owner is the one of the state's manager.
    explicit PowerUp(PowerUpID id, car::Driver* driver = nullptr);
    virtual ~PowerUp();

    PowerUp(const PowerUp&) = delete;
    PowerUp& operator=(const PowerUp&) = delete;

    PowerUpID GetID() const { return m_Id; }
    bool IsActivated() const { return m_Active; }
    bool IsRemote() const { return m_Remote; }
    int32_t GetActivationCount() const { return m_ActivationCount; }
    PowerUpState* GetState() const { return m_State; }
    void SetState(PowerUpState* state) { m_State = state; }

    // The owner: the driver given at construction, else the owner of the state's manager.
    car::Driver* GetDriver() const;
    // The owner as a race car; null for anything else.
    car::RaycastDriver* GetRaycastDriver() const;

    // Once per physics step from the state; true exactly when this call ended an activation.
    bool Update(const zo::Timestep& step);
    void Activate();
    // Resets the activation count even when inactive.
    void Deactivate();

    virtual void PrepareUpdate(PowerupUpdate& record) const;
    // False, logged, when the payload holds a value the power-up cannot take (not finite,
    // out of range); nothing is applied then.
    virtual bool ApplyUpdate(const PowerupUpdate& record);
    virtual void EnableMultiplayer() { m_Remote = true; }
    virtual void PlayRechargingVO() {}
    virtual void PlayChargedVO() {}
    virtual void PlayActivatedVO() {}
    // Every driver drops this power-up's effect, then the power-up deactivates.
    virtual void Cancel();
    // Where the owner's track point lies and which way the track runs there.
    virtual Vectormath::Aos::Vector3 GetWorldPosition() const;
    virtual Vectormath::Aos::Vector3 GetWorldFacing() const;
    virtual void OnKeepGraphicAfterDeactivated() {}
    virtual void OnKillGraphicAfterDeactivated() {}
    virtual void OnTargetEliminated(car::Driver* /*driver*/) {}

    // Targeting along the track's main path.
    // The driver's main-path distance; 0 without a track position.
    virtual float GetOpponentDistance(const car::Driver& driver) const;
    // Signed main-path distance from the owner to the driver, positive ahead in the owner's
    // direction of travel.
    virtual float GetDistanceToOpponent(const car::Driver& driver) const;
    Vectormath::Aos::Matrix4 GetOpponentTransform(const car::Driver& driver) const;
    bool IsOpponentGoingTheWrongWay(const car::Driver& driver) const;
    // The nearest enabled opponent ahead, else the nearest behind; never the owner. distance
    // gets its gap, or the largest float when there is none.
    car::Driver* GetClosestOpponent(bool aheadOnly, bool includeTraffic, float* distance) const;
    // The best-placed opponent; never the owner (the nearest one outside a ranked race).
    car::Driver* GetBestRankedOpponent() const;
    // The driver has passed an object at that main-path distance by more than margin.
    bool CanDespawnObject(const car::Driver* driver, float objectDistance, float margin) const;
    bool CanDespawnObject(const std::shared_ptr<car::Driver>& driver, float objectDistance, float margin) const
    {
        return CanDespawnObject(driver.get(), objectDistance, margin);
    }
    // The driver's car is farther than radius from position.
    bool CanDespawnObject(const car::Driver* driver, const Vectormath::Aos::Vector3& position, float radius) const;

    // Every activation's 1123 goes to this listener (the race HUD) as well; unset, to nobody
    // but the race cameras. Not owned.
    static void SetHUDListener(zo::IEventListener* listener)
    {
        zo::ProcessContext::GetCurrent().Attach(kPowerUpHUDSlot, listener);
    }
    static zo::IEventListener* GetHUDListener() { return zo::ProcessContext::GetCurrent().Find(kPowerUpHUDSlot); }
    // The running race scene's camera; null outside a race.
    static car::RaceCamera* GetRaceCamera();

protected:
    virtual bool OnUpdateActive(const zo::Timestep& step);
    virtual void OnUpdateInactive(const zo::Timestep& /*step*/) {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnReactivate() {}

    // The owner is the running race's local driver.
    bool IsOwnerLocal() const;
    // folder + name on the owner's car sound; with alsoLocal, on the race's local driver's car
    // too when that is somebody else.
    void PlayOwnerVO(const char16_t* folder, const char16_t* name, uint32_t priority, bool alsoLocal = false) const;
    // The car sound component of a driver's car (the owner's by default), or null.
    static car::CarSoundComponent* GetSound(const car::Driver* driver);
    car::CarSoundComponent* GetOwnerSound() const { return GetSound(GetDriver()); }
    // The race's drivers; empty outside a race.
    static const korvstl::vector<std::shared_ptr<car::Driver>>& GetAllDrivers();

    bool m_Remote = false;

private:
    PowerUpState* m_State = nullptr; // owns this power-up
    car::Driver* m_Driver;           // not owned
    PowerUpID m_Id;
    bool m_Active = false;
    int32_t m_ActivationCount = 0;
};

} // namespace powerups
} // namespace velmor
