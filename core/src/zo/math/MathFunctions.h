#pragma once
// Free math helpers shared by the scene graph, the 2D drawing, the cameras and the car code.
// Angles are radians unless a name says degrees; matrices are column-major (Vectormath).
// All arithmetic is single precision.

#include <cstdint>

namespace Vectormath {
namespace Aos {
class Matrix4;
class Point3;
class Quat;
class Vector3;
} // namespace Aos
} // namespace Vectormath

namespace zo {
namespace math {

// The world transform of a camera at eye looking at target: columns x, y, z (w 0) and eye
// (w 1), with the camera's -z axis pointing at target. This is the camera's own transform,
// not the view matrix (which is its inverse). up need not be unit length.
Vectormath::Aos::Matrix4 lookAt(const Vectormath::Aos::Point3& eye, const Vectormath::Aos::Point3& target,
                                const Vectormath::Aos::Vector3& up);

// rotationY(-first) * rotationX(second) * rotationZ(third), so third acts first. The first
// angle is negated: a positive first angle turns clockwise seen from above (+y).
Vectormath::Aos::Quat eulerRotation(float first, float second, float third);

// Writes the 16 elements row by row (out[4 * row + col]): the transpose of the column
// storage. out must hold 16 floats.
void copyMatrix4ToFloatArray(const Vectormath::Aos::Matrix4& matrix, float* out);

// matrix = matrix * R, R the rotation by degrees about axis. The axis is used as given: a
// non-unit axis scales along itself as well as rotating.
void matrix4PostRotate(Vectormath::Aos::Matrix4& matrix, float degrees, const Vectormath::Aos::Vector3& axis);

// Into [-180, 180] by whole turns; both ends are kept as they come (180 stays 180, -180
// stays -180), and an odd half turn above 180 lands on -180 (540 gives -180).
float normaliseAngleDegrees(float degrees);

// from + (to - from) * t along the shorter way round the circle: when the angles are more
// than half a turn apart they are brought into [-pi, pi] and the smaller one is moved up a
// turn. The result is not wrapped again, so it may lie just outside [-pi, pi].
float calculateAngleInterpolationRadians(float from, float to, float t);

// Screen x, screen y (pixels, y down from the top edge) and the clip-space depth (not
// divided by w) of a world point. No check is made for points behind the camera.
Vectormath::Aos::Vector3 worldToScreen(const Vectormath::Aos::Point3& point, float width, float height,
                                       const Vectormath::Aos::Matrix4& viewProjection);

// The angle between two vectors in [0, pi]; a zero vector gives pi/2.
float angleBetween(const Vectormath::Aos::Vector3& u, const Vectormath::Aos::Vector3& v);

} // namespace math

// The smallest power of two not below n; 0 for 0 and for anything above 2^31 (the answer
// does not fit in 32 bits).
uint32_t NextPowerOfTwo(uint32_t n);

} // namespace zo
