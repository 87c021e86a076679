/*
 * Runs two sets of boost effects whose visibility doubles as their state: a model that is not
 * rendering is neither moved nor animated. Enabling the overdrive, or an upshift reported by the
 * engine, makes the models visible and starts their clips. Update then attaches each visible
 * model, places it and advances its clip. Triggers from the animation players come back through
 * OnAnimTrigger, which hides the model that sent them or, for the overdrive, moves it on to its
 * next clip.
 */
#include "velmor/car/BoostEffectComponents.h"

#include "general/rendering/Model.h"
#include "velmor/car/BrakelightComponent.h"
#include "velmor/car/CameraSpaceEffect.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/NitroComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/rendering/AnimatedMeshComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/Timer.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "velmor/car/RaceCamera.h"
#include "velmor/track/RaceStage.h"

namespace velmor {
namespace car {

using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

namespace {

// Indexed by slot: 0 follows the car, 1 and 2 the brake lights, 3 is the camera effect. Slots 1
// and 2 share a path but are loaded as separate models, since each needs its own place and its own
// player.
const char16_t* const kOverdriveModels[4] = {
    u"/published/models/cars/fx_overdrive.m3g", u"/published/models/cars/fx_overdrive_lights.m3g",
    u"/published/models/cars/fx_overdrive_lights.m3g", u"/published/models/cars/fx_overdrive_bonnet_bumper.m3g"};
const char16_t* const kFlareModel = u"/published/models/cars/fx_gearchange_flare.m3g";

// The model comes back hidden, so the Update methods skip it until something starts it. The player
// keeps the listener as a plain pointer, so the listener has to stay alive as long as the player
// can fire triggers.
std::shared_ptr<Model> LoadEffect(const char16_t* path, AnimPlayer3D::TriggerListener* listener)
{
    auto model = std::make_shared<Model>();
    model->Load(path, 0);
    if (model->GetRoot())
        model->GetRoot()->SetRenderingEnable(false);
    if (model->GetAnimPlayer())
        model->GetAnimPlayer()->triggerListener = listener;
    return model;
}

bool Renders(const std::shared_ptr<Model>& model)
{
    return model && model->GetRoot() && model->GetRoot()->IsRenderingEnabled();
}

// Reads the root unchecked, so callers test with Renders first. With no current race or effect
// world the root stays without a parent and the next visible frame tries again.
void Attach(const std::shared_ptr<Model>& model)
{
    track::RaceStage* race = track::RaceStage::GetCurrent();
    if (!model->GetRoot()->GetParent() && race && race->GetEffectWorld())
        race->GetEffectWorld()->AddChild(model->GetRoot().get());
}

void Play(const std::shared_ptr<Model>& model, const char16_t* channel, int flags)
{
    if (model->GetAnimPlayer())
        model->GetAnimPlayer()->SetAnim(channel, flags);
}

void Advance(const std::shared_ptr<Model>& model, int milliseconds)
{
    if (model->GetAnimPlayer())
        model->GetAnimPlayer()->UpdateAnim(float(milliseconds));
}

} // namespace

OverdriveComponent::OverdriveComponent(const std::shared_ptr<Actor>& car, bool withCameraEffect)
    : UpdateComponent(kDefaultLayerName)
{
    for (size_t slot = 0; slot < 3; ++slot)
        m_Models[slot] = LoadEffect(kOverdriveModels[slot], this);
    m_FollowTransforms[0] = car ? car->GetTransformComponent() : nullptr;
    if (car) {
        korvstl::vector<component_ptr<BrakelightComponent>> lights;
        Actor::GetComponentsInChildren<BrakelightComponent>(car, lights);
        // Light 0 goes to slot 1 and light 1 to slot 2; a third light is ignored. The transforms
        // are held without ownership, so the actors must outlive the updates that read them.
        for (size_t i = 0; i < lights.size() && i < 2; ++i)
            m_FollowTransforms[i + 1] = lights[i]->GetOwner()->GetTransformComponent();
    }
    if (withCameraEffect) {
        m_Models[3] = LoadEffect(kOverdriveModels[3], this);
        m_CameraSpaceEffect = std::make_shared<CameraSpaceEffect>(m_Models[3]);
    }
}

OverdriveComponent::~OverdriveComponent() = default;

ZO_COMPONENT_TYPE(OverdriveComponent, UpdateComponent, {.creatable = false});

void OverdriveComponent::EnableOverdrive()
{
    for (const auto& model : m_Models) {
        if (!model || !model->GetRoot())
            continue;
        Play(model, u"ACTIVATE", NitroComponent::kRestartSnap);
        // Update advances only rendering models, so this is what sets the clip in motion.
        model->GetRoot()->SetRenderingEnable(true);
    }
    if (m_CameraSpaceEffect)
        m_CameraSpaceEffect->SetEnabled(true);
}

// Leaves the roots visible so that the closing clip can play; its "EndDeactivate" trigger hides
// them in OnAnimTrigger.
void OverdriveComponent::DisableOverdrive()
{
    for (const auto& model : m_Models)
        if (model && model->GetRoot())
            Play(model, u"DEACTIVATE", NitroComponent::kRestartSnap);
    if (m_CameraSpaceEffect)
        m_CameraSpaceEffect->SetEnabled(false);
}

void OverdriveComponent::Update(const zo::Timestep& step)
{
    for (size_t slot = 0; slot < m_Models.size(); ++slot) {
        const std::shared_ptr<Model>& model = m_Models[slot];
        if (!Renders(model))
            continue;
        // Has to come before Attach, which can give the root a parent and so make this test fail
        // from then on.
        if (!model->GetRoot()->GetParent() && slot == 3 && m_CameraSpaceEffect)
            if (RaceCamera* camera = RaceCamera::GetRaceCamera())
                camera->AddCameraSpaceEffect(m_CameraSpaceEffect);
        Attach(model);
        if (slot < 3) {
            // A slot without a light to follow keeps its last place.
            if (m_FollowTransforms[slot])
                model->GetRoot()->SetTransformTo(m_FollowTransforms[slot]->GetWorldTransform());
        }
        Advance(model, step.m_Milliseconds);
    }
}

// Finds the sender by comparing players. The end of the opening clip leads into the looping one,
// which runs until DisableOverdrive replaces it; other triggers change nothing.
void OverdriveComponent::OnAnimTrigger(const zo::String& trigger, AnimPlayer3D* player)
{
    for (const auto& model : m_Models) {
        if (!model || model->GetAnimPlayer().get() != player)
            continue;
        if (trigger == u"EndDeactivate")
            model->GetRoot()->SetRenderingEnable(false);
        else if (trigger == u"EndActivate")
            player->SetAnim(u"ACTIVE", NitroComponent::kRestartSnapLoop);
        return;
    }
}

GearChangeFlareComponent::GearChangeFlareComponent(const component_ptr<RaycastCarComponent>& car,
                                                   const component_ptr<NitroComponent>& nitro)
    : UpdateComponent(kDefaultLayerName)
{
    if (car && car->GetOwner())
        m_Engine = component_ptr<EngineComponent>(car->GetOwner()->GetComponent(EngineComponent::Type()));
    for (unsigned i = 0; i < 2; ++i) {
        component_ptr<rendering::AnimatedMeshComponent> flame;
        if (nitro)
            flame = nitro->GetEmitter(i);
        // A skipped index leaves both the flare and its transform null, and the loops below test
        // for that.
        if (!flame || !flame->GetOwner())
            continue;
        m_FollowTransforms[i] = flame->GetOwner()->GetTransformComponent();
        m_Flares[i] = LoadEffect(kFlareModel, this);
    }
}

GearChangeFlareComponent::~GearChangeFlareComponent() = default;

ZO_COMPONENT_TYPE(GearChangeFlareComponent, UpdateComponent, {.creatable = false});

void GearChangeFlareComponent::Update(const zo::Timestep& step)
{
    // Asked once per update. A further upshift while a flare is still showing restarts its clip
    // from the beginning.
    if (m_Engine && m_Engine->HasShiftedUp()) {
        for (const auto& flare : m_Flares) {
            if (!flare || !flare->GetRoot())
                continue;
            flare->GetRoot()->SetRenderingEnable(true);
            Play(flare, u"ACTIVATE", NitroComponent::kRestartSnap);
        }
    }
    for (size_t i = 0; i < m_Flares.size(); ++i) {
        if (!Renders(m_Flares[i]))
            continue;
        Attach(m_Flares[i]);
        Advance(m_Flares[i], step.m_Milliseconds);
        if (m_FollowTransforms[i])
            m_Flares[i]->GetRoot()->SetTransformTo(m_FollowTransforms[i]->GetWorldTransform());
    }
}

// The trigger's name is not looked at: whichever one the clip fires first hides that flare until
// the next upshift.
void GearChangeFlareComponent::OnAnimTrigger(const zo::String&, AnimPlayer3D* player)
{
    for (const auto& flare : m_Flares) {
        if (flare && flare->GetAnimPlayer().get() == player) {
            flare->GetRoot()->SetRenderingEnable(false);
            return;
        }
    }
}

} // namespace car
} // namespace velmor
