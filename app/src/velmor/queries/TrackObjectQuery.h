#pragma once
// Where one actor (the second) is and how it moves, seen from another (the first): the
// separation and the relative velocity in the first actor's frame, the squared distance, and
// the relative velocity in world space. The driver actions ask for one per pair of cars (the
// near miss reads the distance and the forward relative velocity). A query lives as long as
// someone holds it; the manager (TrackObjectQueryManager) keeps the living ones current every
// frame. Main thread.

#include "velmor/queries/QueryObject.h"

#include <memory>

namespace velmor {
namespace queries {

class TrackObjectQuery
{
public:
    // Both sides, already computed once.
    TrackObjectQuery(const std::shared_ptr<zo::componentsold::Actor>& first,
                     const std::shared_ptr<zo::componentsold::Actor>& second);
    virtual ~TrackObjectQuery();

    // The second side's values are the first side's negated, still in the first actor's
    // frame: the query (B, A) gives B's own frame. A side without a transform or a body keeps
    // its last values for what it lacks.
    void UpdateQuery();
    void OnUpdate() { UpdateQuery(); }

    std::shared_ptr<QueryObject> first;
    std::shared_ptr<QueryObject> second;
    float distanceSquared = 0.0f;
};

} // namespace queries
} // namespace velmor
