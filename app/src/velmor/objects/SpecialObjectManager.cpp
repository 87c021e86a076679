#include "velmor/objects/SpecialObjectManager.h"

#include "velmor/layers/VLMScene.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/TrackComponent.h"
#include "zo/KorvSTL.h"
#include "zo/componentsold/Actor.h"

#include <cmath>

namespace velmor {
namespace track {

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

void SpecialObjectManager::SnapToTrack(const boost::shared_ptr<Actor>& actor, const std::shared_ptr<layers::VLMScene>& scene)
{
    if (!actor || !scene || !scene->GetTrackComponent())
        return;
    const TrackComponent& track = *scene->GetTrackComponent();
    korvstl::vector<component_ptr<physics::RigidBodyComponent>> bodies;
    Actor::GetComponentsInChildren<physics::RigidBodyComponent>(actor, bodies);
    for (const auto& body : bodies)
    {
        const Vector3 position = body->GetPosition();
        float height = 0.0f;
        if (!track.GetHeight(position, height))
            continue;
        const general::math::BoundingBox& box = body->GetCCDBoundingBox();
        body->SetPosition(Vector3(position.getX(),
                                  height + std::fabs(box.halfExtents.getY()) - box.centre.getY() + kSnapClearance,
                                  position.getZ()));
    }
}

} // namespace track
} // namespace velmor
