/*
 * Delivers messages to registered handlers, either at once through MessageSend or later through
 * MessagePost and ProcessQueue. Two futexes split the shared state: mHandlerLock covers the table
 * from id to handler list, mQueueLock covers the queue, and no method here takes both at once. A
 * send first copies the matching registrations under the lock and then calls them from the copy
 * with the lock released, so HandleMessage may call back into the bus. Every reference taken on a
 * handler, target or message is given back once: after the call, on removal, on failure or in
 * Shutdown.
 */
#include <KorvMessage/Server.h>

#include <KorvMessage/IHandler.h>
#include <KorvMessage/IMessageRC.h>

#include "HandlerList.h"

#include <new>

namespace Korv::Messaging {

namespace {

// Holds a futex for one scope.
class FutexGuard {
public:
    explicit FutexGuard(Thread::Futex& futex) : mFutex(futex) { mFutex.Lock(); }
    ~FutexGuard() { mFutex.Unlock(); }
    // A copy would unlock the same futex a second time when it goes out of scope.
    FutexGuard(const FutexGuard&) = delete;
    FutexGuard& operator=(const FutexGuard&) = delete;

private:
    Thread::Futex& mFutex;
};

// The downcast is unchecked and valid only for an object that really is an IHandlerRC, so the
// callers here test the registration's counted flag first.
IHandlerRC* AsCounted(IHandler* handler) {
    return static_cast<IHandlerRC*>(handler);
}

}  // namespace

Server::Server(Allocator::ICoreAllocator* allocator)
    : mpAllocator(allocator), mHandlerMap(allocator), mMessageQueue(allocator) {}

Server::~Server() {
    // Must run before the members are destroyed: the queue's own destructor frees its nodes but
    // does not release the messages and targets they point to.
    Shutdown();
}

bool Server::Init() {
    return true;
}

bool Server::Shutdown() {
    {
        FutexGuard lock(mHandlerLock);
        // One entry at a time, taken out of the table before its handlers are released, so
        // that a handler whose last reference goes may still call back into the table.
        while (HandlerList* list = mHandlerMap.EraseAny()) {
            for (const HandlerList::Node* node = list->GetFirst(); node; node = node->mpNext)
                if (node->mInfo.mbRefCounted)
                    AsCounted(node->mInfo.mpHandler)->Release();
            HandlerList::Destroy(list);
        }
        // The loop has removed the entries; this gives back the bucket array as well.
        mHandlerMap.Clear();
    }
    {
        FutexGuard lock(mQueueLock);
        MessageQueue::Message message;
        while (mMessageQueue.PopFront(&message)) {
            if (message.mpMessage)
                message.mpMessage->Release();
            if (message.mpTarget)
                message.mpTarget->Release();
        }
    }
    return true;
}

bool Server::AddHandler(IHandler* handler, uint32_t id, bool refCounted, int32_t priority) {
    if (!handler)
        return false;
    // Taken before the registration becomes visible, because another thread may remove it, and
    // release this reference, as soon as the table lock is dropped.
    if (refCounted)
        AsCounted(handler)->AddRef();
    const HandlerInfo info{handler, priority, refCounted};
    if (AddHandlerInternal(info, id))
        return true;
    if (refCounted)
        AsCounted(handler)->Release();
    return false;
}

bool Server::AddHandlerInternal(const HandlerInfo& info, uint32_t id) {
    FutexGuard lock(mHandlerLock);
    HandlerList* list = mHandlerMap.Find(id);
    if (list)
        return list->Insert(info);

    list = HandlerList::Create(mpAllocator);
    if (!list)
        return false;
    // The handler goes into the list before the list goes into the table, so an empty list is
    // never published; if either step fails, the list is still private and can be destroyed here.
    if (!list->Insert(info) || !mHandlerMap.Insert(id, list)) {
        HandlerList::Destroy(list);
        return false;
    }
    return true;
}

bool Server::RemoveHandler(IHandler* handler, uint32_t id, int32_t priority) {
    HandlerInfo removed;
    if (!RemoveHandlerInternal(handler, id, priority, &removed))
        return false;
    // Outside the lock: the handler's last reference may go here.
    if (removed.mbRefCounted)
        AsCounted(removed.mpHandler)->Release();
    return true;
}

bool Server::RemoveHandlerInternal(IHandler* handler, uint32_t id, int32_t priority,
                                   HandlerInfo* removed) {
    FutexGuard lock(mHandlerLock);
    HandlerList* list = mHandlerMap.Find(id);
    if (!list || !list->Remove(handler, priority, removed))
        return false;
    if (list->IsEmpty()) {
        mHandlerMap.Erase(id);
        HandlerList::Destroy(list);
    }
    return true;
}

uint32_t Server::CopyDispatchList(uint32_t id, HandlerInfo** records) {
    uint32_t capacity = kDispatchStackCapacity;
    uint32_t count = 0;
    bool full = false;

    FutexGuard lock(mHandlerLock);
    // The all-messages list comes first. When that id itself is sent, the second slot stays null,
    // or each of its handlers would be called twice.
    const HandlerList* lists[2] = {mHandlerMap.Find(kMessageIdAll),
                                   id == kMessageIdAll ? nullptr : mHandlerMap.Find(id)};
    for (const HandlerList* list : lists) {
        if (!list)
            continue;
        for (const HandlerList::Node* node = list->GetFirst(); node && !full;
             node = node->mpNext) {
            if (count == capacity) {
                // The heap array comes from the global allocation operators, not from the
                // bus's allocator: it lives for one send only.
                HandlerInfo* larger = new (std::nothrow) HandlerInfo[capacity * 2];
                if (!larger) {
                    // Without memory the handlers copied so far still get the message.
                    full = true;
                    break;
                }
                for (uint32_t i = 0; i < count; ++i)
                    larger[i] = (*records)[i];
                // The first array is the caller's stack buffer and must not be deleted; from the
                // second growth on, the old array came from new[].
                if (capacity != kDispatchStackCapacity)
                    delete[] *records;
                *records = larger;
                capacity *= 2;
            }
            const HandlerInfo& info = node->mInfo;
            if (info.mbRefCounted)
                AsCounted(info.mpHandler)->AddRef();
            (*records)[count++] = info;
        }
    }
    return count;
}

void Server::MessageSend(uint32_t id, void* data, IHandler* target) {
    // No lock and no reference is taken on this path, so the caller must keep the target alive for
    // the call.
    if (target) {
        target->HandleMessage(id, data);
        return;
    }

    HandlerInfo stackRecords[kDispatchStackCapacity];
    HandlerInfo* records = stackRecords;
    const uint32_t count = CopyDispatchList(id, &records);

    // The copy is what gets the message: handlers added meanwhile miss it, handlers removed
    // meanwhile still receive it (a counted one is kept alive by the reference taken above).
    for (uint32_t i = 0; i < count; ++i) {
        records[i].mpHandler->HandleMessage(id, data);
        if (records[i].mbRefCounted)
            AsCounted(records[i].mpHandler)->Release();
    }
    if (records != stackRecords)
        delete[] records;
}

bool Server::MessagePost(uint32_t id, IMessageRC* message, int32_t priority,
                         IHandlerRC* target) {
    // Both references are taken before queueing, since another thread may pop, dispatch and
    // release the message the moment the queue lock is dropped.
    if (message)
        message->AddRef();
    if (target)
        target->AddRef();

    bool queued;
    {
        FutexGuard lock(mQueueLock);
        queued = mMessageQueue.InsertMessage(MessageQueue::Message{id, message, target, priority});
    }
    if (!queued) {
        if (target)
            target->Release();
        if (message)
            message->Release();
    }
    return queued;
}

uint32_t Server::ProcessQueue() {
    uint32_t dispatched = 0;
    for (;;) {
        MessageQueue::Message message;
        {
            // The lock covers the pop alone, so handlers can post while the queue drains; the loop
            // ends only when a pop finds nothing.
            FutexGuard lock(mQueueLock);
            if (!mMessageQueue.PopFront(&message))
                return dispatched;
        }
        ++dispatched;

        if (message.mpTarget) {
            message.mpTarget->HandleMessage(message.mId, message.mpMessage);
            message.mpTarget->Release();
        } else {
            MessageSend(message.mId, message.mpMessage, nullptr);
        }
        if (message.mpMessage)
            message.mpMessage->Release();
    }
}

}  // namespace Korv::Messaging
