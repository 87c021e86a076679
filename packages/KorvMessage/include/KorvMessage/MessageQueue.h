#pragma once
// The bus's posted messages, in dispatch order: descending priority, first in first out
// among equal priorities.
//
// Threads: no lock of its own; the server guards it with its queue lock.

#include <cstdint>

namespace Korv::Allocator {
class ICoreAllocator;
}

namespace Korv::Messaging {

class IHandlerRC;
class IMessageRC;

class MessageQueue {
public:
    struct Message {
        uint32_t mId = 0;
        IMessageRC* mpMessage = nullptr;  // may be null
        IHandlerRC* mpTarget = nullptr;   // null: every handler registered for mId
        int32_t mnPriority = 0;
    };

    explicit MessageQueue(Allocator::ICoreAllocator* allocator);
    // Frees the nodes left; the references the messages hold are the owner's business.
    ~MessageQueue();

    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Queues the message after every message of priority at least its own. False when no
    // node could be allocated; the queue is then unchanged.
    bool InsertMessage(const Message& message);

    // Takes out the first message; false when the queue is empty.
    bool PopFront(Message* message);

    uint32_t GetSize() const { return mnSize; }
    bool IsEmpty() const { return mnSize == 0; }

private:
    struct Node {
        Node* mpPrev;
        Node* mpNext;
        Message mMessage;
    };

    void LinkBefore(Node* node, Node* next);  // next null: append

    Allocator::ICoreAllocator* mpAllocator;
    Node* mpHead = nullptr;
    Node* mpTail = nullptr;
    uint32_t mnSize = 0;
};

}  // namespace Korv::Messaging
