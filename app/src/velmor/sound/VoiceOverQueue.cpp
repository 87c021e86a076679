/*
 * Requests wait in one queue per priority. UpdateVOs moves at most one of them into m_CurrentVO
 * per call, then ages those still waiting. That pointer is the gate: UpdateVOs starts nothing
 * while it is set, and the end callback, VoEnded, clears it.
 */
#include "velmor/sound/VoiceOverQueue.h"

#include "velmor/sound/Sound.h"

#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace sound {

VoiceOverQueue::VoiceOverQueue(bool isPlayer, bool isCop) : m_IsPlayer(isPlayer), m_IsCop(isCop) {}

VoiceOverQueue::~VoiceOverQueue()
{
    // The line ends at the end of a race, with its car: it must not call back into a queue
    // that is gone.
    if (m_CurrentVO)
    {
        m_CurrentVO->DetachEndCallback();
        m_CurrentVO->Stop();
    }
}

void VoiceOverQueue::PlayVOCareer(const zo::String& line, VOPriority priority)
{
    PlayVOCanonical((m_IsCop ? kCopFolder : kRacerFolder) + line, priority);
}

void VoiceOverQueue::PlayVOCanonical(const zo::String& path, VOPriority priority)
{
    // The range check also keeps the index into m_Queues below in bounds.
    if (!m_IsPlayer || m_VOHold || priority >= kVOPriorityCount)
        return;
    Queue& queue = m_Queues[priority];
    auto same = std::find_if(queue.begin(), queue.end(), [&path](const QueuedVO& vo) { return vo.eventPath == path; });
    // Only waiting lines count as duplicates; one that is playing has left its queue, so it can be
    // queued again.
    if (priority == kVOPriorityBackground && same != queue.end())
        return;
    if (priority == kVOPriorityNormal && path == kUTurnLine && same != queue.end())
    {
        queue.erase(same);
        return;
    }
    queue.push_back(QueuedVO{path, kLifetimes[priority]});
}

void VoiceOverQueue::UpdateVOs(const zo::Timestep& step)
{
    // Cutting in takes two updates: one stops the lower line, and a later one, finding m_CurrentVO
    // cleared, starts the urgent line.
    if (!m_Queues[kVOPriorityUrgent].empty())
    {
        // An urgent line follows as soon as the one playing has ended.
        if (!m_CurrentVO)
            PlayNextVO(kVOPriorityUrgent);
        else if (m_CurrentVOPriority != kVOPriorityUrgent)
            m_CurrentVO->Stop();
    }
    else if (!m_Queues[kVOPriorityNormal].empty() && !m_CurrentVO)
        PlayNextVO(kVOPriorityNormal);
    else if (!m_Queues[kVOPriorityBackground].empty() && !m_CurrentVO)
        PlayNextVO(kVOPriorityBackground);

    const float seconds = float(step.m_Milliseconds) * 0.001f;
    // Ageing comes after the start, so a line gets its chance before it can expire. With 500 ms
    // steps an urgent line's 2.0 s reach 0 in the fourth update; the fifth may still play it, or
    // else drops it.
    for (Queue& queue : m_Queues)
        UpdateVOQueue(queue, seconds);
}

void VoiceOverQueue::PlayNextVO(VOPriority priority)
{
    Queue& queue = m_Queues[priority];
    if (queue.empty())
        return;
    m_CurrentVO = Sound::PlayFireAndForget(queue.front().eventPath, btVector3(0, 0, 0),
                                           [this](const Sound* sound, const zo::String& path) { VoEnded(sound, path); });
    // Popped only now, because the call above reads the path from the front entry.
    queue.pop_front();
    m_CurrentVOPriority = priority;
}

void VoiceOverQueue::UpdateVOQueue(Queue& queue, float seconds)
{
    for (QueuedVO& vo : queue)
        vo.lifetime -= seconds;
    std::erase_if(queue, [](const QueuedVO& vo) { return vo.lifetime < 0.0f; });
}

void VoiceOverQueue::VoEnded(const Sound* sound, const zo::String&)
{
    if (sound == m_CurrentVO)
        m_CurrentVO = nullptr;
}

void VoiceOverQueue::PurgeVOQueue()
{
    for (Queue& queue : m_Queues)
        queue.clear();
}

} // namespace sound
} // namespace velmor
