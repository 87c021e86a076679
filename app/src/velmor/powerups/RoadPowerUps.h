#pragma once
// The power-ups that leave something on the road, tracked by the special-object manager while
// active:
//  - oil slick (id 1, racers): eight patches poured behind the owner's car; a car whose track
//    point comes within about 1.4 m of a patch centre loses its grip; active until no race car
//    is within 300 m of the trail;
//  - roadblock (id 4, cops): one of the track's prepared roadblocks raised at least 150 m ahead
//    of the best-placed opponent; it stops the racers that crash into it, a car in overdrive
//    breaks through; gone once every car has passed it by 100 m;
//  - spike strip (id 5, cops): a strip laid across the road where the owner is, after a delay;
//    a car crossing it within 5.6 m of its centre is hit; gone once no race car is within
//    300 m.
// The first opponent hit makes each a success (1128 on the owner), none a failure (1129).
// The oil slick's canister and the spike strip are animated models in the race layer's effect
// world (the strip follows its visibility flags and fades with the previous one); the oil
// patches are a textured mesh there too, the previous trail fading out in a second mesh when a
// new one is poured; a roadblock fades in as it rises and out when a new one replaces it.
//
// Main thread, inside the physics step.

#include "general/rendering/AnimPlayer3D.h"
#include "KorvStdC/Random.h"
#include "microedition/midp/ReferenceCounted.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/powerups/PowerUp.h"
#include "zo/componentsold/Forward.h"
#include "zo/KorvSTL.h"

#include <array>
#include <memory>

namespace m3g {
class Mesh;
}

namespace velmor {
namespace powerups {

class PowerUpMesh;
class PowerUpModel;

// The visibility flags of a trail or strip that may outlive its activation or fade.
namespace Visibility {
constexpr uint8_t kCurrentLive = 1;
constexpr uint8_t kCurrentKept = 2;
constexpr uint8_t kFadingLive = 4;
constexpr uint8_t kFadingKept = 8;
// The race ends: what lies stays after the deactivation.
inline void Keep(uint8_t& flags)
{
    if (flags & kCurrentLive)
        flags |= kCurrentKept;
    if (flags & kFadingLive)
        flags |= kFadingKept;
}
// The race restarts: nothing stays beyond its activation.
inline void Kill(uint8_t& flags)
{
    flags &= static_cast<uint8_t>(~(kCurrentKept | kFadingKept));
}
} // namespace Visibility

class OilSlickPowerUp : public PowerUp, public track::TrackedPowerUp, public AnimPlayer3D::TriggerListener
{
public:
    static constexpr const char16_t* kCanisterPath = u"/published/models/cars/fx_oilslick.m3g";
    static constexpr uint32_t kPatchCount = 8;
    static constexpr uint32_t kDropIntervalMs = 50;    // a patch once more than this has passed
    static constexpr float kPatchHalfSize = 1.5f;      // metres: 3 m squares
    static constexpr float kPatchClearance = 0.1f;     // metres above the road
    static constexpr uint32_t kOwnerImmunityMs = 1000; // after the last drop
    static constexpr const char16_t* kSplatImage = u"fx/texture_fx_oilslick_splat.m3g";

    explicit OilSlickPowerUp(car::Driver* driver = nullptr);
    ~OilSlickPowerUp() override;
    // The canister pours while it plays; it closes after the last patch and hides.
    const PowerUpModel& GetCanister() const { return *m_Canister; }
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override;

    // The mean of patch i's corners.
    Vectormath::Aos::Vector3 GetOilSlickPosition(uint32_t index) const;
    const Vectormath::Aos::Vector3& GetCorner(uint32_t index) const { return m_Positions[index]; }
    uint32_t GetDroppedCount() const { return m_Dropped; }
    bool IsSuccess() const { return m_Success; }
    uint8_t GetVisibility() const { return m_Visibility; }
    // The previous trail's alpha while it fades, 1 down to 0.
    float GetFadingAlpha() const { return m_FadingAlpha; }
    bool IsFading() const { return m_Fading; }
    // The meshes of this trail's patches (two triangles each, as many as dropped) and of the
    // previous trail while it fades.
    const PowerUpMesh& GetCurrentMesh() const { return *m_CurrentMesh; }
    const PowerUpMesh& GetFadingMesh() const { return *m_FadingMesh; }

