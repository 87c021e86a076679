/*
 * Works out how much a wheel smokes and in what colour, and passes both to the particle systems
 * found below its actor. OnActorAddedToScene finds the wheel, the car and its inputs by climbing
 * the actor tree, and the particle systems by going down. Update then asks ComputeSmoke for the
 * amount and the target colour, advances the colour blend and sets the emission rates before
 * UpdateParticleSystemComponents steps and places the systems.
 */
#include "velmor/car/WheelEffectsComponent.h"

#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/rendering/ParticleSystemLoader.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/ParticleEffect.h"
#include "zo/Timer.h"

#include "microedition/m3g/Transform.h"

#include <functional>

#include <algorithm>
#include <cmath>

namespace velmor {
namespace car {

using zo::componentsold::Actor;
using zo::componentsold::component_ptr;
using rendering::ParticleSystemComponent;

namespace {

constexpr int32_t kBlendMilliseconds = 250;
// Full off-road smoke at 50 miles per hour.
constexpr float kFullSmokeSpeed = 22.352f;

// Mixes the four bytes separately; f has to stay within 0 to 1, or a byte could spill into the
// next. Halfway from 255 to 155 gives 205.
uint32_t Blend(uint32_t from, uint32_t to, float f)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
        out |= uint32_t(std::lround(a + (b - a) * f)) << shift;
    }
    return out;
}

} // namespace

WheelEffectsComponent::WheelEffectsComponent() : UpdateComponent(kDefaultLayerName) {}
WheelEffectsComponent::~WheelEffectsComponent() = default;

ZO_COMPONENT_TYPE(WheelEffectsComponent, UpdateComponent, {.creatable = false});

uint32_t WheelEffectsComponent::GroundSmokeColour(physics::GroundMaterial material)
{
    switch (material) {
    case physics::GroundMaterialGravel:
    case physics::GroundMaterialDirt:
    case physics::GroundMaterialGrass: return DIRT_SMOKE_COLOR;
    case physics::GroundMaterialSand: return SAND_SMOKE_COLOR;
    default: return ROAD_SMOKE_COLOR;
    }
}

// The causes do not add up: the strongest sets the rate. A wheel off the ground gives no smoke and
// the road colour.
WheelEffectsComponent::Smoke WheelEffectsComponent::ComputeSmoke(const RaycastWheelComponent& wheel,
                                                                 const RaycastCarComponent& car, float throttle)
{
    Smoke smoke;
    if (!wheel.IsInContact())
        return smoke;
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    // Limits of 10 and 30 turn a slip of -20 into 0.5; the test below keeps the division from a
    // zero or negative range.
    const float lo = tweaks.CarsMinSlipAngleForSmoke, hi = tweaks.CarsMaxSmokeSlipAngle;
    if (hi > lo)
        smoke.rate = std::clamp((std::fabs(wheel.m_SlipAngle) - lo) / (hi - lo), 0.0f, 1.0f);
    if (car.m_DriveScale < 0.75f)
        smoke.rate = std::max(smoke.rate, throttle);
    smoke.rate = std::max(smoke.rate, car.m_LaunchThrottle);
    if (wheel.GetCollisionInfo().GetGroundMaterialType() == physics::GroundMaterialTypeOffRoad) {
        // Half of kFullSmokeSpeed, 11.176, gives 0.5. The ground's colour applies even when
        // another cause set the rate.
        smoke.rate = std::max(smoke.rate, std::clamp(wheel.m_ContactSpeed / kFullSmokeSpeed, 0.0f, 1.0f));
        smoke.colour = GroundSmokeColour(wheel.GetCollisionInfo().GetGroundMaterial());
    }
    return smoke;
}

void WheelEffectsComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    UpdateComponent::OnActorAddedToScene(scene);
    Actor* actor = GetOwner();
    // The nearest wheel and car upwards are used; the inputs come from the actor that holds the
    // car.
    for (Actor* at = actor; at && (!m_Wheel || !m_Car); at = at->GetParent()) {
        if (!m_Wheel)
            m_Wheel = component_ptr<RaycastWheelComponent>(at->GetComponent(RaycastWheelComponent::Type()));
        if (!m_Car) {
            m_Car = component_ptr<RaycastCarComponent>(at->GetComponent(RaycastCarComponent::Type()));
            if (m_Car)
                m_Inputs = component_ptr<VehicleInputStateComponent>(at->GetComponent(VehicleInputStateComponent::Type()));
        }
    }
    // Emptied first, so adding the actor again lists no system twice.
    m_Systems.clear();
    if (!actor)
        return;
    korvstl::vector<component_ptr<ParticleSystemComponent>> systems;
    std::function<void(Actor*)> collect = [&](Actor* at) {
        at->GetComponents<ParticleSystemComponent>(systems);
        for (const auto& child : at->GetChildren())
            collect(child.get());
    };
    collect(actor);
    for (const auto& system : systems) {
        // The position is written in world coordinates later, so the parent's movement must not be
        // added.
        if (auto* transform = system->GetOwner()->GetTransformComponent())
            transform->SetWorldSpace(true, false);
        system->SetRate(0.0f);
        system->SetVisible(system->IsActive());
        m_Systems.push_back(system);
    }
}

// A zero duration, as before the first colour change, returns the target and avoids dividing by
// it.
uint32_t WheelEffectsComponent::GetCurrentColour() const
{
    if (m_Duration <= 0 || m_Elapsed >= m_Duration)
        return m_TargetColour;
    return Blend(m_StartColour, m_TargetColour, float(m_Elapsed) / float(m_Duration));
}

void WheelEffectsComponent::Update(const zo::Timestep& step)
{
    Smoke smoke;
    if (m_Wheel && m_Car)
        smoke = ComputeSmoke(*m_Wheel, *m_Car,
                             m_Inputs ? m_Inputs->GetInput(VehicleInputStateComponent::Throttle) : 0.0f);
    if (smoke.colour != m_TargetColour) {
        // Read before the target changes: a new colour in the middle of a blend starts from the
        // shade now shown, without a jump.
        m_StartColour = GetCurrentColour();
        m_TargetColour = smoke.colour;
        m_Elapsed = 0;
        m_Duration = kBlendMilliseconds;
    }
    // Stops at the duration, so the counter cannot grow without end.
    m_Elapsed = std::min(m_Elapsed + step.m_Milliseconds, m_Duration);

    const float rate = smoke.rate * debug::Tweaks::GetInstance()->CarsMaxSmokeParticleSystemRate;
    for (const auto& system : m_Systems) {
        system->SetRate(rate);
        // A system that is still active stays visible after the rate has dropped to 0.
        system->SetVisible(system->IsActive() || smoke.rate > 0.0f);
    }
    UpdateParticleSystemComponents(step);
}

void WheelEffectsComponent::UpdateParticleSystemComponents(const zo::Timestep& step)
{
    Actor* actor = GetOwner();
    auto* transform = actor ? actor->GetTransformComponent() : nullptr;
    if (!transform)
        return;
    const Vectormath::Aos::Matrix4& world = transform->GetWorldTransform();
    // Only the rotation goes to the emitters; the translation is given to the system's own actor
    // below.
    const Vectormath::Aos::Matrix4 rotation(world.getUpper3x3(), Vectormath::Aos::Vector3(0.0f));
    const uint32_t colour = GetCurrentColour();
    const m3g::Transform emitterTransform(rotation);
    for (const auto& system : m_Systems) {
        Actor* owner = system->GetOwner();
        // Hidden or disabled systems are not stepped, but still receive colour and position.
        if (owner && owner->IsEffectivelyEnabled() && system->IsVisible())
            system->OnUpdate(step);
        if (particles::ParticleEffect* effect = system->GetEffect()) {
            for (int i = 0; i < effect->GetEmitterCount(); ++i)
                effect->GetEmitter(i)->SetTransform(&emitterTransform);
            // The effect's colour tints every emitter's particles.
            effect->SetColor(float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                             float((colour >> 16) & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
        }
        if (owner && owner->GetTransformComponent())
            owner->GetTransformComponent()->SetLocalPosition(world.getTranslation());
    }
}

} // namespace car
} // namespace velmor
