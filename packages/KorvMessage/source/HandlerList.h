#pragma once
// The registrations of one message id, in dispatch order: descending priority, and among
// equal priorities the most recently added first. The list object itself is tagged
// "KorvMessage/List"; its nodes carry no tag.
//
// Threads: guarded by the server's handler lock.

#include <KorvMessage/Server.h>

namespace Korv::Messaging {

class HandlerList {
public:
    struct Node {
        Node* mpPrev;
        Node* mpNext;
        Server::HandlerInfo mInfo;
    };

    static constexpr const char* kTag = "KorvMessage/List";

    // A list object from allocator, or null.
    static HandlerList* Create(Allocator::ICoreAllocator* allocator);
    // Frees the nodes and the list; references the registrations hold are the caller's.
    static void Destroy(HandlerList* list);

    // Inserts before the first registration whose priority is at most the new one.
    // False when no node could be had.
    bool Insert(const Server::HandlerInfo& info);
    // Removes the first registration of handler with priority, or any priority for
    // Server::kPriorityAny; false when none matched.
    bool Remove(IHandler* handler, int32_t priority, Server::HandlerInfo* removed);

    const Node* GetFirst() const { return mpHead; }
    bool IsEmpty() const { return mpHead == nullptr; }

private:
    explicit HandlerList(Allocator::ICoreAllocator* allocator) : mpAllocator(allocator) {}
    ~HandlerList();

    Allocator::ICoreAllocator* mpAllocator;
    Node* mpHead = nullptr;
    Node* mpTail = nullptr;
};

}  // namespace Korv::Messaging
