/*
 * Runs the nitro animations as a small state machine driven by the ends of the animation channels.
 * EnableNitro and DisableNitro set the wanted state, and OnAnimTrigger reads it when a channel
 * ends to choose the next one. Visibility is held apart in m_ShowEffect, which Update pushes to
 * the flames and the camera streak, so burning nitro shows nothing until EnableEffect(true) is
 * called as well.
 */
#include "velmor/car/NitroComponent.h"

#include "general/rendering/Model.h"
#include "velmor/car/CameraSpaceEffect.h"
#include "velmor/rendering/AnimatedMeshComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "velmor/car/RaceCamera.h"
#include "velmor/track/RaceStage.h"

namespace velmor {
namespace car {

using rendering::AnimatedMeshComponent;
using zo::componentsold::component_ptr;

NitroComponent::NitroComponent() : UpdateComponent(kDefaultLayerName) {}
NitroComponent::~NitroComponent() = default;

ZO_COMPONENT_TYPE(NitroComponent, UpdateComponent, {.loads = true});

void NitroComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    const zo::serialization::Array flames = record.Get<zo::serialization::Array>(u"NitroMeshArray");
    for (int i = 0; i < flames.Size(); ++i) {
        component_ptr<AnimatedMeshComponent> flame(lookup.FindComponent(
            flames.Get<zo::serialization::Object>(i).Get<zo::String>(u"path"), AnimatedMeshComponent::Type()));
        if (!flame)
            continue;
        m_NitroMeshes.push_back(flame);
        // Without this listener the flame would never be moved on from one channel to the next.
        flame->GetAnimPlayer()->triggerListener = this;
        if (flame->GetOwner())
            flame->GetOwner()->SetEnabled(m_ShowEffect);
        if (flame->GetMesh())
            flame->GetMesh()->SetRenderingEnable(m_ShowEffect);
    }
}

component_ptr<AnimatedMeshComponent> NitroComponent::GetEmitter(unsigned index) const
{
    return index < m_NitroMeshes.size() ? m_NitroMeshes[index] : component_ptr<AnimatedMeshComponent>();
}

void NitroComponent::CreateCameraSpaceEffect()
{
    auto model = std::make_shared<Model>();
    model->Load(u"/published/models/cars/fx_nitro_bonnet_bumper.m3g", 0);
    if (model->GetAnimPlayer())
        model->GetAnimPlayer()->triggerListener = this;
    m_CameraSpaceEffect = std::make_shared<CameraSpaceEffect>(model);
    if (model->GetRoot())
        model->GetRoot()->SetRenderingEnable(m_ShowEffect);
}

void NitroComponent::OnActorDisabled()
{
    // Only the switch is cleared here. The flames go dark at the next Update, and m_NitroOn keeps
    // its value.
    EnableEffect(false);
}

void NitroComponent::EnableNitro()
{
    // Calling this while nitro already burns starts the ignition channel again from its beginning.
    m_NitroOn = true;
    for (const auto& flame : m_NitroMeshes)
        flame->GetAnimPlayer()->SetAnim(u"ACTIVATE", kRestartSnap);
    if (const Model* streak = m_CameraSpaceEffect ? m_CameraSpaceEffect->GetModel().get() : nullptr;
        streak && streak->GetAnimPlayer())
        streak->GetAnimPlayer()->SetAnim(u"ACTIVATE", kRestartSnap);
}

// Does not store the value: the next Update applies m_ShowEffect again, so a lasting change has to
// go through EnableEffect.
void NitroComponent::ShowEffect(bool show)
{
    for (const auto& flame : m_NitroMeshes) {
        if (flame->GetMesh())
            flame->GetMesh()->SetRenderingEnable(show);
        if (flame->GetOwner())
            flame->GetOwner()->SetEnabled(show);
    }
    if (m_CameraSpaceEffect) {
        if (const auto& root = m_CameraSpaceEffect->GetModel()->GetRoot())
            root->SetRenderingEnable(show);
        m_CameraSpaceEffect->SetEnabled(show);
    }
}

void NitroComponent::Update(const zo::Timestep& step)
{
    if (m_CameraSpaceEffect && m_CameraSpaceEffect->GetModel()->GetRoot()) {
        const Model& model = *m_CameraSpaceEffect->GetModel();
        m3g::Group* streak = model.GetRoot().get();
        track::RaceStage* race = track::RaceStage::GetCurrent();
        // The missing parent marks a streak not yet attached, so it is added once, when it is
        // visible and the race has an effect world. Visibility is applied at the end of Update, so
        // after EnableEffect(true) the streak becomes visible in one update and is attached in the
        // next.
        if (streak->IsRenderingEnabled() && !streak->GetParent() && race && race->GetEffectWorld()) {
            race->GetEffectWorld()->AddChild(streak);
            if (RaceCamera* camera = RaceCamera::GetRaceCamera())
                camera->AddCameraSpaceEffect(m_CameraSpaceEffect);
        }
        // The streak is a plain model with no component of its own, so its animation is advanced
        // here.
        if (model.GetAnimPlayer())
            model.GetAnimPlayer()->UpdateAnim(float(step.m_Milliseconds));
    }
    ShowEffect(m_ShowEffect);
}

void NitroComponent::OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player)
{
    if (!player)
        return;
    // DisableNitro only clears the flag, so the channel under way plays to its end first. Nitro
    // stopped during the ignition goes from "ACTIVATE" straight to "DEACTIVATE". While nitro
    // burns, "EndLoop" matches no branch and "ACTIVE" goes on looping.
    if (trigger == u"EndActivate")
        player->SetAnim(m_NitroOn ? u"ACTIVE" : u"DEACTIVATE", kRestartSnap);
    else if (trigger == u"EndLoop" && !m_NitroOn)
        player->SetAnim(u"DEACTIVATE", kRestartSnap);
    else if (trigger == u"EndDeactivate") {
        // Nitro may have been switched on again during the fade, which then leads into a new
        // ignition. Otherwise the shared switch goes off, and the first player to finish hides all
        // the flames and the streak.
        if (m_NitroOn)
            player->SetAnim(u"ACTIVATE", kRestartSnap);
        else
            EnableEffect(false);
    }
}

} // namespace car
} // namespace velmor
