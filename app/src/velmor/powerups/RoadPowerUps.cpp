#include "velmor/powerups/RoadPowerUps.h"

#include "velmor/car/CarSoundComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/powerups/Log.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/PowerUpMesh.h"
#include "velmor/powerups/PowerUpModel.h"
#include "velmor/powerups/PowerUpState.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {
namespace powerups {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

namespace {

// The actor is there and enabled, its parent too.
bool ActorEnabled(const car::Driver& driver)
{
    const auto& actor = driver.GetVehicleActor();
    return actor && actor->IsEnabled() && (!actor->GetParent() || actor->GetParent()->IsEnabled());
}

// A roadblock part that moved less than this (0.5 m) keeps its path distance.
constexpr float kBodyMoveSquared = 0.25f;

// The main-path distance of the road under a point, through the path of the piece there (a
// piece's own spline distance starts again at each piece); fallback where no road lies under it.
float MainPathDistance(const track::TrackComponent& track, const Vector3& at, float fallback)
{
    track::TrackPieceComponent* piece = nullptr;
    if (!track.GetTrackPieceComponent(at, piece) || !piece)
        return fallback;
    int index = 0;
    const track::TrackSplinePointInfo point = piece->CalculateSplinePointInfo(at, index);
    const auto& nodes = piece->GetPathNodes();
    if (index < 0 || static_cast<size_t>(index) >= nodes.size())
        return fallback;
    const auto& node = nodes[static_cast<size_t>(index)];
    if (!node || !node->ParentSpline || !node->ParentPath)
        return fallback;
    return node->ParentPath->MapCurrentPathToMainPath(point.coordinate.distance + node->ParentSpline->GetStartDistance());
}

bool SameDriver(const std::weak_ptr<car::Driver>& a, const car::Driver* b)
{
    return a.lock().get() == b;
}

// One oil trail: two triangles per patch over its four corners, the splat turned a quarter
// further on each patch so that the trail does not repeat itself.
std::unique_ptr<PowerUpMesh> OilTrailMesh()
{
    constexpr uint32_t patches = OilSlickPowerUp::kPatchCount;
    std::vector<int> triangles;
    std::vector<float> coordinates;
    static constexpr float kCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (uint32_t i = 0; i < patches; ++i)
    {
        const int base = static_cast<int>(4 * i);
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        for (uint32_t k = 0; k < 4; ++k)
            coordinates.insert(coordinates.end(), {kCorners[(k + i) % 4][0], kCorners[(k + i) % 4][1]});
    }
    auto mesh = std::make_unique<PowerUpMesh>(static_cast<int>(4 * patches), triangles, OilSlickPowerUp::kSplatImage,
                                              false, true);
    mesh->SetTexCoords(coordinates.data());
    return mesh;
}

} // namespace

// Oil slick.

OilSlickPowerUp::OilSlickPowerUp(car::Driver* driver)
    : PowerUp(PowerUpID::OilSlick, driver), m_Random(Korv::StdC::RandomLinearCongruential::kSeedFromClock),
      m_Canister(std::make_unique<PowerUpModel>(kCanisterPath, this)), m_CurrentMesh(OilTrailMesh()),
      m_FadingMesh(OilTrailMesh())
{
    m_Positions.fill(Vector3(0.0f));
    m_FadingPositions.fill(Vector3(0.0f));
}

OilSlickPowerUp::~OilSlickPowerUp() = default;

void OilSlickPowerUp::OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player)
{
    m_Canister->FollowClips(trigger, player);
}

Matrix4 OilSlickPowerUp::DropTransform() const
{
    if (m_DropLocator)
        return m_DropLocator->GetWorldTransform();
    const car::Driver* owner = GetDriver();
    if (owner && owner->GetRigidBodyComponent())
        return owner->GetRigidBodyComponent()->GetTransform();
    return Matrix4::identity();
}

