#include "zo/componentsold/m3g/NodeComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Node.h"

namespace zo {
namespace componentsold {
namespace m3g {

NodeComponent::NodeComponent() = default;

NodeComponent::NodeComponent(const midp::ReferenceCountedPointer<::m3g::Node>& node) : m_Node(node) {}

NodeComponent::~NodeComponent() = default;

ZO_COMPONENT_TYPE(NodeComponent, Component, {});

void NodeComponent::AddRequiredComponents(Actor& actor)
{
    actor.AddRequiredComponent<transforms::TransformComponent>();
}

void NodeComponent::OnActorAddedToScene(Scene&)
{
    if (Actor* actor = GetOwner())
        if (transforms::TransformComponent* transform = actor->GetTransformComponent())
            transform->OverrideNode(m_Node);
}

void NodeComponent::SetNode(const midp::ReferenceCountedPointer<::m3g::Node>& node)
{
    m_Node = node;
}

void NodeComponent::SetVisible(bool visible)
{
    m_Visible = visible;
    PropagateVisibility();
}

void NodeComponent::SetParentVisibility(bool parentVisible)
{
    m_ParentVisible = parentVisible;
    PropagateVisibility();
}

namespace {

// Down to the nearest nodes of each branch: a hidden node hides its whole subtree, also below
// actors that are only transforms (a car's chassis holds its meshes one actor down).
void PropagateToNodesBelow(const Actor& actor, bool visible)
{
    for (const std::shared_ptr<Actor>& child : actor.GetChildren())
    {
        if (NodeComponent* node = child->GetNodeComponent())
            node->SetParentVisibility(visible);
        else
            PropagateToNodesBelow(*child, visible);
    }
}

} // namespace

void NodeComponent::PropagateVisibility()
{
    if (Actor* actor = GetOwner())
        PropagateToNodesBelow(*actor, m_ParentVisible && m_Visible);
}

} // namespace m3g
} // namespace componentsold
} // namespace zo
