/*
 * Produces the weighted value of one animated property at a given world time. The controller turns
 * the time into a position, the sequence is sampled there into the track's buffer, and the
 * controller's weight scales the buffer in place. Sequence and controller are held by counted
 * pointers and shared with duplicates.
 */
#include "microedition/m3g/AnimationTrack.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/KeyframeSequence.h"

namespace m3g {

AnimationTrack::AnimationTrack() = default;

// The controller stays null, so samples are empty until SetController is called.
AnimationTrack::AnimationTrack(KeyframeSequence* sequence, int property) : m_Property(property)
{
    SetKeyframeSequence(sequence);
}

AnimationTrack::~AnimationTrack() = default;

Object3D* AnimationTrack::NewInstance() const
{
    return new AnimationTrack();
}

int AnimationTrack::GetM3GUniqueClassID() const
{
    return classid::ANIMATION_TRACK;
}

void AnimationTrack::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Object3D::DuplicateTo(copy, context);
    auto* track = static_cast<AnimationTrack*>(copy);
    track->m_Property = m_Property;
    track->SetController(m_Controller.get());
    // Going through the setter also gives the copy a sample buffer of the right length; copying
    // the pointer alone would leave it empty.
    track->SetKeyframeSequence(m_KeyframeSequence.get());
}

void AnimationTrack::FindReferences(Object3DFinder& finder) const
{
    Object3D::FindReferences(finder);
    if (!finder.m_Result)
        FindIn(m_KeyframeSequence.get(), finder);
    if (!finder.m_Result)
        FindIn(m_Controller.get(), finder);
}

int AnimationTrack::GetReferences(midp::array<Object3D*>& references) const
{
    int count = Object3D::GetReferences(references);
    if (m_KeyframeSequence)
        count = AppendReference(references, count, m_KeyframeSequence.get());
    if (m_Controller)
        count = AppendReference(references, count, m_Controller.get());
    return count;
}

void AnimationTrack::SetKeyframeSequence(KeyframeSequence* sequence)
{
    m_KeyframeSequence = sequence;
    // Sized here so that sampling need not allocate. A null sequence gives length 0.
    m_SampleBuffer = midp::array<float>(sequence ? sequence->GetComponentCount() : 0);
}

KeyframeSequence* AnimationTrack::GetKeyframeSequence() const
{
    return m_KeyframeSequence.get();
}

void AnimationTrack::SetController(AnimationController* controller)
{
    m_Controller = controller;
}

AnimationController* AnimationTrack::GetController() const
{
    return m_Controller.get();
}

const midp::array<float>& AnimationTrack::GetSampleValue(int worldTime) const
{
    if (!m_Controller)
        return m_EmptyResult;
    float position = m_Controller->GetPosition(worldTime);
    // Without a sequence the buffer has length 0, so the weighting loop does nothing and the
    // result is empty.
    if (m_KeyframeSequence)
        m_KeyframeSequence->Sample(position, 0, m_SampleBuffer);
    float weight = m_Controller->m_Weight;
    // With weight 0.5 a sampled 2.0 is returned as 1.0.
    for (float& value : m_SampleBuffer)
        value *= weight;
    return m_SampleBuffer;
}

} // namespace m3g
