/*
 * Verifies the projection matrices of Camera and the default values, setters and duplication of
 * Background and Fog. Most camera checks read the matrix back through GetProjection() as 16 values
 * in row order and compare it within a tolerance, first with matrices worked out by hand and then
 * with those of the Vectormath library. The duplication tests share one rule: a copy carries the
 * state of the base class, while the fields of the derived class go back to their defaults.
 */
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Fog.h"
#include "TestSupport.h"

#include <Vectormath/Matrix4.h>

#include <cmath>
#include <functional>

namespace {

using midp::ReferenceCountedPointer;
using namespace m3g;
using m3gtest::Rows;
using m3gtest::RowsNear;

// GetProjection() does two jobs: it returns the projection type and, given a non-null Transform,
// writes the matrix into it. This helper wants the matrix; the tests pass nullptr when they need
// the type alone.
Rows ProjectionOf(const Camera& camera)
{
    Transform out;
    camera.GetProjection(&out);
    return m3gtest::RowsOf(out);
}

TEST(Camera, NewCameraIsGenericIdentity)
{
    Camera camera;
    EXPECT_EQ(camera.GetProjection(nullptr), Camera::GENERIC);
    // The literal pins the number itself, since a changed constant would still pass the line
    // above.
    EXPECT_EQ(camera.GetProjection(nullptr), 48);
    EXPECT_EQ(ProjectionOf(camera), m3gtest::Identity());
    EXPECT_EQ(camera.GetM3GUniqueClassID(), 5);
}

TEST(Camera, ProjectionMatrices)
{
    const float t30 = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    // Expected for fovy 60, aspect 2, near 0.5, far 10: y scale 1 / tan(30°) = 1.732, x scale half
    // of that, then -(far + near) / (far - near) = -10.5 / 9.5 and -2 * far * near / (far - near)
    // = -10 / 9.5.
    const Rows wide60{t30 / 2, 0, 0, 0, 0, t30, 0, 0, 0, 0, -10.5f / 9.5f, -10.0f / 9.5f, 0, 0, -1, 0};
    struct Case
    {
        const char* name;
        std::function<void(Camera&)> set;
        int type;
        Rows expected;
    };
    // The parallel rows follow from height and aspect: SetParallel(4, 2, 1, 3) gives y = 2 / 4 =
    // 0.5, x = 0.5 / 2 = 0.25, depth scale -2 / (3 - 1) = -1 and depth offset -(3 + 1) / (3 - 1) =
    // -2.
    const Case cases[] = {
        {"perspective 90", [](Camera& c) { c.SetPerspective(90, 1, 1, 101); }, Camera::PERSPECTIVE,
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.02f, -2.02f, 0, 0, -1, 0}},
        {"perspective 60 wide", [](Camera& c) { c.SetPerspective(60, 2, 0.5f, 10); }, Camera::PERSPECTIVE, wide60},
        {"perspective through the setters",
         [](Camera& c) {
             c.SetPerspective(90, 1, 1, 101);
             // Asking for the projection between the setters makes sure that nothing worked out
             // for the old parameters outlives the changes below.
             c.GetProjection(nullptr);
             c.SetFovy(60);
             c.SetAspectRatio(2);
             c.SetNearClip(0.5f);
             c.SetFarClip(10);
         },
         Camera::PERSPECTIVE, wide60},
        {"parallel", [](Camera& c) { c.SetParallel(2, 1, 0, 10); }, Camera::PARALLEL,
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.2f, -1, 0, 0, 0, 1}},
        {"parallel wide", [](Camera& c) { c.SetParallel(4, 2, 1, 3); }, Camera::PARALLEL,
         {0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -1, -2, 0, 0, 0, 1}},
        {"generic keeps its matrix when a parameter changes",
         [](Camera& c) {
             c.SetPerspective(90, 1, 1, 101);
             Transform m;
             m.PostTranslate(1, 2, 3);
             c.SetGeneric(&m);
             // A generic camera has no field of view to apply, so the matrix and the type must
             // both stay as they are.
             c.SetFovy(60);
         },
         Camera::GENERIC, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}},
        {"generic from a matrix",
         [](Camera& c) { c.SetGeneric(Vectormath::Aos::Matrix4::scale(Vectormath::Aos::Vector3(2, 3, 4))); },
         Camera::GENERIC, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        // A fresh camera for each case keeps the parameters of one from leaking into the next.
        Camera camera;
        c.set(camera);
        EXPECT_EQ(camera.GetProjection(nullptr), c.type) << c.name;
        EXPECT_TRUE(RowsNear(ProjectionOf(camera), c.expected, 1e-5f)) << c.name;
    }
}

