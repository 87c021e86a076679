#pragma once
// The platform shell's message bus. Handlers register per 32-bit message id with a
// priority; a message is either sent at once to every handler of its id, or posted as a
// reference-counted record into a priority queue that the main thread drains.
//
// Threads: every operation may be called from any thread. Posting is what other threads
// do (the motion sensor thread posts acceleration samples); the shell sends and drains on
// the main thread only, and a posted record is dispatched on the thread that drains.
// The handler table and the queue each have their own recursive lock; no operation holds
// both, and no lock is held while a handler runs, so handlers may send, post, add and
// remove from inside HandleMessage.

#include <KorvMessage/HandlerMap.h>
#include <KorvMessage/MessageQueue.h>
#include <KorvThread/Futex.h>

#include <cstdint>

namespace Korv::Allocator {
class ICoreAllocator;
}

namespace Korv::Messaging {

class IHandler;
class IHandlerRC;
class IMessageRC;

class Server {
public:
    // Handlers registered under this id receive every message sent, before the handlers of
    // the message's own id.
    static constexpr uint32_t kMessageIdAll = 0xFFFFFFFFu;
    // The priority that RemoveHandler matches with any registration.
    static constexpr int32_t kPriorityAny = -9999;
    // Handlers of one send that are dispatched without a heap allocation.
    static constexpr uint32_t kDispatchStackCapacity = 32;

    struct HandlerInfo {
        IHandler* mpHandler = nullptr;
        int32_t mnPriority = 0;
        // Added with reference counting: mpHandler is an IHandlerRC and the table holds a
        // reference to it.
        bool mbRefCounted = false;
    };

    // Every table entry, handler list and queue node comes from allocator.
    explicit Server(Allocator::ICoreAllocator* allocator);
    // Shuts down first.
    ~Server();

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Init();
    // Drops every registration (releasing the counted handlers) and every queued message
    // undelivered (releasing its record and target once). The bus stays usable.
    bool Shutdown();

    // Registers handler for id: before every registration of a lower or equal priority, so
    // among equal priorities the latest comes first. Each call is a registration of its
    // own, also for a handler already registered. With refCounted, handler must be an
    // IHandlerRC; the table holds a reference until the registration is removed.
    // False for a null handler, and when memory for the table ran out (the handler then
    // holds no extra reference).
    bool AddHandler(IHandler* handler, uint32_t id, bool refCounted, int32_t priority);

    // Removes the first registration, in dispatch order, of handler for id with exactly
    // this priority, or with any priority for kPriorityAny. False when none matched.
    bool RemoveHandler(IHandler* handler, uint32_t id, int32_t priority);

    // Calls target alone when given; otherwise every handler of kMessageIdAll, then every
    // handler of id, as registered when the send began.
    void MessageSend(uint32_t id, void* data, IHandler* target = nullptr);

    // Queues the message for the next drain; the bus holds a reference to message and
    // target until then. False when no queue node could be had: the references taken are
    // then given back at once (which frees a record nobody else holds).
    bool MessagePost(uint32_t id, IMessageRC* message, int32_t priority,
                     IHandlerRC* target = nullptr);

    // Dispatches queued messages on the calling thread until the queue is empty, messages
    // posted meanwhile included, and returns how many it dispatched.
    uint32_t ProcessQueue();

private:
    bool AddHandlerInternal(const HandlerInfo& info, uint32_t id);
    bool RemoveHandlerInternal(IHandler* handler, uint32_t id, int32_t priority,
                               HandlerInfo* removed);
    // Copies the handlers of id (after those of kMessageIdAll) into the dispatch array,
    // taking a reference to each counted one. Returns how many were copied; *records is
    // the stack array or a larger heap array that the caller frees with delete[].
    uint32_t CopyDispatchList(uint32_t id, HandlerInfo** records);

    Allocator::ICoreAllocator* mpAllocator;

    // The handler table: an id has an entry exactly while its list holds a registration.
    HandlerMap mHandlerMap;
    Thread::Futex mHandlerLock;  // guards mHandlerMap and the lists

    MessageQueue mMessageQueue;
    Thread::Futex mQueueLock;  // guards mMessageQueue only
};

}  // namespace Korv::Messaging
