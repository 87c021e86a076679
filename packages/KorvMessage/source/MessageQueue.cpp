#include <KorvMessage/MessageQueue.h>

#include <memory/ICoreAllocator.h>

#include <new>

namespace Korv::Messaging {

namespace {
constexpr const char* kQueueNodeTag = "KorvMessage/Queue";
}

MessageQueue::MessageQueue(Allocator::ICoreAllocator* allocator) : mpAllocator(allocator) {}

MessageQueue::~MessageQueue() {
    Message message;
    while (PopFront(&message)) {
    }
}

void MessageQueue::LinkBefore(Node* node, Node* next) {
    Node* prev = next ? next->mpPrev : mpTail;
    node->mpPrev = prev;
    node->mpNext = next;
    (prev ? prev->mpNext : mpHead) = node;
    (next ? next->mpPrev : mpTail) = node;
    ++mnSize;
}

bool MessageQueue::InsertMessage(const Message& message) {
    if (!mpAllocator)
        return false;
    void* block = mpAllocator->Alloc(sizeof(Node), kQueueNodeTag, 0, alignof(Node));
    if (!block)
        return false;
    Node* node = new (block) Node{nullptr, nullptr, message};
    const int32_t p = message.mnPriority;

    // The common case, a message no more urgent than the last one, appends without a walk.
    if (!mpTail || mpTail->mMessage.mnPriority >= p) {
        LinkBefore(node, nullptr);
    } else if (mpHead->mMessage.mnPriority < p) {
        LinkBefore(node, mpHead);
    } else if (p > 0) {
        // Urgent messages tend to sit near the front: walk from there.
        Node* next = mpHead;
        while (next->mMessage.mnPriority >= p)
            next = next->mpNext;
        LinkBefore(node, next);
    } else {
        // Routine messages tend to sit near the back: walk from there.
        Node* prev = mpTail;
        while (prev->mMessage.mnPriority < p)
            prev = prev->mpPrev;
        LinkBefore(node, prev->mpNext);
    }
    return true;
}

bool MessageQueue::PopFront(Message* message) {
    Node* node = mpHead;
    if (!node)
        return false;
    mpHead = node->mpNext;
    (mpHead ? mpHead->mpPrev : mpTail) = nullptr;
    --mnSize;
    *message = node->mMessage;
    node->~Node();
    mpAllocator->Free(node, sizeof(Node));
    return true;
}

}  // namespace Korv::Messaging
