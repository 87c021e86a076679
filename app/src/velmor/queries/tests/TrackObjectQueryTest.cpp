// Object queries between two boxes in a physics world: the pair's two views of each other, and
// the manager's entries as queries are asked for, shared and let go.

#include "velmor/queries/TrackObjectQuery.h"
#include "velmor/physics/PhysicsComponentTypes.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/physics/tests/BoxActor.h"
#include "velmor/queries/TrackObjectQueryManager.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using velmor::queries::TrackObjectQuery;
using velmor::queries::TrackObjectQueryManager;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

class TrackObjectQueries : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        zo::componentsold::RegisterEngineComponentTypes();
        velmor::physics::RegisterPhysicsComponentTypes();
    }

    // A 1 kg box at rest at the position, unrotated: it faces -Z.
    std::shared_ptr<Actor> Box(const char16_t* name, const Vector3& position)
    {
        auto actor = velmor::physics::test::MakeBoxActor(name, 1.0f, Vector3(0.5f)).actor;
        actor->GetTransformComponent()->SetLocalPosition(position);
        scene.AddRootActor(actor);
        world.OnActorAddedToScene(*actor);
        return actor;
    }

    zo::componentsold::Scene scene;
    velmor::physics::PhysicsWorld world;
    TrackObjectQueryManager manager;
};

TEST_F(TrackObjectQueries, EachSideSeesTheOtherInTheFirstActorsFrame)
{
    auto a = Box(u"a", Vector3(0, 0, 0));
    auto b = Box(u"b", Vector3(0, 0, -10)); // 10 m straight ahead of a
    const std::shared_ptr<TrackObjectQuery> query = manager.GetQuery(a, b);
    ASSERT_TRUE(query);
    EXPECT_FLOAT_EQ(query->distanceSquared, 100.0f);
    EXPECT_FLOAT_EQ(query->first->localRelativePosition.getZ(), -10.0f);
    EXPECT_FLOAT_EQ(query->second->localRelativePosition.getZ(), 10.0f);
    EXPECT_FLOAT_EQ(query->first->GetRelativeVelocityLocalForward(), 0.0f);

    // b pulls away forward at 5 m/s: seen from a it moves forward, a moves back from b.
    component_ptr<velmor::physics::RigidBodyComponent>(b->GetComponent(velmor::physics::RigidBodyComponent::Type()))
        ->SetLinearVelocity(Vector3(0, 0, -5));
    manager.OnUpdate();
    EXPECT_FLOAT_EQ(query->first->GetRelativeVelocityLocalForward(), 5.0f);
    EXPECT_FLOAT_EQ(query->second->GetRelativeVelocityLocalForward(), -5.0f);
}

TEST_F(TrackObjectQueries, EntriesPairTheTwoDirectionsAndGoWhenBothAreLetGo)
{
    auto a = Box(u"a", Vector3(0, 0, 0));
    auto b = Box(u"b", Vector3(3, 0, 0));
    auto c = Box(u"c", Vector3(0, 0, 7));

    std::shared_ptr<TrackObjectQuery> ab = manager.GetQuery(a, b);
    EXPECT_EQ(manager.GetQuery(a, b), ab) << "a held query is handed out again";
    std::shared_ptr<TrackObjectQuery> ba = manager.GetQuery(b, a);
    EXPECT_NE(ba, ab);
    ASSERT_EQ(manager.GetEntries().size(), 1u) << "both directions of a pair share an entry";
    std::shared_ptr<TrackObjectQuery> ac = manager.GetQuery(a, c);
    EXPECT_EQ(manager.GetEntries().size(), 2u);

    // (a, b) let go while (b, a) is held: the entry stays, and asking again fills its free half.
    ab.reset();
    manager.OnUpdate();
    ASSERT_EQ(manager.GetEntries().size(), 2u);
    ab = manager.GetQuery(a, b);
    EXPECT_EQ(manager.GetEntries().size(), 2u);
    EXPECT_FALSE(manager.GetEntries()[0].halves[0].expired() || manager.GetEntries()[0].halves[1].expired());

    // Everything let go: one update empties the list, whichever entry was last.
    ab.reset();
    ba.reset();
    ac.reset();
    manager.OnUpdate();
    EXPECT_TRUE(manager.GetEntries().empty());
}

} // namespace
