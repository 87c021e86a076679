/*
 * Ties together the track, physics world, cars, traffic, cameras and effects of a race and
 * advances them each frame. Update steps the physics world, which calls back into the scene:
 * traffic before integration, then track, animators and cars, and the cameras last. After the step
 * come the per-frame components, effects and queries, then the final camera, the culling done from
 * it, and the cars' frame updates. SetEnvironmentVariant has to come before SetTrack, which reads
 * the variant; drivers may be added before or after the track, as both paths end in GiveTrack.
 */
#include "velmor/layers/VLMScene.h"

#include "general/math/CullingFrustum.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/CarCullingComponent.h"
#include "velmor/car/CarDetailComponent.h"
#include "velmor/car/Driver.h"
#include "velmor/car/RaceCarFeedback.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/CheckLineManager.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/powerups/PowerUpID.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/traffic/TrafficDriver.h"
#include "velmor/traffic/TrafficManager.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/Timer.h"
#include "zo/componentsold/m3g/M3GAnimatorComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "velmor/queries/TrackObjectQueryManager.h"
#include "velmor/rendering/EffectsManager.h"
#include "velmor/rendering/TrackLayerer.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/Log.h"
#include "velmor/track/FogComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/car/HemisphereMapComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/log/LogBuffer.h"

