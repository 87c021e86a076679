#pragma once
// Single-precision 3D math for the scene graph, cameras and game code: vectors, points,
// quaternions and column-major matrices (a matrix holds column vectors; element (col, row);
// a vector is transformed as matrix * vector). Scalar, inline, no SIMD.

#include <Vectormath/Vector.h>
#include <Vectormath/Vector2.h>
#include <Vectormath/Quat.h>
#include <Vectormath/Matrix3.h>
#include <Vectormath/Transform3.h>
#include <Vectormath/Matrix4.h>
