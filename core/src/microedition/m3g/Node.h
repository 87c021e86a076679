#pragma once
// A transformable that hangs in the scene tree: parent, rendering switch, alpha factor,
// scope mask and, on demand, the named animations of its subtree.

#include "microedition/m3g/Transformable.h"

#include <memory>
#include <vector>

namespace boost {
template <class T>
class shared_ptr;
}
namespace Korv::Thread {
class Futex;
}

namespace m3g {

class AnimationGroup;
class AnimationMap;

class Node : public Transformable
{
public:
    Node();
    ~Node() override;

    // Both forms first do what Transformable does; then ALPHA and VISIBILITY.
    void UpdateAnimationProperty(int property, const float* values) override;
    void UpdateAnimationProperty(int property, const midp::array<int>& values) override;
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;

    // Called by the renderer on every enabled node it visits in a tree, with the camera's
    // world transform and its projection; nothing here.
    virtual void PreRender(const Transform* camera, const Transform* projection);
    // Called on every mesh drawn for a component scene, with the actor's world matrix.
    virtual void PreRender(const Transform* camera, const Transform* projection, const Vectormath::Aos::Matrix4& world);

    // Used by the group operations. The parent is not counted: it is informational.
    void SetParent(Node* parent) { m_Parent = parent; }
    Node* GetParent() const { return m_Parent; }

    // The renderer skips a disabled node with its whole subtree.
    void SetRenderingEnable(bool enable) { m_RenderingEnabled = enable; }
    bool IsRenderingEnabled() const { return m_RenderingEnabled; }
    // Stored as 16.16: the integer part of a * 65536 + 0.5, not clamped.
    void SetAlphaFactor(float alpha);
    float GetAlphaFactor() const;
    int GetAlphaFactorFixed() const { return m_AlphaFactor; }
    // A mesh is drawn only when its scope shares a bit with the renderer's scope mask.
    void SetScope(int scope) { m_Scope = scope; }
    int GetScope() const { return m_Scope; }
    // There is no picking; accepted and ignored.
    void SetPickingEnable(bool enable) {}

    // The transform from this node's space to target's space, when one node is an ancestor
    // of the other (or target is this node): true, out written. Otherwise, and for a null
    // target, false with out untouched. Any thread may call it.
    bool GetTransformTo(const Node* target, Transform* out) const;

    // The node's animation group, created on first need; the model-file reader fills it.
    void CreateAnimationGroup();
    AnimationGroup* GetAnimationGroup() const { return m_AnimationGroup.get(); }
    void ReserveAnimationTargets(int n);
    void SetAnimationTarget(int index, Object3D* target, int property);
    void SetAnimationMap(const std::shared_ptr<AnimationMap>& map);

private:
    // Scratch list of GetTransformTo, guarded by s_NodeListLock.
    static std::vector<const Node*> s_NodeList;
    static Korv::Thread::Futex s_NodeListLock;

    Node* m_Parent = nullptr;
    bool m_RenderingEnabled = true;
    int m_AlphaFactor = 0x10000; // 16.16
    int m_Scope = -1;
    std::unique_ptr<AnimationGroup> m_AnimationGroup;
};

} // namespace m3g
