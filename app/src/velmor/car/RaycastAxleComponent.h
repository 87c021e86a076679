#pragma once
// One axle of a raycast car: an actor under the car with up to two wheel actors under it.
// It holds what its wheels share: whether it is the front axle, driven or steerable, the
// suspension's spring (kN per metre) and damper, its grip and its friction curve (sideways
// force against slip angle in degrees).
//
// Records ("RaycastAxleComponent"): "FrontAxle", "Driven", "Steerable" (bool), "GripFactor",
// "Dampening", "Stiffness" (f32), "FrictionCurve" (objects with "X", "Y"). A missing key reads
// false or 0; a record always replaces the curve, a missing one by an empty curve.
//
// Main thread, inside the car model's step.

#include "zo/KorvSTL.h"
#include "zo/componentsold/Component.h"

#include <Vectormath/Aos.h>
#include <Vectormath/Vector2.h>

#include <memory>

namespace general {
namespace math {
class Spline2D;
}
} // namespace general

namespace velmor {
namespace car {

class RaycastWheelComponent;

class RaycastAxleComponent : public zo::componentsold::Component
{
public:
    // A wheel of the axle with the impulses the car model gave it in its last step (world,
    // newton seconds).
    struct WheelAttachment
    {
        zo::componentsold::component_ptr<RaycastWheelComponent> wheel;
        Vectormath::Aos::Vector3 suspensionImpulse{0.0f};
        Vectormath::Aos::Vector3 sidewaysImpulse{0.0f};
        Vectormath::Aos::Vector3 driveImpulse{0.0f};

        Vectormath::Aos::Vector3 GetImpulsePosition() const;
    };
    using WheelAttachmentList = korvstl::vector<WheelAttachment>;
    using FrictionCurvePoints = korvstl::vector<Vectormath::Aos::Vector2>;

    static constexpr size_t kMaximumWheels = 2;

    RaycastAxleComponent();
    ~RaycastAxleComponent() override;

    ZO_COMPONENT(RaycastAxleComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The wheels among the axle actor's direct children, in order, at most two.
    void FindRaycastWheelComponents();
    WheelAttachmentList& GetWheelAttachments() { return m_WheelAttachments; }
    const WheelAttachmentList& GetWheelAttachments() const { return m_WheelAttachments; }

    bool IsFrontAxle() const { return m_FrontAxle; }
    bool GetDriven() const { return m_Driven; }
    bool GetSteerable() const { return m_Steerable; }
    float GetSuspensionStiffness() const { return m_SuspensionStiffness; }
    void SetSuspensionStiffness(float stiffness) { m_SuspensionStiffness = stiffness; }
    float GetSuspensionDampening() const { return m_SuspensionDampening; }
    void SetSuspensionDampening(float dampening) { m_SuspensionDampening = dampening; }
    float GetGripFactor() const { return m_GripFactor; }
    void SetGripFactor(float grip) { m_GripFactor = grip; }

    // Of the first wheel (0 without one); the setters set every wheel of the axle.
    float GetRadius() const;
    void SetRadius(float radius);
    float GetRestLength() const;
    void SetRestLength(float length);

    // A new open curve through the points in their order. A curve of fewer than two points
    // is unusable tyre data: it answers 0 (a single point its y) and is reported.
    void SetFrictionCurve(const FrictionCurvePoints& points);
    // sign(angle) x curve(|angle|) x grip, angle in degrees; 0 counts as positive.
    float GetSidewaysFrictionForce(float angle) const;
    // The x (degrees) of the first point with the largest y above 0; 0 when no y is above 0.
    float GetMaxFrictionAngle() const { return m_MaxFrictionAngle; }
    // The curve itself, which the developer menu edits node by node.
    const std::shared_ptr<general::math::Spline2D>& GetFrictionCurve() const { return m_FrictionCurve; }

private:
    WheelAttachmentList m_WheelAttachments;
    bool m_Driven = false;
    bool m_Steerable = false;
    float m_SuspensionStiffness = 55.0f;
    float m_SuspensionDampening = 4.5f;
    float m_GripFactor = 1.0f;
    bool m_FrontAxle = true;
    std::shared_ptr<general::math::Spline2D> m_FrictionCurve;
    float m_MaxFrictionAngle = 0.0f;
};

} // namespace car
} // namespace velmor
