#pragma once
// The driver of every race car: the player's, every racer and police opponent and the peer's
// car (civilian traffic has its own). Each physics substep, after its controller wrote the
// inputs, it steps the car model, keeps the car's track position, holds the car inside the
// track's edges and handles a flipped car (put back on its wheels, or damaged while it lies
// there, as the event mode chose). It also switches the car's visibility modes, places the car
// and resets it between attempts. On contact it slows the car on traffic and walls,
// detects overdrive rams, starts contact effects and shakes the player's camera; power-up hits
// turn into timed handling trouble.
//
// Main thread.

#include "KorvStdC/Random.h"
#include "velmor/car/CarForward.h"
#include "velmor/car/Driver.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/ui/Interpolator.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/IEventListener.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace velmor {
namespace physics {
template <int Id, const char16_t* Name>
class CollisionEvent;
extern const char16_t _OnCollisionEnterEventName[];
} // namespace physics
namespace car {

class CarFeedback;

// The debug menu's editors of the race cars. The developers' editors sit above the cars: the
// application hands the drivers their maker at start-up (RaycastDriver::SetDebugEditors);
// without one a driver files no editor.
class DriverDebugEditors
{
public:
    virtual ~DriverDebugEditors() = default;

    // Files an editor of the driver's car under "Cars/" followed by the name and answers it
    // (the editor keeps the driver until it leaves the menu); empty without an editor registry
    // (after the engine's shutdown pass).
    virtual std::shared_ptr<void> Add(const zo::String& name, const std::shared_ptr<RaycastDriver>& driver) = 0;
    // Takes that editor out of the menu while the registry is there.
    virtual void Remove(const std::shared_ptr<void>& editor) = 0;
};

// The drivers' maker of their editors: a part of the process context (kDriverDebugEditorsSlot),
// which the program makes after the editors' registry, so that it goes before the registry and
// after every scene of the game's parts. Installed on the main thread before the first race
// loads, read on the main and loader threads.
struct DriverDebugEditorsHolder
{
    std::atomic<DriverDebugEditors*> editors{nullptr};
    std::unique_ptr<DriverDebugEditors> owned;
};

inline constinit const zo::ProcessSlot<DriverDebugEditorsHolder> kDriverDebugEditorsSlot{
    "the drivers' editor maker", "installed on the main thread before a race loads, read on any thread"};

// The flip timer: how long a car on the track has had no wheel on the ground, and how long it
// has counted as flipped since.
class FlipTimer
{
public:
    // One step. Off the track nothing counts (the flipped time drops to 0); a wheel on the
    // ground clears both times. Answers whether the car counts as flipped.
    bool Step(bool onTrack, bool onGround, float seconds, float timeToFlipped);
    float m_InAirTime = 0.0f;
    float m_FlippedTime = 0.0f;
};

// One power-up's hold on a car: since when, for how long, which side it pushes, and for the
// spike strip and the EMP how hard and how fast.
struct PowerUpHitState
{
    bool active = false;
    bool direction = false; // false pushes the steering one way, true the other
    float elapsed = 0.0f;   // seconds
    float duration = 0.0f;  // seconds
    float strength = 0.0f;  // spike strip: spin; EMP: wobble amplitude (steering degrees)
    float period = 0.0f;    // EMP: wobble period, seconds
};

class RaycastDriver : public Driver, public zo::IEventListener
{
public:
    using CollisionEnterEvent = physics::CollisionEvent<1075, physics::_OnCollisionEnterEventName>;
    // Event posted to the listeners when the player's car knocks over a track prop.
    static constexpr int kKnockedPropEventId = 1072;
    // Effect files of the contacts and the wreck.
    static constexpr const char16_t* kSmoke = u"/published/particles/impact_smoke.bin";
    static constexpr const char16_t* kScrapeSparksTier0 = u"/published/particles/impact_sparks_low.bin";
    static constexpr const char16_t* kScrapeSparks = u"/published/particles/impact_sparks_low_hightier.bin";
    static constexpr const char16_t* kBurstSparks = u"/published/particles/impact_sparks_low2_hightier.bin";
    static constexpr const char16_t* kHighSparks = u"/published/particles/impact_sparks_high.bin";
    static constexpr const char16_t* kHeavySparks = u"/published/particles/impact_sparks_heavy.bin";
    static constexpr const char16_t* kWallSparks = u"/published/particles/impact_sparks_vlm_qv.bin";
    static constexpr const char16_t* kWreckSparks1 = u"/published/particles/deathsparks.bin";
    static constexpr const char16_t* kWreckSmoke = u"/published/particles/deathsmoke.bin";
    static constexpr const char16_t* kWreckSparks2 = u"/published/particles/deathsparks2.bin";
    static constexpr const char16_t* kWreckSparks3 = u"/published/particles/deathsparks3.bin";
    static constexpr const char16_t* kWreckSparks4 = u"/published/particles/deathsparks4.bin";