namespace velmor {
namespace layers {

using general::components::ComponentUpdateManager;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

namespace {

// The scene's first fog, searching each root actor's tree depth first in root order.
component_ptr<track::FogComponent> FindFirstFog(const zo::componentsold::Scene& scene)
{
    // The search stops at the first root that yields a fog, so the list holds that root's fogs
    // alone and its front is the first in tree order.
    korvstl::vector<component_ptr<track::FogComponent>> fogs;
    for (const std::shared_ptr<Actor>& root : scene.GetRootActors())
    {
        Actor::GetComponentsInChildren<track::FogComponent>(root, fogs);
        if (!fogs.empty())
            return fogs.front();
    }
    return {};
}

} // namespace

// The world's callbacks hold a plain pointer to this scene, so the world must not be stepped once
// the scene is gone.
VLMScene::VLMScene()
    : m_Cameras(std::make_shared<cameras::CameraControllerManager>()), m_World(std::make_shared<physics::PhysicsWorld>()),
      m_Queries(std::make_shared<queries::TrackObjectQueryManager>())
{
    m_Updates.AddLayer(u"AnimationComponent", 5, ComponentUpdateManager::PerFrame);
    m_Updates.AddLayer(u"RaceRuleChecker", 4, ComponentUpdateManager::PerFrame);
    m_Updates.AddLayer(u"BrakelightComponent", 3, ComponentUpdateManager::PerFrame);
    m_Updates.AddLayer(u"ShadowComponent", 2, ComponentUpdateManager::PerFrame);
    m_Updates.AddLayer(u"ChopperComponent", 1, ComponentUpdateManager::FixedStep);
    // The race layer adds its fixed update at -10, between the scene's two after integration.
    m_World->AddPreTransformUpdateCallback([this](const zo::Timestep& step) { PreTransformUpdate(step); }, 0);
    m_World->AddPostTransformUpdateCallback([this](const zo::Timestep& step) { PostTransformUpdate(step); }, 10);
    // Comes after the update at 10, so the camera controllers follow cars that have already moved
    // in this step.
    m_World->AddPostTransformUpdateCallback([this](const zo::Timestep& step) { PostStepCameraUpdate(step); }, -20);
}

VLMScene::~VLMScene()
{
    // Only raycast drivers carry this debug state, hence the cast; it is removed before the world
    // drops its bodies.
    for (const std::shared_ptr<car::Driver>& driver : m_Drivers)
    {
        if (auto* raycast = dynamic_cast<car::RaycastDriver*>(driver.get()))
            raycast->RemoveDebug();
    }
    m_World->RemoveRigidBodies();
    // The track is shared and may have been handed to another scene since; only a link that still
    // points here is cleared.
    if (m_Track.track && m_Track.track->GetScene() == this)
        m_Track.track->SetScene(nullptr);
}

std::shared_ptr<car::RaceCamera> VLMScene::GetRaceCamera() const
{
    return m_Cameras;
}

// Only stores the variant. Fog, visibility tag and lights are applied in SetTrack, so a variant
// set after that does not reach the track.
void VLMScene::SetEnvironmentVariant(const component_ptr<track::EnvironmentVariantComponent>& variant)
{
    m_EnvironmentVariant = variant;
}

// Returns false and leaves the scene unchanged when the track or its scene is missing. It uses
// shared_from_this, so the scene must already be owned by a shared_ptr.
bool VLMScene::SetTrack(const track::TrackLoader::Result& result, const zo::String& variantFilename)
{
    if (!result.track || !result.scene)
        return false;
    m_Track = result;
    track::TrackComponent& track = *m_Track.track;
    // Without a variant the event still runs: no tag, car lights off, no reflection maps,
    // white ambient light.
    if (!m_EnvironmentVariant && track::warn.enabled)
        track::warn.stream << "race scene: no environment variant; the track keeps no tagged scenery and white light\n";
    // A fog the track already has is kept; the search through the scene is only the fallback.
    if (!track.GetFog())
        track.SetFog(FindFirstFog(*m_Track.scene));
    // The replacement's values are copied into the existing fog object, so the track keeps the
    // same component. Without a fog to copy into, the variant's fog is not used.
    if (m_EnvironmentVariant && m_EnvironmentVariant->fogReplacement && track.GetFog())
        track.GetFog()->CopyFrom(m_EnvironmentVariant->fogReplacement);
    track.SetScene(this);
    track.ApplyEnvironmentVariantToLightNodes(variantFilename);
    track.ApplyVisibilityTag(m_EnvironmentVariant ? m_EnvironmentVariant->visibilityTag : zo::String());
    m_Culler.SetTrackComponent(m_Track.track);
    // Made once and kept if SetTrack runs again. It has to exist before the GiveTrack calls below,
    // which hand it to each car's feedback.
    if (!m_Effects)
        m_Effects = std::make_shared<rendering::EffectsManager>(m_Track.scene);
    // Actors already in the loaded scene do not pass through AddRootActor, so they are registered
    // for updates and physics here.
    for (const std::shared_ptr<Actor>& root : m_Track.scene->GetRootActors())
    {
        m_Updates.AddActor(root);
        m_World->OnActorAddedToScene(*root);
    }
    // The props' bodies take their places from their actors as they join the world: snapped
    // before that, a body still at the origin would carry its actor there.
    track.SnapTrackCollidablesToTrack(shared_from_this());
    // These drivers joined before there was a track; later ones receive it in AddDriver.
    for (const std::shared_ptr<car::Driver>& driver : m_Drivers)
        GiveTrack(driver);
    // Gathers the animators under each track piece, which PostTransformUpdate then advances in
    // step with the physics.
    for (const auto& piece : track.GetTrackPieces())
        if (piece && piece->GetOwner())
            ExtractM3GAnimators(piece->GetOwner()->shared_from_this());
    m_Updates.Activate();
    return true;
}

// Without a track scene the actor still gets updates and physics; it just has no scene graph to
// join.
void VLMScene::AddRootActor(const std::shared_ptr<Actor>& actor)
{
    if (!actor)
        return;
    if (m_Track.scene)
        m_Track.scene->AddRootActor(actor);
    m_Updates.AddActor(actor);
    m_World->OnActorAddedToScene(*actor);
}

void VLMScene::AddDriver(const std::shared_ptr<car::Driver>& driver)
{
    if (!driver)
        return;
    // Before a track is set this is skipped, and SetTrack makes up for it by going through
    // m_Drivers.
    if (m_Track.track)
        GiveTrack(driver);
    AddRootActor(driver->GetVehicleActor());
    m_Drivers.push_back(driver);
}

void VLMScene::GiveTrack(const std::shared_ptr<car::Driver>& driver)
{
    // The feedback is created only where none exists, so giving a driver the track again keeps the
    // one it has. Drivers of other kinds get the track alone.
    if (auto* raycast = dynamic_cast<car::RaycastDriver*>(driver.get()); raycast && !raycast->GetFeedback())
        raycast->SetFeedback(std::make_shared<car::RaceCarFeedback>(m_Effects, driver->GetVehicleActor()));
    driver->SetTrackComponent(m_Track.track);
}

void VLMScene::ExtractM3GAnimators(const std::shared_ptr<Actor>& actor)
{
    if (actor)
        Actor::GetComponentsInChildren<zo::componentsold::m3g::M3GAnimatorComponent>(actor, m_Animators);
}

void VLMScene::SwitchInGameCamera(cameras::CameraType type)
{
    // The camera switches even when there is no player car; only the reflection setting below
    // depends on one.
    m_Cameras->SwitchInGameCamera(type);
    // From the bonnet the reflection must stay put while the car turns under the camera.
    const std::shared_ptr<Actor> vehicle = m_Player ? m_Player->GetVehicleActor() : std::shared_ptr<Actor>();
    if (!vehicle)
        return;
    component_ptr<car::HemisphereMapComponent> map(vehicle->GetComponent(car::HemisphereMapComponent::Type()));
    if (map)
        map->SetUseCarTransform(type != cameras::CameraType::Bonnet);
}

bool VLMScene::OnEvent(const zo::Event& event)
{
    return car::OfferToCars(m_Drivers, event);
}

void VLMScene::PreTransformUpdate(const zo::Timestep& step)
{
    // Civilian traffic moves before the world integrates, so its cars are placed for this step;
    // the civilians spawn round the player and leave once far behind.
    if (m_Traffic)
        m_Traffic->Update(step, m_Player);
}

// Runs within the physics step, after integration, so the track and cars work from the bodies' new
// places.
void VLMScene::PostTransformUpdate(const zo::Timestep& step)
{
    if (m_Track.track)
        m_Track.track->Update(step);
    for (const auto& animator : m_Animators)
        animator->Animate(step);
    // The traffic cars drive first (they joined the scene before the race's cars), then the
    // race's drivers.
    if (m_Traffic)
        for (const auto& car : m_Traffic->GetPool())
            car->Update(step);
    for (const std::shared_ptr<car::Driver>& driver : m_Drivers)
        driver->Update(step);
    // Comes last so that fixed-step components see the track and all cars as updated for this
    // step.
    m_Updates.FixedUpdate(step);
}

void VLMScene::PostStepCameraUpdate(const zo::Timestep& step)
{
    if (m_Cameras)
        m_Cameras->UpdateControllers(step);
}

namespace {

// Whether d lies in the stretch from a to b: both ends included for a <= b, both excluded for a
// stretch that passes the end of the lap.
bool InStretch(float d, float a, float b)
{
    // On a lap of 1000, a stretch from 950 to 50 contains 980 and 20 but not 500. Testing for a
    // value between the ends would find nothing there, as a is larger than b.
    return a <= b ? (a <= d && d <= b) : (d > a || d < b);
}

} // namespace

// Answers whether none of the object kinds chosen in flags lies between from and to along the main
// path, stopping at the first one found. With no flags, or no track or main path to measure on,
// the answer is true.
bool VLMScene::IsSpawnPointClear(float from, float to, int32_t flags) const
{
    if (flags == 0 || !m_Track.track || m_Track.track->GetPaths().empty() || !m_Track.track->GetMainPath())
        return true;
    const track::PathComponent& main = *m_Track.track->GetMainPath();
    // Both ends are brought into the lap's range, so a stretch across the finish line arrives as a
    // > b and InStretch treats it as wrapping.
    const float a = main.GetNormalisedDistance(from);
    const float b = main.GetNormalisedDistance(to);
    // A car counts where its track position lies, unless it is switched off or off the track.
    const auto carInStretch = [a, b](const car::Driver& driver) {
        const std::shared_ptr<Actor>& actor = driver.GetVehicleActor();
        if (!actor || !actor->IsEffectivelyEnabled())
            return false;
        const auto& position = driver.GetTrackPositionComponent();
        // The distance is along the main path, so a car on another path is compared on the same
        // scale as the stretch.
        return position && position->track && position->GetPath() && InStretch(position->GetMainPathDistance(), a, b);
    };
    // Power-ups lying on the road count where the main path passes them.
    const auto pointInStretch = [&](const Vectormath::Aos::Vector3& point) {
        // A world position is first projected onto the track's spline, and the resulting distance
        // is normalised like the ends of the stretch.
        return InStretch(main.GetNormalisedDistance(m_Track.track->GetSplineCoordinate(point).distance), a, b);
    };
    if ((flags & GameObjectFlags::Drivers) != 0)
    {
        // Traffic cars answer to their own bit.
        for (const std::shared_ptr<car::Driver>& driver : m_Drivers)
            if (driver && !driver->IsTraffic() && carInStretch(*driver))
                return false;
    }
    if ((flags & GameObjectFlags::Traffic) != 0 && m_Traffic)
    {
        for (const auto& car : m_Traffic->GetPool())
            if (car && carInStretch(*car))
                return false;
    }
    const track::SpecialObjectManager& objects = track::SpecialObjectManager::Get();
    if ((flags & GameObjectFlags::OilSlicks) != 0)
    {
        for (uint32_t i = 0; i < objects.GetPowerUpCount(powerups::PowerUpID::OilSlick); ++i)
        {
            const powerups::OilSlickPowerUp* slick = objects.GetOilSlick(i);
            // One slick can drop several patches, and each is tested by itself. A null slick ends
            // the loop before its count is read.
            for (uint32_t patch = 0; slick && patch < slick->GetDroppedCount(); ++patch)
                if (pointInStretch(slick->GetOilSlickPosition(patch)))
                    return false;
        }
    }
    if ((flags & GameObjectFlags::Roadblocks) != 0)
    {
        for (uint32_t i = 0; i < objects.GetPowerUpCount(powerups::PowerUpID::Roadblock); ++i)
        {
            const powerups::RoadblockPowerUp* roadblock = objects.GetRoadBlock(i);
            // Roadblocks store their distance along the track, so no projection from a world
            // position is needed.
            if (roadblock && InStretch(main.GetNormalisedDistance(roadblock->m_TrackDistance), a, b))
                return false;
        }
    }
    if ((flags & GameObjectFlags::SpikeStrips) != 0)
    {
        for (uint32_t i = 0; i < objects.GetPowerUpCount(powerups::PowerUpID::SpikeStrip); ++i)
        {
            const powerups::SpikeStripPowerUp* strip = objects.GetSpikeStrip(i);
            if (strip && pointInStretch(strip->GetWorldPosition()))
                return false;
        }
    }
    return true;
}

void VLMScene::UpdateTrackView(const Vectormath::Aos::Matrix4& cameraWorldTransform,
                               const Vectormath::Aos::Matrix4& viewProjection)
{
    // Builds the frustum from the matrix and leaves the work to the other overload.
    UpdateTrackView(cameraWorldTransform, general::math::CullingFrustum(viewProjection));
}

void VLMScene::SetDrawn(bool drawn)
{
    // The flag is kept here and in the culler because both act on it: UpdateTrackView cuts its
    // work short, and the culler is still updated in that case.
    m_Drawn = drawn;
    m_Culler.SetDrawn(drawn);
}

void VLMScene::UpdateTrackView(const Vectormath::Aos::Matrix4& cameraWorldTransform,
                               const general::math::CullingFrustum& frustum)
{
    if (!m_Drawn)
    {
        m_Culler.Update(cameraWorldTransform, frustum);
        return;
    }
    // The sky moves with the camera, so driving on never brings the viewer closer to it.
    if (m_Track.track)
        m_Track.track->UpdateSkydomePosition(cameraWorldTransform.getTranslation());
    // The culler goes first because the layerer sorts the visible pieces it has just chosen.
    m_Culler.Update(cameraWorldTransform, frustum);
    rendering::TrackLayerer::Update(m_Culler.GetVisiblePieces());
    // The cars' detail by their distance from the camera, as the scenery's, and the cars wholly
    // outside the view left out of the frame by the track's rule.
    const Vectormath::Aos::Vector3 camera = cameraWorldTransform.getTranslation();
    // Shared by the race's drivers and the traffic cars. Detail and culling are each optional: a
    // car without the component is left as it is.
    const auto viewCar = [&](const car::Driver& driver) {
        const auto& actor = driver.GetVehicleActor();
        if (!actor)
            return;
        if (auto* detail = dynamic_cast<car::CarDetailComponent*>(actor->GetComponent(car::CarDetailComponent::Type()).get()))
            detail->ChooseFor(camera);
        if (car::CarCullingComponent* culling = car::CarCullingComponent::For(actor))
            culling->Update(camera, frustum);
    };
    for (const std::shared_ptr<car::Driver>& driver : m_Drivers)
        if (driver)
            viewCar(*driver);
    if (m_Traffic)
        for (const auto& car : m_Traffic->GetPool())
            if (car)
                viewCar(*car);
}

void VLMScene::Update(const zo::Timestep& step)
{
    // Milliseconds become seconds, so 16 ms is passed as 0.016. The scene's registered callbacks
    // run inside this call, and everything below therefore sees the cars after their physics.
    m_World->StepSimulation(static_cast<float>(step.m_Milliseconds) * 0.001f);
    m_Updates.FrameUpdate(step);
    if (m_Effects)
        m_Effects->Update(step);
    m_Queries->OnUpdate();
    if (m_CheckLines)
        m_CheckLines->OnUpdate(step);
    if (m_Cameras)
    {
        // The final camera is settled first, and culling then uses that same transform and
        // frustum. Swapped round, pieces and cars would be chosen for the previous frame's view.
        m_Cameras->UpdateCompositeCamera(step);
        UpdateTrackView(m_Cameras->GetCameraWorldTransform(), m_Cameras->GetCullingFrustum());
    }
    if (m_Traffic)
        for (const auto& car : m_Traffic->GetPool())
            if (car->IsEnabled())
                car->FrameUpdate(step);
    for (const std::shared_ptr<car::Driver>& driver : m_Drivers)
        driver->FrameUpdate(step);
}

// Not called from Update, so the owner has to call it as well. It covers the whole traffic pool,
// including cars that are switched off, and then the race's drivers.
void VLMScene::UpdateDriverSounds(const zo::Timestep& step)
{
    if (m_Traffic)
        for (const auto& car : m_Traffic->GetPool())
            car->UpdateSounds(step);
    for (const std::shared_ptr<car::Driver>& driver : m_Drivers)
        driver->UpdateSounds(step);
}

} // namespace layers
} // namespace velmor
