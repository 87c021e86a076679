/*
 * Resolves a track's references and answers point queries from an index of the pieces' boxes.
 * LoadData must come before OnActorAddedToScene, which builds the index from m_Pieces; until then
 * the queries find nothing. Piece and spline queries go through FindPieceEntry, which falls back
 * to the nearest box, while GetHeight does its own stricter search. The remaining methods pass a
 * call on to the sky dome, the pieces or the paths, skipping empty handles.
 */
#include "velmor/track/TrackComponent.h"

#include "velmor/physics/GroundColliderComponent.h"
#include "velmor/track/FogComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/SkydomeComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackWallShapeComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

#include <algorithm>
#include <cfloat>

namespace velmor {
namespace track {

using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::serialization::Array;
using zo::serialization::Object;

namespace {

// How far outside the box a point lies on one axis; 0 inside or on the edge.
float Outside(float low, float high, float value)
{
    // For a box from 10 to 20, the value 7 gives max(3, -13) = 3, and 15 gives max(-5, -5) = -5,
    // which becomes 0.
    const float d = std::max(low - value, value - high);
    return d > 0.0f ? d : 0.0f;
}

// Edges count as inside, so a point on the border of two boxes lies in both and the earlier entry
// wins. Height plays no part.
bool HoldsHorizontally(const TrackComponent::PieceIndex::Entry& entry, const Vector3& p)
{
    return entry.minimum.getX() <= p.getX() && p.getX() <= entry.maximum.getX() && entry.minimum.getZ() <= p.getZ() &&
           p.getZ() <= entry.maximum.getZ();
}

} // namespace

TrackComponent::TrackComponent() = default;

TrackComponent::~TrackComponent() = default;

ZO_COMPONENT_TYPE(TrackComponent, Component, {.loads = true});

void TrackComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    m_Pieces.clear();
    const Array pieces = record.Get<Array>(u"TrackPieces");
    // An unresolved reference stays in the list as an empty handle, keeping positions in step with
    // the record, so every loop over m_Pieces has to test its entries.
    for (int i = 0; i < pieces.Size(); ++i)
        m_Pieces.push_back(lookup.FindComponent<TrackPieceComponent>(pieces.Get<Object>(i)));
    // Cuts the list back to exactly one entry, empty or not, before the side paths follow.
    // GetMainPath relies on this, as it takes the front without a check.
    m_Paths.assign(1, lookup.FindComponent<PathComponent>(record.Get<Object>(u"MainPath")));
    const Array paths = record.Get<Array>(u"Paths");
    for (int i = 0; i < paths.Size(); ++i)
        m_Paths.push_back(lookup.FindComponent<PathComponent>(paths.Get<Object>(i)));
    m_Skydome = lookup.FindComponent<SkydomeComponent>(record.Get<Object>(u"Skydome"));
    m_Looped = record.Get<bool>(u"Looped");
}

void TrackComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    m_PieceIndex = std::make_shared<PieceIndex>();
    // Empty handles stay out of the index, which lets the queries use an entry's item without
    // testing it.
    for (const PieceHandle& piece : m_Pieces)
        if (piece)
            m_PieceIndex->Add(piece->GetDataBounds().minimum, piece->GetDataBounds().maximum, piece);
    Actor* actor = GetOwner();
    if (!actor)
        return;
    m_WallShape = component_ptr<TrackWallShapeComponent>(actor->GetComponent(TrackWallShapeComponent::Type()));
    m_Fog = component_ptr<FogComponent>(actor->GetComponent(FogComponent::Type()));
    // Without such a child the collider handle keeps its previous value.
    if (std::shared_ptr<Actor> ground = actor->FindChild(u"ground_collider"))
        m_GroundCollider =
            component_ptr<physics::GroundColliderComponent>(ground->GetComponent(physics::GroundColliderComponent::Type()));
}

