/*
 * Sets up the bonnet mesh's appearance when its actor joins a scene, then rocks the actor with
 * smooth noise while the bonnet can be seen. Update gathers a phase from the car's speed and turns
 * it into roll and pitch. While the bonnet is hidden neither the phase nor the rotation changes,
 * so the shake resumes where it stopped.
 */
#include "velmor/car/CarBonnetComponent.h"

#include "general/math/PerlinNoise.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/debug/Tweaks.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/Timer.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Mesh.h"

#include <cmath>

namespace velmor {
namespace car {

using zo::componentsold::Actor;
using zo::componentsold::component_ptr;
using MeshComponent = zo::componentsold::m3g::MeshComponent;

namespace {
constexpr int kBonnetLayer = 51;
constexpr float kDegrees = 3.14159265f / 180.0f;
} // namespace

CarBonnetComponent::CarBonnetComponent() : UpdateComponent(kDefaultLayerName) {}
CarBonnetComponent::~CarBonnetComponent() = default;

ZO_COMPONENT_TYPE(CarBonnetComponent, UpdateComponent, {});

void CarBonnetComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    UpdateComponent::OnActorAddedToScene(scene);
    Actor* actor = GetOwner();
    if (!actor)
        return;
    m_Mesh = component_ptr<MeshComponent>(actor->GetComponent(MeshComponent::Type()));
    for (Actor* at = actor; at && !m_Car; at = at->GetParent())
        m_Car = component_ptr<RaycastCarComponent>(at->GetComponent(RaycastCarComponent::Type()));
    if (m3g::Mesh* mesh = m_Mesh ? m_Mesh->GetMesh() : nullptr) {
        if (mesh->GetSubmeshCount() > 0) {
            m3g::AppearanceBase* appearance = mesh->GetAppearance(0);
            if (!appearance) {
                midp::ReferenceCountedPointer<m3g::Appearance> created(new m3g::Appearance());
                mesh->SetAppearance(0, created.get());
                appearance = created.get();
            }
            appearance->SetLayer(kBonnetLayer);
            midp::ReferenceCountedPointer<m3g::CompositingMode> compositing(new m3g::CompositingMode());
            compositing->SetDepthTestEnable(false);
            compositing->SetDepthWriteEnable(true);
            appearance->SetCompositingMode(compositing.get());
        }
    }
    // Hides the parent's node and leaves this mesh's own flag alone, which is why IsShown has to
    // look further up than the mesh.
    if (Actor* bonnet = actor->GetParent())
        if (bonnet->GetNodeComponent())
            bonnet->GetNodeComponent()->SetVisible(false);
}

bool CarBonnetComponent::IsShown() const
{
    Actor* actor = GetOwner();
    if (!m_Mesh || !actor || !actor->IsEffectivelyEnabled() || !m_Mesh->IsVisible())
        return false;
    // One hidden ancestor is enough to hide the bonnet. Actors without a node have no visibility
    // of their own and are passed over.
    for (Actor* at = actor->GetParent(); at; at = at->GetParent())
        if (at->GetNodeComponent() && !at->GetNodeComponent()->IsVisible())
            return false;
    return true;
}

void CarBonnetComponent::Update(const zo::Timestep& step)
{
    // Without a car above it the bonnet has no speed to read and stays still.
    if (!m_Car || !IsShown())
        return;
    const float maxSpeed = m_Car->GetMaxSpeed();
    // A top speed of zero gives a ratio of 0, which holds the phase still and avoids the division.
    // A negative forward speed runs the phase backwards.
    const float r = maxSpeed > 0.0f ? m_Car->m_ForwardSpeed / maxSpeed : 0.0f;
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    // With CameraBonnetSpeed at 4, half the top speed and a 50 ms step, the phase grows by 4 * 0.5
    // * 0.05 = 0.1.
    m_Phase += tweaks.CameraBonnetSpeed * r * (float(step.m_Milliseconds) / 1000.0f);
    const float roll = tweaks.CameraBonnetRoll * general::math::PerlinNoise::Noise1(m_Phase) * kDegrees;
    // The offset of 2000 reads another stretch of the same noise, so pitch does not simply copy
    // roll.
    const float pitch = tweaks.CameraBonnetPitch * general::math::PerlinNoise::Noise1(m_Phase + 2000.0f) * kDegrees;
    // Replaces the local rotation instead of adding to it, so the shake cannot build up over time.
    // The product applies pitch first, then roll.
    if (auto* transform = GetOwner()->GetTransformComponent())
        transform->SetLocalRotation(Vectormath::Aos::Quat::rotationZ(roll) * Vectormath::Aos::Quat::rotationX(pitch));
}

} // namespace car
} // namespace velmor
