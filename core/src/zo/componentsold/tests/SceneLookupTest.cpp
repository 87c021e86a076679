// Scenes: root lookup by path, the mesh list, and component references resolved by a lookup.

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneLookup.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <gtest/gtest.h>
#include <memory>

namespace zo {
namespace componentsold {
namespace {

using transforms::TransformComponent;

// The caller has to keep the returned pointer, or attach the actor to a parent or scene, for the
// transform to stay alive.
std::shared_ptr<Actor> WithTransform(const String& name)
{
    auto actor = std::make_shared<Actor>(name);
    actor->AddComponent(component_ptr<Component>(new TransformComponent()));
    return actor;
}

// The root is found under its lower-case name, and the first segment of the path is compared as
// given, so Road_1 fails where road_1 succeeds. Segments below the root ignore case, which is why
// LAMP still finds lamp.
TEST(Scene, GetActorComparesTheRootSegmentUnchanged)
{
    Scene scene;
    auto road = std::make_shared<Actor>(u"Road_1");
    auto lamp = std::make_shared<Actor>(u"lamp");
    road->AddChild(lamp);
    scene.AddRootActor(road);
    EXPECT_EQ(scene.GetActor(u"road_1"), road);
    EXPECT_EQ(scene.GetActor(u"road_1/lamp"), lamp);
    EXPECT_EQ(scene.GetActor(u"road_1/LAMP"), lamp);
    EXPECT_FALSE(scene.GetActor(u"Road_1"));
    EXPECT_FALSE(scene.GetActor(u"road_1/post"));
}

TEST(Scene, MeshListRemovesTheFirstEntryOnly)
{
    Scene scene;
    m3g::MeshComponent a, b;
    scene.AddMeshToScene(&a);
    scene.AddMeshToScene(&b);
    scene.AddMeshToScene(&a);
    scene.RemoveMeshFromScene(&a);
    // The list allows duplicates and keeps its order: from a, b, a the first a goes, which leaves
    // b, a.
    EXPECT_EQ(scene.GetMeshes(), (std::vector<m3g::MeshComponent*>{&b, &a}));
    scene.RemoveMeshFromScene(&a);
    // By now a is no longer in the list, and removing it again changes nothing.
    scene.RemoveMeshFromScene(&a);
    EXPECT_EQ(scene.GetMeshes(), (std::vector<m3g::MeshComponent*>{&b}));
}

TEST(Scene, MeshComponentsRegisterWhileTheirActorIsInTheScene)
{
    Scene scene;
    auto actor = std::make_shared<Actor>(u"a");
    auto* mesh = new m3g::MeshComponent();
    actor->AddComponent(component_ptr<Component>(mesh));
    scene.AddRootActor(actor);
    EXPECT_EQ(scene.GetMeshes(), (std::vector<m3g::MeshComponent*>{mesh}));
    // Removing the component deletes it, so the scene has to drop its raw pointer at the same
    // time.
    actor->RemoveComponent(mesh);
    EXPECT_TRUE(scene.GetMeshes().empty());

    auto* second = new m3g::MeshComponent();
    auto child = std::make_shared<Actor>(u"child");
    child->AddComponent(component_ptr<Component>(second));
    // Attaching a child to an actor that is already in the scene brings the child's meshes in as
    // well.
    actor->AddChild(child);
    EXPECT_EQ(scene.GetMeshes(), (std::vector<m3g::MeshComponent*>{second}));
    // Removing the root takes its whole subtree out, including the mesh on the child.
    scene.RemoveRootActor(actor);
    EXPECT_TRUE(scene.GetMeshes().empty());
}

TEST(SceneLookup, ResolvesAbsoluteAndRelativeReferences)
{
    Scene scene;
    auto car = WithTransform(u"car");
    auto body = WithTransform(u"body");
    auto wheel = WithTransform(u"wheel");
    car->AddChild(body);
    body->AddChild(wheel);
    auto track = WithTransform(u"track");
    scene.AddRootActor(car);
    scene.AddRootActor(track);

    SceneLookup lookup(&scene);
    const ComponentType& type = TransformComponent::Type();
    auto transformOf = [](const std::shared_ptr<Actor>& actor) {
        // Cast to the base class so that the pointer can be compared with the one from the
        // returned handle.
        return static_cast<Component*>(actor->GetTransformComponent());
    };

    // Without a current actor relative references find nothing.
    EXPECT_FALSE(lookup.FindComponent(u"..", type));
    // Relative paths start from this actor, so in the table below the dots are read from the
    // wheel, whose parent is the body.
    lookup.SetCurrentActor(wheel);

    struct Case
    {
        const char16_t* path;
        Component* expected;
    };
    // A leading slash makes a path absolute. Unlike Scene::GetActor, the lookup accepts capitals
    // in the root segment too, so /Car/Body finds the body. Unknown names and the empty path give
    // an empty handle.
    const Case cases[] = {
        {u"/Car/Body", transformOf(body)},
        {u"/track", transformOf(track)},
        {u"/car/body/wheel", transformOf(wheel)},
        {u"..", transformOf(body)},
        {u".", transformOf(wheel)},
        {u"../..", transformOf(body)}, // the rest after ".." is not examined
        {u"/nowhere", nullptr},
        {u"/car/nowhere", nullptr},
        {u"", nullptr},
        {u"missing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup.FindComponent(c.path, type).get(), c.expected) << StringToStdString(c.path);

    // The right actor without a component of the type.
    EXPECT_FALSE(lookup.FindComponent(u"..", m3g::MeshComponent::Type()));

    // A lookup may be made without a scene; absolute paths then find nothing.
    SceneLookup sceneless(nullptr);
    EXPECT_FALSE(sceneless.FindComponent(u"/car", type));
}

} // namespace
} // namespace componentsold
} // namespace zo
