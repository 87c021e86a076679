// Projection and view matrices: known eye-space points land on the clip-space corners
// worked out by hand (OpenGL conventions, depth -1 at near and +1 at far).

#include "Near.h"

using namespace vmtest;

namespace {

Vector3 toNdc(const Matrix4& m, const Point3& p)
{
    Vector4 c = m * p;
    return c.getXYZ() / c.getW();
}

struct ProjectionCase
{
    Point3 eye;
    Vector3 ndc;
};

} // namespace

TEST(Projection, PerspectiveMapsTheFrustumCornersToTheClipCube)
{
    // 90 degrees vertically, twice as wide as high: the near plane z = -1 spans x in [-2, 2]
    // and y in [-1, 1]; the far plane is at z = -101.
    Matrix4 p = Matrix4::perspective(kPi / 2, 2.0f, 1.0f, 101.0f);
    const ProjectionCase cases[] = {
        {Point3(2, 1, -1), Vector3(1, 1, -1)},
        {Point3(-2, -1, -1), Vector3(-1, -1, -1)},
        {Point3(0, 0, -101), Vector3(0, 0, 1)},
        {Point3(202, -101, -101), Vector3(1, -1, 1)},
        // z: (-1.02 * -2 - 2.02) / 2.
        {Point3(1, 0.5f, -2), Vector3(0.25f, 0.25f, 0.01f)},
    };
    for (const ProjectionCase& c : cases)
        EXPECT_TRUE(Near(toNdc(p, c.eye), c.ndc, 1e-4f));
    // The known clip coordinates of one point, before the division: w is the distance -z.
    EXPECT_TRUE(Near(p * Point3(2, 1, -1), Vector4(1, 1, -1, 1), 1e-5f));
    EXPECT_TRUE(Near(Matrix4::frustum(-1, 1, -1, 1, 1, 101), Matrix4::perspective(kPi / 2, 1.0f, 1, 101)));
}

TEST(Projection, OffCentreFrustumAndOrthographicMapTheirBoxes)
{
    Matrix4 f = Matrix4::frustum(0, 2, 0, 1, 1, 10);
    EXPECT_TRUE(Near(toNdc(f, Point3(0, 0, -1)), Vector3(-1, -1, -1), 1e-5f));
    EXPECT_TRUE(Near(toNdc(f, Point3(2, 1, -1)), Vector3(1, 1, -1), 1e-5f));
    EXPECT_TRUE(Near(toNdc(f, Point3(20, 10, -10)), Vector3(1, 1, 1), 1e-5f));

    Matrix4 o = Matrix4::orthographic(-2, 2, -1, 1, 0.5f, 10.5f);
    EXPECT_TRUE(Near(o * Point3(2, 1, -0.5f), Vector4(1, 1, -1, 1), 1e-5f));
    EXPECT_TRUE(Near(o * Point3(-2, -1, -10.5f), Vector4(-1, -1, 1, 1), 1e-5f));
    EXPECT_TRUE(Near(o * Point3(0, 0, -5.5f), Vector4(0, 0, 0, 1), 1e-5f));
}

TEST(Projection, LookAtMovesTheEyeToTheOriginFacingMinusZ)
{
    EXPECT_TRUE(Near(Matrix4::lookAt(Point3(0, 0, 5), Point3(0, 0, 0), Vector3::yAxis()),
                     Matrix4::translation(Vector3(0, 0, -5))));

    const Point3 eyes[] = {Point3(3, 4, 5), Point3(-10, 2, 0), Point3(0.5f, -3, -7)};
    for (const Point3& eye : eyes) {
        Point3 target(1, 1, 1);
        // An up vector that is neither unit length nor perpendicular to the view direction.
        Matrix4 v = Matrix4::lookAt(eye, target, Vector3(0, 3, 0.5f));
        EXPECT_TRUE(Near(v * eye, Vector4(0, 0, 0, 1), 1e-4f));
        EXPECT_TRUE(Near(v * target, Vector4(0, 0, -dist(eye, target), 1), 1e-4f));
        EXPECT_GT((v * Vector3::yAxis()).getY(), 0.0f);
        EXPECT_NEAR(determinant(v.getUpper3x3()), 1.0f, 1e-5f);
    }
}
