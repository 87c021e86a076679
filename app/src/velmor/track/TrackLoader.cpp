/*
 * Turns a deserialised scene into a TrackLoader::Result in one of two ways. Load finds the track
 * and the check lines among the root actors, then goes over the track's pieces for height maps,
 * the start piece and blending, and last sets up the colliders found from the track's actor.
 * LoadFrontEndScene looks for no track: it grows the roots and gives the scene a camera. Both
 * change the scene's actors in place, and the result holds the scene beside the components found
 * in it.
 */
#include "velmor/track/TrackLoader.h"

#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/HeightMapComponent.h"
#include "velmor/track/HeightMapLoader.h"
#include "velmor/track/Log.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"

#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Mesh.h"

#include <memory>

namespace velmor {
namespace track {

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::componentsold::m3g::MeshComponent;
using zo::componentsold::transforms::TransformComponent;

namespace {

// A front-end scene's roots grow by this. A race track's do not: its ground, walls, splines and
// height maps are read in the frame the data was built in, and a drawn track grown about the
// origin would lie beside them (by 0.5 m, 450 m out), so that cars drive beside the road the
// player sees. (Growing about the origin moves every piece outwards whole: it closes no crack
// between neighbouring pieces.)
constexpr float kFrontEndScale = 1.001f;
constexpr float kFrontEndFarClip = 300.0f;
constexpr float kFrontEndFieldOfView = 90.0f;

template <class T>
component_ptr<T> Find(Actor& actor)
{
    return component_ptr<T>(actor.GetComponent(T::Type()));
}

// Multiplies the scale the actor already has and leaves its position alone: with 1.001, a point
// 100 units from the actor's origin moves out by 0.1. An actor without a transform is skipped.
void Grow(Actor& actor, float factor)
{
    if (TransformComponent* transform = actor.GetTransformComponent())
        transform->SetLocalScale(transform->GetLocalScale() * factor);
}

} // namespace

// A compositing mode is changed in place, so whatever shares it is changed as well; meeting the
// same mode again does nothing, since neither resulting blending matches a branch.
void TrackLoaderSB::StopAlphaTestedBlending(Actor& piece)
{
    korvstl::vector<component_ptr<MeshComponent>> meshes;
    Actor::GetComponentsInChildren<MeshComponent>(piece.shared_from_this(), meshes);
    for (const auto& component : meshes)
    {
        ::m3g::Mesh* mesh = component->GetMesh();
        if (!mesh)
            continue;
        for (int i = 0; i < mesh->GetSubmeshCount(); ++i)
        {
            ::m3g::AppearanceBase* appearance = mesh->GetAppearance(i);
            ::m3g::CompositingMode* mode = appearance ? appearance->GetCompositingMode() : nullptr;
            // Only modes with an alpha test are touched: ALPHA with a threshold of 0.5 becomes
            // REPLACE, while ALPHA with a threshold of 0 stays and goes on blending.
            if (!mode || !(mode->GetAlphaThreshold() > 0.0f))
                continue;
            // ALPHA_ADD goes to ADDITIVE and not to REPLACE, so that such a surface still adds to
            // what is behind it.
            if (mode->GetBlending() == ::m3g::CompositingMode::ALPHA)
                mode->SetBlending(::m3g::CompositingMode::REPLACE);
            else if (mode->GetBlending() == ::m3g::CompositingMode::ALPHA_ADD)
                mode->SetBlending(::m3g::CompositingMode::ADDITIVE);
        }
    }
}

TrackLoader::Result::Result(const std::shared_ptr<zo::componentsold::Scene>& scene,
                            const component_ptr<TrackComponent>& track,
                            const component_ptr<TrackPieceComponent>& startPiece, const CheckLines& checkLines,
                            const CheckLineLists& checkLineLists)
    : track(track), scene(scene), startPiece(startPiece), checkLines(checkLines), checkLineLists(checkLineLists)
{
}

TrackLoader::Result::~Result() = default;

TrackLoader::Result TrackLoaderSB::Load(zo::componentsold::SceneDeserializer& deserializer)
{
    const std::shared_ptr<zo::componentsold::Scene> scene = deserializer.Deserialize();
    component_ptr<TrackComponent> track;
    Result::CheckLines checkLines;
    Result::CheckLineLists checkLineLists;
    for (const std::shared_ptr<Actor>& root : scene->GetRootActors())
    {
        // The first root with a track wins. Only roots are searched, so a track further down the
        // tree counts as none.
        if (!track)
        {
            track = Find<TrackComponent>(*root);
            if (track)
                if (TransformComponent* transform = root->GetTransformComponent())
                    transform->SetLocalPosition(Vector3(0.0f));
        }
        if (auto line = Find<CheckLineComponent>(*root))
            checkLines.push_back(line);
        if (auto list = Find<CheckLineListComponent>(*root))
            checkLineLists.push_back(list);
    }
    // The scene and any check lines gathered so far are left out; the caller gets a default-built
    // result.
    if (!track)
    {
        if (error.enabled)
            error.stream << "track scene: no root actor carries a track component; the track does not load\n";
        return Result();
    }

    component_ptr<TrackPieceComponent> startPiece;
    HeightMapLoader heightMaps;
    for (const auto& piece : track->GetTrackPieces())
    {
        Actor* actor = piece ? piece->GetOwner() : nullptr;
        if (!actor)
            continue;
        if (auto heightMap = Find<HeightMapComponent>(*actor))
            heightMap->Load(heightMaps);
        // If several pieces carry the start component, the last in the track's order is kept; with
        // none, startPiece stays empty.
        if (Find<StartTrackPieceComponent>(*actor))
            startPiece = piece;
        StopAlphaTestedBlending(*actor);
    }

    const std::shared_ptr<Actor> root = track.LockActor();
    SetupRigidBody(root, u"ground_collider", kGroundGroup);
    SetupRigidBody(root, u"wall_collider", kWallGroup);
    // The mask is the collider's own group, so it admits no other.
    SetupRigidBody(root, u"sight_collider", kSightGroup, kSightGroup);
    return Result(scene, track, startPiece, checkLines, checkLineLists);
}

TrackLoader::Result TrackLoaderSB::LoadFrontEndScene(zo::componentsold::SceneDeserializer& deserializer)
{
    const std::shared_ptr<zo::componentsold::Scene> scene = deserializer.Deserialize();
    // Done before the camera is added as a root, so that the camera keeps its scale.
    for (const std::shared_ptr<Actor>& root : scene->GetRootActors())
        Grow(*root, kFrontEndScale);
    auto camera = std::make_shared<Actor>(u"Camera");
    auto* component = new zo::componentsold::cameras::CameraComponent();
    component->GetCamera()->SetFarClip(kFrontEndFarClip);
    component->GetCamera()->SetFovy(kFrontEndFieldOfView);
    camera->AddComponent(component_ptr<Component>(component));
    scene->camera = component_ptr<zo::componentsold::cameras::CameraComponent>(camera->GetComponent(
        zo::componentsold::cameras::CameraComponent::Type()));
    scene->AddRootActor(camera);
    return Result(scene, {}, {}, {}, {});
}

// A scene without the named actor is accepted silently. An actor without a rigid body still has
// its transform reset.
void TrackLoaderSB::SetupRigidBody(const std::shared_ptr<Actor>& parent, const zo::String& name, int16_t group,
                                   int16_t mask)
{
    const std::shared_ptr<Actor> actor = parent ? parent->FindRelativeActor(name) : nullptr;
    if (!actor)
        return;
    if (auto body = Find<physics::RigidBodyComponent>(*actor))
    {
        body->EnableCustomMaterialCallback();
        body->SetCollisionGroup(group);
        body->SetCollisionMask(mask);
        body->EnableDeactivation();
    }
    if (TransformComponent* transform = actor->GetTransformComponent())
    {
        // Position zero and the identity rotation put the collider in its parent actor's frame;
        // the scale stays as loaded.
        transform->SetLocalPosition(Vector3(0.0f));
        transform->SetLocalRotation(Quat(0.0f, 0.0f, 0.0f, 1.0f));
    }
}

} // namespace track
} // namespace velmor