    Vectormath::Aos::Vector3 GetWorldPosition() const override { return m_SavedPosition; }
    Vectormath::Aos::Vector3 GetWorldFacing() const override { return m_SavedFacing; }
    void OnKeepGraphicAfterDeactivated() override;
    void OnKillGraphicAfterDeactivated() override;

protected:
    bool OnUpdateActive(const zo::Timestep& step) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReactivate() override;

private:
    void AddOilSlick();
    void UpdateFadeOut(const zo::Timestep& step);
    void StartFadeOut();
    // Where patches drop: the car's nitro locator, else its body.
    Vectormath::Aos::Matrix4 DropTransform() const;

    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_DropLocator;
    bool m_LocatorSearched = false;
    std::array<Vectormath::Aos::Vector3, 4 * kPatchCount> m_Positions;
    std::array<Vectormath::Aos::Vector3, 4 * kPatchCount> m_FadingPositions;
    uint32_t m_Dropped = 0;
    uint32_t m_DropTimer = 0; // ms since the last drop or the activation
    uint32_t m_FadeTimer = 0; // ms since the previous trail began to fade
    uint8_t m_Visibility = 0;
    float m_FadingAlpha = 0.0f;
    bool m_Success = false;
    bool m_Fading = false;
    // The patches' sideways jitter; seeded with the clock seed (fixed by the seed override).
    Korv::StdC::RandomLinearCongruential m_Random;
    Vectormath::Aos::Vector3 m_SavedPosition{0.0f};
    Vectormath::Aos::Vector3 m_SavedFacing{0.0f};
    std::unique_ptr<PowerUpModel> m_Canister;
    std::unique_ptr<PowerUpMesh> m_CurrentMesh;
    std::unique_ptr<PowerUpMesh> m_FadingMesh;
};

class RoadblockPowerUp : public PowerUp, public track::TrackedRoadblock
{
public:
    static constexpr uint32_t kNoRoadblock = 0xFFFFFFFF;
    // A roadblock mesh whose node carries this user id never fades (it stays as drawn).
    static constexpr int kUnfadedUserID = 1;

    explicit RoadblockPowerUp(car::Driver* driver = nullptr);
    ~RoadblockPowerUp() override;

    // A race car ran into the roadblock at that speed (m/s); the special-object manager calls
    // it for a car body hitting this power-up's roadblock.
    void OnRoadBlockHit(const zo::componentsold::component_ptr<physics::RigidBodyComponent>& car, float speed) override;

    void PrepareUpdate(PowerupUpdate& record) const override;
    // The placed flag must be 0 or 1; a placed record's index is taken as it stands (an index
    // the track does not have places nothing).
    bool ApplyUpdate(const PowerupUpdate& record) override;
    void PlayChargedVO() override;
    void PlayActivatedVO() override;
    Vectormath::Aos::Vector3 GetWorldPosition() const override { return m_SavedPosition; }
    Vectormath::Aos::Vector3 GetWorldFacing() const override { return m_SavedFacing; }

    bool IsPlaced() const { return m_Placed; }
    bool IsSuccess() const { return m_Success; }
    const std::shared_ptr<zo::componentsold::Actor>& GetRoadblockActor() const { return m_RoadblockActor; }
    const std::shared_ptr<zo::componentsold::Actor>& GetFadingActor() const { return m_FadingActor; }
    // The meshes that fade in with the raised roadblock, and out with the one it replaced.
    using Meshes = korvstl::vector<midp::ReferenceCountedPointer<::m3g::Mesh>>;
    const Meshes& GetFadingInMeshes() const { return m_Meshes; }
    const Meshes& GetFadingOutMeshes() const { return m_FadingMeshes; }

    // m_RecordIndex and m_TrackDistance are written by the special-object manager when the
    // roadblock comes into play.

protected:
    bool OnUpdateActive(const zo::Timestep& step) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReactivate() override;

private:
    void StartFadeOut();
    void UpdateFades(const zo::Timestep& step);
    // The actor's meshes that fade, blending made to follow their alpha.
    static Meshes FadedMeshes(const std::shared_ptr<zo::componentsold::Actor>& actor);
    static void SetAlpha(const Meshes& meshes, float alpha);
    // "roadblock/" + name on the owner's car, and on the local player's unless it is the owner
    // or the line is "charged".
    void PlayVO(const char16_t* name, uint32_t priority) const;

