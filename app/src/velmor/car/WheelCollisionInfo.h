#pragma once
// Where a wheel's ground ray last hit: the point and normal (world), the suspension's length
// there and at rest (metres), and the surface of the ground part that was hit (material 7,
// none, when the part names no known material).

#include "velmor/physics/GroundMaterial.h"

#include <Vectormath/Aos.h>

namespace velmor {
namespace car {

class WheelCollisionInfo
{
public:
    WheelCollisionInfo() = default;
    WheelCollisionInfo(const Vectormath::Aos::Vector3& point, const Vectormath::Aos::Vector3& normal,
                       float suspensionLength, float restLength, physics::GroundMaterial material,
                       physics::GroundMaterialType materialType)
        : m_CollisionPoint(point), m_CollisionNormal(normal), m_SuspensionLength(suspensionLength),
          m_RestLength(restLength), m_GroundMaterial(material), m_GroundMaterialType(materialType)
    {
    }

    const Vectormath::Aos::Vector3& GetCollisionPoint() const { return m_CollisionPoint; }
    const Vectormath::Aos::Vector3& GetCollisionNormal() const { return m_CollisionNormal; }
    float GetSuspensionLength() const { return m_SuspensionLength; }
    float GetRestLength() const { return m_RestLength; }
    // Metres, not a fraction: negative lengths (a hit inside the wheel) compress past the rest.
    float GetSuspensionCompression() const { return m_RestLength - m_SuspensionLength; }
    physics::GroundMaterial GetGroundMaterial() const { return m_GroundMaterial; }
    physics::GroundMaterialType GetGroundMaterialType() const { return m_GroundMaterialType; }

private:
    Vectormath::Aos::Vector3 m_CollisionPoint{0.0f};
    Vectormath::Aos::Vector3 m_CollisionNormal{0.0f};
    float m_SuspensionLength = 0.0f;
    float m_RestLength = 0.0f;
    physics::GroundMaterial m_GroundMaterial = physics::GroundMaterialNone;
    physics::GroundMaterialType m_GroundMaterialType = physics::GroundMaterialTypeOnRoad;
};

} // namespace car
} // namespace velmor
