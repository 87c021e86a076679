#pragma once
// The sounds of one raced car. The event loader puts one on every raced car's actor. The local
// player's car gets the full set: its engine pitched by the engine's revolutions and load,
// tyres chosen by the ground under the wheels, collisions graded by strength, the power-ups and
// the voice lines. Other cars make only what is heard from outside: a police car's siren at the
// car, a racer's oil slick. Operations that do not apply to the car do nothing.
//
// Made in code only (no records). The race modes, the power-ups and the driver call its starts
// and stops; the driver runs Update (sound update) and FrameUpdate (frame update) every frame.
//
// Threads: the constructor runs on the event loader's thread (it loads the engine's project
// and bank); everything else on the main thread.

#include "velmor/car/CarForward.h"
#include "velmor/sound/VoiceOverQueue.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <cstdint>
#include <memory>

namespace velmor {
namespace sound {
class Sound;
}
namespace car {

class CarSoundComponent : public zo::componentsold::Component
{
public:
    using VOPriority = sound::VoiceOverQueue::VOPriority;
    using QueuedVO = sound::VoiceOverQueue::QueuedVO;

    // Engine parameters. The sound manager tells glides apart by the name's address, so every
    // call passes these same constants.
    static constexpr const char* kEngineRpmParameter = "RPM";
    static constexpr const char* kEngineLoadParameter = "LOAD";
    // Tyre parameters: the fastest contact's speed (m/s) and the widest slide, scaled.
    static constexpr const char* kTyreSpeedParameter = "speed";
    static constexpr const char* kTyreSkidParameter = "skidFactor";
    // Key-offs that end the power-up loops.
    static constexpr const char* kNitroKeyoff = "nitro";
    static constexpr const char* kJammerKeyoff = "jammer";
    static constexpr const char* kEMPKeyoff = "emp";

    // Ground material 6 names no surface; 7 is no material, or no wheel on the ground.
    static constexpr uint32_t kSurfaceSilent = 6;
    static constexpr uint32_t kSurfaceNone = 7;
    // Slide (the wheels' slip angle, degrees) to the skid parameter: -0.25 without a slide,
    // 0 from 4 degrees, 1 at 20.
    static constexpr float kSkidScale = 0.0625f;
    static constexpr float kSkidOffset = -0.25f;

    // Volumes in the sound's scale.
    static constexpr float kEngineVolume = 0.3f;
    static constexpr float kTyreVolume = 0.6f;
    static constexpr float kJammerVolume = 0.85f;
    static constexpr float kSpikeStripDropVolume = 0.7f;
    static constexpr float kOverdriveVolume = 1.2f;
    static constexpr float kRoadblockVolume = 0.8f;

    // Event paths.
    static constexpr const char16_t* kTyreEvents[kSurfaceNone + 1] = {
        u"effects/tyres/asphalt", u"effects/tyres/cement", u"effects/tyres/gravel", u"effects/tyres/dirt",
        u"effects/tyres/sand",    u"effects/tyres/grass",  u"",                     u"effects/tyres/chassis_resonance",
    };
    static constexpr const char16_t* kCollisionOverdrive = u"effects/collisions/overdrive";
    static constexpr const char16_t* kCollisionHeavy = u"effects/collisions/car_heavy";
    static constexpr const char16_t* kCollisionMedium = u"effects/collisions/car_medium";
    static constexpr const char16_t* kCollisionLight = u"effects/collisions/car_light";
    static constexpr const char16_t* kPlayerSiren = u"effects/cop_player/siren";
    static constexpr const char16_t* kPositionalSiren = u"effects/cop_3d/siren";
    static constexpr const char16_t* kNitro = u"effects/powerups/nitro";
    static constexpr const char16_t* kJammerCop = u"effects/powerups/jammer_cop";
    static constexpr const char16_t* kJammerRacer = u"effects/powerups/jammer_racer";
    static constexpr const char16_t* kEMPLockOnCop = u"effects/powerups/emp_cop_lockon";
    static constexpr const char16_t* kEMPLockOnRacer = u"effects/powerups/emp_racer_lockon";
    static constexpr const char16_t* kEMPHitCop = u"effects/powerups/emp_cop_hit";
    static constexpr const char16_t* kEMPHitRacer = u"effects/powerups/emp_racer_hit";
    static constexpr const char16_t* kOilSlick = u"effects/powerups/oilslick";
    static constexpr const char16_t* kSpikeStripDropPlayer = u"effects/powerups/spikestrip_cop";
    static constexpr const char16_t* kSpikeStripDrop = u"effects/powerups/spikestrip_drop";
    static constexpr const char16_t* kSpikeStripHit = u"effects/powerups/spikestrip_hit";
    static constexpr const char16_t* kOverdrive = u"effects/powerups/overdrive_stream";
    static constexpr const char16_t* kRoadblock = u"effects/powerups/roadblock_start";

