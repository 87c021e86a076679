#pragma once
// Two small players of scene-graph animation.
//
// AnimatedMeshComponent gives its actor a copy of a model ("MeshFile", through the scene's
// assets) that it keeps at the actor's world place in the race layer's effect world, playing
// an optional animation ("AnimationFile") on it; the nitro flames are built this way. While
// the actor is disabled the copy stops rendering and is not switched back on here: whoever
// shows it again (the nitro) does. Update layer "AnimationComponent".
//
// AnimationComponent loops a scene node's animation ("AnimatedNode" {"path"}) over the first
// second of its time: times run 400, 800, 0 (1200 is past 1000), 400, ...; exactly 1000 stays.

#include "general/components/UpdateComponent.h"

#include "microedition/midp/ReferenceCounted.h"

#include <memory>

class AnimPlayer3D;

namespace m3g {
class Group;
class Object3D;
} // namespace m3g

namespace velmor {
namespace rendering {

class AnimatedMeshComponent : public general::components::UpdateComponent
{
public:
    AnimatedMeshComponent();
    ~AnimatedMeshComponent() override;

    ZO_COMPONENT(AnimatedMeshComponent);
    void AddRequiredComponents(zo::componentsold::Actor& actor) override;
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    void Update(const zo::Timestep& step) override;

    // The copy's group (a new reference); none before loading.
    midp::ReferenceCountedPointer<::m3g::Group> GetMesh() const;
    const std::shared_ptr<AnimPlayer3D>& GetAnimPlayer() const { return m_Player; }

private:
    void AttachToEffectWorld();

    zo::String m_AnimationFile;
    zo::String m_MeshFile;
    std::shared_ptr<AnimPlayer3D> m_Player;
    midp::ReferenceCountedPointer<::m3g::Group> m_Group;
    bool m_AddedToWorld = false;
};

class AnimationComponent : public general::components::UpdateComponent
{
public:
    AnimationComponent();
    ~AnimationComponent() override;

    ZO_COMPONENT(AnimationComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    void Update(const zo::Timestep& step) override;

    void SetNode(::m3g::Object3D* node);
    int32_t GetTime() const { return m_Time; }

private:
    int32_t m_Time = 0;
    midp::ReferenceCountedPointer<::m3g::Object3D> m_Node;
};

} // namespace rendering
} // namespace velmor
