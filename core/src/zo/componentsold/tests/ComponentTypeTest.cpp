// Component types: ancestry, the name registry, handles and the debug id.

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/m3g/M3GAnimatorComponent.h"
#include "zo/componentsold/ResettableComponent.h"
#include "zo/componentsold/m3g/GroupComponent.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/m3g/NodeComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <gtest/gtest.h>
#include <memory>

namespace zo {
namespace componentsold {
namespace {

using m3g::GroupComponent;
using m3g::MeshComponent;
using m3g::NodeComponent;
using transforms::TransformComponent;

// Each row asks whether the first type is the second or descends from it. The relation runs
// upwards only: a mesh is a node, but a node is not a mesh, and siblings such as mesh and group
// are unrelated. Asking for a null type gives false.
TEST(ComponentType, IsOfTypeFollowsTheParentChainByAddress)
{
    struct Case
    {
        const ComponentType* type;
        const ComponentType* asked;
        bool expected;
    };
    const Case cases[] = {
        {&MeshComponent::Type(), &MeshComponent::Type(), true},
        {&MeshComponent::Type(), &NodeComponent::Type(), true},
        {&MeshComponent::Type(), &Component::Type(), true},
        {&MeshComponent::Type(), &GroupComponent::Type(), false},
        {&NodeComponent::Type(), &MeshComponent::Type(), false},
        {&TransformComponent::Type(), &NodeComponent::Type(), false},
        {&MeshComponent::Type(), nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type->IsOfType(c.asked), c.expected)
            << StringToStdString(c.type->GetName()) << " of " << (c.asked ? StringToStdString(c.asked->GetName()) : "null");

    // Identity is by address: a separate type object with the same name is another type.
    const ComponentType lookalike(u"MeshComponent", &NodeComponent::Type(), nullptr, nullptr, false);
    // The lookalike has the same name and parent as the mesh type, so a comparison by name would
    // wrongly succeed here.
    EXPECT_FALSE(lookalike.IsOfType(&MeshComponent::Type()));
}

TEST(ComponentType, TypesNameTheirClassAndParent)
{
    EXPECT_EQ(Component::Type().GetName(), u"Component");
    EXPECT_TRUE(Component::Type().IsRoot());
    EXPECT_EQ(Component::Type().GetParent(), nullptr);
    EXPECT_EQ(TransformComponent::Type().GetName(), u"TransformComponent");
    EXPECT_EQ(TransformComponent::Type().GetParent(), &Component::Type());
    EXPECT_EQ(GroupComponent::Type().GetParent(), &NodeComponent::Type());
    EXPECT_FALSE(TransformComponent::Type().IsRoot());
    // Repeated calls must return the same object, because IsOfType compares addresses.
    EXPECT_EQ(&TransformComponent::Type(), &TransformComponent::Type());
}

TEST(ComponentType, RegistryKeepsTheFirstTypeOfANameAndIsCaseSensitive)
{
    // Static, because the registry hands back the address of the registered object and outlasts
    // this test.
    static const ComponentType first(u"TwiceRegistered", &Component::Type(), nullptr, nullptr, false);
    static const ComponentType second(u"TwiceRegistered", &Component::Type(), nullptr, nullptr, false);
    ComponentType::RegisterComponentType(first);
    ComponentType::RegisterComponentType(second);
    // The second registration is dropped without an error, and the lookup still gives the first
    // object.
    EXPECT_EQ(ComponentType::GetComponentType(u"TwiceRegistered"), &first);

    // Registering a type that is already known is harmless, as the first entry stays, so this test
    // does not depend on the order in which the tests run.
    ComponentType::RegisterComponentType(MeshComponent::Type());
    EXPECT_EQ(ComponentType::GetComponentType(u"MeshComponent"), &MeshComponent::Type());
    EXPECT_EQ(ComponentType::GetComponentType(u"meshcomponent"), nullptr);
    EXPECT_EQ(ComponentType::GetComponentType(u"NeverRegistered"), nullptr);
}

TEST(ComponentType, EngineTypesAreRegisteredByName)
{
    RegisterEngineComponentTypes();
    // Comparing addresses shows that the registry returns the very object behind Type(), which
    // IsOfType needs.
    for (const ComponentType* type : {&ResettableComponent::Type(), &TransformComponent::Type(), &GroupComponent::Type(),
                                      &MeshComponent::Type(), &NodeComponent::Type(), &m3g::M3GAnimatorComponent::Type()})
        EXPECT_EQ(ComponentType::GetComponentType(type->GetName()), type);
    // Neither of these names can be looked up, and the camera type yields an empty handle from
    // Create.
    EXPECT_EQ(ComponentType::GetComponentType(u"Camera"), nullptr);
    EXPECT_EQ(ComponentType::GetComponentType(u"Component"), nullptr);
    EXPECT_FALSE(cameras::CameraComponent::Type().Create());
}

TEST(ComponentType, CameraDefaultsToAPerspectiveOfSixtyDegrees)
{
    cameras::CameraComponent camera;
    const Vectormath::Aos::Matrix4& projection = camera.GetProjectionTransform();
    // cot(30 degrees) on the diagonal for aspect 1.
    EXPECT_NEAR(projection.getElem(0, 0), 1.7320508f, 1e-5f);
    EXPECT_NEAR(projection.getElem(1, 1), 1.7320508f, 1e-5f);
    // getElem takes the column first, so this is the depth term in column 3, row 2. With near 0.01
    // and far 100 it is -2 / 99.99, about -0.020002.
    EXPECT_NEAR(projection.getElem(3, 2), -2.0f * 100.0f * 0.01f / (100.0f - 0.01f), 1e-5f);
}

TEST(ComponentType, CreateMakesADefaultComponentWithoutActor)
{
    component_ptr<Component> created = TransformComponent::Type().Create();
    // A fatal check, since the next lines dereference the handle.
    ASSERT_TRUE(created);
    EXPECT_EQ(&created->GetType(), &TransformComponent::Type());
    EXPECT_TRUE(created.GetActorReference().expired());
    delete created.get(); // never added: nothing owns it
    // The root type cannot be instantiated through Create; the result is an empty handle, not an
    // exception.
    EXPECT_FALSE(Component::Type().Create());
}

// The mesh has the lowest value at -10, then the transform at -5 and the resettable component at
// -2, while node and group tie at 0. A change to one value can change the load order relative to
// the others.
TEST(ComponentType, DeserializePrioritiesOrderTheLoad)
{
    struct Case
    {
        Component* component;
        int32_t priority;
    };
    const Case cases[] = {
        {new MeshComponent(), -10},
        {new TransformComponent(), -5},
        {new ResettableComponent(), -2},
        {new NodeComponent(), 0},
        {new GroupComponent(), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.component->GetDeserializePriority(), c.priority) << StringToStdString(c.component->GetType().GetName());
        // These components were never added to an actor, so the test has to delete them itself.
        delete c.component;
    }
}

TEST(Component, GetActorAndDebugIdFollowTheOwner)
{
    auto* loose = new TransformComponent();
    // Without an owner the path part is replaced by a fixed text, so the id can be requested at
    // any time.
    EXPECT_EQ(loose->GetDebugID(), u"<(no actor):TransformComponent>");
    EXPECT_FALSE(loose->GetActor());

    auto car = std::make_shared<Actor>(u"Car");
    car->AddComponent(component_ptr<Component>(loose));
    EXPECT_EQ(loose->GetActor(), car);
    // The path part is in lower case, Car becoming /car, while the type name keeps its capitals.
    EXPECT_EQ(loose->GetDebugID(), u"</car:TransformComponent>");

    auto body = std::make_shared<Actor>(u"body");
    auto* mesh = new MeshComponent();
    body->AddComponent(component_ptr<Component>(mesh));
    car->AddChild(body);
    // The mesh was added before its actor got a parent, yet the id shows the full path, so it
    // reflects the current hierarchy and not the one at the time of adding.
    EXPECT_EQ(mesh->GetDebugID(), u"</car/body:MeshComponent>");
}

// An actor has to be held by a shared_ptr before it can take components, because their handles
// refer back to it weakly. For an actor on the stack there is no shared owner to refer to, hence
// std::bad_weak_ptr.
TEST(Component, AddingToAnActorWithoutSharedOwnerThrowsAndAddsNothing)
{
    Actor onStack(u"loose");
    auto* component = new TransformComponent();
    EXPECT_THROW(onStack.AddComponent(component_ptr<Component>(component)), std::bad_weak_ptr);
    // The failure must come before any change: had the component stayed in the list or kept its
    // owner, the delete at the end of this test would leave a dangling pointer behind.
    EXPECT_TRUE(onStack.GetComponentList().empty());
    EXPECT_EQ(component->GetOwner(), nullptr);
    delete component;
}

TEST(Component, AComponentHasOneOwner)
{
    auto a = std::make_shared<Actor>(u"a");
    auto b = std::make_shared<Actor>(u"b");
    component_ptr<Component> transform(new TransformComponent());
    a->AddComponent(transform);
    a->AddComponent(transform); // a second owning handle would delete it twice
    // Adding to a second actor is ignored as well: the component stays with a, and b remains
    // empty. Neither repeat throws.
    b->AddComponent(transform);
    EXPECT_EQ(a->GetComponentList().size(), 1u);
    EXPECT_TRUE(b->GetComponentList().empty());
    EXPECT_EQ(transform->GetOwner(), a.get());
}

TEST(ComponentPtr, HandlesCarryTheActorOnlyWhileItLives)
{
    // Declared outside the inner scope so that it outlives the actor.
    owner_component_ptr<Component> owner;
    {
        auto actor = std::make_shared<Actor>(u"a");
        actor->AddComponent(component_ptr<Component>(new MeshComponent()));
        owner = actor->GetComponentList().front();
        component_ptr<Component> live(owner);
        EXPECT_EQ(live.LockActor(), actor);

        // Converting between handle types checks the component type and carries the actor
        // reference along.
        component_ptr<NodeComponent> node(live);
        EXPECT_TRUE(node);
        EXPECT_EQ(node.LockActor(), actor);
        component_ptr<GroupComponent> group(live);
        EXPECT_FALSE(group); // failed down-cast
        // A failed cast clears the component but not the actor reference, so an empty handle can
        // still name its actor.
        EXPECT_EQ(group.LockActor(), actor);
    }
    // The owner handle copy kept the component; the actor is gone.
    component_ptr<Component> late(owner);
    // The component and the actor have separate lifetimes: a handle that tests true may still have
    // no actor, so the result of LockActor needs its own check.
    EXPECT_TRUE(late);
    EXPECT_TRUE(late.GetActorReference().expired());
    EXPECT_FALSE(late.LockActor());
}

} // namespace
} // namespace componentsold
} // namespace zo
