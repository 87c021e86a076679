// Rotations: basis vectors under quarter turns (worked out by hand with the right-hand rule),
// and agreement between every way of building and applying the same rotation.

#include "Near.h"

using namespace vmtest;

namespace {

enum class Axis { X, Y, Z };

struct BasisCase
{
    Axis axis;
    float radians;
    Vector3 in, out;
};

// Positive quarter turns run x to y, y to z and z to x. The table also has a vector on its own
// axis, which must not move, a negative angle, a half turn that negates the two other components,
// and a 45-degree turn with both components at sqrt(0.5).
const BasisCase kBasisCases[] = {
    {Axis::X, kPi / 2, Vector3::yAxis(), Vector3::zAxis()},
    {Axis::X, kPi / 2, Vector3::zAxis(), -Vector3::yAxis()},
    {Axis::X, kPi / 2, Vector3::xAxis(), Vector3::xAxis()},
    {Axis::Y, kPi / 2, Vector3::zAxis(), Vector3::xAxis()},
    {Axis::Y, kPi / 2, Vector3::xAxis(), -Vector3::zAxis()},
    {Axis::Z, kPi / 2, Vector3::xAxis(), Vector3::yAxis()},
    {Axis::Z, kPi / 2, Vector3::yAxis(), -Vector3::xAxis()},
    {Axis::Z, -kPi / 2, Vector3::xAxis(), -Vector3::yAxis()},
    {Axis::Y, kPi, Vector3(1, 2, 3), Vector3(-1, 2, -3)},
    {Axis::X, kPi / 4, Vector3::yAxis(), Vector3(0, std::sqrt(0.5f), std::sqrt(0.5f))},
};

Vector3 axisVector(Axis a)
{
    return a == Axis::X ? Vector3::xAxis() : a == Axis::Y ? Vector3::yAxis() : Vector3::zAxis();
}

// One table can drive any type with static rotationX, rotationY and rotationZ. T appears only in
// the return type, so callers have to name it.
template <class T>
T byAxis(Axis a, float radians)
{
    return a == Axis::X ? T::rotationX(radians) : a == Axis::Y ? T::rotationY(radians) : T::rotationZ(radians);
}

} // namespace

// Sends each table row through the quaternion, both matrix sizes and the transform, so one form
// with a different sign convention stands out.
TEST(Rotation, QuarterTurnsMoveBasisVectorsAsTheRightHandRuleSays)
{
    for (const BasisCase& c : kBasisCases) {
        // Adds the axis (0 for x, 1 for y, 2 for z) and the angle to any failure in this pass of
        // the loop.
        SCOPED_TRACE(testing::Message() << "axis " << int(c.axis) << " angle " << c.radians);
        EXPECT_TRUE(Near(rotate(byAxis<Quat>(c.axis, c.radians), c.in), c.out));
        EXPECT_TRUE(Near(byAxis<Matrix3>(c.axis, c.radians) * c.in, c.out));
        EXPECT_TRUE(Near(Matrix3::rotation(c.radians, axisVector(c.axis)) * c.in, c.out));
        // Compared with Near and not SameRotation: both ways of building the quaternion must also
        // agree in sign.
        EXPECT_TRUE(Near(Quat::rotation(c.radians, axisVector(c.axis)), byAxis<Quat>(c.axis, c.radians)));
        // A direction goes in with w = 0 and must come out with w = 0.
        EXPECT_TRUE(Near(byAxis<Matrix4>(c.axis, c.radians) * c.in, Vector4(c.out, 0)));
        EXPECT_TRUE(Near(byAxis<Transform3>(c.axis, c.radians) * c.in, c.out));
    }
}

