#pragma once
// The engine's named animations of a node's subtree: animations by symbol, each a list of
// keyframe sequences whose entry i is meant for target i. The model-file reader builds
// them and duplication carries them over; playing them is the game's business.

#include "microedition/m3g/EngineServices.h"
#include "microedition/m3g/Object3D.h"

#include <memory>

#include <unordered_map>
#include <vector>

namespace m3g {

class KeyframeSequence;

// One named animation: two values that the model file carries and nothing here reads, and
// one sequence slot per target index (slots may be null).
class Animation
{
public:
    Animation();
    Animation(const Animation& other);
    Animation& operator=(const Animation& other);
    ~Animation();

    // Capacity only.
    void Reserve(int n);
    // Grows the list with null slots up to index and sets slot index.
    void SetKeyframeSequence(unsigned long index, const midp::ReferenceCountedPointer<KeyframeSequence>& sequence);
    int GetKeyframeSequenceCount() const { return static_cast<int>(m_KeyframeSequences.size()); }
    KeyframeSequence* GetKeyframeSequence(int index) const;

    int m_Value0 = 0;
    int m_Value1 = 0;

private:
    std::vector<midp::ReferenceCountedPointer<KeyframeSequence>> m_KeyframeSequences;
};

// Animations by name, shared between a node's group and the groups of its duplicates.
class AnimationMap : public std::unordered_map<Symbol, Animation>
{
};

// Owned by one node.
class AnimationGroup
{
public:
    // The object and property entry i of every animation is meant for. The object is not
    // counted; property -1 means unset.
    struct Target
    {
        Object3D* m_Object = nullptr;
        int m_Property = -1;
    };

    AnimationGroup();
    ~AnimationGroup();

    // Capacity for n targets.
    void Reserve(int n);
    // Grows the targets with {null, -1} entries up to index and sets entry index.
    void SetTarget(unsigned long index, const Target& target);
    int GetTargetCount() const { return static_cast<int>(m_Targets.size()); }
    const Target& GetTarget(int index) const { return m_Targets[static_cast<size_t>(index)]; }

    void SetAnimationMap(const std::shared_ptr<AnimationMap>& map);
    const std::shared_ptr<AnimationMap>& GetAnimationMap() const { return m_AnimationMap; }

    // copy gets the same targets and shares the map. A target already copied in this
    // duplication is replaced by its copy; every other target slot of the copy is recorded
    // as pending in the context, so that it turns to the target's copy when that object is
    // duplicated later in the same duplication.
    void DuplicateTo(AnimationGroup& copy, Object3D::DuplicateContext& context) const;

private:
    std::shared_ptr<AnimationMap> m_AnimationMap;
    // Pending slots of a duplication point into this list, so a copy's list is not resized
    // while its duplication runs.
    std::vector<Target> m_Targets;
};

} // namespace m3g
