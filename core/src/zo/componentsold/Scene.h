#pragma once
// One loaded world: its root actors, the camera it is viewed through and the mesh components
// the renderer draws for it. Built on a loader thread, then used on the main thread only.

#include "zo/String.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

#include <vector>

namespace zo {
namespace componentsold {

class Actor;
namespace cameras {
class CameraComponent;
}
namespace m3g {
class MeshComponent;
}

class Scene
{
public:
    Scene();
    // Every root leaves the scene (OnRemovingFromScene, then OnDestroying) before release.
    ~Scene();

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Appended (duplicates allowed); only an actor in no scene yet is told.
    void AddRootActor(const std::shared_ptr<Actor>& actor);
    // Only a listed root of this scene (no parent) leaves; anything else is ignored.
    void RemoveRootActor(const std::shared_ptr<Actor>& actor);
    // "road_1/lamp": the first segment is compared unchanged with the roots' stored
    // (lower-case) names, later segments case-insensitively.
    std::shared_ptr<Actor> GetActor(const String& path) const;

    void AddMeshToScene(m3g::MeshComponent* mesh);
    // The first entry equal to mesh; nothing when absent.
    void RemoveMeshFromScene(m3g::MeshComponent* mesh);

    const std::vector<std::shared_ptr<Actor>>& GetRootActors() const { return m_RootActors; }
    const std::vector<m3g::MeshComponent*>& GetMeshes() const { return m_Meshes; }

    // Set and read by the layers that own the scene.
    component_ptr<cameras::CameraComponent> camera;

private:
    std::vector<std::shared_ptr<Actor>> m_RootActors;
    std::vector<m3g::MeshComponent*> m_Meshes;
};

} // namespace componentsold
} // namespace zo