    bool m_Success = false;
    bool m_Placed = false;
    korvstl::vector<std::weak_ptr<car::Driver>> m_HitDrivers; // handled in this activation
    std::shared_ptr<zo::componentsold::Actor> m_RoadblockActor;
    std::shared_ptr<zo::componentsold::Actor> m_FadingActor;
    uint32_t m_RoadblockIndex = kNoRoadblock;
    float m_FadeIn = 1.0f;  // 0 to 1 while it rises
    float m_FadeOut = 0.0f; // 1 to 0 while the previous one goes
    Meshes m_Meshes;        // of m_RoadblockActor
    Meshes m_FadingMeshes;  // of m_FadingActor
    korvstl::vector<zo::componentsold::component_ptr<physics::RigidBodyComponent>> m_Bodies;
    korvstl::vector<float> m_BodyDistances;                      // main-path distance of each body
    korvstl::vector<Vectormath::Aos::Vector3> m_BodyPositions; // where each was when measured
    Vectormath::Aos::Vector3 m_SavedPosition{0.0f};
    Vectormath::Aos::Vector3 m_SavedFacing{0.0f};
};

class SpikeStripPowerUp : public PowerUp, public track::TrackedPowerUp, public AnimPlayer3D::TriggerListener
{
public:
    static constexpr const char16_t* kModelPath = u"/published/models/cars/fx_spikestrip.m3g";

    explicit SpikeStripPowerUp(car::Driver* driver = nullptr);
    ~SpikeStripPowerUp() override;
    // The strip of this activation, and the previous one while it fades.
    const PowerUpModel& GetCurrentModel() const { return *m_CurrentModel; }
    const PowerUpModel& GetFadingModel() const { return *m_FadingModel; }
    void OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player) override;

    void PrepareUpdate(PowerupUpdate& record) const override;
    // The deployed flag must be 0 or 1 and a deployed position finite.
    bool ApplyUpdate(const PowerupUpdate& record) override;
    void PlayChargedVO() override;
    Vectormath::Aos::Vector3 GetWorldPosition() const override { return m_StripPosition; }
    Vectormath::Aos::Vector3 GetWorldFacing() const override { return m_StripDirection; }
    void OnKeepGraphicAfterDeactivated() override;
    void OnKillGraphicAfterDeactivated() override;

    // For the HUD, the chase camera and the cop AI.
    bool HasBeenDeployed() const { return m_Deployed; }
    uint32_t TimeSinceActivation() const { return m_TimeSinceActivation; }
    uint32_t RemainingTimeUntilDeployment() const;
    uint32_t MaximumTimeUntilDeployment() const;
    bool IsSuccess() const { return m_Success; }
    uint8_t GetVisibility() const { return m_Visibility; }
    // The player's HUD guide asks for the drop.
    void RequestDrop() { m_DropRequested = true; }
    // Drops the strip the car carries onto the road at the car's track position now (the car
    // was rammed, or the delay ran out); a strip already on the road stays where it is.
    virtual void DeployStrip();

    // Whether a body moving from p0 to p1 crosses the strip within its half-length.
    static bool Crosses(const Vectormath::Aos::Vector3& p0, const Vectormath::Aos::Vector3& p1,
                        const Vectormath::Aos::Vector3& origin, const Vectormath::Aos::Vector3& normal, float halfLength);

protected:
    bool OnUpdateActive(const zo::Timestep& step) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReactivate() override;

private:
    bool DelayConditionsMet() const;
    void OnStripDeployed(const Vectormath::Aos::Vector3& tangent);
    void UpdateFadeOut(const zo::Timestep& step);
    void StartFadeOut();
    void PlayVO(const char16_t* name, uint32_t priority) const;
    // Each model shown while its flags say it lies on the road.
    void ShowModels();

    std::unique_ptr<PowerUpModel> m_CurrentModel;
    std::unique_ptr<PowerUpModel> m_FadingModel;
    uint8_t m_Visibility = 0;
    bool m_Success = false;
    bool m_Fading = false;
    uint32_t m_TimeSinceActivation = 0; // ms
    uint32_t m_FadeTimer = 0;           // ms
    Vectormath::Aos::Vector3 m_StripPosition{0.0f};
    Vectormath::Aos::Vector3 m_StripDirection{0.0f};
    bool m_Deployed = false;
    bool m_PeerDeployed = false;
    bool m_DropRequested = false;
};

} // namespace powerups
} // namespace velmor
