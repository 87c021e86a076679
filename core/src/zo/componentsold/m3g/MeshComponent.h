#pragma once
// A mesh drawn at its actor's world transform: registered with the scene's mesh list while
// the actor is in a scene. Loads first in a file (priority -10) so that others can find it.

#include "zo/componentsold/m3g/NodeComponent.h"

namespace m3g {
class Mesh;
}

namespace zo {
namespace componentsold {
namespace m3g {

class MeshComponent : public NodeComponent
{
public:
    MeshComponent();
    explicit MeshComponent(const midp::ReferenceCountedPointer<::m3g::Mesh>& mesh);
    ~MeshComponent() override;

    ZO_COMPONENT(MeshComponent);

    void AddRequiredComponents(Actor& actor) override;
    // Registers with the scene; under a mirroring world transform (negative determinant) the
    // mesh gets copied appearances with their culling swapped, once, on entry.
    void OnActorAddedToScene(Scene& scene) override;
    void OnRemovedFromScene(Scene& scene) override;
    int32_t GetDeserializePriority() const override;
    // "VertexBuffer", "IndexBuffers" and "Appearances" through the lookup's asset collection;
    // nothing without one.
    void LoadData(ISceneLookup& lookup, const serialization::Object& record) override;

    ::m3g::Mesh* GetMesh() const { return m_Mesh.get(); }
    void SetMesh(const midp::ReferenceCountedPointer<::m3g::Mesh>& mesh);

    // Left out of the frame by a culler that found it wholly outside the view. Its visibility
    // is the game's own (a brake light, a wheel's detail) and is not touched; only the renderer
    // reads this mark.
    void SetCulled(bool culled) { m_Culled = culled; }
    bool IsCulled() const { return m_Culled; }

private:
    void FlipCulling();

    midp::ReferenceCountedPointer<::m3g::Mesh> m_Mesh;
    // The scene whose mesh list holds this component, so that deletion never leaves a freed
    // pointer in it.
    Scene* m_RegisteredScene = nullptr;
    bool m_Culled = false;
};

} // namespace m3g
} // namespace componentsold
} // namespace zo
