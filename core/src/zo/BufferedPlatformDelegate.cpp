/*
 * Turns platform callbacks into small records that either wait in a queue or go straight through
 * Deliver, which maps each record back to the matching call on the target.
 */
#include "zo/BufferedPlatformDelegate.h"

namespace zo {

void BufferedPlatformDelegate::SetBuffered(bool buffered)
{
    ThreadLockGuard guard(m_Lock);
    // The recursive lock lets Flush take it again here. m_Buffered is still true, so a report the
    // target makes during this delivery joins the queue and the same loop delivers it.
    if (!buffered)
        Flush();
    m_Buffered = buffered;
}

void BufferedPlatformDelegate::AddEvent(Record record)
{
    m_Lock.Lock();
    if (m_Buffered)
    {
        m_Records.push_back(record);
        m_Lock.Unlock();
        return;
    }
    // Released by hand so that the target runs without the lock.
    m_Lock.Unlock();
    Deliver(record);
}

void BufferedPlatformDelegate::Flush()
{
    for (;;)
    {
        Record record;
        {
            ThreadLockGuard guard(m_Lock);
            if (m_Records.empty())
                return;
            record = m_Records.front();
            m_Records.pop_front();
        }
        Deliver(record);
    }
}

void BufferedPlatformDelegate::Deliver(Record record)
{
    switch (record.Type)
    {
    case kCreate: m_Target.OnCreate(); break;
    case kDestroy: m_Target.OnDestroy(); break;
    case kActivate: m_Target.OnActivate(); break;
    case kDeactivate: m_Target.OnDeactivate(); break;
    case kSuspend: m_Target.OnSuspend(); break;
    case kResume: m_Target.OnResume(); break;
    case kMemoryWarning: m_Target.OnMemoryWarning(); break;
    case kOrientationChange: m_Target.OnOrientationChange(); break;
    case kMusicPlayerStateChange: m_Target.OnMusicPlayerStateChange(); break;
    default: break; // unknown records are skipped
    }
}

} // namespace zo