void OilSlickPowerUp::OnActivate()
{
    const car::Driver* owner = GetDriver();
    if (!m_LocatorSearched && owner && owner->GetVehicleActor())
    {
        m_LocatorSearched = true;
        if (const auto locator = owner->GetVehicleActor()->FindRelativeActor(u"Chassis/Locator_nitro_01"))
            m_DropLocator = zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent>(
                locator->GetComponent(zo::componentsold::transforms::TransformComponent::Type()));
    }
    m_CurrentMesh->SetTriangleCount(0);
    m_CurrentMesh->SetAlpha(1.0f);
    m_Dropped = 0;
    m_DropTimer = 0;
    m_Success = false;
    m_SavedPosition = PowerUp::GetWorldPosition();
    m_SavedFacing = PowerUp::GetWorldFacing();
    if (car::CarSoundComponent* sound = GetOwnerSound())
        sound->StartOilSlickSound();
    track::SpecialObjectManager::Get().TriggerOilSlick(this, GetDriver());
    m_Canister->Play(u"ACTIVATE");
    m_Canister->Place(DropTransform());
    m_Canister->Show(true);
}

void OilSlickPowerUp::AddOilSlick()
{
    if (m_Dropped >= kPatchCount)
        return;
    const Matrix4 locator = DropTransform();
    const float u = static_cast<float>(m_Random.RandomDoubleUniform());
    const Vector3 c = locator.getTranslation() + locator.getCol0().getXYZ() * (u - 0.5f);
    const float h = kPatchHalfSize;
    // A flat square at the patch's height, aligned with the world axes.
    const Vector3 corners[4] = {Vector3(c.getX() - h, c.getY(), c.getZ() - h), Vector3(c.getX() + h, c.getY(), c.getZ() - h),
                                Vector3(c.getX() + h, c.getY(), c.getZ() + h), Vector3(c.getX() - h, c.getY(), c.getZ() + h)};
    const car::Driver* owner = GetDriver();
    const auto& trackComponent = owner ? owner->GetTrackComponent() : car::Driver::TrackHandle();
    for (uint32_t i = 0; i < 4; ++i)
    {
        Vector3 corner = corners[i];
        float height = 0.0f;
        if (trackComponent && trackComponent->GetHeight(corner, height))
            corner.setY(height + kPatchClearance);
        m_Positions[4 * m_Dropped + i] = corner;
    }
    ++m_Dropped;
    m_CurrentMesh->SetPositions(m_Positions.data(), static_cast<int>(m_Positions.size()));
    m_CurrentMesh->SetTriangleCount(static_cast<int>(2 * m_Dropped));
    m_Visibility |= Visibility::kCurrentLive;
    m_CurrentMesh->Show(true);
    if (m_Visibility & (Visibility::kFadingLive | Visibility::kFadingKept))
        m_FadingMesh->Show(true);
}

Vector3 OilSlickPowerUp::GetOilSlickPosition(uint32_t index) const
{
    if (index >= kPatchCount)
        return Vector3(0.0f);
    return (m_Positions[4 * index] + m_Positions[4 * index + 1] + m_Positions[4 * index + 2] + m_Positions[4 * index + 3]) *
           0.25f;
}

bool OilSlickPowerUp::OnUpdateActive(const zo::Timestep& step)
{
    UpdateFadeOut(step);
    const uint32_t ms = static_cast<uint32_t>(std::max(0, step.m_Milliseconds));
    if (m_Canister->IsShown())
    {
        m_Canister->Advance(step.m_Milliseconds);
        m_Canister->Place(DropTransform());
    }
    m_DropTimer += ms;
    if (m_DropTimer > kDropIntervalMs)
    {
        if (m_Dropped < kPatchCount)
        {
            AddOilSlick();
            m_DropTimer = 0;
        }
        else if (m_Canister->IsPlaying(u"ACTIVE"))
            m_Canister->Play(u"DEACTIVATE");
    }
    if (m_Dropped == 0)
        return false;
    bool finished = m_Dropped == kPatchCount;
    const debug::Tweaks& t = T();
    car::Driver* owner = GetDriver();
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
    {
        if (!driver || !driver->IsEnabled())
            continue;
        // The owner is immune while pouring and for a second after the last drop.
        if (driver.get() == owner && m_DropTimer < kOwnerImmunityMs)
        {
            finished = false;
            continue;
        }
        const auto& position = driver->GetTrackPositionComponent();
        if (!position || !position->track || !position->GetTrackPiece() || !ActorEnabled(*driver))
            continue;
        const Vector3 p = position->GetWorldPosition();
        for (uint32_t i = 0; i < m_Dropped; ++i)
        {
            const float s = Vectormath::Aos::lengthSqr(p - GetOilSlickPosition(i));
            if (s < t.OilSlickHitDistanceSquared)
            {
                driver->OnHitByPowerUp(PowerUpID::OilSlick);
                if (!m_Success && driver.get() != owner && !driver->IsTraffic() && owner)
                {
                    owner->OnPowerUpSuccessful(PowerUpID::OilSlick);
                    m_Success = true;
                }
                finished = finished && driver->IsTraffic();
                break;
            }
            if (s < t.OilSlickNearDistanceSquared)
                finished = finished && driver->IsTraffic();
        }
    }
    return finished;
}

