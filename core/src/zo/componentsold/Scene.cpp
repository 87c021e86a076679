/*
 * Keeps a scene's root actors and raw mesh pointers, and turns slash-separated paths into actors
 * and components. Roots enter through AddRootActor and leave through RemoveRootActor or the
 * destructor, both of which call OnRemovingFromScene before OnDestroying. ISceneLookup::Resolve
 * picks the starting actor, a root or the current one, and leaves the rest of the walk to
 * Actor::FindRelativeActor; SceneLookup::FindComponent feeds it the roots of a live scene.
 */
#include "zo/componentsold/Scene.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/componentsold/SceneLookup.h"

#include <algorithm>

namespace zo {
namespace componentsold {

Scene::Scene() = default;

Scene::~Scene()
{
    for (size_t i = 0; i < m_RootActors.size(); ++i)
    {
        // The copy keeps the actor alive through both callbacks, and the index loop holds no
        // iterator that a change to the list could invalidate.
        std::shared_ptr<Actor> root(m_RootActors[i]);
        // A root listed twice, or one that has moved on, is taken out once, from here only.
        if (root->GetScene() != this)
            continue;
        root->OnRemovingFromScene(*this);
        root->OnDestroying();
    }
    m_RootActors.clear();
    m_Meshes.clear();
    camera.reset();
}

void Scene::AddRootActor(const std::shared_ptr<Actor>& actor)
{
    if (!actor)
        return;
    // Listed before the callback, so code run by OnAddedToScene already finds the actor among the
    // roots.
    m_RootActors.push_back(actor);
    if (!actor->GetScene())
        actor->OnAddedToScene(*this);
}

void Scene::RemoveRootActor(const std::shared_ptr<Actor>& actor)
{
    if (!actor || actor->GetScene() != this || actor->GetParent())
        return;
    auto it = std::find(m_RootActors.begin(), m_RootActors.end(), actor);
    if (it == m_RootActors.end())
        return;
    // The argument may refer to an element of m_RootActors itself, so a copy of the pointer has to
    // hold the actor until the erase is done.
    std::shared_ptr<Actor> keep(actor);
    keep->OnRemovingFromScene(*this);
    keep->OnDestroying();
    // The callbacks may have changed the list, which would leave the first iterator dangling, so
    // the position is looked up again.
    it = std::find(m_RootActors.begin(), m_RootActors.end(), keep);
    if (it != m_RootActors.end())
        m_RootActors.erase(it);
}

std::shared_ptr<Actor> Scene::GetActor(const String& path) const
{
    // For "road_1/lamp" the slash is at 6, head is "road_1" and "lamp" goes to the root. Without a
    // slash the whole path is the root's name.
    const size_t slash = path.find(u'/');
    const String head = slash == String::npos ? path : path.substr(0, slash);
    for (const std::shared_ptr<Actor>& root : m_RootActors)
    {
        if (root->GetName() != head)
            continue;
        if (slash == String::npos)
            return root;
        // The first root with the right name decides the result; a later root of the same name is
        // not tried.
        return root->FindRelativeActor(path.substr(slash + 1));
    }
    return {};
}

void Scene::AddMeshToScene(m3g::MeshComponent* mesh)
{
    m_Meshes.push_back(mesh);
}

void Scene::RemoveMeshFromScene(m3g::MeshComponent* mesh)
{
    auto it = std::find(m_Meshes.begin(), m_Meshes.end(), mesh);
    if (it != m_Meshes.end())
        m_Meshes.erase(it);
}

component_ptr<Component> ISceneLookup::Resolve(const String& path, const ComponentType& type,
                                               const std::vector<std::shared_ptr<Actor>>& roots,
                                               const std::shared_ptr<Actor>& current)
{
    if (path.empty())
        return {};
    const String lower = Actor::ToLower(path);
    std::shared_ptr<Actor> actor;
    if (lower[0] == u'/')
    {
        // For "/road_1/lamp" the second slash is at 7, so head takes 6 characters from index 1,
        // "road_1", and the rest starts at 8. "/road_1" has no second slash and gives the root
        // itself.
        const size_t slash = lower.find(u'/', 1);
        const String head = lower.substr(1, slash == String::npos ? String::npos : slash - 1);
        for (const std::shared_ptr<Actor>& root : roots)
        {
            if (root->GetName() != head)
                continue;
            actor = slash == String::npos ? root : root->FindRelativeActor(lower.substr(slash + 1));
            break;
        }
    }
    else if (current)
    {
        actor = current->FindRelativeActor(lower);
    }
    return actor ? actor->GetComponent(type) : component_ptr<Component>();
}

SceneLookup::SceneLookup(Scene* scene) : m_Assets(AssetCollection::CreateWithOwnCache()), m_Scene(scene) {}

SceneLookup::~SceneLookup()
{
    m_CurrentActor.reset();
    m_Assets.reset();
}

AssetCollection* SceneLookup::GetAssetCollection()
{
    return m_Assets.get();
}

component_ptr<Component> SceneLookup::FindComponent(const String& path, const ComponentType& type)
{
    // An empty list that outlives the call lets both branches below yield a reference, so the
    // scene's root list is not copied.
    static const std::vector<std::shared_ptr<Actor>> noRoots;
    return Resolve(path, type, m_Scene ? m_Scene->GetRootActors() : noRoots, m_CurrentActor);
}

} // namespace componentsold
} // namespace zo
