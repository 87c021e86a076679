#pragma once
// Plays the keyframe animation of model-file objects on an actor with a clock of its own.
// With a group component it animates that group and copies the group's animated pose into
// the actor's transform component, so the actor and everything under it moves; otherwise it
// animates the actor's mesh (texture and colour animation), leaving the transform alone.
// Disabling the actor pauses the clock. Main thread.

#include "zo/Timer.h"
#include "zo/componentsold/Component.h"

#include "microedition/midp/ReferenceCounted.h"

namespace m3g {
class Object3D;
}

namespace zo {
namespace componentsold {
namespace m3g {

class M3GAnimatorComponent : public Component
{
public:
    M3GAnimatorComponent();
    ~M3GAnimatorComponent() override;

    ZO_COMPONENT(M3GAnimatorComponent);
    // Links the animator to its actor's group component's group, else to its mesh. Reads
    // no field of the record; loads last (priority 100), after the components it links to.
    void LoadData(ISceneLookup& lookup, const serialization::Object& record) override;

    int32_t GetDeserializePriority() const override;

    // Finds what to animate on the owning actor, as loading does.
    void Link();
    // Advances the clock by one game step (whole milliseconds) and applies the animation.
    void Animate(int32_t stepMilliseconds);
    // The same, with the layers' frame step.
    void Animate(const Timestep& step) { Animate(step.m_Milliseconds); }

    ::m3g::Object3D* GetAnimatedObject() const { return m_AnimatedObject.get(); }
    bool DrivesTransform() const { return m_DriveTransform; }
    int32_t GetTime() const { return m_Time; }

private:
    midp::ReferenceCountedPointer<::m3g::Object3D> m_AnimatedObject;
    bool m_DriveTransform = false;
    int32_t m_Time = 0; // world time in milliseconds: the sum of the steps given
};

} // namespace m3g
} // namespace componentsold
} // namespace zo
