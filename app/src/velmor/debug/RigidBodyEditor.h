#pragma once
// One rigid body in the debug menu (the car editor registers one for the car's body, under its
// own path):
//     <path>/Position/X, Y, Z               the body's world position, -100 to 100
//     <path>/Linear Velocity/X, Y, Z        -100 to 100
//     <path>/Linear Velocity/Scaler         the speed, read only (0 to 1 is only its slider)
//     <path>/Angular Velocity/X, Y, Z       -10 to 10
// Setting one coordinate keeps the other two as they are now.
//
// The handle does not keep the body alive: the items do nothing (and read 0) once the body's
// actor is gone, and the editor takes them out when it leaves the menu or goes.

#include "velmor/debug/TypeEditor.h"
#include "velmor/physics/PhysicsForward.h"
#include "zo/componentsold/ComponentPtr.h"

#include <Vectormath/Aos.h>

namespace velmor {

namespace debug {

class RigidBodyEditor : public TypeEditor
{
public:
    static constexpr const char16_t* kPositionBranch = u"/Position";
    static constexpr const char16_t* kLinearVelocityBranch = u"/Linear Velocity";
    static constexpr const char16_t* kAngularVelocityBranch = u"/Angular Velocity";

    explicit RigidBodyEditor(zo::componentsold::component_ptr<physics::RigidBodyComponent> body);
    ~RigidBodyEditor() override;

    // The length of the linear velocity; 0 once the body is gone.
    float GetLinearVelocity() const;

protected:
    void OnAddedToDebugMenu(const zo::String& path) override;
    void OnRemovedFromDebugMenu(const zo::String& path) override;

private:
    // One of the body's three vectors, read and written whole.
    using VectorGetter = Vectormath::Aos::Vector3 (physics::RigidBodyComponent::*)() const;
    using VectorSetter = void (physics::RigidBodyComponent::*)(const Vectormath::Aos::Vector3&);

    // The body while it lives: null once its actor is gone.
    physics::RigidBodyComponent* GetBody() const;
    // One coordinate (0 x, 1 y, 2 z); the setter replaces only that one.
    float GetCoordinate(VectorGetter getter, int axis) const;
    void SetCoordinate(VectorGetter getter, VectorSetter setter, int axis, float value);

    zo::componentsold::component_ptr<physics::RigidBodyComponent> m_Body;
    bool m_HasActor; // the handle came with an actor reference, which tells whether the body lives
};

} // namespace debug
} // namespace velmor