const TrackComponent::PieceIndex::Entry* TrackComponent::FindPieceEntry(const Vector3& position) const
{
    if (!m_PieceIndex)
        return nullptr;
    float best = FLT_MAX;
    const PieceIndex::Entry* candidate = nullptr;
    for (const PieceIndex::Entry& entry : m_PieceIndex->GetEntries())
    {
        const float dx = Outside(entry.minimum.getX(), entry.maximum.getX(), position.getX());
        const float dz = Outside(entry.minimum.getZ(), entry.maximum.getZ(), position.getZ());
        // Squared distances suffice for comparing. A point 3 outside in X and 4 outside in Z
        // scores 9 + 16 = 25 and loses to a box that is 4 away on one axis, which scores 16.
        const float distance = dx * dx + dz * dz;
        // Only a strictly nearer box replaces the candidate, so the earlier of two equally near
        // ones stays.
        if (!(distance < best))
            continue;
        // Inside or on the edge: the first such piece answers at once.
        if (distance == 0.0f)
            return &entry;
        best = distance;
        candidate = &entry;
    }
    return candidate;
}

bool TrackComponent::GetTrackPieceComponent(const Vector3& position, TrackPieceComponent*& piece) const
{
    const PieceIndex::Entry* entry = FindPieceEntry(position);
    if (!entry)
        return false;
    // Hands out a bare pointer that the caller does not own; the other overload gives a handle
    // instead.
    piece = entry->item.get();
    return true;
}

bool TrackComponent::GetTrackPieceComponent(const Vector3& position, PieceHandle& piece) const
{
    const PieceIndex::Entry* entry = FindPieceEntry(position);
    if (!entry)
        return false;
    piece = entry->item;
    return true;
}

TrackSplinePointInfo TrackComponent::GetSplinePointInfo(const Vector3& position) const
{
    TrackPieceComponent* piece = nullptr;
    // A point beside the track still gets an answer, worked out by the nearest piece; the default
    // value comes back only when the index is missing or empty.
    return GetTrackPieceComponent(position, piece) ? piece->CalculateSplinePointInfo(position) : TrackSplinePointInfo();
}

TrackSplineCoordinate TrackComponent::GetSplineCoordinate(const Vector3& position) const
{
    return GetSplinePointInfo(position).coordinate;
}

bool TrackComponent::GetHeight(const Vector3& position, float& height) const
{
    if (!m_PieceIndex)
        return false;
    // There is no fallback to the nearest box here: a point just outside every box gets false and
    // leaves height alone, although GetSplinePointInfo would still answer for it. Where boxes
    // overlap, a false from the first one is final and later ones are not asked.
    for (const PieceIndex::Entry& entry : m_PieceIndex->GetEntries())
        if (HoldsHorizontally(entry, position))
            return entry.item->GetHeight(position, height);
    return false;
}

void TrackComponent::UpdateSkydomePosition(const Vector3& cameraPosition) const
{
    if (m_Skydome)
        m_Skydome->SetCameraPosition(cameraPosition);
}

void TrackComponent::SnapTrackCollidablesToTrack(const std::shared_ptr<TrackScene>& scene) const
{
    // Walks m_Pieces and not the index, so it works as soon as the data is loaded.
    for (const PieceHandle& piece : m_Pieces)
        if (piece)
            piece->SnapTrackCollidablesToTrack(scene);
}

void TrackComponent::ResetTrackCollidables() const
{
    for (const PieceHandle& piece : m_Pieces)
        if (piece)
            piece->ResetTrackCollidables();
}

void TrackComponent::ApplyVisibilityTag(const zo::String& tag) const
{
    for (const PieceHandle& piece : m_Pieces)
        if (piece)
            piece->ApplyVisibilityTag(tag);
}

void TrackComponent::ApplyEnvironmentVariantToLightNodes(const zo::String& environmentVariantFilename) const
{
    // The list includes the main path, so one that the record also names under "Paths" is handled
    // twice.
    for (const auto& path : m_Paths)
        if (path)
            path->ApplyEnvironmentVariantToLightNodes(environmentVariantFilename);
}

} // namespace track
} // namespace velmor
