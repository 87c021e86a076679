#include "velmor/physics/FixedUpdateManager.h"

#include "zo/Timer.h"

namespace velmor {
namespace physics {

void FixedUpdateManager::AddPreTransformUpdateCallback(Callback callback, int priority)
{
    Add(m_PreTransform, PrioritisedCallback{std::move(callback), priority});
}

void FixedUpdateManager::AddPostTransformUpdateCallback(Callback callback, int priority)
{
    Add(m_PostTransform, PrioritisedCallback{std::move(callback), priority});
}

void FixedUpdateManager::NotifyPreTransformUpdateCallbacks(const zo::Timestep& step)
{
    Notify(m_PreTransform, step);
}

void FixedUpdateManager::NotifyPostTransformUpdateCallbacks(const zo::Timestep& step)
{
    Notify(m_PostTransform, step);
}

void FixedUpdateManager::Add(Walkable& walkable, PrioritisedCallback entry)
{
    // Inserting into the list being walked would shift the entries under the walk: one callback
    // could run twice and another be skipped, and a callback that registers on every call would
    // never let the walk end. A registration during the walk waits for the next one.
    if (walkable.walking)
        walkable.pending.push_back(std::move(entry));
    else
        SortedInsert(walkable.list, std::move(entry));
}

void FixedUpdateManager::SortedInsert(CallbackList& list, PrioritisedCallback entry)
{
    auto position = list.begin();
    while (position != list.end() && position->priority >= entry.priority)
        ++position;
    list.insert(position, std::move(entry));
}

void FixedUpdateManager::Notify(Walkable& walkable, const zo::Timestep& step)
{
    walkable.walking = true;
    for (const PrioritisedCallback& entry : walkable.list)
        entry.callback(step);
    walkable.walking = false;
    // Registered during the walk: in priority order from the next walk on, in the order they came.
    CallbackList pending;
    pending.swap(walkable.pending);
    for (PrioritisedCallback& entry : pending)
        SortedInsert(walkable.list, std::move(entry));
}

} // namespace physics
} // namespace velmor