    // The player's car with a sound base name gets its engine sound here (not started),
    // loading the engine's project and bank.
    CarSoundComponent(bool isPlayer, bool isCop, const zo::String& soundBaseName);
    // Stops the engine's glides and releases every owned sound before the engine's project
    // and bank are unloaded: the events go first, then what they were made from.
    ~CarSoundComponent() override;

    ZO_COMPONENT(CarSoundComponent);
    // Finds the car (and for the player the engine) anywhere in the car's actor tree, and
    // makes a police car's siren.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    // Per frame, from the race's sound update: engine glides, positional sounds follow the car.
    void Update(const zo::Timestep& step);
    // Per frame, from the driver's frame update: tyres, finished power-up loops, voice lines,
    // the siren kept going.
    void FrameUpdate(const zo::Timestep& step);

    void StartEngineSound();
    void StopEngineSound();
    void StartSirenSound();
    void StopSirenSound();
    // When a collision begins; graded by the player's collision strengths of the tuning record.
    void PlayCollisionSound(float strength, bool overdriveActive);
    void StartNitroSound();
    void StopNitroSound();
    void StartJammerSound();
    void StopJammerSound();
    void StartEMPLockOnSound();
    void StartEMPHitSound();
    void StopEMPHitSound();
    void StartOilSlickSound();
    void StartSpikeStripDropSound(const Vectormath::Aos::Vector3& position);
    void StartSpikeStripHitSound();
    void StartOverdriveSound();
    void StopOverdriveSound();
    void StartRoadblockSound();
    void StopRoadblockSound();

    // Voice lines (only the player's car speaks; see VoiceOverQueue).
    void PlayVOCareer(const zo::String& line, VOPriority priority) { m_VoiceOver.PlayVOCareer(line, priority); }
    void PlayVOCanonical(const zo::String& path, VOPriority priority) { m_VoiceOver.PlayVOCanonical(path, priority); }
    void PurgeVOQueue() { m_VoiceOver.PurgeVOQueue(); }

    // The tyre event of a ground material; the empty path (a silent sound) for 6 and any
    // value outside the materials.
    static const char16_t* GetTyreEvent(uint32_t surface);
    // Gravel and dirt 2, sand and grass 1, the rest 0: the rougher ground is heard.
    static int GetSurfacePriority(uint32_t surface);

    bool IsPlayer() const { return m_IsPlayer; }
    bool IsCop() const { return m_IsCop; }
    uint32_t GetTyreSurface() const { return m_TyreSurface; }
    bool IsSirenOn() const { return m_SirenOn; }

    // The race clears its hold flag once its intro has played and sets it again with the
    // queues emptied at reset and at the end.
    sound::VoiceOverQueue m_VoiceOver;

private:
    void UpdateWheelSound();
    // At the car body's world position and velocity; nothing without a body.
    void PlaceAtCar(sound::Sound& sound) const;

    bool m_IsPlayer;
    bool m_IsCop;
    zo::String m_SoundBaseName;
    zo::componentsold::component_ptr<RaycastCarComponent> m_Car;
    zo::componentsold::component_ptr<EngineComponent> m_Engine;
    uint32_t m_TyreSurface = kSurfaceSilent; // whose tyre sound plays

    // Owned sounds, empty until made.
    std::shared_ptr<sound::Sound> m_TyreSound;
    std::shared_ptr<sound::Sound> m_NitroSound;
    std::shared_ptr<sound::Sound> m_EngineSound;
    bool m_SirenOn = false; // FrameUpdate restarts the siren while set
    std::shared_ptr<sound::Sound> m_SirenSound;
    std::shared_ptr<sound::Sound> m_RoadblockSound;
    std::shared_ptr<sound::Sound> m_JammerSound;
    std::shared_ptr<sound::Sound> m_EMPHitSound;
    std::shared_ptr<sound::Sound> m_OverdriveSound;
    std::shared_ptr<sound::Sound> m_OilSlickSound;
};

} // namespace car
} // namespace velmor
