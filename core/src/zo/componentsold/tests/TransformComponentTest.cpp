// Transforms: local and world matrices, invalidation down the actor tree, manual matrices and
// world-space mode.

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "VectorExpect.h"

#include <gtest/gtest.h>
#include <memory>

namespace zo {
namespace componentsold {
namespace {

using transforms::TransformComponent;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

using testing::ExpectNear;

// Keeps the actor alive next to a plain pointer to its transform. The pointer is valid only while
// the component is on the actor.
struct Placed
{
    std::shared_ptr<Actor> actor;
    TransformComponent* transform;
};

Placed Place(const String& name, const Vector3& position)
{
    auto actor = std::make_shared<Actor>(name);
    auto* transform = new TransformComponent();
    actor->AddComponent(component_ptr<Component>(transform));
    transform->SetLocalPosition(position);
    return {actor, transform};
}

TEST(TransformComponent, NewComponentIsAtTheOrigin)
{
    TransformComponent transform;
    ExpectNear(transform.GetWorldPosition(), Vector3(0.0f));
    ExpectNear(transform.GetLocalScale(), Vector3(1.0f));
    // A transform without an actor has no parent, so its world values equal its local ones.
    EXPECT_EQ(transform.GetParentTransform(), nullptr);
}

TEST(TransformComponent, ChildFollowsItsParent)
{
    Placed parent = Place(u"parent", Vector3(5, 0, 0));
    Placed child = Place(u"child", Vector3(0, 0, 1));
    parent.actor->AddChild(child.actor); // OnActorParentChanged links the transforms
    EXPECT_EQ(child.transform->GetParentTransform(), parent.transform);
    ExpectNear(child.transform->GetWorldPosition(), Vector3(5, 0, 1));
    // The child's world position was read just before, so this move has to invalidate what the
    // child computed from the old parent position.
    parent.transform->SetLocalPosition(Vector3(6, 0, 0));
    ExpectNear(child.transform->GetWorldPosition(), Vector3(6, 0, 1));

    // Through an actor without a transform, to the nearest ancestor that has one.
    auto middle = std::make_shared<Actor>(u"middle");
    Placed grandchild = Place(u"grandchild", Vector3(0, 2, 0));
    parent.actor->AddChild(middle);
    middle->AddChild(grandchild.actor);
    // The actor in the middle has no transform and adds nothing: (6, 0, 0) + (0, 2, 0) = (6, 2,
    // 0).
    ExpectNear(grandchild.transform->GetWorldPosition(), Vector3(6, 2, 0));

    // Re-parenting takes the new parent's place at once.
    Placed other = Place(u"other", Vector3(0, 0, -3));
    other.actor->AddChild(child.actor);
    // The local position (0, 0, 1) is kept and read against the new parent: 1 - 3 = -2.
    ExpectNear(child.transform->GetWorldPosition(), Vector3(0, 0, -2));
    // The transform links skip actors without a transform, so the grandchild counts as a direct
    // child here, and the re-parented child has left the list.
    EXPECT_TRUE(parent.transform->GetChildTransforms().size() == 1u); // only grandchild is left
}

// A quarter turn about z takes x to y and y to -x. Scaling the columns by 2, 3 and 4 then gives
// (0, 2, 0), (-3, 0, 0) and (0, 0, 4). Scaling the rows instead would make the first column (0, 3,
// 0).
TEST(TransformComponent, LocalMatrixScalesTheRotationColumns)
{
    TransformComponent transform;
    transform.SetLocalRotation(Quat::rotationZ(1.5707964f));
    transform.SetLocalScale(Vector3(2, 3, 4));
    transform.SetLocalPosition(Vector3(7, 8, 9));
    const Matrix4& local = transform.GetLocalTransform();
    ExpectNear(local.getCol0().getXYZ(), Vector3(0, 2, 0));
    ExpectNear(local.getCol1().getXYZ(), Vector3(-3, 0, 0));
    ExpectNear(local.getCol2().getXYZ(), Vector3(0, 0, 4));
    ExpectNear(local.getTranslation(), Vector3(7, 8, 9));
    EXPECT_EQ(local.getRow(3).getW(), 1.0f);
}

TEST(TransformComponent, ManualTransformBypassesTheFields)
{
    TransformComponent transform;
    Matrix4 m = Matrix4::rotationX(0.5f);
    m.setTranslation(Vector3(1, 2, 3));
    // From here the given matrix is the local transform, and the separate position, rotation and
    // scale are out of use until ResetManualTransform.
    transform.SetLocalTransform(m);
    const Matrix4& world = transform.GetWorldTransform();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_FLOAT_EQ(world.getElem(c, r), m.getElem(c, r));

    transform.SetLocalRotation(Quat::rotationY(1.0f)); // ignored
    transform.SetLocalScale(Vector3(9.0f));            // ignored
    // In manual mode the scale reads as zero, so callers must not take it for the scale contained
    // in the matrix.
    ExpectNear(transform.GetLocalScale(), Vector3(0.0f));
    transform.SetLocalPosition(Vector3(4, 5, 6)); // into the manual matrix
    ExpectNear(transform.GetLocalPosition(), Vector3(4, 5, 6));
    ExpectNear(transform.GetWorldPosition(), Vector3(4, 5, 6));
    // Setting the position replaces only the translation; the rotation part of the matrix, here
    // cos(0.5), is unchanged.
    EXPECT_NEAR(transform.GetLocalTransform().getElem(1, 1), m.getElem(1, 1), 1e-6f);

    transform.ResetManualTransform();
    // The scale is 1 and not 9, so the value set in manual mode was dropped and not stored for
    // later.
    ExpectNear(transform.GetLocalScale(), Vector3(1.0f));
}

TEST(TransformComponent, ManualMatrixOfAParentReachesItsChildren)
{
    Placed parent = Place(u"parent", Vector3(0.0f));
    Placed child = Place(u"child", Vector3(1, 0, 0));
    parent.actor->AddChild(child.actor);
    // Reading the world position first makes the child compute it, so the next check also covers
    // invalidation through a manual matrix.
    ExpectNear(child.transform->GetWorldPosition(), Vector3(1, 0, 0));
    parent.transform->SetLocalTransform(Matrix4::translation(Vector3(0, 10, 0)));
    ExpectNear(child.transform->GetWorldPosition(), Vector3(1, 10, 0));
}

TEST(TransformComponent, EulerRotationFromDegrees)
{
    // The first angle turns about the negative y axis: 90 degrees give y = -sin(45) = -0.7071068
    // and w = cos(45).
    const Quat q = TransformComponent::RotationFromEulerDegrees(90, 0, 0);
    EXPECT_NEAR(q.getX(), 0.0f, 1e-6f);
    EXPECT_NEAR(q.getY(), -0.7071068f, 1e-6f);
    EXPECT_NEAR(q.getZ(), 0.0f, 1e-6f);
    EXPECT_NEAR(q.getW(), 0.7071068f, 1e-6f);
}

TEST(TransformComponent, Directions)
{
    TransformComponent transform;
    transform.SetLocalRotation(Quat::rotationZ(1.5707964f));
    transform.SetLocalPosition(Vector3(1, 1, 1));
    // Directions are rotated but not moved, so the position (1, 1, 1) has no influence on these
    // two results.
    ExpectNear(transform.InverseTransformDirection(Vector3(1, 0, 0)), Vector3(0, -1, 0));
    ExpectNear(transform.TransformDirection(Vector3(1, 0, 0)), Vector3(0, 1, 0));
    const Vectormath::Aos::Point3 p = transform.TransformPoint(Vector3(1, 0, 0));
    // A point is rotated and then moved: (1, 0, 0) becomes (0, 1, 0), and adding (1, 1, 1) gives
    // (1, 2, 1).
    ExpectNear(Vector3(p), Vector3(1, 2, 1));
    // Relative to its own world matrix the transform must come out as the identity.
    const Matrix4 relative = transform.CalculateRelativeTransformTo(transform.GetWorldTransform());
    ExpectNear(relative.getTranslation(), Vector3(0.0f));
    ExpectNear(relative.getCol0().getXYZ(), Vector3(1, 0, 0));
}

TEST(TransformComponent, WorldSpaceKeepsThePlaceAndCutsTheParent)
{
    Placed parent = Place(u"parent", Vector3(5, 0, 0));
    Placed child = Place(u"child", Vector3(0, 0, 1));
    // The rotation makes the child's world position differ from a plain sum of the two positions:
    // x is 5 + sin(0.5) and z is cos(0.5). Keeping the place therefore means taking over the
    // parent's full matrix.
    parent.transform->SetLocalRotation(Quat::rotationY(0.5f));
    parent.actor->AddChild(child.actor);
    const Vector3 before = child.transform->GetWorldPosition();
    // The second argument asks for the place to be kept, so the local values are rewritten to the
    // current world ones before the parent link is cut.
    child.transform->SetWorldSpace(true, true);
    ExpectNear(child.transform->GetWorldPosition(), before);
    EXPECT_EQ(child.transform->GetParentTransform(), nullptr);
    parent.transform->SetLocalPosition(Vector3(50, 0, 0));
    ExpectNear(child.transform->GetWorldPosition(), before);

    // Without keeping the place, the local values become the world ones at once.
    Placed other = Place(u"other", Vector3(0, 0, 2));
    parent.actor->AddChild(other.actor);
    // Called for its side effect: the world matrix is computed under the parent, so the switch
    // below has to discard it to give (0, 0, 2).
    other.transform->GetWorldTransform();
    other.transform->SetWorldSpace(true, false);
    ExpectNear(other.transform->GetWorldPosition(), Vector3(0, 0, 2));
}

TEST(TransformComponent, LoadedValuesLeaveWorldSpace)
{
    Placed parent = Place(u"parent", Vector3(5, 0, 0));
    Placed child = Place(u"child", Vector3(0.0f));
    parent.actor->AddChild(child.actor);
    child.transform->SetWorldSpace(true, false);
    // Loaded values are relative to the parent, so applying them ends world-space mode and
    // restores the link: (5, 0, 0) + (0, 1, 0) = (5, 1, 0). A loaded scale of zero is taken as it
    // is and not replaced by 1.
    child.transform->ApplyLoadedValues(Vector3(0, 1, 0), Quat::identity(), Vector3(0.0f));
    EXPECT_FALSE(child.transform->IsWorldSpace());
    EXPECT_EQ(child.transform->GetParentTransform(), parent.transform);
    ExpectNear(child.transform->GetWorldPosition(), Vector3(5, 1, 0));
    ExpectNear(child.transform->GetLocalScale(), Vector3(0.0f));
}

TEST(TransformComponent, DeletedTransformsLeaveNoDanglingLinks)
{
    Placed parent = Place(u"parent", Vector3(5, 0, 0));
    Placed child = Place(u"child", Vector3(0, 0, 1));
    parent.actor->AddChild(child.actor);
    ASSERT_EQ(parent.transform->GetChildTransforms().size(), 1u);

    // Deletes the transform, which must take itself out of the parent's list of children; the
    // parent would otherwise follow a freed pointer on its next move.
    child.actor->RemoveComponent(child.transform);
    EXPECT_TRUE(parent.transform->GetChildTransforms().empty());
    parent.transform->SetLocalPosition(Vector3(1, 0, 0)); // walks the children list

    Placed second = Place(u"second", Vector3(0, 2, 0));
    parent.actor->AddChild(second.actor);
    parent.actor->RemoveComponent(parent.transform);
    // The actors are still parent and child, but the link between the transforms is gone, so the
    // local position (0, 2, 0) now serves as the world position.
    EXPECT_EQ(second.transform->GetParentTransform(), nullptr);
    ExpectNear(second.transform->GetWorldPosition(), Vector3(0, 2, 0));
}

} // namespace
} // namespace componentsold
} // namespace zo