void OilSlickPowerUp::OnDeactivate()
{
    if (!m_Success)
        if (car::Driver* owner = GetDriver())
            owner->OnPowerUpFailure(PowerUpID::OilSlick);
    track::SpecialObjectManager::Get().EndOilSlick(this);
    m_Visibility &= static_cast<uint8_t>(~(Visibility::kCurrentLive | Visibility::kFadingLive));
    if (!(m_Visibility & Visibility::kCurrentKept))
        m_CurrentMesh->Show(false);
    if (!(m_Visibility & Visibility::kFadingKept))
        m_FadingMesh->Show(false);
    // Not advanced any more: a canister still pouring would hang in the air.
    m_Canister->Show(false);
}

void OilSlickPowerUp::OnReactivate()
{
    StartFadeOut();
}

void OilSlickPowerUp::StartFadeOut()
{
    if (!(m_Visibility & Visibility::kCurrentLive))
    {
        m_Fading = false;
        return;
    }
    // The old trail becomes the fading one and keeps its alpha.
    std::swap(m_Positions, m_FadingPositions);
    std::swap(m_CurrentMesh, m_FadingMesh);
    m_Visibility |= Visibility::kFadingLive;
    m_FadeTimer = 0;
    m_FadingAlpha = m_FadingMesh->GetAlpha();
    m_Fading = true;
}

void OilSlickPowerUp::UpdateFadeOut(const zo::Timestep& step)
{
    if (!m_Fading)
        return;
    m_FadeTimer += static_cast<uint32_t>(std::max(0, step.m_Milliseconds));
    const uint32_t end = T().OilSlickFadeOutTime;
    if (m_FadeTimer <= end)
    {
        // The slope runs out well before the end; the alpha stays at 0 from there on.
        const float slope = static_cast<float>(std::max(1u, T().SpikeStripFadeOutTime));
        m_FadingAlpha = std::max(0.0f, 1.0f - static_cast<float>(m_FadeTimer) / slope);
        m_FadingMesh->SetAlpha(m_FadingAlpha);
        return;
    }
    m_Visibility &= static_cast<uint8_t>(~Visibility::kFadingLive);
    if (!(m_Visibility & (Visibility::kCurrentLive | Visibility::kCurrentKept)))
        m_CurrentMesh->Show(false);
    if (!(m_Visibility & Visibility::kFadingKept))
        m_FadingMesh->Show(false);
    m_FadingAlpha = 0.0f;
    m_Fading = false;
}

void OilSlickPowerUp::OnKeepGraphicAfterDeactivated()
{
    const bool lying = m_Visibility & (Visibility::kCurrentLive | Visibility::kFadingLive);
    Visibility::Keep(m_Visibility);
    if (!lying)
        return;
    if (m_Visibility & (Visibility::kCurrentLive | Visibility::kCurrentKept))
        m_CurrentMesh->Show(true);
    if (m_Visibility & (Visibility::kFadingLive | Visibility::kFadingKept))
        m_FadingMesh->Show(true);
}

void OilSlickPowerUp::OnKillGraphicAfterDeactivated()
{
    Visibility::Kill(m_Visibility);
    if (!(m_Visibility & Visibility::kCurrentLive))
        m_CurrentMesh->Show(false);
    if (!(m_Visibility & Visibility::kFadingLive))
        m_FadingMesh->Show(false);
}

// Roadblock.

RoadblockPowerUp::RoadblockPowerUp(car::Driver* driver) : PowerUp(PowerUpID::Roadblock, driver) {}

RoadblockPowerUp::~RoadblockPowerUp() = default;

void RoadblockPowerUp::PlayVO(const char16_t* name, uint32_t priority) const
{
    PlayOwnerVO(u"roadblock/", name, priority, true);
}

void RoadblockPowerUp::PlayChargedVO()
{
    PlayOwnerVO(u"roadblock/", u"charged", 2);
}

