/*
 * Holds the tyre and suspension data of an axle and the list of its wheels for the car model. The
 * data comes from the constructor's defaults or a record, and the wheels from a search that has to
 * run before the radius and rest length calls have any effect. SetFrictionCurve keeps the curve
 * and its peak angle in step.
 */
#include "velmor/car/RaycastAxleComponent.h"

#include "general/math/Spline2D.h"
#include "velmor/car/Log.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace car {

using Vectormath::Aos::Vector2;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

// Reads the wheel's latest collision result, so it is only meaningful while the wheel is in
// contact; the car model checks that first.
Vector3 RaycastAxleComponent::WheelAttachment::GetImpulsePosition() const
{
    return wheel->GetCollisionInfo().GetCollisionPoint();
}

RaycastAxleComponent::RaycastAxleComponent()
{
    // Gives the axle a curve before any record is loaded, as the force lookup uses the pointer
    // unchecked. The peak angle becomes 12: later points also reach 100 but do not exceed it.
    SetFrictionCurve({Vector2(0, 0), Vector2(2, 90), Vector2(10, 60), Vector2(12, 100), Vector2(32, 100),
                      Vector2(360, 100)});
}

RaycastAxleComponent::~RaycastAxleComponent() = default;

ZO_COMPONENT_TYPE(RaycastAxleComponent, Component, {.loads = true});

void RaycastAxleComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    // The fallbacks here replace the member defaults: a record without "Stiffness" sets 0, not 55.
    m_FrontAxle = record.Get<bool>(u"FrontAxle", false);
    m_Driven = record.Get<bool>(u"Driven", false);
    m_Steerable = record.Get<bool>(u"Steerable", false);
    m_GripFactor = record.Get<float>(u"GripFactor", 0.0f);
    m_SuspensionDampening = record.Get<float>(u"Dampening", 0.0f);
    m_SuspensionStiffness = record.Get<float>(u"Stiffness", 0.0f);

    FrictionCurvePoints points;
    const auto curve = record.Get<zo::serialization::Array>(u"FrictionCurve");
    for (int i = 0; i < curve.Size(); ++i)
    {
        const auto point = curve.Get<zo::serialization::Object>(i);
        points.push_back(Vector2(point.Get<float>(u"X", 0.0f), point.Get<float>(u"Y", 0.0f)));
    }
    if (points.size() < 2 && warn.enabled)
        warn.stream << zo::StringToStdString(GetDebugID()) << ": friction curve of " << points.size()
                    << " point(s); the tyres give no curve force\n";
    SetFrictionCurve(points);
}

void RaycastAxleComponent::FindRaycastWheelComponents()
{
    // Cleared first so that a repeated search rebuilds the list instead of doubling it; the stored
    // impulses go with it.
    m_WheelAttachments.clear();
    Actor* actor = GetOwner();
    if (!actor)
        return;
    for (const std::shared_ptr<Actor>& child : actor->GetChildren())
    {
        if (m_WheelAttachments.size() == kMaximumWheels)
            break;
        component_ptr<RaycastWheelComponent> wheel(child->GetComponent(RaycastWheelComponent::Type()));
        if (wheel)
            m_WheelAttachments.push_back(WheelAttachment{wheel});
    }
}

float RaycastAxleComponent::GetRadius() const
{
    return m_WheelAttachments.empty() ? 0.0f : m_WheelAttachments.front().wheel->GetRadius();
}

void RaycastAxleComponent::SetRadius(float radius)
{
    // Reaches only wheels already found; before the search this does nothing.
    for (WheelAttachment& attachment : m_WheelAttachments)
        attachment.wheel->SetRadius(radius);
}

float RaycastAxleComponent::GetRestLength() const
{
    return m_WheelAttachments.empty() ? 0.0f : m_WheelAttachments.front().wheel->GetRestLength();
}

void RaycastAxleComponent::SetRestLength(float length)
{
    for (WheelAttachment& attachment : m_WheelAttachments)
        attachment.wheel->SetRestLength(length);
}

void RaycastAxleComponent::SetFrictionCurve(const FrictionCurvePoints& points)
{
    // A new curve object is made, so a holder of the earlier pointer keeps the earlier curve. The
    // peak angle is worked out only here and does not follow edits made through GetFrictionCurve.
    m_FrictionCurve = std::make_shared<general::math::Spline2D>(points, false, 0.0f);
    m_MaxFrictionAngle = 0.0f;
    float highest = 0.0f;
    for (const Vector2& point : points)
    {
        if (point.getY() > highest)
        {
            highest = point.getY();
            m_MaxFrictionAngle = point.getX();
        }
    }
}

float RaycastAxleComponent::GetSidewaysFrictionForce(float angle) const
{
    // A curve of under two points (reported at load) answers 0, or a single point's y.
    const float sign = angle < 0.0f ? -1.0f : 1.0f;
    // The curve covers positive angles only, so the sign is taken off and put back: with the
    // default curve and grip 1, -2 degrees gives -90.
    return sign * m_FrictionCurve->GetYValueAt(std::abs(angle)) * m_GripFactor;
}

} // namespace car
} // namespace velmor
