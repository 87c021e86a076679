#include "velmor/layers/VLMScene.h"

#include "general/math/CullingFrustum.h"
#include "velmor/queries/TrackObjectQueryManager.h"
#include "velmor/rendering/TrackLayerer.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/Log.h"
#include "velmor/track/FogComponent.h"
#include "velmor/track/TrackComponent.h"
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
    korvstl::vector<component_ptr<track::FogComponent>> fogs;
    for (const boost::shared_ptr<Actor>& root : scene.GetRootActors())
    {
        Actor::GetComponentsInChildren<track::FogComponent>(root, fogs);
        if (!fogs.empty())
            return fogs.front();
    }
    return {};
}

} // namespace

VLMScene::VLMScene() : m_Queries(std::make_shared<queries::TrackObjectQueryManager>())
{
    m_Updates.AddLayer(u"AnimationComponent", 5, ComponentUpdateManager::PerFrame);
    m_Updates.AddLayer(u"RaceRuleChecker", 4, ComponentUpdateManager::PerFrame);
    m_Updates.AddLayer(u"BrakelightComponent", 3, ComponentUpdateManager::PerFrame);
    m_Updates.AddLayer(u"ShadowComponent", 2, ComponentUpdateManager::PerFrame);
    m_Updates.AddLayer(u"ChopperComponent", 1, ComponentUpdateManager::FixedStep);
}

VLMScene::~VLMScene()
{
    if (m_Track.track && m_Track.track->GetScene() == this)
        m_Track.track->SetScene(nullptr);
}

void VLMScene::SetEnvironmentVariant(const component_ptr<track::EnvironmentVariantComponent>& variant)
{
    m_EnvironmentVariant = variant;
}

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
    if (!track.GetFog())
        track.SetFog(FindFirstFog(*m_Track.scene));
    if (m_EnvironmentVariant && m_EnvironmentVariant->fogReplacement && track.GetFog())
        track.GetFog()->CopyFrom(m_EnvironmentVariant->fogReplacement);
    track.SetScene(this);
    track.ApplyEnvironmentVariantToLightNodes(variantFilename);
    track.ApplyVisibilityTag(m_EnvironmentVariant ? m_EnvironmentVariant->visibilityTag : zo::String());
    track.SnapTrackCollidablesToTrack(shared_from_this());
    m_Culler.SetTrackComponent(m_Track.track);
    for (const boost::shared_ptr<Actor>& root : m_Track.scene->GetRootActors())
        m_Updates.AddActor(root);
    m_Updates.Activate();
    return true;
}

void VLMScene::UpdateTrackView(const Vectormath::Aos::Matrix4& cameraWorldTransform,
                               const Vectormath::Aos::Matrix4& viewProjection)
{
    if (m_Track.track)
        m_Track.track->UpdateSkydomePosition(cameraWorldTransform.getTranslation());
    m_Culler.Update(cameraWorldTransform, general::math::CullingFrustum(viewProjection));
    rendering::TrackLayerer::Update(m_Culler.GetVisiblePieces());
    m_Queries->OnUpdate();
}

void VLMScene::Update(const zo::Timestep& step)
{
    m_Updates.FrameUpdate(step);
}

} // namespace layers
} // namespace velmor
