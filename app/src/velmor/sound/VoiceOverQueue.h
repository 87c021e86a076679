#pragma once
// The voice lines of the local player's car: the police radio for a cop, the crew for a
// racer. Many game events may ask for a line in the same moment, so lines wait in three
// queues by priority: one line plays at a time, urgent lines cut in, stale lines expire
// unheard, and a background line is never queued twice. The car's sound component owns one
// and runs it every frame.
//
// Main thread.

#include "zo/Forward.h"
#include "zo/String.h"

#include <cstdint>
#include <deque>

namespace velmor {
namespace sound {

class Sound;

class VoiceOverQueue
{
public:
    // 0 is the most urgent.
    enum VOPriority : uint32_t
    {
        kVOPriorityUrgent = 0,
        kVOPriorityNormal = 1,
        kVOPriorityBackground = 2,
    };
    static constexpr uint32_t kVOPriorityCount = 3;

    struct QueuedVO
    {
        zo::String eventPath;
        float lifetime = 0.0f; // seconds left before it expires unheard
    };
    using Queue = std::deque<QueuedVO>;

    // Lifetimes of new lines, by priority.
    static constexpr float kLifetimes[kVOPriorityCount] = {2.0f, 5.0f, 9.0f};
    // Folders of the two careers' lines.
    static constexpr const char16_t* kCopFolder = u"vo/cop/";
    static constexpr const char16_t* kRacerFolder = u"vo/racer/";
    // A second call of this line while the first still waits cancels both.
    static constexpr const char16_t* kUTurnLine = u"vo/cop/racer_uturn/uturn";

    VoiceOverQueue(bool isPlayer, bool isCop);
    // A line still playing goes on alone: it is stopped and no longer reports to this queue.
    ~VoiceOverQueue();

    VoiceOverQueue(const VoiceOverQueue&) = delete;
    VoiceOverQueue& operator=(const VoiceOverQueue&) = delete;

    // The line below the career's folder ("jammer/started").
    void PlayVOCareer(const zo::String& line, VOPriority priority);
    // A full event path; dropped unless the car is the player's and the hold is off.
    void PlayVOCanonical(const zo::String& path, VOPriority priority);
    void UpdateVOs(const zo::Timestep& step);
    void PlayNextVO(VOPriority priority);
    // Ages a queue, dropping the lines whose time ran out.
    static void UpdateVOQueue(Queue& queue, float seconds);
    // The end callback of the lines.
    void VoEnded(const Sound* sound, const zo::String& path);
    // Empties the queues; a line that plays goes on.
    void PurgeVOQueue();

    const Queue& GetQueue(VOPriority priority) const { return m_Queues[priority]; }
    const Sound* GetCurrentVO() const { return m_CurrentVO; }
    uint32_t GetCurrentVOPriority() const { return m_CurrentVOPriority; }

    // While set, requests are dropped. The race clears it once its intro has played, and sets
    // it again (emptying the queues) when it resets and when it ends.
    bool m_VOHold = true;

private:
    bool m_IsPlayer;
    bool m_IsCop;
    Queue m_Queues[kVOPriorityCount];
    Sound* m_CurrentVO = nullptr; // fire-and-forget; cleared when it ends
    uint32_t m_CurrentVOPriority = 0;
};

} // namespace sound
} // namespace velmor
