#include <KorvStdC/OSGlobal.h>

#include <new>

#include <pthread.h>

namespace Korv {
namespace StdC {

namespace {

// The registry: a circular list under a sentinel, guarded by a recursive process-private mutex
// (recursive so that a create function may look up other globals). It is built on first use
// and never destroyed, so that static destructors of other libraries can still release their
// globals at process exit.
class OSGlobalManager
{
public:
    OSGlobalManager()
    {
        mSentinel.mpNext = &mSentinel;
        mSentinel.mpPrev = &mSentinel;
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_PRIVATE);
        pthread_mutex_init(&mMutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }

    void Lock() { pthread_mutex_lock(&mMutex); }
    void Unlock() { pthread_mutex_unlock(&mMutex); }

    OSGlobalNode* Find(uint32_t id)
    {
        for (OSGlobalNode* node = mSentinel.mpNext; node != &mSentinel; node = node->mpNext)
        {
            if (node->mId == id)
                return node;
        }
        return nullptr;
    }

    void LinkAtFront(OSGlobalNode* node)
    {
        node->mpPrev = &mSentinel;
        node->mpNext = mSentinel.mpNext;
        mSentinel.mpNext->mpPrev = node;
        mSentinel.mpNext = node;
    }

    static void Unlink(OSGlobalNode* node)
    {
        node->mpPrev->mpNext = node->mpNext;
        node->mpNext->mpPrev = node->mpPrev;
        node->mpNext = nullptr;
        node->mpPrev = nullptr;
    }

private:
    OSGlobalNode mSentinel;
    pthread_mutex_t mMutex;
};

OSGlobalManager& Manager()
{
    // Placement into static storage: constructed once under the thread-safe static guard,
    // never destroyed.
    alignas(OSGlobalManager) static unsigned char storage[sizeof(OSGlobalManager)];
    static OSGlobalManager* manager = new (storage) OSGlobalManager;
    return *manager;
}

// Built during static initialisation so that the first lookups on several threads do not
// race to build it.
[[maybe_unused]] OSGlobalManager& gManagerAtStart = Manager();

class ScopedLock
{
public:
    explicit ScopedLock(OSGlobalManager& manager) : mManager(manager) { mManager.Lock(); }
    ~ScopedLock() { mManager.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    OSGlobalManager& mManager;
};

} // namespace

OSGlobalNode* GetOSGlobal(uint32_t id, OSGlobalNode* (*create)())
{
    OSGlobalManager& manager = Manager();
    ScopedLock lock(manager);
    OSGlobalNode* node = manager.Find(id);
    if (!node && create)
    {
        node = create();
        if (node)
        {
            node->mId = id;
            node->mRefCount.store(0, std::memory_order_relaxed);
            manager.LinkAtFront(node);
        }
    }
    if (node)
        node->mRefCount.fetch_add(1, std::memory_order_acq_rel);
    return node;
}

bool ReleaseOSGlobal(OSGlobalNode* node)
{
    if (!node)
        return false;
    OSGlobalManager& manager = Manager();
    ScopedLock lock(manager);
    if (node->mRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    OSGlobalManager::Unlink(node);
    return true;
}

} // namespace StdC
} // namespace Korv
