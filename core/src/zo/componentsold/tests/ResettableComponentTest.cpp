// The resettable component puts a loaded subtree back to its recorded pose.

#include "RecordingComponent.h"

#include "zo/componentsold/ResettableComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "VectorExpect.h"

#include <gtest/gtest.h>

namespace zo {
namespace componentsold {
namespace {

using testing::Journal;
using transforms::TransformComponent;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;

using testing::ExpectNear;

// The returned pointer is for access only; the actor owns the transform, so it is valid until the
// component is removed or the actor goes.
TransformComponent* AddTransform(const std::shared_ptr<Actor>& actor, const Vector3& position)
{
    auto* transform = new TransformComponent();
    actor->AddComponent(component_ptr<Component>(transform));
    transform->SetLocalPosition(position);
    return transform;
}

// A transform that is not exactly a TransformComponent.
class DerivedTransform : public TransformComponent
{
public:
    // The type has its own address with the transform type as parent, so IsOfType accepts it as a
    // transform while an exact comparison of types does not.
    static const ComponentType& Type()
    {
        static const ComponentType type(u"DerivedTransform", &TransformComponent::Type(), nullptr, nullptr, false);
        return type;
    }
    const ComponentType& GetType() const override { return Type(); }
};

// The order of the members matters: the journal comes first because the actors' initialisers use
// it, and it is destroyed last, after the components that refer to it.
struct Loaded
{
    Journal journal;
    std::shared_ptr<Actor> parent = testing::MakeRecordedActor(journal, "p");
    std::shared_ptr<Actor> child = testing::MakeRecordedActor(journal, "c");
    TransformComponent* parentTransform = AddTransform(parent, Vector3(1, 2, 3));
    TransformComponent* childTransform = AddTransform(child, Vector3(0, 0, 5));
    ResettableComponent* resettable = new ResettableComponent();

    Loaded()
    {
        parentTransform->SetLocalRotation(Quat::rotationX(0.25f));
        childTransform->SetLocalScale(Vector3(2.0f));
        // The child has to be attached before RecordTransforms, which covers the subtree as it is
        // at that moment.
        parent->AddChild(child);
        parent->AddComponent(component_ptr<Component>(resettable));
        // Records two poses: the parent at (1, 2, 3) with its rotation, and the child at (0, 0, 5)
        // with scale 2.
        resettable->RecordTransforms(parent);
        // Removes the entries left by the setup, so that a test sees only what it causes itself.
        journal.clear();
    }
};

TEST(ResettableComponent, ResetRestoresThePoseAndNotifiesParentsFirst)
{
    Loaded s;
    // Position, rotation and scale are each moved away from the recorded pose on at least one of
    // the two transforms, so a part that Reset leaves out would be noticed.
    s.parentTransform->SetLocalPosition(Vector3(9.0f));
    s.parentTransform->SetLocalRotation(Quat::identity());
    s.childTransform->SetLocalPosition(Vector3(-1.0f));
    s.childTransform->SetLocalScale(Vector3(1.0f));
    s.resettable->Reset();
    ExpectNear(s.parentTransform->GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(s.parentTransform->GetLocalRotation().getX(), Quat::rotationX(0.25f).getX(), 1e-6f);
    ExpectNear(s.childTransform->GetLocalPosition(), Vector3(0, 0, 5));
    ExpectNear(s.childTransform->GetLocalScale(), Vector3(2.0f));
    // Checks that the child's world matrix is up to date after the reset and not only its local
    // values. TransformPoint returns a point, and subtracting the origin turns it into the vector
    // that ExpectNear compares.
    ExpectNear(s.childTransform->GetWorldPosition(), s.parentTransform->TransformPoint(Vector3(0, 0, 5)) - Vectormath::Aos::Point3(0.0f));
    EXPECT_EQ(s.journal, (Journal{"p:reset", "c:reset"}));

    // Any number of times, the same values.
    s.childTransform->SetLocalPosition(Vector3(7.0f));
    // The record survives a reset, so it can be applied again.
    s.resettable->Reset();
    ExpectNear(s.childTransform->GetLocalPosition(), Vector3(0, 0, 5));
}

TEST(ResettableComponent, LaterActorsAreOnlyNotified)
{
    Loaded s;
    auto late = testing::MakeRecordedActor(s.journal, "late");
    TransformComponent* lateTransform = AddTransform(late, Vector3(4, 4, 4));
    // The actor joins the subtree after the recording, so it has no stored pose, but the reset
    // notification still walks down to it.
    s.child->AddChild(late);
    lateTransform->SetLocalPosition(Vector3(8.0f));
    s.journal.clear();
    s.resettable->Reset();
    // The position is neither put back to (4, 4, 4) nor cleared: without a record a transform
    // keeps its current value.
    ExpectNear(lateTransform->GetLocalPosition(), Vector3(8.0f));
    EXPECT_EQ(s.journal, (Journal{"p:reset", "c:reset", "late:reset"}));
}

TEST(ResettableComponent, TwoResettablesRestoreIndependently)
{
    Loaded s;
    auto* second = new ResettableComponent();
    s.child->AddComponent(component_ptr<Component>(second));
    // The child is now in two records, its own and the one made from the parent. Both hold (0, 0,
    // 5), so either one can restore it alone.
    second->RecordTransforms(s.child);
    s.childTransform->SetLocalPosition(Vector3(3.0f));
    second->Reset();
    ExpectNear(s.childTransform->GetLocalPosition(), Vector3(0, 0, 5));
    s.childTransform->SetLocalPosition(Vector3(3.0f));
    s.resettable->Reset();
    ExpectNear(s.childTransform->GetLocalPosition(), Vector3(0, 0, 5));
}

// Only components whose type is exactly TransformComponent are recorded. The derived one passes
// for a transform elsewhere, but it gets no entry here and keeps the (2, 2, 2) set after the
// recording.
TEST(ResettableComponent, DerivedTransformsAreNotRecorded)
{
    Journal journal;
    auto actor = testing::MakeRecordedActor(journal, "a");
    auto* derived = new DerivedTransform();
    actor->AddComponent(component_ptr<Component>(derived));
    derived->SetLocalPosition(Vector3(1.0f));
    auto* resettable = new ResettableComponent();
    actor->AddComponent(component_ptr<Component>(resettable));
    resettable->RecordTransforms(actor);
    EXPECT_EQ(resettable->GetRecordCount(), 0u);
    derived->SetLocalPosition(Vector3(2.0f));
    resettable->Reset();
    ExpectNear(derived->GetLocalPosition(), Vector3(2.0f));
}

TEST(ResettableComponent, DeletedTransformsLeaveNoEntryBehind)
{
    Loaded s;
    EXPECT_EQ(s.resettable->GetRecordCount(), 2u);
    // Removing the component also deletes it, so childTransform must not be used after this line.
    s.child->RemoveComponent(s.childTransform);
    // A new transform may reuse the freed address; it was never recorded and must keep its
    // own pose.
    TransformComponent* replacement = AddTransform(s.child, Vector3(6.0f));
    s.resettable->Reset();
    ExpectNear(replacement->GetLocalPosition(), Vector3(6.0f));
    // Only the parent's entry is left of the two; the replacement was not added to the record.
    EXPECT_EQ(s.resettable->GetRecordCount(), 1u);
}

// A resettable component that was never added to an actor has no subtree to walk, so Reset returns
// without effect.
TEST(ResettableComponent, WithoutActorNothingHappens)
{
    ResettableComponent loose;
    loose.Reset();
    EXPECT_EQ(loose.GetRecordCount(), 0u);
}

} // namespace
} // namespace componentsold
} // namespace zo
