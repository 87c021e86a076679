/*
 * Passes a car's sounds straight to the sound system and its effects to the race's pools. The
 * pools and the car are held weakly and locked per call, so this object keeps neither alive and
 * effect calls do nothing once the pools are gone.
 */
#include "velmor/car/RaceCarFeedback.h"

#include "velmor/rendering/EffectsManager.h"
#include "velmor/sound/Sound.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/ParticleEffect.h"

namespace velmor {
namespace car {

using Vectormath::Aos::Matrix4;

RaceCarFeedback::RaceCarFeedback(const std::weak_ptr<rendering::EffectsManager>& effects,
                                 const std::weak_ptr<zo::componentsold::Actor>& vehicle)
    : m_Effects(effects), m_Vehicle(vehicle)
{
}

void RaceCarFeedback::PlayOneShot(const zo::String& event, const Vectormath::Aos::Vector3& position)
{
    sound::Sound::PlayFireAndForget(event, btVector3(position.getX(), position.getY(), position.getZ()));
}

void RaceCarFeedback::AllocateEffect(const zo::String& file, uint32_t count)
{
    if (const std::shared_ptr<rendering::EffectsManager> effects = m_Effects.lock())
        effects->AllocateEffect(file, count);
}

void RaceCarFeedback::InstanceEffect(const zo::String& file, bool worldSpace, const Matrix4& placement,
                                     const Vectormath::Aos::Quat& emitterRotation)
{
    const std::shared_ptr<rendering::EffectsManager> effects = m_Effects.lock();
    if (!effects)
        return;
    // A call that returned above leaves m_Last as it was; from here on it is the new instance.
    m_Last = effects->InstanceEffect(file, worldSpace);
    rendering::EffectInstance& instance = *m_Last;
    // Only the first emitter takes the rotation; an effect without emitters is left alone.
    if (particles::ParticleEffect* effect = instance.m_Effect.get(); effect && effect->GetEmitterCount() > 0)
        effect->GetEmitter(0)->SetOrientationQuat(emitterRotation.getX(), emitterRotation.getY(),
                                                  emitterRotation.getZ(), emitterRotation.getW());
    const std::shared_ptr<zo::componentsold::Actor> vehicle = m_Vehicle.lock();
    zo::componentsold::transforms::TransformComponent* follow = vehicle ? vehicle->GetTransformComponent() : nullptr;
    if (follow)
    {
        // Rides with the car from the placement: world(car) x offset is the placement now.
        instance.m_FollowTransform = follow;
        // With an unrotated car at x = 10 and a placement at x = 12 the offset is 2, so the effect
        // is at 22 once the car has reached 20.
        instance.m_Offset = inverse(follow->GetWorldTransform()) * placement;
    }
    // Puts the effect in place at once, and is the only positioning it gets when there is no car
    // to follow.
    if (auto* transform = instance.m_Actor ? instance.m_Actor->GetTransformComponent() : nullptr)
        transform->SetLocalTransform(placement);
}

} // namespace car
} // namespace velmor