TEST(Rotation, ZyxAppliesXThenYThenZ)
{
    // A quarter turn about x takes y to z, which a quarter turn about z leaves alone.
    EXPECT_TRUE(Near(Matrix3::rotationZYX(Vector3(kPi / 2, 0, kPi / 2)) * Vector3::yAxis(), Vector3::zAxis()));
    // The turn about x leaves the x axis alone, then the turn about z takes it to y. In the
    // opposite order it would end up at z.
    EXPECT_TRUE(Near(Matrix3::rotationZYX(Vector3(kPi / 2, 0, kPi / 2)) * Vector3::xAxis(), Vector3::yAxis()));
    Vector3 angles(0.3f, -1.1f, 2.0f);
    // The rightmost factor acts first, and the angles are taken from the x, y and z components.
    Matrix3 expected = Matrix3::rotationZ(2.0f) * Matrix3::rotationY(-1.1f) * Matrix3::rotationX(0.3f);
    EXPECT_TRUE(Near(Matrix3::rotationZYX(angles), expected));
    EXPECT_TRUE(Near(Matrix4::rotationZYX(angles), Matrix4(expected, Vector3(0.0f))));
    EXPECT_TRUE(Near(Transform3::rotationZYX(angles), Transform3(expected, Vector3(0.0f))));
}

TEST(Rotation, QuaternionAndMatrixFormsAgree)
{
    // The 180-degree and near-180 cases reach every branch of the matrix-to-quaternion
    // conversion (trace positive, and each diagonal element the largest).
    const Quat quats[] = {
        Quat::identity(),
        Quat::rotation(0.4f, normalize(Vector3(1, 2, 3))),
        Quat::rotation(kPi, Vector3::xAxis()),
        Quat::rotation(kPi, Vector3::yAxis()),
        Quat::rotation(kPi, Vector3::zAxis()),
        Quat::rotation(3.0f, normalize(Vector3(-1, 0.2f, 0.1f))),
        Quat::rotation(3.0f, normalize(Vector3(0.1f, -1, 0.3f))),
        Quat::rotation(3.0f, normalize(Vector3(0.2f, 0.1f, -1))),
        Quat::rotation(-2.2f, normalize(Vector3(1, 1, 0))),
    };
    // The components differ in size and sign, so a swapped axis or a lost minus changes the
    // result.
    const Vector3 probe(0.3f, -1.2f, 2.5f);
    for (const Quat& q : quats) {
        SCOPED_TRACE(testing::Message() << q.getX() << " " << q.getY() << " " << q.getZ() << " " << q.getW());
        Matrix3 m(q);
        // The conversion back may return -q for the same rotation, so the sign is ignored.
        EXPECT_TRUE(SameRotation(Quat(m), q));
        EXPECT_TRUE(Near(m * probe, rotate(q, probe), 1e-4f));
        // Determinant +1 together with the orthogonality check below rules out both scaling and
        // mirroring.
        EXPECT_NEAR(determinant(m), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(transpose(m) * m, Matrix3::identity()));
        EXPECT_TRUE(Near(Matrix4::rotation(q) * probe, Vector4(rotate(q, probe), 0), 1e-4f));
        // The transform rotates first and adds the translation afterwards.
        EXPECT_TRUE(Near(Transform3(q, Vector3(1, 2, 3)) * Point3(probe), Point3(rotate(q, probe) + Vector3(1, 2, 3)), 1e-4f));
    }
}

