/*
 * Carries updates, drawing and events through a tree of nodes. SendEvent goes down from a group to
 * its children and PostEvent climbs the parent pointers that AppendChild sets; both stop at the
 * first OnEvent that returns true. Updates walk a copy of the child list because they may append
 * nodes, while preparing and drawing walk the live list without that cost.
 */
#include "zo/scene2d/Node.h"

#include "zo/Timer.h"
#include "zo/scene2d/Animation.h"

#include <boost/container/small_vector.hpp>

namespace zo {
namespace scene2d {

const char16_t _NodeAddEventName[] = u"NodeAddEvent";

Node::Node() = default;

Node::~Node() = default;

bool Node::OnEvent(const Event&)
{
    return false;
}

void Node::ForEach(const Visitor&)
{
}

std::shared_ptr<Node> Node::Find(const Predicate&)
{
    return {};
}

void Node::OnPrepare(SpriteGraphics&)
{
}

void Node::OnUpdate(const Timestep& step)
{
    // The node's own animation moves first, so its children update against values already set for
    // this step.
    if (animation)
        animation->Update(static_cast<float>(step.m_Milliseconds) * 0.001f);
    ForEach([&step](const std::shared_ptr<Node>& child) { child->OnUpdate(step); });
}

bool Node::SendEvent(const Event& event)
{
    return OnEvent(event);
}

bool Node::PostEvent(const Event& event)
{
    // This calls OnEvent rather than SendEvent; otherwise each ancestor would send the event back
    // down its subtree.
    for (Node* node = this; node != nullptr; node = node->m_Parent)
    {
        if (node->OnEvent(event))
            return true;
    }
    return false;
}

void GroupBase::ForEach(const Visitor& visit)
{
    const boost::container::small_vector<std::shared_ptr<Node>, 16> copy(m_Children.begin(), m_Children.end());
    for (const std::shared_ptr<Node>& child : copy)
        visit(child);
}

void GroupBase::ForEachNoCopy(const Visitor& visit)
{
    for (const std::shared_ptr<Node>& child : m_Children)
        visit(child);
}

std::shared_ptr<Node> GroupBase::Find(const Predicate& predicate)
{
    for (const std::shared_ptr<Node>& child : m_Children)
    {
        if (predicate(child))
            return child;
        if (std::shared_ptr<Node> found = child->Find(predicate))
            return found;
    }
    return {};
}

void GroupBase::OnPrepare(SpriteGraphics& graphics)
{
    if (!visible)
        return;
    ForEachNoCopy([&graphics](const std::shared_ptr<Node>& child) { child->OnPrepare(graphics); });
}

void GroupBase::OnDraw(SpriteGraphics& graphics)
{
    if (!visible)
        return;
    ForEachNoCopy([&graphics](const std::shared_ptr<Node>& child) { child->OnDraw(graphics); });
}

bool GroupBase::SendEvent(const Event& event)
{
    if (!visible)
        return false;
    if (OnEvent(event))
        return true;
    // By index, holding each child: a handler may append to the list.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        // The copy keeps the child alive, and the index stays usable when an append reallocates
        // the vector.
        const std::shared_ptr<Node> child = m_Children[i];
        if (child->SendEvent(event))
            return true;
    }
    return false;
}

void GroupBase::AppendChild(const std::shared_ptr<Node>& child)
{
    m_Children.push_back(child);
    child->m_Parent = this;
    // Sent last, so the handler finds the child already in the list and with its parent set.
    OnEvent(NodeAddEvent(child));
}

} // namespace scene2d
} // namespace zo