void RoadblockPowerUp::PlayActivatedVO()
{
    PlayVO(u"activated", 1);
}

void RoadblockPowerUp::OnActivate()
{
    m_Placed = false;
    m_HitDrivers.clear();
    m_Success = false;
    // The target is an opponent, never the owner: with nobody to stop, nothing is placed.
    car::Driver* target = GetBestRankedOpponent();
    if (!target)
        target = GetClosestOpponent(false, true, nullptr);
    track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    bool raised = false;
    if (m_Remote)
        raised = m_RoadblockIndex != kNoRoadblock && objects.TriggerRoadBlock(this, GetDriver(), m_TrackDistance, m_RoadblockIndex);
    else if (target)
        raised = objects.TriggerRoadBlock(this, GetDriver(), GetOpponentDistance(*target),
                                          IsOpponentGoingTheWrongWay(*target), m_TrackDistance, m_RoadblockIndex);
    if (!raised)
    {
        if (m_Remote && m_RoadblockIndex != kNoRoadblock && error.enabled)
            error.stream << "roadblock " << m_RoadblockIndex << " from the peer is not on this track; none placed\n";
        m_RoadblockIndex = kNoRoadblock;
        return;
    }
    m_RoadblockActor = objects.GetRoadBlockActor(m_RoadblockIndex);
    m_Bodies.clear();
    m_BodyDistances.clear();
    if (m_RoadblockActor)
        zo::componentsold::Actor::GetComponentsInChildren<physics::RigidBodyComponent>(m_RoadblockActor, m_Bodies);
    m_Meshes = FadedMeshes(m_RoadblockActor);
    SetAlpha(m_Meshes, 0.0f);
    m_FadeIn = 0.0f;
    if (target)
        target->OnBecameTargetForPowerUp(PowerUpID::Roadblock);
    if (car::CarSoundComponent* sound = GetOwnerSound())
        sound->StartRoadblockSound();
    if (m_RoadblockActor)
    {
        zo::componentsold::component_ptr<track::TrackPositionComponent> position(
            m_RoadblockActor->GetComponent(track::TrackPositionComponent::Type()));
        if (position)
        {
            m_SavedPosition = position->GetSplinePoint().position;
            m_SavedFacing = position->GetSplinePoint().tangent;
        }
    }
    m_Placed = true;
}

RoadblockPowerUp::Meshes RoadblockPowerUp::FadedMeshes(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    Meshes meshes;
    if (!actor)
        return meshes;
    using MeshComponent = zo::componentsold::m3g::MeshComponent;
    korvstl::vector<zo::componentsold::component_ptr<MeshComponent>> components;
    zo::componentsold::Actor::GetComponentsInChildren<MeshComponent>(actor, components);
    for (const auto& component : components)
    {
        ::m3g::Mesh* mesh = component ? component->GetMesh() : nullptr;
        if (!mesh || mesh->m_UserID == kUnfadedUserID)
            continue;
        // An opaque mesh would ignore its alpha: it blends from now on.
        for (int i = 0; i < mesh->GetSubmeshCount(); ++i)
            if (::m3g::AppearanceBase* look = mesh->GetAppearance(i))
            {
                if (!look->GetCompositingMode())
                    look->SetCompositingMode(new ::m3g::CompositingMode());
                if (look->GetCompositingMode()->GetBlending() == ::m3g::CompositingMode::REPLACE)
                    look->GetCompositingMode()->SetBlending(::m3g::CompositingMode::ALPHA);
            }
        meshes.emplace_back(mesh);
    }
    return meshes;
}

void RoadblockPowerUp::SetAlpha(const Meshes& meshes, float alpha)
{
    for (const auto& mesh : meshes)
        mesh->SetAlphaFactor(std::clamp(alpha, 0.0f, 1.0f));
}

