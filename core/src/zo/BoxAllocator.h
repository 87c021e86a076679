#pragma once
// Packs rectangles into one area by splitting free leaves in two: an exact fit is taken, a
// larger leaf is split along its longer leftover side. Areas handed out never overlap; Clear
// frees everything at once.

#include "zo/BaseRectangle.h"

#include <memory>

namespace zo {

class BoxAllocator
{
public:
    class Node
    {
    public:
        explicit Node(const BaseRectangle<int>& area) : rect(area) {}
        virtual ~Node() = default;

        // The leaf that now holds exactly width x height, or null.
        Node* Insert(int width, int height);

        std::unique_ptr<Node> children[2]; // both empty (a leaf) or both set
        BaseRectangle<int> rect;
        bool used = false; // a leaf handed out whole
    };

    BoxAllocator(int width, int height);

    // Reserves exactly width x height: true with its rectangle in out, or false with out
    // unchanged.
    bool Alloc(int width, int height, BaseRectangle<int>& out);
    // Frees the whole area.
    void Clear();

    int GetWidth() const { return m_Root.rect.width; }
    int GetHeight() const { return m_Root.rect.height; }

private:
    Node m_Root;
};

} // namespace zo
