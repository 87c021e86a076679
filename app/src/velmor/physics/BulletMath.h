#pragma once
// Conversions between the game's math types and the rigid-body library's. A Matrix4's
// upper 3x3 (column vectors) becomes the library basis (whose rows are the matrix's columns
// transposed, so the same rotation) and its fourth column the origin; back again the bottom
// row is (0, 0, 0, 1).

#include <LinearMath/btTransform.h>
#include <Vectormath/Aos.h>

namespace velmor {
namespace physics {

inline btVector3 ToBullet(const Vectormath::Aos::Vector3& v)
{
    return btVector3(v.getX(), v.getY(), v.getZ());
}

inline Vectormath::Aos::Vector3 FromBullet(const btVector3& v)
{
    return Vectormath::Aos::Vector3(v.x(), v.y(), v.z());
}

inline btMatrix3x3 ToBullet(const Vectormath::Aos::Matrix3& m)
{
    const Vectormath::Aos::Vector3 x = m.getCol0(), y = m.getCol1(), z = m.getCol2();
    return btMatrix3x3(x.getX(), y.getX(), z.getX(), x.getY(), y.getY(), z.getY(), x.getZ(), y.getZ(), z.getZ());
}

inline Vectormath::Aos::Matrix3 FromBullet(const btMatrix3x3& m)
{
    return Vectormath::Aos::Matrix3(FromBullet(m.getColumn(0)), FromBullet(m.getColumn(1)), FromBullet(m.getColumn(2)));
}

inline btTransform ToBullet(const Vectormath::Aos::Matrix4& m)
{
    return btTransform(ToBullet(m.getUpper3x3()), ToBullet(m.getTranslation()));
}

inline Vectormath::Aos::Matrix4 FromBullet(const btTransform& t)
{
    return Vectormath::Aos::Matrix4(FromBullet(t.getBasis()), FromBullet(t.getOrigin()));
}

} // namespace physics
} // namespace velmor
