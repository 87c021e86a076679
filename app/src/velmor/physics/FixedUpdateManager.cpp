#include "velmor/physics/FixedUpdateManager.h"

#include "zo/Timer.h"

namespace velmor {
namespace physics {

void FixedUpdateManager::AddPreTransformUpdateCallback(Callback callback, int priority)
{
    SortedInsert(m_PreTransform, PrioritisedCallback{std::move(callback), priority});
}

void FixedUpdateManager::AddPostTransformUpdateCallback(Callback callback, int priority)
{
    SortedInsert(m_PostTransform, PrioritisedCallback{std::move(callback), priority});
}

void FixedUpdateManager::NotifyPreTransformUpdateCallbacks(const zo::Timestep& step)
{
    Notify(m_PreTransform, step);
}

void FixedUpdateManager::NotifyPostTransformUpdateCallbacks(const zo::Timestep& step)
{
    Notify(m_PostTransform, step);
}

void FixedUpdateManager::SortedInsert(CallbackList& list, PrioritisedCallback entry)
{
    auto position = list.begin();
    while (position != list.end() && position->priority >= entry.priority)
        ++position;
    list.insert(position, std::move(entry));
}

void FixedUpdateManager::Notify(CallbackList& list, const zo::Timestep& step)
{
    // By position: a callback may register another, which moves the entries. The callback is
    // copied out for the same reason.
    for (size_t i = 0; i < list.size(); ++i)
    {
        Callback callback = list[i].callback;
        callback(step);
    }
}

} // namespace physics
} // namespace velmor
