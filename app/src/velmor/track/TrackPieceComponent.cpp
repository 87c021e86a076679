/*
 * Resolves a piece's record into component references, swaps in the road and scenery of one
 * environment variant, and answers position and drawing queries from the result. Control runs in
 * stages: LoadData fills the lists, OnActorAddedToScene finds the height map, ApplyVisibilityTag
 * settles the meshes and the visible box, and only then should the lazy getters be called. Those
 * getters fill their lists once, and nothing here empties them when a road or scenery group is
 * replaced later. The scenery lists run parallel to GetSceneryMeshes, the road lists follow
 * submesh order.
 */
#include "velmor/track/TrackPieceComponent.h"

#include "general/math/MathUtilities.h"
#include "general/rendering/MeshUtilities.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/MeshShapeComponent.h"
#include "velmor/track/HeightMapComponent.h"
#include "velmor/track/Log.h"
#include "velmor/track/PathNodeComponent.h"
#include "velmor/track/SceneryDetailComponent.h"
#include "velmor/track/TrackCollidableComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/m3g/NodeComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Mesh.h"

#include <cmath>
#include <limits>

namespace velmor {
namespace track {

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::componentsold::m3g::MeshComponent;
using zo::componentsold::m3g::NodeComponent;
using zo::serialization::Array;
using zo::serialization::Object;

namespace {

template <class T>
void ReadReferences(zo::componentsold::ISceneLookup& lookup, const Array& references,
                    korvstl::vector<component_ptr<T>>& out)
{
    // An unresolved reference still takes a slot, so an index into the list equals the index in
    // the record's array. FindPathIndexFromSpline hands out such indices, so skipping empty
    // entries here would shift them.
    out.clear();
    for (int i = 0; i < references.Size(); ++i)
        out.push_back(lookup.FindComponent<T>(references.Get<Object>(i)));
}

bool StartsWith(const zo::String& name, const char16_t* prefix)
{
    // A name shorter than the prefix is compared over the characters it has and comes out unequal,
    // so no length check is needed.
    return name.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

void SetBox(general::math::BoundingBox& box, const Vector3& minimum, const Vector3& maximum)
{
    // The corners are computed again from the centre and half extents so that all four fields
    // describe the same box. For example, X from 2 to 8 gives centre 5 and half extent 3, and then
    // 2 and 8 again.
    box.centre = minimum + (maximum - minimum) * 0.5f;
    box.halfExtents = maximum - box.centre;
    box.minimum = box.centre - box.halfExtents;
    box.maximum = box.centre + box.halfExtents;
}

} // namespace

TrackPieceComponent::TrackPieceComponent() = default;

TrackPieceComponent::~TrackPieceComponent() = default;

ZO_COMPONENT_TYPE(TrackPieceComponent, Component, {.loads = true});

float TrackPieceComponent::RoundHalfAway(float value)
{
    // Each sign needs its own branch to be symmetric: 2.5 becomes floor(3.0) = 3 and -2.5 becomes
    // ceil(-3.0) = -3, where floor(value + 0.5) alone would turn -2.5 into -2.
    return value > 0.0f ? std::floor(value + 0.5f) : std::ceil(value - 0.5f);
}

void TrackPieceComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    m_PrefabName = record.Get<zo::String>(u"PrefabName");
    ReadReferences(lookup, record.Get<Array>(u"PathNodesArray"), m_PathNodes);
    ReadReferences(lookup, record.Get<Array>(u"Splines"), m_Splines);

