#pragma once
// A small retained tree of 2D nodes that a layer owns, routes events and updates into, and
// draws with the sprite context. Groups hold children in insertion order, pass events down
// until one consumes them (a group before its children, earlier children before later ones),
// and prepare, draw and update their children in that order; PostEvent passes an event up
// from a node through its ancestors. Every node may carry a keyframe animation.
//
// Nodes are held by shared pointers (a layer's root, a group's children, callers' copies); a
// parent pointer never keeps a group alive. Main thread only.

#include "zo/Event.h"
#include "zo/IEventListener.h"
#include "zo/KorvSTL.h"

#include <functional>
#include <memory>

namespace zo {

class SpriteGraphics;
struct Timestep;

namespace scene2d {

class Animation;
class GroupBase;

class Node : public IEventListener
{
public:
    using Visitor = std::function<void(const std::shared_ptr<Node>&)>;
    using Predicate = std::function<bool(const std::shared_ptr<Node>&)>;

    Node();
    ~Node() override;

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // True when the node consumed the event; a plain node consumes nothing.
    bool OnEvent(const Event& event) override;
    // The direct children in insertion order; a leaf has none.
    virtual void ForEach(const Visitor& visit);
    // The first descendant (depth first, a child before its own descendants) that satisfies
    // the predicate; never the node itself.
    virtual std::shared_ptr<Node> Find(const Predicate& predicate);
    virtual void OnPrepare(SpriteGraphics& graphics);
    virtual void OnDraw(SpriteGraphics& graphics) = 0;
    // Advances the node's animation by the step's whole milliseconds, then updates the
    // children. Visibility plays no part: hidden groups keep animating.
    virtual void OnUpdate(const Timestep& step);
    // Delivers an event into this subtree; a leaf's is its own OnEvent.
    virtual bool SendEvent(const Event& event);

    // Delivers an event to this node and then each ancestor until one consumes it.
    bool PostEvent(const Event& event);

    GroupBase* GetParent() const { return m_Parent; }

    // Created and filled by whoever animates the node; deleted with it.
    std::unique_ptr<Animation> animation;
    // Only groups look at it: a hidden group is neither drawn nor prepared, and sent events
    // stop at it.
    bool visible = true;

private:
    friend class GroupBase;

    GroupBase* m_Parent = nullptr; // the group that holds the node; not owned
};

class GroupBase : public Node
{
public:
    using ChildList = korvstl::vector<std::shared_ptr<Node>>;

    // Walks a copy of the children (up to 16 without touching the heap): children appended
    // during the walk are not visited, and every visited child lives until the walk ends.
    void ForEach(const Visitor& visit) override;
    std::shared_ptr<Node> Find(const Predicate& predicate) override;
    void OnPrepare(SpriteGraphics& graphics) override;
    // Draws the children; classes that draw themselves draw first and then call this, so that
    // their children lie above them.
    void OnDraw(SpriteGraphics& graphics) override;
    bool SendEvent(const Event& event) override;
    // Walks the live list: the visitor must not change it. For the per-frame passes.
    virtual void ForEachNoCopy(const Visitor& visit);

    // Appends the child, makes this group its parent (whatever it was before; the old group
    // keeps it in its list) and tells this group with a node-add event.
    void AppendChild(const std::shared_ptr<Node>& child);
    const ChildList& GetChildren() const { return m_Children; }

private:
    ChildList m_Children; // owned, insertion order
};

// The concrete group: nothing beyond the base.
class Group : public GroupBase
{
};

extern const char16_t _NodeAddEventName[];

// An event about one node, delivered synchronously only (its copy is empty).
template <int Id, const char16_t* Name>
class NodeEvent : public BaseEvent<Id, Name>
{
public:
    explicit NodeEvent(std::shared_ptr<Node> subject) : node(std::move(subject)) {}

    std::shared_ptr<Node> node;
};

// Sent by a group to itself when a child was appended.
using NodeAddEvent = NodeEvent<17, _NodeAddEventName>;

} // namespace scene2d
} // namespace zo
