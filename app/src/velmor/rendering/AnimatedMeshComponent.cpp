/*
 * Plays animation on scene-graph nodes from the per-frame update. AnimatedMeshComponent loads its
 * own copy of a model into a group, hangs the group in the race's effect world once, then moves it
 * with the actor and advances a player. AnimationComponent instead animates an existing scene node
 * in place over a repeating time. For the first, loading has to come before attaching, because
 * attaching needs the group.
 */
#include "velmor/rendering/AnimatedMeshComponent.h"

#include "general/rendering/AnimData3D.h"
#include "general/rendering/AnimPlayer3D.h"
#include "general/rendering/Model.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/componentsold/m3g/NodeComponent.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/serialization/Handles.h"
#include "zo/Timer.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "velmor/track/RaceStage.h"

namespace velmor {
namespace rendering {

using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

namespace {
constexpr int32_t kLoopMilliseconds = 1000;
}

// The player exists from construction, so Update can call it without a check even when no
// animation was loaded.
AnimatedMeshComponent::AnimatedMeshComponent()
    : UpdateComponent(u"AnimationComponent"), m_Player(std::shared_ptr<AnimPlayer3D>(new AnimPlayer3D()))
{
}

AnimatedMeshComponent::~AnimatedMeshComponent() = default;

ZO_COMPONENT_TYPE(AnimatedMeshComponent, UpdateComponent, {.loads = true});

midp::ReferenceCountedPointer<m3g::Group> AnimatedMeshComponent::GetMesh() const
{
    return m_Group;
}

void AnimatedMeshComponent::AddRequiredComponents(Actor& actor)
{
    UpdateComponent::AddRequiredComponents(actor);
    actor.AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
}

void AnimatedMeshComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    m_AnimationFile = record.Get<zo::String>(u"AnimationFile");
    m_MeshFile = record.Get<zo::String>(u"MeshFile");
    // Created before the model is looked up, so a missing model, or one that is not a node, leaves
    // an empty group that still attaches and follows the actor.
    m_Group = new m3g::Group();
    zo::componentsold::AssetCollection* assets = lookup.GetAssetCollection();
    zo::componentsold::AssetCollection::ObjectPtr model = assets ? assets->GetM3GObject(m_MeshFile, zo::String()) : nullptr;
    auto* node = model ? dynamic_cast<m3g::Node*>(model.get()) : nullptr;
    if (!node)
        return;
    // An M3G node can have only one parent, so the group takes a duplicate and the collection's
    // node stays free for other users.
    midp::ReferenceCountedPointer<m3g::Node> copy(static_cast<m3g::Node*>(node->Duplicate()));
    // By M3G rules a duplicate still refers to the source's animation tracks, so the copy is given
    // its own.
    Model::DuplicateAnimationTracks(*copy);
    m_Group->AddChild(copy.get());
    if (m_AnimationFile.empty())
        return;
    std::shared_ptr<AnimData3D> data(new AnimData3D());
    // If the file does not load, the copy stays in the group unanimated.
    if (data->Load(m_AnimationFile))
        m_Player->SetNode(copy, data);
}

void AnimatedMeshComponent::AttachToEffectWorld()
{
    track::RaceStage* race = track::RaceStage::GetCurrent();
    // The flag keeps the group from being added twice. When the race stage or its effect world is
    // not there yet, the flag stays false and the next enabled Update tries again.
    if (m_AddedToWorld || !race || !race->GetEffectWorld() || !m_Group)
        return;
    race->GetEffectWorld()->AddChild(m_Group.get());
    m_AddedToWorld = true;
}

void AnimatedMeshComponent::OnActorAddedToScene(zo::componentsold::Scene& scene)
{
    UpdateComponent::OnActorAddedToScene(scene);
    AttachToEffectWorld();
}

void AnimatedMeshComponent::Update(const zo::Timestep& step)
{
    Actor* actor = GetOwner();
    if (!actor || !m_Group)
        return;
    auto* transform = actor->GetTransformComponent();
    if (actor->IsEffectivelyEnabled()) {
        AttachToEffectWorld();
        if (transform)
            m_Group->SetTransformTo(transform->GetWorldTransform());
        m_Player->UpdateAnim(float(step.m_Milliseconds));
    } else {
        // A disabled actor's group keeps following it, so it is in the right place when rendering
        // is turned back on, but the animation does not advance.
        m_Group->SetRenderingEnable(false);
        if (transform)
            m_Group->SetTransformTo(transform->GetWorldTransform());
    }
}

AnimationComponent::AnimationComponent() = default;
AnimationComponent::~AnimationComponent() = default;

ZO_COMPONENT_TYPE(AnimationComponent, UpdateComponent, {.loads = true});

void AnimationComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record)
{
    UpdateComponent::LoadData(lookup, record);
    component_ptr<zo::componentsold::m3g::NodeComponent> node(
        lookup.FindComponent(record.Get<zo::serialization::Object>(u"AnimatedNode").Get<zo::String>(u"path"),
                             zo::componentsold::m3g::NodeComponent::Type()));
    // A path that finds no node component leaves m_Node as it was; while that is null, Update does
    // nothing.
    if (node)
        SetNode(node->GetNode());
}

// The time is not reset, so a node set in mid-loop carries on from the time already reached.
void AnimationComponent::SetNode(m3g::Object3D* node)
{
    m_Node = node;
}

void AnimationComponent::Update(const zo::Timestep& step)
{
    if (!m_Node)
        return;
    m_Time += step.m_Milliseconds;
    // The overshoot is dropped, not carried over: at 990 a step of 20 gives 0, not 10.
    if (m_Time > kLoopMilliseconds)
        m_Time = 0;
    m_Node->Animate(m_Time);
}

} // namespace rendering
} // namespace velmor
