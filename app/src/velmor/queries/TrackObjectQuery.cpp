/*
 * Computes how two actors stand and move relative to each other, once at construction and again on
 * each update. One subtraction serves both sides, so their values are negatives of each other.
 * Position needs both transforms, world velocity both bodies, and local velocity the first actor's
 * transform as well.
 */
#include "velmor/queries/TrackObjectQuery.h"

#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace velmor {
namespace queries {

using Vectormath::Aos::Vector3;

TrackObjectQuery::TrackObjectQuery(const std::shared_ptr<zo::componentsold::Actor>& firstActor,
                                   const std::shared_ptr<zo::componentsold::Actor>& secondActor)
    : first(std::make_shared<QueryObject>(firstActor)), second(std::make_shared<QueryObject>(secondActor))
{
    UpdateQuery();
}

TrackObjectQuery::~TrackObjectQuery() = default;

void TrackObjectQuery::UpdateQuery()
{
    QueryObject& a = *first;
    QueryObject& b = *second;
    if (a.transform && b.transform)
    {
        const Vector3 d = b.transform->GetWorldPosition() - a.transform->GetWorldPosition();
        const Vector3 local = a.transform->InverseTransformDirection(d);
        a.localRelativePosition = local;
        b.localRelativePosition = -local;
        // Taken from the world offset, so the first actor's frame plays no part: (0, 0, -10) gives
        // 100.
        distanceSquared = Vectormath::Aos::dot(d, d);
    }
    if (a.rigidBody && b.rigidBody)
    {
        const Vector3 v = b.rigidBody->GetLinearVelocity() - a.rigidBody->GetLinearVelocity();
        a.relativeVelocity = v;
        b.relativeVelocity = -v;
        if (a.transform)
        {
            // The second actor's transform is not needed, because its side is expressed in this
            // same frame.
            const Vector3 w = a.transform->InverseTransformDirection(v);
            a.localRelativeVelocity = w;
            b.localRelativeVelocity = -w;
        }
    }
}

} // namespace queries
} // namespace velmor
