#include "velmor/layers/RaceLayer.h"

#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/PhysicsWorldEditor.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsWorld.h"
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
    debug::DebugMenuManager* editors = debug::DebugMenuManager::GetDebugMenuManager();
    if (editors && m_Scene && m_Scene->GetPhysicsWorld())
    {
        m_PhysicsEditor = std::make_shared<debug::PhysicsWorldEditor>(*m_Scene->GetPhysicsWorld());
        editors->Add(u"Physics", m_PhysicsEditor);
    }
}

RaceLayer::~RaceLayer()
{
    if (s_Current == this)
        s_Current = nullptr;
    // Its items reach the world by reference: out before the scene goes. Only this layer's
    // editor: a later race's may stand at the same path.
    if (m_PhysicsEditor)
        if (debug::DebugMenuManager* editors = debug::DebugMenuManager::GetDebugMenuManager())
            editors->Remove(m_PhysicsEditor);
}

void RaceLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (!m_Scene || !m_Scene->GetScene())
        return;
    const auto& track = m_Scene->GetTrackComponent();
    renderer->SetFog(track && track->GetFog() ? track->GetFog()->GetFog() : nullptr);
    renderer->Render(m_Scene->GetScene());
    renderer->SetFog(nullptr);
    const debug::Tweaks* tweaks = debug::Tweaks::GetInstance();
    if (tweaks && tweaks->CollisionsRenderCollisionInfo && m_Scene->GetPhysicsWorld())
        m_Scene->GetPhysicsWorld()->RenderCCDOBBs();
    // The frame's debug lines, unfogged and on top of the scene, under the same camera.
    if (zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(kDebugLineCapacity))
        lines->Flush(renderer);
}

} // namespace layers
} // namespace velmor