void RoadblockPowerUp::UpdateFades(const zo::Timestep& step)
{
    const float seconds = static_cast<float>(std::max(0, step.m_Milliseconds)) * 0.001f;
    const debug::Tweaks& t = T();
    if (m_FadeIn < 1.0f)
    {
        m_FadeIn = t.PowerUpsRoadblockFadeInTime > 0.0f ? std::min(1.0f, m_FadeIn + seconds / t.PowerUpsRoadblockFadeInTime)
                                                        : 1.0f;
        // Fully drawn at the end, not left at the last step's alpha.
        SetAlpha(m_Meshes, m_FadeIn);
    }
    if (m_FadingActor)
    {
        m_FadeOut = t.PowerUpsRoadblockFadeOutTime > 0.0f
                        ? std::max(0.0f, m_FadeOut - seconds / t.PowerUpsRoadblockFadeOutTime)
                        : 0.0f;
        SetAlpha(m_FadingMeshes, m_FadeOut);
        if (m_FadeOut <= 0.0f)
        {
            track::SpecialObjectManager::Get().DisableRoadBlock(m_FadingActor);
            m_FadingActor.reset();
            m_FadingMeshes.clear();
        }
    }
}

bool RoadblockPowerUp::OnUpdateActive(const zo::Timestep& step)
{
    UpdateFades(step);
    if (!m_Placed)
        return true;
    const float margin = T().RoadblockDespawnDistance;
    const track::TrackComponent* trackComponent = nullptr;
    if (car::Driver* owner = GetDriver(); owner && owner->GetTrackComponent())
        trackComponent = owner->GetTrackComponent().get();
    // Each body's main-path distance (where no road lies under it, the roadblock's own),
    // looked up again only once the body has moved: the parts stand still until hit.
    if (m_BodyDistances.size() != m_Bodies.size())
    {
        m_BodyDistances.assign(m_Bodies.size(), m_TrackDistance);
        m_BodyPositions.assign(m_Bodies.size(), Vector3(std::numeric_limits<float>::max()));
    }
    for (size_t i = 0; trackComponent && i < m_Bodies.size(); ++i)
    {
        const Vector3 at = m_Bodies[i]->GetPosition();
        if (Vectormath::Aos::lengthSqr(at - m_BodyPositions[i]) < kBodyMoveSquared)
            continue;
        m_BodyPositions[i] = at;
        m_BodyDistances[i] = MainPathDistance(*trackComponent, at, m_TrackDistance);
    }
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
    {
        if (!driver || driver->IsTraffic() || !driver->IsEnabled() || !ActorEnabled(*driver))
            continue;
        for (float distance : m_BodyDistances)
            if (!CanDespawnObject(driver.get(), distance, margin))
                return false; // somebody has not passed it yet
    }
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
    {
        const bool hit = std::any_of(m_HitDrivers.begin(), m_HitDrivers.end(),
                                     [&](const std::weak_ptr<car::Driver>& d) { return SameDriver(d, driver.get()); });
        if (driver && !hit)
            driver->OnEvadedPowerUp(PowerUpID::Roadblock);
    }
    return true;
}

void RoadblockPowerUp::OnRoadBlockHit(const zo::componentsold::component_ptr<physics::RigidBodyComponent>& body,
                                      float impact)
{
    car::Driver* owner = GetDriver();
    // The body's own actor: the physics' collision events hand over a body without the
    // reference to its actor that a handle taken from the actor carries.
    const zo::componentsold::Actor* bodyActor = body ? body->GetOwner() : nullptr;
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
    {
        if (!driver || !driver->IsEnabled() || driver.get() == owner || driver->IsTraffic())
            continue;
        if (!bodyActor || driver->GetVehicleActor().get() != bodyActor || !(impact > T().RoadblockHitMinSpeed))
            continue;
        const bool inOverdrive =
            driver->GetPowerUpManager() && driver->GetPowerUpManager()->IsPowerUpActive(PowerUpID::Overdrive);
        if (!inOverdrive && !m_Success)
        {
            if (owner)
                owner->OnPowerUpSuccessful(PowerUpID::Roadblock);
            m_Success = true;
            PlayVO(u"succeeded", 0);
        }
        const bool already =
            std::any_of(m_HitDrivers.begin(), m_HitDrivers.end(),
                        [&](const std::weak_ptr<car::Driver>& d) { return SameDriver(d, driver.get()); });
        if (already)
            continue;
        if (inOverdrive)
        {
            // The overdrive broke through: its success, and the player's own report.
            driver->OnPowerUpSuccessful(PowerUpID::Overdrive);
            if (driver->IsPlayer())
            {
                PlayVO(u"failed_overdrive", 0);
                driver->PostEvent(BrokeThroughRoadblockEvent());
            }
        }
        else
            driver->OnHitByPowerUp(PowerUpID::Roadblock);
        m_HitDrivers.push_back(driver);
    }
}

