// The renderer's forms for scenes of the component model: the layers that own such a scene
// set the camera from a camera component and draw the mesh components the scene lists, alone
// or together with a scene-graph world.

#include "microedition/render/Renderer.h"

#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/World.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

namespace m3g {

void Renderer::SetCamera(const zo::componentsold::component_ptr<zo::componentsold::cameras::CameraComponent>& camera,
                         const Matrix4& projection, const Matrix4& cameraTransform, const Matrix4& view)
{
    m_Camera.reset();
    m_ProjectionTransform.SetMatrix(projection);
    m_CameraTransform.SetMatrix(cameraTransform);
    m_ViewTransform.SetMatrix(view);
    const Camera* held = camera ? camera->GetCamera() : nullptr;
    m_Scope = held ? held->GetScope() : -1;
    SetProjectionAndViewTransform(projection, view);
}

void Renderer::Render(const std::shared_ptr<zo::componentsold::Scene>& scene)
{
    if (!scene)
        return;
    m_RenderList.clear();
    AddSceneMeshes(m_RenderList, *scene, false);
    Render(m_RenderList);
    m_RenderList.clear();
}

void Renderer::Render(const World* world, const std::shared_ptr<zo::componentsold::Scene>& scene)
{
    m_RenderList.clear();
    CompileRenderableNodeList(m_RenderList, world, nullptr, m_Scope);
    // A layer that has no component scene yet still gets its world drawn.
    if (scene)
        AddSceneMeshes(m_RenderList, *scene, true);
    Render(m_RenderList);
    m_RenderList.clear();
}

void Renderer::AddSceneMeshes(std::vector<SortedRenderNode>& list, const zo::componentsold::Scene& scene,
                              bool ignoreMeshSwitch)
{
    // By index: a mesh's PreRender may reach game code, and a list that grows under an
    // iterator would leave it dangling.
    const auto& meshes = scene.GetMeshes();
    for (size_t i = 0; i < meshes.size(); ++i)
    {
        zo::componentsold::m3g::MeshComponent* component = meshes[i];
        if (!component)
            continue;
        zo::componentsold::Actor* actor = component->GetOwner();
        if (!actor || !actor->IsEnabled() || !actor->IsParentEnabled())
            continue;
        if (!component->IsVisible() || !component->IsParentVisible() || component->IsCulled())
            continue;
        Mesh* mesh = component->GetMesh();
        if (!mesh || (!ignoreMeshSwitch && !mesh->IsRenderingEnabled()))
            continue;
        // The nodes point at the transform component's own world matrix: it stays put until
        // the list is drawn. A mesh without one has no place in the world and is left out.
        zo::componentsold::transforms::TransformComponent* transform = actor->GetTransformComponent();
        if (!transform)
            continue;
        const Matrix4& world = transform->GetWorldTransform();
        mesh->PreRender(&m_CameraTransform, &m_ProjectionTransform, world);
        AddToRenderNodeList(list, *mesh, world);
    }
}

} // namespace m3g
