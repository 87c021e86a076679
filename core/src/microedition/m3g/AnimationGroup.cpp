/*
 * Stores animations as sequence lists and, beside them, the targets those lists are matched to by
 * index. Both lists grow on demand when a slot is set. Duplication shares the animations but gives
 * the copy its own targets, redirected to copied objects where these exist.
 */
#include "microedition/m3g/AnimationGroup.h"

#include "microedition/m3g/KeyframeSequence.h"

namespace m3g {

Animation::Animation() = default;

Animation::Animation(const Animation& other) = default;

Animation& Animation::operator=(const Animation& other) = default;

Animation::~Animation() = default;

void Animation::Reserve(int n)
{
    // A negative count cast to size_t would become a huge capacity request and throw.
    if (n > 0)
        m_KeyframeSequences.reserve(static_cast<size_t>(n));
}

void Animation::SetKeyframeSequence(unsigned long index, const midp::ReferenceCountedPointer<KeyframeSequence>& sequence)
{
    // Setting slot 3 of an empty list makes it 4 long, with 0 to 2 null.
    if (index >= m_KeyframeSequences.size())
        m_KeyframeSequences.resize(index + 1);
    m_KeyframeSequences[index] = sequence;
}

KeyframeSequence* Animation::GetKeyframeSequence(int index) const
{
    if (index < 0 || index >= GetKeyframeSequenceCount())
        return nullptr;
    return m_KeyframeSequences[static_cast<size_t>(index)].get();
}

AnimationGroup::AnimationGroup() = default;

AnimationGroup::~AnimationGroup() = default;

void AnimationGroup::Reserve(int n)
{
    if (n > 0)
        m_Targets.reserve(static_cast<size_t>(n));
}

void AnimationGroup::SetTarget(unsigned long index, const Target& target)
{
    if (index >= m_Targets.size())
        m_Targets.resize(index + 1);
    m_Targets[index] = target;
}

void AnimationGroup::SetAnimationMap(const std::shared_ptr<AnimationMap>& map)
{
    m_AnimationMap = map;
}

void AnimationGroup::DuplicateTo(AnimationGroup& copy, Object3D::DuplicateContext& context) const
{
    // Must come before the loop, which stores addresses of entries in this list; assigning it
    // afterwards could leave them dangling.
    copy.m_Targets = m_Targets;
    copy.m_AnimationMap = m_AnimationMap;
    // By reference, so that the changes and the recorded addresses concern the copy's entries, not
    // a temporary.
    for (Target& target : copy.m_Targets)
    {
        // A target copied earlier in this duplication (the node itself, an earlier sibling's
        // subtree) is turned to its copy at once; the others when their copy is made.
        auto copied = context.m_Copies.find(target.m_Object);
        if (copied != context.m_Copies.end())
            target.m_Object = copied->second;
        else
            context.m_PendingReferences.push_back(&target.m_Object);
    }
}

} // namespace m3g