void RoadblockPowerUp::OnDeactivate()
{
    if (!m_Success)
    {
        if (car::Driver* owner = GetDriver())
            owner->OnPowerUpFailure(PowerUpID::Roadblock);
        PlayVO(u"failed", 2);
    }
    track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    // A roadblock being replaced goes even when its replacement placed nothing: nobody else
    // would take it off the road.
    objects.DisableRoadBlock(m_FadingActor);
    m_FadingActor.reset();
    m_FadingMeshes.clear();
    if (m_Placed)
    {
        objects.DisableRoadBlock(m_RoadblockActor);
        m_RoadblockActor.reset();
        m_Meshes.clear();
        objects.EndRoadBlock(this);
    }
}

void RoadblockPowerUp::OnReactivate()
{
    StartFadeOut();
}

void RoadblockPowerUp::StartFadeOut()
{
    if (!m_RoadblockActor)
        return;
    track::SpecialObjectManager::Get().DisableRoadBlock(m_FadingActor);
    m_FadingActor = std::move(m_RoadblockActor);
    m_RoadblockActor.reset();
    m_FadingMeshes = std::move(m_Meshes);
    m_Meshes.clear();
    if (car::CarSoundComponent* sound = GetOwnerSound())
        sound->StopRoadblockSound();
    m_FadeOut = 1.0f;
}

void RoadblockPowerUp::PrepareUpdate(PowerupUpdate& record) const
{
    PowerUp::PrepareUpdate(record);
    record.payload[0] = m_Placed ? 1 : 0;
    if (m_Placed)
        record.SetUint(8, m_RoadblockIndex);
}

bool RoadblockPowerUp::ApplyUpdate(const PowerupUpdate& record)
{
    const uint8_t placed = record.payload[0];
    if (placed > 1)
    {
        if (error.enabled)
            error.stream << "roadblock record with placed flag " << static_cast<int>(placed) << " dropped\n";
        return false;
    }
    if (placed)
        m_RoadblockIndex = record.GetUint(8);
    return PowerUp::ApplyUpdate(record);
}

// Spike strip.

SpikeStripPowerUp::SpikeStripPowerUp(car::Driver* driver)
    : PowerUp(PowerUpID::SpikeStrip, driver), m_CurrentModel(std::make_unique<PowerUpModel>(kModelPath, this)),
      m_FadingModel(std::make_unique<PowerUpModel>(kModelPath, this))
{
}

SpikeStripPowerUp::~SpikeStripPowerUp() = default;

void SpikeStripPowerUp::ShowModels()
{
    m_CurrentModel->Show((m_Visibility & (Visibility::kCurrentLive | Visibility::kCurrentKept)) != 0);
    m_FadingModel->Show((m_Visibility & (Visibility::kFadingLive | Visibility::kFadingKept)) != 0);
}

void SpikeStripPowerUp::OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player)
{
    // The strip has no closing clip: it lies until it is hidden.
    if (!m_CurrentModel->FollowClips(trigger, player))
        m_FadingModel->FollowClips(trigger, player);
}

void SpikeStripPowerUp::PlayVO(const char16_t* name, uint32_t priority) const
{
    PlayOwnerVO(u"spikestrip/", name, priority, true);
}

void SpikeStripPowerUp::PlayChargedVO()
{
    PlayOwnerVO(u"spikestrip/", u"charged", 2);
}

uint32_t SpikeStripPowerUp::MaximumTimeUntilDeployment() const
{
    return static_cast<uint32_t>(std::max(0, T().HUDSpikeStripDeployDelayMS));
}

