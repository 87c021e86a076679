/*
 * Packs boxes into a fixed area with a binary tree of rectangles: a free leaf is split until one
 * piece fits exactly. Boxes are not freed singly; Clear drops the whole tree.
 */
#include "zo/BoxAllocator.h"

namespace zo {

BoxAllocator::Node* BoxAllocator::Node::Insert(int width, int height)
{
    if (children[0])
    {
        if (Node* node = children[0]->Insert(width, height))
            return node;
        return children[1]->Insert(width, height);
    }
    if (used || rect.width < width || rect.height < height)
        return nullptr;
    if (rect.width == width && rect.height == height)
    {
        used = true;
        return this;
    }
    const int dw = rect.width - width;
    const int dh = rect.height - height;
    // Cuts across the larger leftover first. For 30x20 in 100x50, dw is 70 and dh 30, giving 30x50
    // and 70x50; the recursion then cuts 30x50 into 30x20, which is used, and 30x30.
    if (dw > dh)
    {
        children[0] = std::make_unique<Node>(BaseRectangle<int>{rect.x, rect.y, width, rect.height});
        children[1] = std::make_unique<Node>(BaseRectangle<int>{rect.x + width, rect.y, dw, rect.height});
    }
    else
    {
        children[0] = std::make_unique<Node>(BaseRectangle<int>{rect.x, rect.y, rect.width, height});
        children[1] = std::make_unique<Node>(BaseRectangle<int>{rect.x, rect.y + height, rect.width, dh});
    }
    return children[0]->Insert(width, height);
}

BoxAllocator::BoxAllocator(int width, int height) : m_Root(BaseRectangle<int>{0, 0, width, height}) {}

bool BoxAllocator::Alloc(int width, int height, BaseRectangle<int>& out)
{
    // A negative size would split off leaves larger than their parent.
    if (width < 0 || height < 0)
        return false;
    Node* node = m_Root.Insert(width, height);
    if (!node)
        return false;
    out = node->rect;
    return true;
}

void BoxAllocator::Clear()
{
    // The root keeps its rectangle, so areas handed out earlier can be given out again.
    m_Root.children[0].reset();
    m_Root.children[1].reset();
    m_Root.used = false;
}

} // namespace zo
