#pragma once
// Connects an actor to a scene-graph node and carries its visibility. Placement comes from
// the actor's transform component, never from a node tree. A hidden node keeps its whole
// subtree hidden: each node component also carries whether all its ancestors are visible.

#include "zo/componentsold/Component.h"

#include "microedition/midp/ReferenceCounted.h"

namespace m3g {
class Node;
}

namespace zo {
namespace componentsold {
namespace m3g {

class NodeComponent : public Component
{
public:
    NodeComponent();
    explicit NodeComponent(const midp::ReferenceCountedPointer<::m3g::Node>& node);
    ~NodeComponent() override;

    ZO_COMPONENT(NodeComponent);

    // A transform component.
    void AddRequiredComponents(Actor& actor) override;
    // Hands the node to the actor's transform component as its override node.
    void OnActorAddedToScene(Scene& scene) override;
    virtual void SetVisible(bool visible);
    void SetParentVisibility(bool parentVisible);

    ::m3g::Node* GetNode() const { return m_Node.get(); }
    bool IsVisible() const { return m_Visible; }
    bool IsParentVisible() const { return m_ParentVisible; }

protected:
    void SetNode(const midp::ReferenceCountedPointer<::m3g::Node>& node);

private:
    void PropagateVisibility();

    midp::ReferenceCountedPointer<::m3g::Node> m_Node;
    bool m_Visible = true;
    bool m_ParentVisible = true;
};

} // namespace m3g
} // namespace componentsold
} // namespace zo
