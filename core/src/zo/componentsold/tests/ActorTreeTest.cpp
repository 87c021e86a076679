// Actor trees: names, paths, relative lookups, cycle refusal, component lookups and the quick
// references.

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/m3g/NodeComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zo {
namespace componentsold {
namespace {

using m3g::GroupComponent;
using m3g::MeshComponent;
using m3g::NodeComponent;
using transforms::TransformComponent;

// Creates a named actor and attaches it. The parent shares ownership, so a caller may ignore the
// returned pointer, as some tests below do.
std::shared_ptr<Actor> Child(const std::shared_ptr<Actor>& parent, const String& name)
{
    auto child = std::make_shared<Actor>(name);
    parent->AddChild(child);
    return child;
}

TEST(ActorTree, NamesAreStoredLowerCaseAndMatchedAnyCase)
{
    auto car = std::make_shared<Actor>(u"Car");
    auto wheel = Child(car, u"Wheel_FL");
    EXPECT_EQ(wheel->GetName(), u"wheel_fl");
    // Stored and searched names are both folded, so any mix of case finds the child; a name with
    // no match gives an empty pointer.
    EXPECT_EQ(car->FindChild(u"WHEEL_fl"), wheel);
    EXPECT_FALSE(car->FindChild(u"wheel_fr"));
    // Only A to Z are folded.
    EXPECT_EQ(Actor(u"\u00C4X").GetName(), u"\u00C4x");
}

TEST(ActorTree, Paths)
{
    auto unnamed = std::make_shared<Actor>();
    EXPECT_EQ(unnamed->GetPath(), u"/(unnamed)");
    auto a = std::make_shared<Actor>(u"a");
    auto b = Child(a, u"b");
    // "(unnamed)" is how a path shows an empty name. Lookups do not use that text: they name such
    // a child by an empty segment, as the next test shows.
    auto c = Child(b, u"");
    EXPECT_EQ(b->GetPath(), u"/a/b");
    EXPECT_EQ(c->GetPath(), u"/a/b/(unnamed)");
}

TEST(ActorTree, FindRelativeActor)
{
    auto root = std::make_shared<Actor>(u"root");
    auto a = Child(root, u"a");
    auto b = Child(a, u"b");
    auto x = Child(root, u"x");
    // It sits under a and not under root, which is why "a/" finds it while "/a", whose first
    // segment is empty, finds nothing at root and stops.
    auto unnamed = Child(a, u"");

    struct Case
    {
        std::shared_ptr<Actor> from;
        const char16_t* path;
        std::shared_ptr<Actor> expected;
    };
    const Case cases[] = {
        {root, u"..", nullptr},
        {root, u".", root},
        {a, u"./b", a},         // the rest after "." is not examined
        {a, u"../x", root},     // nor after ".."
        {root, u"a/b", b},
        {root, u"A/B", b},
        {root, u"a/", unnamed}, // an empty segment names an unnamed child
        {root, u"/a", nullptr}, // a leading slash looks for an unnamed child first
        {root, u"a/missing", nullptr},
        {root, u"x", x},
        {b, u"..", a},
    };
    // The path is streamed into the message because a failed pointer comparison would not tell
    // which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(c.from->FindRelativeActor(c.path), c.expected) << StringToStdString(c.path);
}

TEST(ActorTree, AnActorIsNeverAttachedUnderItself)
{
    auto a = std::make_shared<Actor>(u"a");
    auto b = Child(a, u"b");
    auto c = Child(b, u"c");
    // The direct case of a cycle; the next call tries it from two levels down, where a is the
    // grandparent of c. Parents own their children through shared pointers, so an accepted loop
    // would keep itself alive.
    EXPECT_FALSE(a->AddChild(a));
    EXPECT_FALSE(c->AddChild(a));
    // The silent variant makes the same check.
    EXPECT_FALSE(b->InternalAddChild(a));
    EXPECT_FALSE(a->AddChild(nullptr));
    // Refused calls must leave the tree as it was: a has no parent, c is still under b, and no
    // child was added.
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(c->GetParent(), b.get());
    EXPECT_TRUE(c->GetChildren().empty());
    EXPECT_EQ(a->GetChildren().size(), 1u);
    // Moving a subtree elsewhere in its own tree is fine.
    EXPECT_TRUE(a->AddChild(c));
    // The move took c from b to a, and its path follows from the new parent: /a/b/c has become
    // /a/c.
    EXPECT_EQ(c->GetParent(), a.get());
    EXPECT_EQ(c->GetPath(), u"/a/c");
}

TEST(ActorTree, ForEachActorIsPreOrderAndRejectsAnEmptyFunction)
{
    auto a = std::make_shared<Actor>(u"a");
    auto b = Child(a, u"b");
    // The tree is a with children b and d, and c below b. Visiting a parent before its children,
    // and b's branch before d, spells "abcd".
    Child(b, u"c");
    Child(a, u"d");
    String visited;
    a->ForEachActor([&visited](const std::shared_ptr<Actor>& actor) { visited += actor->GetName(); });
    EXPECT_EQ(visited, u"abcd");
    // An empty std::function throws as soon as it is called; the traversal lets that exception
    // through.
    EXPECT_THROW(a->ForEachActor(std::function<void(const std::shared_ptr<Actor>&)>()), std::bad_function_call);
}

TEST(ActorTree, GetComponentFindsDerivedTypesAndGetComponentsSelectsByClass)
{
    auto actor = std::make_shared<Actor>(u"a");
    actor->AddComponent(component_ptr<Component>(new MeshComponent()));
    // The group needs a transform too, but finds the one the mesh brought in, so the list is mesh,
    // transform, group: three and not four.
    actor->AddComponent(component_ptr<Component>(new GroupComponent()));
    // The mesh's required transform was added behind it.
    ASSERT_EQ(actor->GetComponentList().size(), 3u);
    EXPECT_EQ(&actor->GetComponentList()[1]->GetType(), &TransformComponent::Type());

    // Asking for the base type returns the first component that is or derives from it, in list
    // order, hence the mesh. The group is reached by its own type.
    EXPECT_EQ(&actor->GetComponent(NodeComponent::Type())->GetType(), &MeshComponent::Type());
    EXPECT_EQ(&actor->GetComponent(GroupComponent::Type())->GetType(), &GroupComponent::Type());
    EXPECT_FALSE(Actor().GetComponent(NodeComponent::Type()));

    std::vector<component_ptr<NodeComponent>> nodes;
    actor->GetComponents<NodeComponent>(nodes);
    // Mesh and group both count as nodes; the transform does not.
    ASSERT_EQ(nodes.size(), 2u);
    // A component pointer also leads back to the actor that owns the component.
    EXPECT_EQ(nodes[0].LockActor(), actor);

    auto child = Child(actor, u"child");
    child->AddComponent(component_ptr<Component>(new NodeComponent()));
    nodes.clear();
    Actor::GetComponentsInChildren<NodeComponent>(actor, nodes);
    // The starting actor is searched as well: its mesh and group plus the child's plain node make
    // three.
    EXPECT_EQ(nodes.size(), 3u);
}

TEST(ActorTree, QuickReferencesFollowAdditionAndRemoval)
{
    auto actor = std::make_shared<Actor>(u"a");
    // The raw pointers are kept for comparison; ownership passes to the component pointers handed
    // to the actor.
    auto* first = new TransformComponent();
    auto* second = new TransformComponent();
    actor->AddComponent(component_ptr<Component>(first));
    actor->AddComponent(component_ptr<Component>(second));
    // The component added last takes the quick reference.
    EXPECT_EQ(actor->GetTransformComponent(), second);
    EXPECT_TRUE(actor->RemoveComponent(second));
    // Removal empties the reference and does not search the list for another transform.
    EXPECT_EQ(actor->GetTransformComponent(), nullptr); // even with the first still there
    EXPECT_FALSE(actor->RemoveComponent(second));

    auto* group = new GroupComponent();
    actor->AddComponent(component_ptr<Component>(group));
    // A group component is also a node component, so adding it fills both references.
    EXPECT_EQ(actor->GetGroupComponent(), group);
    EXPECT_EQ(actor->GetNodeComponent(), group);
    auto* mesh = new MeshComponent();
    actor->AddComponent(component_ptr<Component>(mesh));
    EXPECT_EQ(actor->GetMeshComponent(), mesh);
    // The mesh takes over the node reference, while the group reference, which it does not match,
    // stays.
    EXPECT_EQ(actor->GetNodeComponent(), mesh);
    EXPECT_EQ(actor->GetGroupComponent(), group);
    actor->RemoveComponent(mesh);
    EXPECT_EQ(actor->GetMeshComponent(), nullptr);
    // The node reference pointed at the mesh and is emptied with it, although the group is still
    // on the actor.
    EXPECT_EQ(actor->GetNodeComponent(), nullptr);
}

TEST(ActorTree, AddRequiredComponentAddsOnce)
{
    auto actor = std::make_shared<Actor>(u"a");
    component_ptr<TransformComponent> made = actor->AddRequiredComponent<TransformComponent>();
    component_ptr<TransformComponent> again = actor->AddRequiredComponent<TransformComponent>();
    EXPECT_TRUE(made);
    // The second call finds the existing transform and returns it instead of adding another.
    EXPECT_EQ(made.get(), again.get());
    EXPECT_EQ(actor->GetComponentList().size(), 1u);
}

// A car: "chassis" (a node) holds its meshes one plain actor down; "bonnet" (a node) holds its
// mesh directly; the wheel is a plain branch with a mesh of its own.
TEST(ActorTree, AHiddenNodeHidesItsWholeSubtreeThroughPlainActors)
{
    auto car = std::make_shared<Actor>(u"car");
    auto chassis = Child(car, u"chassis");
    auto* chassisNode = new NodeComponent();
    chassis->AddComponent(component_ptr<Component>(chassisNode));
    auto metal = Child(chassis, u"mesh_metal");
    auto metalMesh = Child(metal, u"mesh");
    auto* body = new MeshComponent();
    metalMesh->AddComponent(component_ptr<Component>(body));
    auto locator = Child(chassis, u"locator");
    auto light = Child(Child(locator, u"lamp"), u"mesh");
    auto* lamp = new MeshComponent();
    light->AddComponent(component_ptr<Component>(lamp));
    auto wheel = Child(car, u"wheel");
    auto* tyre = new MeshComponent();
    Child(wheel, u"mesh")->AddComponent(component_ptr<Component>(tyre));

    // The change runs down through actors without a node component until it meets one: mesh_metal
    // is passed over and body is told; locator and its lamp actor are passed over and the lamp's
    // mesh is told. The wheel hangs under the car, outside this walk.
    chassisNode->SetVisible(false);
    EXPECT_FALSE(body->IsParentVisible());
    EXPECT_FALSE(lamp->IsParentVisible()) << "two plain actors down";
    EXPECT_TRUE(tyre->IsParentVisible()) << "another branch";
    EXPECT_TRUE(body->IsVisible()) << "its own switch untouched";

    // A node below a hidden one stays hidden when it is shown itself.
    body->SetVisible(false);
    // A node's own switch changes what it passes down, not its own parent flag, so body still
    // counts as below a hidden node.
    body->SetVisible(true);
    EXPECT_FALSE(body->IsParentVisible());
    // Now both of the chassis node's flags are true, so the walk hands true to the same two
    // meshes.
    chassisNode->SetVisible(true);
    EXPECT_TRUE(body->IsParentVisible());
    EXPECT_TRUE(lamp->IsParentVisible());
}

} // namespace
} // namespace componentsold
} // namespace zo