uint32_t SpikeStripPowerUp::RemainingTimeUntilDeployment() const
{
    if (m_Deployed)
        return 0;
    const car::Driver* owner = GetDriver();
    const int delay = owner && owner->IsPlayer() ? T().HUDSpikeStripDeployDelayMS : T().PowerUpsSpikeStripAIDeployDelay;
    const int64_t left = static_cast<int64_t>(delay) - m_TimeSinceActivation;
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

void SpikeStripPowerUp::OnActivate()
{
    m_Deployed = false;
    m_Success = false;
    m_DropRequested = false;
    m_TimeSinceActivation = 0;
    if (m_Remote && m_PeerDeployed)
    {
        m_Deployed = true;
        const car::Driver* owner = GetDriver();
        const auto& trackComponent = owner ? owner->GetTrackComponent() : car::Driver::TrackHandle();
        OnStripDeployed(trackComponent ? trackComponent->GetSplinePointInfo(m_StripPosition).tangent : m_StripDirection);
    }
}

bool SpikeStripPowerUp::DelayConditionsMet() const
{
    if (m_Remote)
        return m_Deployed;
    const car::Driver* owner = GetDriver();
    if (owner && owner->IsPlayer())
        return m_Deployed || m_TimeSinceActivation >= MaximumTimeUntilDeployment() || m_DropRequested;
    return static_cast<int64_t>(m_TimeSinceActivation) >= T().PowerUpsSpikeStripAIDeployDelay;
}

void SpikeStripPowerUp::DeployStrip()
{
    if (m_Deployed)
        return;
    m_Deployed = true;
    const car::Driver* owner = GetDriver();
    if (!owner)
        return;
    if (owner->GetRigidBodyComponent())
        m_StripPosition = owner->GetRigidBodyComponent()->GetPosition();
    float height = 0.0f;
    if (owner->GetTrackComponent() && owner->GetTrackComponent()->GetHeight(m_StripPosition, height))
        m_StripPosition.setY(height);
    const auto& position = owner->GetTrackPositionComponent();
    OnStripDeployed(position ? position->GetSplinePoint().tangent : Vector3(0.0f, 0.0f, -1.0f));
}

void SpikeStripPowerUp::OnStripDeployed(const Vector3& tangent)
{
    m_StripDirection = tangent;
    track::SpecialObjectManager::Get().TriggerSpikeStrip(this, GetDriver());
    if (car::CarSoundComponent* sound = GetOwnerSound())
        sound->StartSpikeStripDropSound(m_StripPosition);
    PlayVO(u"activated", 0);
    m_Visibility |= Visibility::kCurrentLive;
    m_CurrentModel->SetAlpha(1.0f);
    m_CurrentModel->Place(LevelTransform(m_StripPosition, m_StripDirection));
    m_CurrentModel->Play(u"ACTIVATE");
    ShowModels();
    const car::Driver* owner = GetDriver();
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
        if (driver && driver.get() != owner && driver->IsEnabled())
            driver->OnBecameTargetForPowerUp(PowerUpID::SpikeStrip);
}

bool SpikeStripPowerUp::Crosses(const Vector3& p0, const Vector3& p1, const Vector3& origin, const Vector3& normal,
                                float halfLength)
{
    const Vector3 d = p1 - p0;
    const float dn = Vectormath::Aos::dot(d, normal);
    if (std::fabs(dn) <= 0.0001f)
        return false; // moving along the strip
    const float t = -Vectormath::Aos::dot(p0 - origin, normal) / dn;
    if (!(t > 0.0f && t < 1.0f))
        return false;
    const Vector3 c = p0 + d * t;
    const float along = normal.getZ() * (c.getX() - origin.getX()) - normal.getX() * (c.getZ() - origin.getZ());
    return std::fabs(along) < halfLength;
}

bool SpikeStripPowerUp::OnUpdateActive(const zo::Timestep& step)
{
    UpdateFadeOut(step);
    m_CurrentModel->Advance(step.m_Milliseconds);
    m_FadingModel->Advance(step.m_Milliseconds);
    m_TimeSinceActivation += static_cast<uint32_t>(std::max(0, step.m_Milliseconds));
    if (!DelayConditionsMet())
        return false;
    if (!m_Deployed)
    {
        DeployStrip();
        return false;
    }
    const debug::Tweaks& t = T();
    car::Driver* owner = GetDriver();
    bool finished = true;
    for (const std::shared_ptr<car::Driver>& driver : GetAllDrivers())
    {
        if (!driver || !driver->IsEnabled() || CanDespawnObject(driver.get(), m_StripPosition, t.SpikeStripDespawnDistance))
            continue;
        finished = finished && driver->IsTraffic();
        if (driver.get() == owner && m_TimeSinceActivation < MaximumTimeUntilDeployment() + 1000u)
            continue;
        const auto& body = driver->GetRigidBodyComponent();
        if (!body)
            continue;
        const Vector3 p0 = body->GetStartOfStepTransform().getTranslation();
        const Vector3 p1 = body->GetPosition();
        if (!Crosses(p0, p1, m_StripPosition, m_StripDirection, t.SpikeStripHitHalfWidth))
            continue;
        driver->OnHitByPowerUp(PowerUpID::SpikeStrip);
        if (!m_Success && driver.get() != owner && !driver->IsTraffic() && owner)
        {
            owner->OnPowerUpSuccessful(PowerUpID::SpikeStrip);
            PlayVO(u"succeeded", 0);
            m_Success = true;
        }
    }
    return finished;
}

void SpikeStripPowerUp::OnDeactivate()
{
    if (!m_Deployed)
        return; // never laid: nothing to report
    m_Deployed = false;
    m_PeerDeployed = false;
    if (!m_Success)
    {
        if (car::Driver* owner = GetDriver())
            owner->OnPowerUpFailure(PowerUpID::SpikeStrip);
        PlayVO(u"failed", 2);
    }
    track::SpecialObjectManager::Get().EndSpikeStrip(this);
    m_Visibility &= static_cast<uint8_t>(~(Visibility::kCurrentLive | Visibility::kFadingLive));
    ShowModels();
}

void SpikeStripPowerUp::OnReactivate()
{
    StartFadeOut();
    m_Deployed = false;
}

void SpikeStripPowerUp::StartFadeOut()
{
    m_Fading = (m_Visibility & Visibility::kCurrentLive) != 0;
    if (m_Fading)
    {
        m_Visibility |= Visibility::kFadingLive;
        m_FadeTimer = 0;
        // The laid strip becomes the fading one; the next activation lays the other.
        std::swap(m_CurrentModel, m_FadingModel);
        m_Visibility &= static_cast<uint8_t>(~Visibility::kCurrentLive);
        ShowModels();
    }
}

void SpikeStripPowerUp::UpdateFadeOut(const zo::Timestep& step)
{
    if (!m_Fading)
        return;
    m_FadeTimer += static_cast<uint32_t>(std::max(0, step.m_Milliseconds));
    if (m_FadeTimer > T().SpikeStripFadeOutTime)
    {
        m_Visibility &= static_cast<uint8_t>(~Visibility::kFadingLive);
        m_Fading = false;
        ShowModels();
        return;
    }
    m_FadingModel->SetAlpha(1.0f - static_cast<float>(m_FadeTimer) / static_cast<float>(std::max(1, int(T().SpikeStripFadeOutTime))));
}

void SpikeStripPowerUp::OnKeepGraphicAfterDeactivated()
{
    Visibility::Keep(m_Visibility);
    ShowModels();
}

void SpikeStripPowerUp::OnKillGraphicAfterDeactivated()
{
    Visibility::Kill(m_Visibility);
    ShowModels();
}

void SpikeStripPowerUp::PrepareUpdate(PowerupUpdate& record) const
{
    PowerUp::PrepareUpdate(record);
    record.payload[0] = m_Deployed ? 1 : 0;
    if (m_Deployed)
    {
        record.SetFloat(8, m_StripPosition.getX());
        record.SetFloat(12, m_StripPosition.getY());
        record.SetFloat(16, m_StripPosition.getZ());
    }
}

bool SpikeStripPowerUp::ApplyUpdate(const PowerupUpdate& record)
{
    const uint8_t deployed = record.payload[0];
    const Vector3 position(record.GetFloat(8), record.GetFloat(12), record.GetFloat(16));
    if (deployed > 1 || (deployed && !(std::isfinite(position.getX()) && std::isfinite(position.getY()) &&
                                       std::isfinite(position.getZ()))))
    {
        if (error.enabled)
            error.stream << "spike strip record with a bad deployed flag or position dropped\n";
        return false;
    }
    m_PeerDeployed = deployed == 1;
    if (m_PeerDeployed)
    {
        m_StripPosition = position;
        if (!m_Deployed && GetState() && GetState()->IsActive())
        {
            m_Deployed = true;
            const car::Driver* owner = GetDriver();
            const auto& trackComponent = owner ? owner->GetTrackComponent() : car::Driver::TrackHandle();
            OnStripDeployed(trackComponent ? trackComponent->GetSplinePointInfo(m_StripPosition).tangent : m_StripDirection);
        }
    }
    return PowerUp::ApplyUpdate(record);
}

} // namespace powerups
} // namespace velmor
