/*
 * Ties a mesh to its actor and to one scene's mesh list. Scene entry first hands the node to the
 * transform through the base class, then moves the registration to the new scene, and last adapts
 * culling to a mirrored placement. Leaving the scene or destroying the component takes it out of
 * the list again.
 */
#include "zo/componentsold/m3g/MeshComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"

namespace zo {
namespace componentsold {
namespace m3g {

MeshComponent::MeshComponent() = default;

MeshComponent::MeshComponent(const midp::ReferenceCountedPointer<::m3g::Mesh>& mesh)
    : NodeComponent(midp::ReferenceCountedPointer<::m3g::Node>(mesh.get())), m_Mesh(mesh)
{
}

MeshComponent::~MeshComponent()
{
    // Leaving the registered scene clears this pointer, so the removal here is for a component
    // destroyed while still listed.
    if (m_RegisteredScene)
        m_RegisteredScene->RemoveMeshFromScene(this);
}

ZO_COMPONENT_TYPE(MeshComponent, NodeComponent, {.loads = true});

int32_t MeshComponent::GetDeserializePriority() const
{
    return -10;
}

void MeshComponent::SetMesh(const midp::ReferenceCountedPointer<::m3g::Mesh>& mesh)
{
    // The mesh is held twice, here and as the base class's node, and both must name the same
    // object. The transform's override node is not updated until the next scene entry.
    m_Mesh = mesh;
    SetNode(midp::ReferenceCountedPointer<::m3g::Node>(mesh.get()));
}

void MeshComponent::AddRequiredComponents(Actor& actor)
{
    NodeComponent::AddRequiredComponents(actor);
    actor.AddRequiredComponent<transforms::TransformComponent>();
}

void MeshComponent::OnActorAddedToScene(Scene& scene)
{
    NodeComponent::OnActorAddedToScene(scene);
    // One scene is remembered at a time, so the old list must drop the component before the
    // pointer is overwritten.
    if (m_RegisteredScene && m_RegisteredScene != &scene)
        m_RegisteredScene->RemoveMeshFromScene(this);
    scene.AddMeshToScene(this);
    m_RegisteredScene = &scene;
    Actor* actor = GetOwner();
    transforms::TransformComponent* transform = actor ? actor->GetTransformComponent() : nullptr;
    // Mirroring on one axis, such as scale (-1, 1, 1), has determinant -1 and reverses triangle
    // winding. Two mirrored axes, (-1, -1, 1), give +1 and amount to a rotation, so culling stays.
    if (m_Mesh && transform && Vectormath::Aos::determinant(transform->GetWorldTransform().getUpper3x3()) < 0.0f)
        FlipCulling();
}

void MeshComponent::OnRemovedFromScene(Scene& scene)
{
    scene.RemoveMeshFromScene(this);
    if (m_RegisteredScene == &scene)
        m_RegisteredScene = nullptr;
}

void MeshComponent::FlipCulling()
{
    using ::m3g::PolygonMode;
    for (int i = 0; i < m_Mesh->GetSubmeshCount(); ++i)
    {
        // Model-file objects are shared: the mesh gets its own copies.
        ::m3g::AppearanceBase* source = m_Mesh->GetAppearance(i);
        // A submesh without an appearance gets a new one, because the polygon mode needs something
        // to hang on.
        midp::ReferenceCountedPointer<::m3g::AppearanceBase> appearance(
            source ? static_cast<::m3g::AppearanceBase*>(source->Duplicate()) : new ::m3g::Appearance());
        PolygonMode* mode = appearance->GetPolygonMode();
        if (!mode)
        {
            // With no polygon mode M3G culls back faces, so the mirrored counterpart is front
            // culling.
            midp::ReferenceCountedPointer<PolygonMode> front(new PolygonMode());
            front->SetCulling(PolygonMode::CULL_FRONT);
            appearance->SetPolygonMode(front.get());
        }
        else if (mode->GetCulling() != PolygonMode::CULL_NONE)
        {
            // Duplicating an appearance copies its references, so the mode is still the shared one
            // and must be duplicated before it changes. CULL_NONE draws both sides and needs no
            // swap.
            midp::ReferenceCountedPointer<PolygonMode> swapped(static_cast<PolygonMode*>(mode->Duplicate()));
            swapped->SetCulling(mode->GetCulling() == PolygonMode::CULL_BACK ? PolygonMode::CULL_FRONT
                                                                              : PolygonMode::CULL_BACK);
            appearance->SetPolygonMode(swapped.get());
        }
        m_Mesh->SetAppearanceBase(i, appearance.get());
    }
}

} // namespace m3g
} // namespace componentsold
} // namespace zo
