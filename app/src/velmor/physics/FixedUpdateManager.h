#pragma once
// The two ordered lists of work run inside every physics substep: the pre-transform list after
// the contacts are solved and before the bodies move, and the post-transform list right after.
// Higher priorities run first; equal priorities in the order they were registered. There is
// no removal: a registrant outlives the physics world that calls it.
//
// The game's registrations: traffic (pre, 0); the race scene's track, drivers and component
// fixed updates (post, 10); the race clock and rules (post, -10); the cameras (post, -20).
//
// Main thread only, inside the physics step.

#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <cstdint>
#include <functional>

namespace velmor {
namespace physics {

class FixedUpdateManager
{
public:
    using Callback = std::function<void(const zo::Timestep&)>;

    struct PrioritisedCallback
    {
        Callback callback;
        int32_t priority = 0;
    };
    using CallbackList = korvstl::vector<PrioritisedCallback>;

    void AddPreTransformUpdateCallback(Callback callback, int priority);
    void AddPostTransformUpdateCallback(Callback callback, int priority);
    // Every callback of the list in order. A callback may register more while the list runs:
    // those join the list after this walk and run from the next one on.
    void NotifyPreTransformUpdateCallbacks(const zo::Timestep& step);
    void NotifyPostTransformUpdateCallbacks(const zo::Timestep& step);

    // Before the first entry of strictly lower priority, else at the end.
    static void SortedInsert(CallbackList& list, PrioritisedCallback entry);

private:
    struct Walkable
    {
        CallbackList list;
        CallbackList pending; // registered while the list was being walked
        bool walking = false;
    };
    static void Add(Walkable& walkable, PrioritisedCallback entry);
    static void Notify(Walkable& walkable, const zo::Timestep& step);

    Walkable m_PreTransform;
    Walkable m_PostTransform;
};

} // namespace physics
} // namespace velmor
