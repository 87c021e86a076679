#include "velmor/layers/RaceLayer.h"

#include "velmor/layers/VLMScene.h"
#include "velmor/track/FogComponent.h"
#include "velmor/track/TrackComponent.h"
#include "zo/componentsold/Scene.h"
#include "zo/debug/LineGraphics.h"

#include "microedition/m3g/World.h"
#include "microedition/render/Renderer.h"

namespace velmor {
namespace layers {

RaceLayer::RaceLayer(std::shared_ptr<VLMScene> scene)
    : zo::Layer("RaceLayer"), m_Scene(std::move(scene)), m_EffectWorld(new ::m3g::World())
{
    s_Current = this;
}

RaceLayer::~RaceLayer()
{
    if (s_Current == this)
        s_Current = nullptr;
}

void RaceLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (!m_Scene || !m_Scene->GetScene())
        return;
    const auto& track = m_Scene->GetTrackComponent();
    renderer->SetFog(track && track->GetFog() ? track->GetFog()->GetFog() : nullptr);
    renderer->Render(m_Scene->GetScene());
    // The effect models outside the actors (boost glows, flares, camera streaks), under the
    // same camera and fog, over the scene's depth.
    renderer->Render(static_cast<const ::m3g::Node*>(m_EffectWorld.get()), nullptr);
    renderer->SetFog(nullptr);
    // The frame's debug lines, unfogged and on top of the scene, under the same camera.
    if (zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(kDebugLineCapacity))
        lines->Flush(renderer);
}

} // namespace layers
} // namespace velmor