    m_Mesh = lookup.FindComponent<MeshComponent>(record.Get<Object>(u"Mesh"));
    if (m_Mesh && m_Mesh->GetMesh())
    {
        ::m3g::Mesh* mesh = m_Mesh->GetMesh();
        for (int i = 0; i < mesh->GetSubmeshCount(); ++i)
        {
            ::m3g::AppearanceBase* appearance = mesh->GetAppearance(i);
            // A submesh without an appearance has nothing to carry the depth setting and is left
            // as it is.
            if (!appearance)
                continue;
            if (!appearance->GetCompositingMode())
            {
                // The local pointer owns the new mode only until the end of this block; after that
                // the appearance's reference keeps it, and the next statement reads it back from
                // there.
                midp::ReferenceCountedPointer<::m3g::CompositingMode> mode(new ::m3g::CompositingMode());
                appearance->SetCompositingMode(mode.get());
            }
            appearance->GetCompositingMode()->SetDepthWriteEnable(true);
        }
    }
    else if (error.enabled)
    {
        // This is only a report: the piece goes on loading, and the methods that use the road test
        // m_Mesh first.
        error.stream << zo::StringToStdString(GetDebugID()) << ": the track piece has no road mesh\n";
    }

    m_SceneryGroup = lookup.FindComponent<NodeComponent>(record.Get<Object>(u"SceneryGroup"));

    // The ground collision mesh sits below the piece, or below its scenery group when that has
    // a "collision_ground" child.
    std::shared_ptr<Actor> ground;
    // The piece's own ground is looked up first and stands as the fallback. The scenery group's
    // mesh replaces it only when the whole path resolves, so a "collision_ground" child without a
    // "mesh" below it changes nothing.
    if (Actor* actor = GetOwner())
        ground = actor->FindRelativeActor(u"collision_ground/mesh");
    if (Actor* scenery = m_SceneryGroup ? m_SceneryGroup->GetOwner() : nullptr)
        if (scenery->FindChild(u"collision_ground"))
            if (std::shared_ptr<Actor> moved = scenery->FindRelativeActor(u"collision_ground/mesh"))
                ground = moved;
    m_GroundCollision = ground ? component_ptr<physics::MeshShapeComponent>(ground->GetComponent(physics::MeshShapeComponent::Type()))
                               : component_ptr<physics::MeshShapeComponent>();

    m_NoChopper = record.Get<bool>(u"NoChopper");

    Vector3 minimum = general::math::MathUtilities::DeserializeVector(record.Get<Object>(u"MinBounds"));
    Vector3 maximum = general::math::MathUtilities::DeserializeVector(record.Get<Object>(u"MaxBounds"));
    // Only X and Z are rounded, Y keeps its exact range. For example, X from -19.6 to 20.4 becomes
    // -20 to 20, which SetBox turns into centre 0 and half extent 20.
    minimum = Vector3(RoundHalfAway(minimum.getX()), minimum.getY(), RoundHalfAway(minimum.getZ()));
    maximum = Vector3(RoundHalfAway(maximum.getX()), maximum.getY(), RoundHalfAway(maximum.getZ()));
    SetBox(m_DataBounds, minimum, maximum);

