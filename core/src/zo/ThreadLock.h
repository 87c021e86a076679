#pragma once
// The engine's recursive lock: a spinning futex (a lock word taken by compare-and-swap, up to
// 256 spin rounds, then a sleep until an unlock frees it). Any thread may take it; the owner
// may take it again and must release it as often. Only the owner unlocks.

#include <KorvThread/Futex.h>

namespace zo {

class ThreadLock
{
public:
    ThreadLock() { m_Futex.SetSpinCount(kSpinCount); }

    ThreadLock(const ThreadLock&) = delete;
    ThreadLock& operator=(const ThreadLock&) = delete;

    void Lock() { m_Futex.Lock(); }
    // Releases one level; the last one wakes one waiting thread.
    void Unlock() { m_Futex.Unlock(); }
    // Never waits: true when the caller now holds the lock (newly, or once more as its owner).
    bool TryLock() { return m_Futex.TryLock(); }

    // Rounds a contending thread spins before it blocks: a short hold is over sooner than a
    // sleep on the semaphore.
    static constexpr unsigned short kSpinCount = 256;

private:
    Korv::Thread::Futex m_Futex;
};

// Holds a ThreadLock for a scope.
class ThreadLockGuard
{
public:
    explicit ThreadLockGuard(ThreadLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~ThreadLockGuard() { m_Lock.Unlock(); }

    ThreadLockGuard(const ThreadLockGuard&) = delete;
    ThreadLockGuard& operator=(const ThreadLockGuard&) = delete;

private:
    ThreadLock& m_Lock;
};

} // namespace zo
