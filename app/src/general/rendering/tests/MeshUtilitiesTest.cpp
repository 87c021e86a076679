// World-space boxes of meshes and of the meshes of actor trees.

#include "MeshBuilders.h"

#include "general/rendering/MeshUtilities.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <memory>

#include <gtest/gtest.h>

#include <limits>

namespace {

using general::rendering::MeshUtilities;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

// Compares axis by axis with an absolute tolerance of 1e-4, which absorbs rounding in boxes of a
// few units and amounts to equality for the huge values of an inverted box.
void ExpectBox(const Vector3& min, const Vector3& max, Vector3 wantMin, Vector3 wantMax)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(min[i], wantMin[i], 1e-4f) << "min " << i;
        EXPECT_NEAR(max[i], wantMax[i], 1e-4f) << "max " << i;
    }
}

// An inverted box, with min above max, is the result when no point was measured; the first point
// taken in would replace both ends.
void ExpectInverted(const Vector3& min, const Vector3& max)
{
    ExpectBox(min, max, Vector3(std::numeric_limits<float>::max()), Vector3(-std::numeric_limits<float>::max()));
}

TEST(MeshBounds, ScaledAndBiasedPositionsUnderATransform)
{
    // 16-bit positions times 0.5 plus (1, 0, 0), then moved by (0, 10, 0) and doubled.
    midp::ReferenceCountedPointer<m3g::Mesh> mesh(general::test::MakeMesh(
        u"m", general::test::Vertices({{-2, 0, 4}, {6, -8, 0}, {0, 2, -2}}, 0.5f, {1, 0, 0}), {nullptr}));
    // The right factor acts first, so points are doubled and then moved. The second point's y goes
    // from -8 to -4 in the buffer's scale, to -8 when doubled and to 2 when moved, which is the
    // box's lowest y.
    const Matrix4 transform = Matrix4::translation(Vector3(0, 10, 0)) * Matrix4::scale(Vector3(2.0f));
    Vector3 min, max;
    MeshUtilities::CalculateBounds(mesh, transform, min, max);
    ExpectBox(min, max, Vector3(0, 2, -2), Vector3(8, 12, 4));

    // A null mesh must also overwrite the box left in min and max by the call above.
    MeshUtilities::CalculateBounds(midp::ReferenceCountedPointer<m3g::Mesh>(), transform, min, max);
    ExpectInverted(min, max);
}

TEST(MeshBounds, ActorTreesCountMeshesThatStandSomewhere)
{
    using zo::componentsold::m3g::MeshComponent;
    // The box of such a mesh runs from (x, 0, 0) to (x + 1, 1, 1).
    auto mesh = [](float x) {
        return midp::ReferenceCountedPointer<m3g::Mesh>(general::test::MakeMesh(
            u"m", general::test::Vertices({{x, 0, 0}, {x + 1, 1, 1}, {x, 1, 0}}), {nullptr}));
    };
    auto root = std::make_shared<Actor>(u"piece");
    Vector3 min, max;
    MeshUtilities::CalculateBounds(root, min, max);
    ExpectInverted(min, max);

    root->AddComponent(component_ptr<Component>(new MeshComponent(mesh(0))));
    auto child = std::make_shared<Actor>(u"lamp");
    child->AddComponent(component_ptr<Component>(new MeshComponent(mesh(0))));
    child->GetTransformComponent()->SetLocalPosition(Vector3(5, 0, 0));
    // A mesh component without a mesh adds nothing; neither does a mesh whose actor has no
    // transform, since it is never drawn.
    child->AddComponent(component_ptr<Component>(new MeshComponent()));
    root->AddChild(child);
    auto loose = std::make_shared<Actor>(u"loose");
    // InternalAddComponent leaves this actor without a transform, as asserted below. At x = -50
    // the mesh would pull the box far to the left if it were counted.
    loose->InternalAddComponent(component_ptr<Component>(new MeshComponent(mesh(-50))));
    root->AddChild(loose);
    ASSERT_FALSE(loose->GetTransformComponent());

    // The root's move reaches the child too: the root's mesh covers x 0 to 1, the child's 5 to 6,
    // and both lie at z -3 to -2.
    root->GetTransformComponent()->SetLocalPosition(Vector3(0, 0, -3));
    MeshUtilities::CalculateBounds(root, min, max);
    ExpectBox(min, max, Vector3(0, 0, -3), Vector3(6, 1, -2));
}

} // namespace