    ReadReferences(lookup, record.Get<Array>(u"TrackCollidables"), m_TrackCollidables);
}

void TrackPieceComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    // Until this has run m_HeightMap is empty and GetHeight answers false.
    Actor* actor = GetOwner();
    m_HeightMap = actor ? component_ptr<HeightMapComponent>(actor->GetComponent(HeightMapComponent::Type()))
                        : component_ptr<HeightMapComponent>();
}

bool TrackPieceComponent::GetHeight(const Vector3& position, float& height) const
{
    // Without a height map the test stops at the first operand and height keeps the caller's
    // value.
    return m_HeightMap && m_HeightMap->get(position, height);
}

TrackSplinePointInfo TrackPieceComponent::CalculateSplinePointInfo(const Vector3& position, int& pathNodeIndex) const
{
    TrackSplinePointInfo best;
    // Tells the first usable spline from a best that is still default-constructed; without it the
    // first offset would be compared with a value no spline gave. If no spline resolves, the
    // default info and index 0 are returned.
    bool found = false;
    pathNodeIndex = 0;
    for (const auto& spline : m_Splines)
    {
        if (!spline)
            continue;
        TrackSplinePointInfo info = spline->CalculateSplineInfo(position);
        // Offsets compare by size, whichever side they are on, and only a strictly smaller one
        // wins. With offsets -3, 2 and -2 the second spline is chosen, and the third does not
        // displace it.
        if (found && !(std::fabs(info.coordinate.lateralOffset) < std::fabs(best.coordinate.lateralOffset)))
            continue;
        best = info;
        found = true;
        pathNodeIndex = FindPathIndexFromSpline(spline);
    }
    return best;
}

TrackSplinePointInfo TrackPieceComponent::CalculateSplinePointInfo(const Vector3& position) const
{
    int index = 0;
    return CalculateSplinePointInfo(position, index);
}

int TrackPieceComponent::FindPathIndexFromSpline(const component_ptr<TrackSplineComponent>& spline) const
{
    // Empty slots are stepped over but still counted, so the result can index GetPathNodes
    // directly.
    for (size_t i = 0; i < m_PathNodes.size(); ++i)
        if (m_PathNodes[i] && m_PathNodes[i]->ParentSpline == spline)
            return static_cast<int>(i);
    return 0;
}

const TrackPieceComponent::MeshList& TrackPieceComponent::GetSceneryMeshes()
{
    // A flag is used because an empty list is a valid result; testing for emptiness would search
    // again on each call for a piece without scenery.
    if (!m_SceneryMeshesFilled)
    {
        if (Actor* scenery = m_SceneryGroup ? m_SceneryGroup->GetOwner() : nullptr)
            Actor::GetComponentsInChildren<MeshComponent>(scenery->shared_from_this(), m_SceneryMeshes);
        m_SceneryMeshesFilled = true;
    }
    return m_SceneryMeshes;
}

const korvstl::vector<general::math::BoundingBox>& TrackPieceComponent::GetSceneryBounds()
{
    const MeshList& meshes = GetSceneryMeshes();
    // Each mesh adds exactly one box, so equal sizes mean the list is already filled. With no
    // meshes both are empty and this returns at once.
    if (m_SceneryBounds.size() == meshes.size())
        return m_SceneryBounds;
    m_SceneryBounds.clear();
    for (const auto& mesh : meshes)
    {
        Vector3 minimum(0.0f), maximum(0.0f);
        if (Actor* owner = mesh ? mesh->GetOwner() : nullptr)
            general::rendering::MeshUtilities::CalculateBounds(owner->shared_from_this(), minimum, maximum);
        // The visible box is the fallback. A minimum above the maximum in X marks bounds that no
        // vertex has touched, and such a box must not reach SetBox, where it would give negative
        // half extents.
        general::math::BoundingBox box = m_VisibleBounds;
        if (minimum.getX() <= maximum.getX())
            SetBox(box, minimum, maximum);
        m_SceneryBounds.push_back(box);
    }
    return m_SceneryBounds;
}

const korvstl::vector<TrackPieceComponent::DrawnBetween>& TrackPieceComponent::GetSceneryDistances()
{
    const MeshList& meshes = GetSceneryMeshes();
    if (m_SceneryDistances.size() == meshes.size())
        return m_SceneryDistances;
    m_SceneryDistances.clear();
    for (const auto& mesh : meshes)
    {
        // This default shows the mesh at every distance from 0 up. The far end of a band is
        // exclusive, so bands 0 to 50 and 50 to infinity hand over at exactly 50 without both
        // being drawn.
        DrawnBetween band{0.0f, std::numeric_limits<float>::infinity()};
        if (Actor* owner = mesh ? mesh->GetOwner() : nullptr)
            if (auto* detail = dynamic_cast<SceneryDetailComponent*>(owner->GetComponent(SceneryDetailComponent::Type()).get()))
                band = {detail->GetNearDistance(), detail->GetFarDistance(), detail};
        m_SceneryDistances.push_back(band);
    }
    return m_SceneryDistances;
}

const korvstl::vector<general::math::BoundingBox>& TrackPieceComponent::GetRoadPartBounds()
{
    if (m_RoadPartsMeasured)
        return m_RoadPartBounds;
    // Set before the early return below, so a missing road or a single part is remembered as an
    // empty list and not examined again. A first call made before the road is in place would
    // therefore fix the list as empty.
    m_RoadPartsMeasured = true;
    ::m3g::Mesh* road = m_Mesh ? m_Mesh->GetMesh() : nullptr;
    Actor* owner = m_Mesh ? m_Mesh->GetOwner() : nullptr;
    auto* transform = owner ? owner->GetTransformComponent() : nullptr;
    // A road of one part gets no boxes here, although GetRoadPartDistances still gives it one
    // band. Code that walks both lists must not assume equal lengths.
    if (!road || !transform || road->GetSubmeshCount() < 2)
        return m_RoadPartBounds;
    for (int i = 0; i < road->GetSubmeshCount(); ++i)
    {
        Vector3 minimum(0.0f), maximum(0.0f);
        general::rendering::MeshUtilities::CalculateSubmeshBounds(*road, i, transform->GetWorldTransform(), minimum, maximum);
        general::math::BoundingBox box = m_VisibleBounds;
        if (minimum.getX() <= maximum.getX())
            SetBox(box, minimum, maximum);
        m_RoadPartBounds.push_back(box);
    }
    return m_RoadPartBounds;
}

const korvstl::vector<TrackPieceComponent::DrawnBetween>& TrackPieceComponent::GetRoadPartDistances()
{
    if (m_RoadPartDistancesRead)
        return m_RoadPartDistances;
    m_RoadPartDistancesRead = true;
    ::m3g::Mesh* road = m_Mesh ? m_Mesh->GetMesh() : nullptr;
    Actor* owner = m_Mesh ? m_Mesh->GetOwner() : nullptr;
    if (!road)
        return m_RoadPartDistances;
    auto* detail =
        owner ? dynamic_cast<SceneryDetailComponent*>(owner->GetComponent(SceneryDetailComponent::Type()).get())
              : nullptr;
    for (int i = 0; i < road->GetSubmeshCount(); ++i)
    {
        DrawnBetween band{0.0f, std::numeric_limits<float>::infinity()};
        // The detail record may list fewer bands than the road has submeshes. With 3 bands and 5
        // submeshes, parts 3 and 4 keep the unlimited band.
        if (detail && size_t(i) < detail->GetPartBands().size())
            band = {detail->GetPartBands()[size_t(i)].nearDistance, detail->GetPartBands()[size_t(i)].farDistance,
                    detail};
        m_RoadPartDistances.push_back(band);
    }
    return m_RoadPartDistances;
}

void TrackPieceComponent::SnapTrackCollidablesToTrack(const std::shared_ptr<TrackScene>& scene)
{
    // LockActor yields a shared pointer, which keeps the actor alive while it is being snapped.
    for (const auto& collidable : m_TrackCollidables)
        if (collidable)
            if (std::shared_ptr<Actor> actor = collidable.LockActor())
                SpecialObjectManager::SnapToTrack(actor, scene.get());
}

void TrackPieceComponent::ResetTrackCollidables()
{
    for (const auto& collidable : m_TrackCollidables)
        if (collidable)
            collidable->Reset();
}

void TrackPieceComponent::UpdateTrackCollidableVisibilties()
{
    for (const auto& collidable : m_TrackCollidables)
        if (collidable)
            collidable->UpdateVisibility();
}

bool TrackPieceComponent::BelongsToTag(const zo::String& name, const zo::String& tag)
{
    // The subtraction below is unsigned and would wrap for a short name. A name exactly as long as
    // the tag would give the largest size value, which in a standard string is also what find
    // returns for no match, so unrelated names would pass.
    if (name.size() < tag.size() + 1)
        return false;
    // For the tag "night", "track_night1" has 12 characters and 12 - 5 - 1 = 6, which is where the
    // tag starts, so it belongs. "track_night" gives 5 against 6 and does not.
    return name.find(tag) == name.size() - tag.size() - 1;
}

void TrackPieceComponent::ApplyVisibilityTag(const zo::String& tag)
{
    Actor* actor = GetOwner();
    if (!actor)
        return;
    // The walk uses its own copy of the child list, whose shared pointers keep the children alive
    // while components are taken off them.
    const Actor::ChildList children = actor->GetChildren();
    for (const std::shared_ptr<Actor>& child : children)
    {
        // A child with a group component is never treated as an alternative, whatever its name.
        if (child->GetGroupComponent())
            continue;
        const zo::String& name = child->GetName();
        if (StartsWith(name, u"track_"))
        {
            if (child->GetChildren().size() != 1)
                continue;
            const std::shared_ptr<Actor>& holder = child->GetChildren().front();
            auto* alternative = dynamic_cast<MeshComponent*>(holder->GetComponent(MeshComponent::Type()).get());
            if (!alternative)
                continue;
            // Both branches take the alternative's component off its holder, so it is neither
            // drawn beside the road nor measured below. The exception is a piece without a road
            // component, where ReplaceMesh returns early and the matching alternative stays.
            if (BelongsToTag(name, tag))
                ReplaceMesh(alternative);
            else
                holder->RemoveComponent(alternative);
        }
        else if (StartsWith(name, u"scen_"))
        {
            auto* group = dynamic_cast<NodeComponent*>(child->GetComponent(NodeComponent::Type()).get());
            if (!group)
                continue;
            // A group that does not match is spared while it is the piece's current one, so a
            // piece with no matching alternative keeps its scenery. If a match turns up later in
            // the walk, ReplaceSceneryGroup clears the old group then.
            if (BelongsToTag(name, tag))
                ReplaceSceneryGroup(group);
            else if (group != m_SceneryGroup.get())
                DeleteSceneryGroup(group);
        }
    }

    // Measured after the walk, since meshes of dropped alternatives would otherwise enlarge the
    // box. The scenery and road getters fall back on this box, which is one more reason to call
    // them only afterwards.
    Vector3 minimum(0.0f), maximum(0.0f);
    general::rendering::MeshUtilities::CalculateBounds(actor->shared_from_this(), minimum, maximum);
    // A piece left without meshes keeps the box it had.
    if (minimum.getX() <= maximum.getX())
        SetBox(m_VisibleBounds, minimum, maximum);
}

void TrackPieceComponent::ReplaceMesh(MeshComponent* alternative)
{
    if (!m_Mesh || !alternative)
        return;
    // Holds a reference of its own to the geometry while it passes from one component to the
    // other. The alternative must not be touched after RemoveComponent, which may end its life.
    const midp::ReferenceCountedPointer<::m3g::Mesh> geometry(alternative->GetMesh());
    m_Mesh->SetMesh(geometry);
    if (Actor* holder = alternative->GetOwner())
        holder->RemoveComponent(alternative);
}

void TrackPieceComponent::ReplaceSceneryGroup(NodeComponent* group)
{
    // Replacing the group by itself would take its own meshes away.
    if (m_SceneryGroup && m_SceneryGroup.get() != group)
        DeleteSceneryGroup(m_SceneryGroup.get());
    Actor* owner = group ? group->GetOwner() : nullptr;
    // A null group, or one without an owner, leaves the piece with no scenery group.
    m_SceneryGroup = owner ? component_ptr<NodeComponent>(group, owner->shared_from_this()) : component_ptr<NodeComponent>();
}

void TrackPieceComponent::DeleteSceneryGroup(NodeComponent* group)
{
    Actor* owner = group ? group->GetOwner() : nullptr;
    if (!owner)
        return;
    // Kept between calls so that tagging a track does not allocate per group; one per loader
    // thread.
    static thread_local korvstl::vector<component_ptr<MeshComponent>> meshesToDelete;
    // The meshes are gathered before any is removed, so the tree is not altered while it is being
    // searched.
    Actor::GetComponentsInChildren<MeshComponent>(owner->shared_from_this(), meshesToDelete);
    for (const auto& mesh : meshesToDelete)
        if (Actor* holder = mesh->GetOwner())
            holder->RemoveComponent(mesh.get());
    // Drops the references to the removed meshes so that none carry over into the next call, while
    // the vector's storage stays for reuse.
    meshesToDelete.clear();
}

ZO_COMPONENT_TYPE(StartTrackPieceComponent, Component, {.loads = true});

} // namespace track
} // namespace velmor
