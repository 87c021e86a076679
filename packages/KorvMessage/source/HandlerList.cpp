/*
 * Keeps registrations in a doubly linked list that is ordered on insertion, so a walk from the
 * head is already the dispatch order. The list and its nodes live in the allocator's memory, which
 * is why construction and destruction are explicit. Reference counts are left alone: Remove copies
 * the registration out for its caller to settle.
 */
#include "HandlerList.h"

#include <memory/ICoreAllocator.h>

#include <new>

namespace Korv::Messaging {

HandlerList* HandlerList::Create(Allocator::ICoreAllocator* allocator) {
    if (!allocator)
        return nullptr;
    void* block = allocator->Alloc(sizeof(HandlerList), kTag, 0, alignof(HandlerList));
    return block ? new (block) HandlerList(allocator) : nullptr;
}

void HandlerList::Destroy(HandlerList* list) {
    if (!list)
        return;
    // Read before the destructor ends the object that holds it.
    Allocator::ICoreAllocator* allocator = list->mpAllocator;
    list->~HandlerList();
    allocator->Free(list, sizeof(HandlerList));
}

HandlerList::~HandlerList() {
    while (Node* node = mpHead) {
        mpHead = node->mpNext;
        mpAllocator->Free(node, sizeof(Node));
    }
}

bool HandlerList::Insert(const Server::HandlerInfo& info) {
    void* block = mpAllocator->Alloc(sizeof(Node), nullptr, 0, alignof(Node));
    if (!block)
        return false;
    Node* next = mpHead;
    // The strict comparison stops at an equal priority: adding 3 to 5, 3, 1 gives 5, new 3, 3, 1.
    while (next && next->mInfo.mnPriority > info.mnPriority)
        next = next->mpNext;
    Node* prev = next ? next->mpPrev : mpTail;
    Node* node = new (block) Node{prev, next, info};
    (prev ? prev->mpNext : mpHead) = node;
    (next ? next->mpPrev : mpTail) = node;
    return true;
}

bool HandlerList::Remove(IHandler* handler, int32_t priority, Server::HandlerInfo* removed) {
    for (Node* node = mpHead; node; node = node->mpNext) {
        if (node->mInfo.mpHandler != handler)
            continue;
        if (priority != Server::kPriorityAny && node->mInfo.mnPriority != priority)
            continue;
        (node->mpPrev ? node->mpPrev->mpNext : mpHead) = node->mpNext;
        (node->mpNext ? node->mpNext->mpPrev : mpTail) = node->mpPrev;
        *removed = node->mInfo;
        mpAllocator->Free(node, sizeof(Node));
        return true;
    }
    return false;
}

}  // namespace Korv::Messaging
