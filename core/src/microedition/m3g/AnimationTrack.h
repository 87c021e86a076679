#pragma once
// Binds a keyframe sequence and a controller to one property of the object that carries
// the track.

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Object3D.h"

namespace m3g {

class AnimationController;
class KeyframeSequence;

class AnimationTrack : public Object3D
{
public:
    static constexpr int ALPHA = property::ALPHA;
    static constexpr int COLOR = property::COLOR;
    static constexpr int ORIENTATION = property::ORIENTATION;
    static constexpr int SCALE = property::SCALE;
    static constexpr int TRANSLATION = property::TRANSLATION;
    static constexpr int VISIBILITY = property::VISIBILITY;

    AnimationTrack();
    AnimationTrack(KeyframeSequence* sequence, int property);
    ~AnimationTrack() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;
    void FindReferences(Object3DFinder& finder) const override;
    int GetReferences(midp::array<Object3D*>& references) const override;

    // Counted; the sample buffer becomes a zeroed array of the sequence's component count.
    void SetKeyframeSequence(KeyframeSequence* sequence);
    KeyframeSequence* GetKeyframeSequence() const;
    void SetController(AnimationController* controller);
    AnimationController* GetController() const;
    void SetProperty(int property) { m_Property = property; }
    int GetProperty() const { return m_Property; }

    // The sequence sampled at the controller's position for worldTime, every component
    // times the controller's weight; an empty array without a controller. The array is the
    // track's own buffer, valid until the next call.
    const midp::array<float>& GetSampleValue(int worldTime) const;

private:
    midp::ReferenceCountedPointer<KeyframeSequence> m_KeyframeSequence;
    midp::ReferenceCountedPointer<AnimationController> m_Controller;
    int m_Property = 0;
    mutable midp::array<float> m_SampleBuffer;
    midp::array<float> m_EmptyResult; // stays empty
};

} // namespace m3g