    // Flip handling bits: damage while flipped; put back on the track (both reset bits).
    static constexpr uint32_t kFlipDamage = 1u;
    static constexpr uint32_t kFlipReset = 6u;
    // Visibility flags: mode in bits 0-1 (0 none, 1 chassis, 2 bonnet), bit 2 visible.
    static constexpr uint32_t kVisibilityChassis = 1u;
    static constexpr uint32_t kVisibilityBonnet = 2u;
    static constexpr uint32_t kVisible = 4u;
    // How far inside the track's edges a car is held, metres.
    static constexpr float kEdgeMargin = 0.75f;

    // Without power-ups: whoever makes a race car gives it the manager of its side
    // (Driver::SetPowerUpManager).
    explicit RaycastDriver(const zo::String& name = {}, bool policeCar = false);
    ~RaycastDriver() override;

    float GetSpeed() const override;
    float GetScaledSpeed() const override;
    bool IsEnabled() const override;
    void SetVisibility(bool visible) override;
    // Collision enter (1075) and stay (1076) of the car's body; consumed.
    bool OnEvent(const zo::Event& event) override;
    bool OnCollisionEnter(const CollisionEnterEvent& event);
    // The player's camera shakes with a hard contact at speed.
    void StartCameraShakeEffect(const physics::CollisionInfo& info);
    // Sparks and smoke where the car touches; entering: the first contact with a car.
    void CreateCollisionEffect(const physics::CollisionInfo& info, bool entering);
    // The wreck's burst of sparks and smoke, once when the crash sequence starts.
    void SpawnDeathSparks();

    void OnBecameTargetForPowerUp(powerups::PowerUpID id) override;
    void OnHitByPowerUp(powerups::PowerUpID id) override;
    void OnCancelPowerUp(powerups::PowerUpID id) override;
    bool IsAffectedByPowerUp(powerups::PowerUpID id) override;
    const PowerUpHitState& GetHitState(powerups::PowerUpID id) const { return m_HitStates[static_cast<size_t>(id)]; }

    // The race's one-shot sounds and effects for this car; none by default.
    void SetFeedback(const std::shared_ptr<CarFeedback>& feedback) { m_Feedback = feedback; }
    const std::shared_ptr<CarFeedback>& GetFeedback() const { return m_Feedback; }

    // The car's position in the world, metres.
    virtual Vectormath::Aos::Vector3 GetCarPosition() const;
    Vectormath::Aos::Quat GetCarRotation() const;
    // Whether some wheel touched the ground in the car model's last step.
    virtual bool IsCarOnGround() const;

    void SetEnabled(bool enabled);
    // The car has a track position with a track and a piece under it.
    bool IsOnTrack() const;
    // Advances the same in-air time as the step; true once the car counts as flipped.
    bool IsFlipped(const zo::Timestep& step);
    // A new start or attempt: visible, enabled, effects and hit states cleared, EMP off.
    void Reset();
    // Puts the car back on its wheels where it lies: facing along the race's way round the
    // track, its body at the track's surface raised by the chassis rest height, standing
    // still. The flip timer's in-air time starts again; the flipped time stays.
    void resetOrientation();

    void SetCarPosition(const Vectormath::Aos::Vector3& position);
    void SetCarVelocity(const Vectormath::Aos::Vector3& velocity);
    void SetCarAngularVelocity(const Vectormath::Aos::Vector3& velocity);
    // Faces the car along direction projected on the ground plane.
    void SetCarToFaceDown(const Vectormath::Aos::Vector3& direction);
    void SetCarTransform(const Vectormath::Aos::Matrix4& transform);

    void SetVisibilityNone();
    void SetVisibilityChassis();
    void SetVisibilityBonnet();
    uint32_t GetVisibilityFlags() const { return m_Visibility; }

    // A lateral offset held inside [minimum + margin, maximum - margin]; the lower bound wins
    // when both apply.
    static float ClampLateralOffset(float offset, float minimumWidth, float maximumWidth);

    // Contact sparks and smoke on or off (a wrecked police car makes none).
    void SetCollisionEffectsOn(bool on) { m_CollisionEffectsOn = on; }
    bool AreCollisionEffectsOn() const { return m_CollisionEffectsOn; }
    // The police car's siren, through the car's sound component when it has one.
    void StartSirenSound();
    void StopSirenSound();

    bool IsPoliceCar() const { return m_PoliceCar; }
    const zo::String& GetName() const { return m_Name; }

