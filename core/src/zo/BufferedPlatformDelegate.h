#pragma once
// Stands in front of the application's platform callbacks. While buffering, the reports wait
// in a queue until the frame flushes them; otherwise they reach the application at once.
// Destroy and deactivate never wait: they go to the application's ThreadUnsafe twins.
// Producers may be on any thread; the queue has one recursive lock.

#include "zo/IPlatformDelegate.h"
#include "zo/ThreadLock.h"

#include <cstdint>
#include "zo/KorvSTL.h"

namespace zo {

class BufferedPlatformDelegate : public IPlatformDelegate
{
public:
    // The queued reports, by the call they stand for.
    enum RecordType : int32_t
    {
        kCreate = 0,
        kDestroy = 1,
        kActivate = 2,
        kDeactivate = 3,
        kSuspend = 4,
        kResume = 5,
        kMemoryWarning = 6,
        kOrientationChange = 7,
        kMusicPlayerStateChange = 8,
    };

    struct Record
    {
        int32_t Type;
    };

    explicit BufferedPlatformDelegate(IPlatformDelegate& target) : m_Target(target) {}

    // Turning buffering off delivers what is queued first, under the lock: other threads
    // wait for that delivery to end.
    void SetBuffered(bool buffered);
    bool IsBuffered() const { return m_Buffered; }

    // Queues the record while buffering, else calls the target now.
    void AddEvent(Record record);
    // Delivers until the queue is empty; the lock is released while the target runs.
    void Flush();

    void OnCreate() override { AddEvent({kCreate}); }
    void OnDestroy() override { m_Target.OnDestroyThreadUnsafe(); }
    void OnDestroyThreadUnsafe() override {}
    void OnActivate() override { AddEvent({kActivate}); }
    void OnActivateThreadUnsafe() override {}
    void OnDeactivate() override { m_Target.OnDeactivateThreadUnsafe(); }
    void OnDeactivateThreadUnsafe() override {}
    void OnSuspend() override { AddEvent({kSuspend}); }
    void OnSuspendThreadUnsafe() override {}
    void OnResume() override { AddEvent({kResume}); }
    void OnResumeThreadUnsafe() override {}
    void OnMemoryWarning() override { AddEvent({kMemoryWarning}); }
    void OnOrientationChange() override { AddEvent({kOrientationChange}); }
    void OnMusicPlayerStateChange() override { AddEvent({kMusicPlayerStateChange}); }

private:
    void Deliver(Record record);

    IPlatformDelegate& m_Target;
    korvstl::deque<Record> m_Records;
    ThreadLock m_Lock; // guards m_Records and m_Buffered
    bool m_Buffered = false;
};

} // namespace zo