TEST(Rotation, QuaternionProductsComposeLikeMatrices)
{
    // Hamilton's units: i j = k, j i = -k, i i = -1.
    Quat i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    // The scalar part is the fourth argument, so Quat(0, 0, 0, -1) is the number -1.
    EXPECT_TRUE(Near(i * j, k));
    EXPECT_TRUE(Near(j * i, -k));
    EXPECT_TRUE(Near(i * i, Quat(0, 0, 0, -1)));

    Quat a = Quat::rotation(0.7f, normalize(Vector3(1, -1, 2)));
    Quat b = Quat::rotationY(-1.3f);
    Vector3 v(1, 2, 3);
    // a * b applies b first and then a, the same order as for matrices on the next line.
    EXPECT_TRUE(Near(rotate(a * b, v), rotate(a, rotate(b, v)), 1e-4f));
    EXPECT_TRUE(Near(Matrix3(a * b), Matrix3(a) * Matrix3(b)));
    // The conjugate is the inverse only for a unit quaternion, which a is as a rotation.
    EXPECT_TRUE(Near(a * conj(a), Quat::identity()));
    EXPECT_TRUE(Near(rotate(conj(a), rotate(a, v)), v, 1e-4f));
    // norm is the squared length: 1 + 4 + 4 + 16 = 25, and length is its root, 5.
    EXPECT_FLOAT_EQ(norm(Quat(1, 2, 2, 4)), 25.0f);
    EXPECT_FLOAT_EQ(length(Quat(1, 2, 2, 4)), 5.0f);
    // Length 5 again, so 3/5 and 4/5.
    EXPECT_TRUE(Near(normalize(Quat(0, 0, 3, 4)), Quat(0, 0, 0.6f, 0.8f)));
}

TEST(Rotation, ShortestArcTakesOneVectorOntoAnother)
{
    // Unit vectors at different angles; the last pair is identical and must give a rotation that
    // moves nothing.
    const Vector3 pairs[][2] = {
        {Vector3::xAxis(), Vector3::yAxis()},
        {Vector3::zAxis(), normalize(Vector3(1, 1, 1))},
        {normalize(Vector3(1, 2, -1)), normalize(Vector3(-2, 0.5f, 1))},
        {Vector3::yAxis(), Vector3::yAxis()},
    };
    for (const auto& p : pairs) {
        Quat q = Quat::rotation(p[0], p[1]);
        // A quaternion that is not unit length would not describe a pure rotation, so this is
        // checked before it is used.
        EXPECT_NEAR(length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(rotate(q, p[0]), p[1]));
    }
    // Taking x to y could also be done about other axes; the shortest arc is the quarter turn
    // about z.
    EXPECT_TRUE(Near(Quat::rotation(Vector3::xAxis(), Vector3::yAxis()), Quat::rotationZ(kPi / 2)));
}

TEST(Rotation, SlerpHitsEndpointsAndTheHalfAngle)
{
    // The ends are 90 degrees apart, so t = 0.5 must give 45 degrees and t = 0.25 must give 22.5.
    Quat a = Quat::identity(), b = Quat::rotationZ(kPi / 2);
    EXPECT_TRUE(Near(slerp(0.0f, a, b), a));
    EXPECT_TRUE(Near(slerp(1.0f, a, b), b));
    EXPECT_TRUE(Near(slerp(0.5f, a, b), Quat::rotationZ(kPi / 4)));
    EXPECT_TRUE(Near(slerp(0.25f, a, b), Quat::rotationZ(kPi / 8)));

    // -b is the same rotation; the interpolation still takes the short way.
    EXPECT_TRUE(SameRotation(slerp(0.5f, a, -b), Quat::rotationZ(kPi / 4)));
    // Near, not SameRotation: at t = 0 the result has to be a itself, sign included, even when the
    // other end is negated.
    EXPECT_TRUE(Near(slerp(0.0f, a, -b), a));

    // Between two general rotations the result stays unit length and halfway in angle.
    Quat c = Quat::rotation(0.2f, Vector3::xAxis()), d = Quat::rotation(1.4f, Vector3::xAxis());
    // Same axis, so the angles average: (0.2 + 1.4) / 2 = 0.8.
    EXPECT_TRUE(Near(slerp(0.5f, c, d), Quat::rotation(0.8f, Vector3::xAxis())));
    // Nearly equal quaternions fall back to a straight blend without dividing by sin(0).
    Quat e = Quat::rotationY(1e-4f);
    // At so small an angle the straight blend and the true arc agree within the tolerance.
    EXPECT_TRUE(Near(slerp(0.5f, a, e), Quat::rotationY(0.5e-4f)));
    // Identical ends make the angle zero, the extreme case for the fallback.
    EXPECT_TRUE(Near(slerp(0.5f, a, a), a));
}