TEST(Camera, ProjectionsAgreeWithTheMathLibrary)
{
    Camera camera;
    camera.SetPerspective(70, 1.5f, 0.25f, 500);
    Rows expected = m3gtest::RowsOf(
        Transform(Vectormath::Aos::Matrix4::perspective(70.0f * 3.14159265f / 180.0f, 1.5f, 0.25f, 500)));
    EXPECT_TRUE(RowsNear(ProjectionOf(camera), expected, 1e-4f));

    camera.SetParallel(6, 2, 1, 9);
    // Height 6 gives half-height 3, and aspect 2 makes the half-width 6.
    expected = m3gtest::RowsOf(Transform(Vectormath::Aos::Matrix4::orthographic(-6, 6, -3, 3, 1, 9)));
    EXPECT_TRUE(RowsNear(ProjectionOf(camera), expected, 1e-6f));
}

TEST(Camera, DegenerateParametersDoNotCrash)
{
    Camera camera;
    // Aspect 0 and equal clip planes make divisors of the formulas zero. The matrix is fetched so
    // that the computation runs, but its values are not compared.
    camera.SetPerspective(0, 0, 1, 1);
    ProjectionOf(camera);
    camera.SetParallel(0, 0, 5, 5);
    ProjectionOf(camera);
}

TEST(Camera, DuplicateCopiesOnlyTheNode)
{
    ReferenceCountedPointer<Camera> camera(new Camera());
    camera->SetPerspective(90, 1, 1, 101);
    camera->SetTranslation(1, 2, 3);
    // Duplicate() returns a base-class pointer; the downcast is valid because the source is a
    // Camera. The smart pointer takes charge of the new object.
    ReferenceCountedPointer<Camera> copy(static_cast<Camera*>(camera->Duplicate()));
    EXPECT_EQ(copy->GetZTranslation(), 3.0f);
    EXPECT_EQ(copy->GetProjection(nullptr), Camera::GENERIC);
}

TEST(Background, DefaultsAndFields)
{
    ReferenceCountedPointer<Background> background(new Background());
    EXPECT_EQ(background->GetColor(), 0);
    EXPECT_TRUE(background->IsColorClearEnabled());
    EXPECT_TRUE(background->IsDepthClearEnabled());
    EXPECT_EQ(background->GetM3GUniqueClassID(), 4);
    background->SetColor(static_cast<int>(0xFF102030u));
    background->SetColorClearEnable(false);
    background->SetDepthClearEnable(false);
    background->m_UserID = 8;
    ReferenceCountedPointer<Background> copy(static_cast<Background*>(background->Duplicate()));
    // A duplicate carries only the Object3D part.
    EXPECT_EQ(copy->m_UserID, 8);
    // Had the colour been copied, this would read 0xFF102030 instead of the default 0.
    EXPECT_EQ(copy->GetColor(), 0);
    EXPECT_TRUE(copy->IsColorClearEnabled());
}

TEST(Fog, DefaultsAndFields)
{
    ReferenceCountedPointer<Fog> fog(new Fog());
    EXPECT_EQ(fog->GetMode(), Fog::LINEAR);
    EXPECT_EQ(fog->GetMode(), 81);
    EXPECT_EQ(fog->GetDensity(), 1.0f);
    EXPECT_EQ(fog->GetNearDistance(), 0.0f);
    EXPECT_EQ(fog->GetFarDistance(), 1.0f);
    EXPECT_EQ(fog->GetColor(), 0);
    EXPECT_EQ(fog->GetM3GUniqueClassID(), 7);
    fog->SetMode(Fog::EXPONENTIAL);
    fog->SetDensity(0.5f);
    fog->SetLinear(10, 200);
    fog->SetColor(0x00808080);
    EXPECT_EQ(fog->GetMode(), 80);
    EXPECT_EQ(fog->GetDensity(), 0.5f);
    EXPECT_EQ(fog->GetNearDistance(), 10.0f);
    EXPECT_EQ(fog->GetFarDistance(), 200.0f);
    EXPECT_EQ(fog->GetColor(), 0x00808080);
    ReferenceCountedPointer<Fog> copy(static_cast<Fog*>(fog->Duplicate()));
    // The copy shows the default far distance, not the 200 set on its source.
    EXPECT_EQ(copy->GetFarDistance(), 1.0f);
}

} // namespace