    // The maker of the cars' editors for every driver from now on; null: none. Main thread,
    // while no driver is being made (the one before goes).
    static void SetDebugEditors(std::unique_ptr<DriverDebugEditors> editors);
    // The installed maker; null without one (or after the engine's end).
    static DriverDebugEditors* GetDebugEditors();
    // The car's editor in the debug menu under "Cars/" followed by the name (self: this
    // driver's own shared pointer, which the editor keeps until it leaves the registry). Needs
    // the vehicle actor and a maker; without an editor registry (after the engine's shutdown
    // pass) nothing is registered.
    void InitDebug(const zo::String& name, const std::shared_ptr<RaycastDriver>& self);
    // Empty until InitDebug.
    const zo::String& GetDebugName() const { return m_DebugName; }
    // Takes this car's editor out of the debug menu (its scene is going): the editor holds the
    // driver, so a menu that outlives the race would otherwise keep the car.
    void RemoveDebug();

    const zo::componentsold::component_ptr<RaycastCarComponent>& GetCar() const { return m_Car; }
    const zo::componentsold::component_ptr<HealthComponent>& GetHealth() const { return m_Health; }
    // The health the car loses when it lies upset; the event mode may leave a car without one.
    void SetHealthComponent(const zo::componentsold::component_ptr<HealthComponent>& health) { m_Health = health; }
    bool IsRemoteControlled() const { return m_RemoteControlled; }
    bool IsWrecked() const { return m_Wrecked; }
    int32_t GetWreckSparksLeft() const { return m_WreckSparksLeft; }

    // Set by the event mode that loads the car.
    uint32_t m_FlipHandling = 0;
    // Since any power-up hit state was last active or the car last touched another race car.
    float m_TimeSincePowerUpEffect;
    // Drives the car model's lateral grip scale.
    Interpolator<float> m_GripInterpolator;

protected:
    void OnUpdate(const zo::Timestep& step) override;
    // The car's sounds (tyres, power-up loops and voice lines) and the timed wreck sparks each
    // frame; engine and positional sounds in the race's sound update.
    void OnFrameUpdate(const zo::Timestep& step) override;
    void OnUpdateSounds(const zo::Timestep& step) override;
    void OnSetController() override;
    void OnSetTrackComponent() override;
    void OnSetVehicle() override;

private:
    void ApplyVisibility();
    void HandleFlip(float seconds);
    // Moves a car beyond the track's edges (less the margin) back onto them, across the road;
    // its height stays.
    void HoldInsideTrackEdges();
    // Advances the active power-up hit states and applies them to this substep's inputs.
    void UpdateRuinedHandling(const zo::Timestep& step);
    // The effect pools this car draws from, made while the race loads.
    void AllocateCollisionEffects();
    void UpdateEffectTimers(float seconds);
    // An effect at a world placement, riding with the car from there.
    void PlaceEffect(const char16_t* file, bool worldSpace, const Vectormath::Aos::Vector3& position,
                     const Vectormath::Aos::Quat& rotation, const Vectormath::Aos::Quat& emitterRotation);
    // The car's rotation turned a further quarter turn about its own x axis.
    Vectormath::Aos::Quat QuarterTurn() const;
    float Uniform() { return static_cast<float>(m_Random.RandomDoubleUniform()); }
    void RestartGrip(float from, float seconds);

    bool m_PoliceCar;
    FlipTimer m_Flip;
    bool m_Wrecked = false;
    bool m_CollisionEffectsOn = true;
    uint32_t m_Visibility = kVisibilityChassis | kVisible;
    zo::String m_Name;
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_Transform;
    zo::componentsold::component_ptr<HealthComponent> m_Health;
    zo::componentsold::component_ptr<CarSoundComponent> m_CarSound; // on the vehicle actor, if any
    bool m_RemoteControlled = false;
    std::array<PowerUpHitState, 7> m_HitStates{};
    std::shared_ptr<CarFeedback> m_Feedback;
    // Effect and power-up side draws; seeded from the clock seed, so fixed with it.
    Korv::StdC::RandomLinearCongruential m_Random;
    float m_EffectCooldown = 0.0f;
    float m_ScrapeSoundCooldown = 0.0f;
    int32_t m_ContactIndex = 0;
    int32_t m_WreckSparksLeft = 0;
    float m_WreckSparkDelay = 0.0f;
    std::shared_ptr<zo::componentsold::Actor> m_Chassis;
    std::shared_ptr<zo::componentsold::Actor> m_Bonnet;
    zo::String m_DebugName;
    std::weak_ptr<void> m_DebugEditor;
};

} // namespace car
} // namespace velmor
