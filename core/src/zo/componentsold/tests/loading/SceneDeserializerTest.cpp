// Scene and prefab files: actors, components and transforms come out as written, components
// load in priority order and find each other by path, prefabs instance three ways.

#include "SceneFile.h"

#include "../RecordingComponent.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ResettableComponent.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/tests/TempDirectory.h"

#include "../VectorExpect.h"

#include <gtest/gtest.h>

namespace zo {
namespace componentsold {
namespace {

using testing::Journal;
using testing::SceneFile;
using transforms::TransformComponent;
using Vectormath::Aos::Vector3;

Journal* g_Journal = nullptr; // the running test's journal; probes write "<type>@<actor>:<event>"

// Writes entries such as "Probe@child:load". The type name tells apart several probes on one
// actor.
void Note(const Component& component, const std::string& event)
{
    // TearDown clears the pointer, so an event that arrives outside a running test is dropped.
    if (!g_Journal)
        return;
    // A component without an owner is noted with "?" as its actor.
    Actor* actor = component.GetOwner();
    g_Journal->push_back(StringToStdString(component.GetType().GetName()) + "@" +
                         (actor ? StringToStdString(actor->GetName()) : std::string("?")) + ":" + event);
}

// A component of the given priority that notes its load and resolves its "target" record to
// a transform component.
template <int Priority>
class Probe : public Component
{
public:
    // The function-local statics give each instantiation one type object, the same on every call.
    // The name depends only on the sign of Priority: -20 gives "ProbeLow", 0 "Probe" and 50
    // "ProbeHigh". A second probe with the same sign would therefore share its name with the
    // first.
    static const ComponentType& Type()
    {
        static const String name = Priority < 0 ? u"ProbeLow" : Priority > 0 ? u"ProbeHigh" : u"Probe";
        static const ComponentType type(name, &Component::Type(), &Create, &Deserialize, false);
        return type;
    }
    // Makes a bare probe with a null target. Data arrives later through Deserialize, which lets
    // components find objects that have not loaded yet.
    static component_ptr<Component> Create() { return component_ptr<Component>(new Probe()); }
    // The registered callback sees only the base type, so it converts back to the probe and passes
    // the deserializer on as the scene lookup.
    static void Deserialize(const component_ptr<Component>& component, const serialization::Object& record,
                            SceneDeserializer& deserializer)
    {
        component_ptr<Probe> probe(component);
        probe->LoadData(deserializer, record);
    }
    const ComponentType& GetType() const override { return Type(); }
    // Lower values load earlier. The transforms' -5 lies between ProbeLow and Probe, so the probes
    // cover loading both before and after them.
    int32_t GetDeserializePriority() const override { return Priority; }
    // The note comes before the lookup, so the journal shows the order of loads whether or not the
    // target is found.
    void LoadData(ISceneLookup& lookup, const serialization::Object& record) override
    {
        Note(*this, "load");
        target = lookup.FindComponent<TransformComponent>(record.Get<serialization::Object>(u"target"));
    }
    // Only a positive priority asks for a transform, which makes ProbeHigh the one probe that can
    // bring a component the file does not list.
    void AddRequiredComponents(Actor& actor) override
    {
        Note(*this, "required");
        if (Priority > 0)
            actor.AddRequiredComponent<TransformComponent>();
    }
    void OnActorParentChanged() override { Note(*this, "parent"); }
    void OnActorAddedToScene(Scene&) override { Note(*this, "scene"); }

    component_ptr<TransformComponent> target;
};

using ProbeLow = Probe<-20>;
using ProbeMid = Probe<0>;
using ProbeHigh = Probe<50>;

class SceneDeserializerTest : public ::testing::Test
{
protected:
    // Runs before each test, ahead of any Deserialize call, because records are matched to the
    // registered types by name.
    void SetUp() override
    {
        ComponentType::RegisterComponentType(ResettableComponent::Type());
        ComponentType::RegisterComponentType(TransformComponent::Type());
        ComponentType::RegisterComponentType(m3g::MeshComponent::Type());
        ComponentType::RegisterComponentType(ProbeLow::Type());
        ComponentType::RegisterComponentType(ProbeMid::Type());
        ComponentType::RegisterComponentType(ProbeHigh::Type());
        g_Journal = &journal;
    }
    // The journal is a member and dies with the fixture, so the global pointer must not outlast
    // it.
    void TearDown() override { g_Journal = nullptr; }

    // Looks the component up by its exact type object and converts it. The raw pointer is
    // borrowed: it is valid only while something else, normally the actor, holds the component.
    template <class T>
    static T* Get(const std::shared_ptr<Actor>& actor)
    {
        return component_ptr<T>(actor->GetComponent(T::Type())).get();
    }

    Journal journal;
    SceneFile file;
    zo::m3g::ObjectCache cache;
};

using testing::ExpectNear;

TEST_F(SceneDeserializerTest, SceneComesOutAsWritten)
{
    // The body's offset (0, 0, 1) is turned by the car's yaw to (-1, 0, 0) and added to (5, 0, 0),
    // giving the world position (4, 0, 0) checked below. The body's own zero scale has no part in
    // that, as it affects only what lies beneath it.
    file.Scene({
        file.Actor(u"Car",
                   {file.Transform(file.Vector(5, 0, 0), file.Angles(90, 0, 0), file.Vector(1, 1, 1))},
                   {file.Actor(u"Body", {file.Transform(file.Vector(0, 0, 1), file.Free(), file.Free())}),
                    file.Actor(u"", {})}),
        file.Actor(u"track", {file.Record(u"NotAComponent"), file.Record(u"Probe")}),
    });
    SceneDeserializer deserializer(file.database, cache);
    std::shared_ptr<Scene> scene = deserializer.Deserialize();
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->GetRootActors().size(), 2u);

    // The file says "Car" and "Body", but the loaded names are lower case, as the path "/car/body"
    // shows.
    std::shared_ptr<Actor> car = scene->GetActor(u"car");
    ASSERT_TRUE(car);
    EXPECT_EQ(car->GetScene(), scene.get());
    ASSERT_EQ(car->GetChildren().size(), 2u);
    std::shared_ptr<Actor> body = car->GetChildren()[0];
    EXPECT_EQ(body->GetPath(), u"/car/body");
    // An actor with an empty name is still built and keeps its place among the children.
    EXPECT_EQ(car->GetChildren()[1]->GetName(), u"");

    TransformComponent* carTransform = car->GetTransformComponent();
    ASSERT_TRUE(carTransform);
    ExpectNear(carTransform->GetLocalPosition(), Vector3(5, 0, 0));
    // A yaw of 90 degrees becomes a rotation of -90 about y. The half angle is 45 degrees, so y is
    // -sin 45 = -0.7071 and w is cos 45 = 0.7071.
    EXPECT_NEAR(carTransform->GetLocalRotation().getY(), -0.7071068f, 1e-6f);
    EXPECT_NEAR(carTransform->GetLocalRotation().getW(), 0.7071068f, 1e-6f);
    TransformComponent* bodyTransform = body->GetTransformComponent();
    ASSERT_TRUE(bodyTransform);
    ExpectNear(bodyTransform->GetLocalScale(), Vector3(0.0f)); // an empty scale reads as 0
    EXPECT_EQ(bodyTransform->GetParentTransform(), carTransform);
    // Yaw 90 turns the child's +z onto -x.
    ExpectNear(bodyTransform->GetWorldPosition(), Vector3(4, 0, 0));

    // The unknown record is skipped; the probe is there.
    std::shared_ptr<Actor> track = scene->GetActor(u"track");
    ASSERT_EQ(track->GetComponentList().size(), 1u);
    EXPECT_TRUE(Get<ProbeMid>(track));
}

TEST_F(SceneDeserializerTest, ComponentsLoadInPriorityOrderAndFindEachOther)
{
    // The file lists them against their order; the child's are created first.
    file.Scene({file.Actor(
        u"root",
        {file.Record(u"ProbeHigh", {{u"target", file.Reference(u"Child")}}),
         file.Record(u"Probe", {{u"target", file.Reference(u"/root")}}),
         file.Transform(file.Vector(1, 2, 3), file.Free(), file.Vector(1, 1, 1)),
         file.Record(u"ProbeLow", {{u"target", file.Reference(u".")}})},
        {file.Actor(u"child", {file.Record(u"Probe", {{u"target", file.Reference(u"..")}}),
                               file.Transform(file.Vector(0, 0, 0), file.Free(), file.Vector(1, 1, 1))})})});
    SceneDeserializer deserializer(file.database, cache);
    std::shared_ptr<Scene> scene = deserializer.Deserialize();
    std::shared_ptr<Actor> root = scene->GetActor(u"root");
    std::shared_ptr<Actor> child = root->FindChild(u"child");

    // Equal priorities keep the order of creation. The child's components are created first, so
    // its probe loads ahead of the root's although both have priority 0. The transforms write no
    // notes, so their turn after ProbeLow cannot be seen here. In the later passes the components
    // of one actor follow file order, whatever their priority: high, middle, low.
    const Journal expected = {
        // Loads: low first, then the transforms (-5), then priority 0 in file order, then high.
        "ProbeLow@root:load", "Probe@child:load", "Probe@root:load", "ProbeHigh@root:load",
        // Required components and parent changes, children before parents.
        "Probe@child:required", "Probe@child:parent",
        "ProbeHigh@root:required", "Probe@root:required", "ProbeLow@root:required",
        "ProbeHigh@root:parent", "Probe@root:parent", "ProbeLow@root:parent",
        // Entering the scene, parents before children.
        "ProbeHigh@root:scene", "Probe@root:scene", "ProbeLow@root:scene", "Probe@child:scene"};
    // Comparing whole journals also catches an event that is repeated, missing or extra, not just
    // a wrong order.
    EXPECT_EQ(journal, expected);

    // The low probe loaded before the transforms, yet the transform object already existed.
    EXPECT_EQ(Get<ProbeLow>(root)->target.get(), root->GetTransformComponent());
    // The absolute path "/root" leads back to the probe's own actor.
    EXPECT_EQ(Get<ProbeMid>(root)->target.get(), root->GetTransformComponent());
    // "Child" is relative to the actor that owns the component, and it matches "child" despite the
    // capital.
    EXPECT_EQ(Get<ProbeHigh>(root)->target.get(), child->GetTransformComponent());
    // ".." climbs one level, from the child to the root.
    EXPECT_EQ(Get<ProbeMid>(child)->target.get(), root->GetTransformComponent());
    // Each loaded transform had its data when the probes ran after it.
    ExpectNear(root->GetTransformComponent()->GetLocalPosition(), Vector3(1, 2, 3));
}

// The record names only ProbeHigh, whose priority of 50 makes it request a transform, hence two
// components.
TEST_F(SceneDeserializerTest, RequiredComponentsGetDefaultsAndNoData)
{
    file.Scene({file.Actor(u"a", {file.Record(u"ProbeHigh")})});
    SceneDeserializer deserializer(file.database, cache);
    // The test keeps just the actor. Nothing here holds on to the scene after this statement.
    std::shared_ptr<Actor> a = deserializer.Deserialize()->GetActor(u"a");
    ASSERT_EQ(a->GetComponentList().size(), 2u);
    TransformComponent* added = a->GetTransformComponent();
    ASSERT_TRUE(added);
    // A scale of 1 tells the two cases apart: a transform loaded from an empty scale would read 0,
    // as the first test shows.
    ExpectNear(added->GetLocalScale(), Vector3(1.0f)); // default state: never loaded
}

// The resettable record stands before the transform in the file, yet the pose it keeps must be the
// loaded one and not the default.
TEST_F(SceneDeserializerTest, ResettableRecordsTheLoadedPose)
{
    file.Scene({file.Actor(u"a",
                           {file.Record(u"ResettableComponent"),
                            file.Transform(file.Vector(1, 2, 3), file.Free(), file.Vector(1, 1, 1))},
                           {file.Actor(u"b", {file.Transform(file.Vector(0, 0, 5), file.Free(), file.Vector(2, 2, 2))})})});
    SceneDeserializer deserializer(file.database, cache);
    std::shared_ptr<Actor> a = deserializer.Deserialize()->GetActor(u"a");
    std::shared_ptr<Actor> b = a->FindChild(u"b");
    // Both new values differ from the file's, so the checks below can pass only if Reset really
    // restores them.
    a->GetTransformComponent()->SetLocalPosition(Vector3(9.0f));
    b->GetTransformComponent()->SetLocalScale(Vector3(7.0f));
    // One call on the parent also restores the child, which has no resettable component of its
    // own.
    Get<ResettableComponent>(a)->Reset();
    ExpectNear(a->GetTransformComponent()->GetLocalPosition(), Vector3(1, 2, 3));
    ExpectNear(b->GetTransformComponent()->GetLocalScale(), Vector3(2.0f));
}

// Of the four places where the two records appear, two produce actors. The loop becomes a root,
// its entry for itself is skipped, and shared becomes its child. The second listing of shared at
// the top level then adds nothing, which leaves one root with one child.
TEST_F(SceneDeserializerTest, LoopingAndSharedActorRecordsAreBuiltOnce)
{
    serialization::Object shared = file.Actor(u"shared", {});
    serialization::Object loop = file.Actor(u"loop", {});
    // The children can be set only now, because the record has to exist before it can list itself.
    loop.Set<serialization::Array>(u"children", file.Objects({loop, shared}));
    file.Scene({loop, shared});
    SceneDeserializer deserializer(file.database, cache);
    std::shared_ptr<Scene> scene = deserializer.Deserialize();
    ASSERT_EQ(scene->GetRootActors().size(), 1u);
    EXPECT_EQ(scene->GetRootActors()[0]->GetChildren().size(), 1u);
}

class PrefabTest : public SceneDeserializerTest
{
protected:
    // "car": body below the car by "children", a wheel by a nested prefab node; "empty".
    void Write()
    {
        // The two top-level prefabs differ only in the case of their names, which lets a test
        // prove that the match is exact. The probe's absolute "/car/wheel" crosses from an actor
        // record into a nested prefab node, so it resolves only once both kinds of children are
        // attached.
        file.Prefabs({
            file.PrefabNode(u"car",
                            file.Actor(u"Car",
                                       {file.Transform(file.Vector(1, 0, 0), file.Free(), file.Vector(1, 1, 1)),
                                        file.Record(u"Probe", {{u"target", file.Reference(u"/car/wheel")}})},
                                       {file.Actor(u"body", {file.Record(u"Probe")})}),
                            {file.PrefabNode(u"ignored", file.Actor(u"wheel", {file.Transform(file.Vector(0, 1, 0), file.Free(),
                                                                                               file.Vector(1, 1, 1))}))}),
            file.PrefabNode(u"Car", file.Actor(u"other", {})),
        });
    }

    // Holds for each way of instancing. Actors listed as "children" come first and nested prefab
    // nodes after them, so body is 0 and wheel is 1. The wheel takes its name from its actor
    // record, not from the node's "ignored".
    void ExpectCar(const std::shared_ptr<Actor>& car)
    {
        ASSERT_TRUE(car);
        EXPECT_EQ(car->GetName(), u"car");
        ASSERT_EQ(car->GetChildren().size(), 2u);
        EXPECT_EQ(car->GetChildren()[0]->GetName(), u"body");
        std::shared_ptr<Actor> wheel = car->GetChildren()[1];
        EXPECT_EQ(wheel->GetName(), u"wheel");
        EXPECT_EQ(Get<ProbeMid>(car)->target.get(), wheel->GetTransformComponent());
        // The car's (1, 0, 0) plus the wheel's (0, 1, 0). A "garage" parent adds nothing, as it
        // has no transform.
        ExpectNear(wheel->GetTransformComponent()->GetWorldPosition(), Vector3(1, 1, 0));
    }
};

TEST_F(PrefabTest, InstancedThreeWays)
{
    Write();
    serialization::Database& db = *file.database;

    // With neither scene nor parent given, the caller gets a free-standing actor.
    std::shared_ptr<Actor> loose = SceneDeserializer::DeserializePrefab(db, u"car", nullptr, nullptr, cache, {});
    ExpectCar(loose);
    EXPECT_EQ(loose->GetParent(), nullptr);
    EXPECT_EQ(loose->GetScene(), nullptr);

    auto scene = std::make_shared<Scene>();
    // A decoy with the prefab's name but no wheel. If "/car/wheel" were looked up from the scene's
    // first "car", the probe's target could not be the new wheel.
    auto existing = std::make_shared<Actor>(u"car");
    scene->AddRootActor(existing);
    std::shared_ptr<Actor> rooted = SceneDeserializer::DeserializePrefab(db, u"car", scene, nullptr, cache, {});
    ExpectCar(rooted);
    // The absolute reference found the prefab's own car, not the scene's earlier root.
    EXPECT_EQ(rooted->GetScene(), scene.get());
    // The new root is added after the existing one of the same name and does not replace it.
    ASSERT_EQ(scene->GetRootActors().size(), 2u);
    EXPECT_EQ(scene->GetRootActors()[1], rooted);

    auto parent = std::make_shared<Actor>(u"garage");
    // The parent alone decides the place here, and no scene is needed.
    std::shared_ptr<Actor> child = SceneDeserializer::DeserializePrefab(db, u"car", nullptr, parent, cache, {});
    ExpectCar(child);
    EXPECT_EQ(child->GetParent(), parent.get());

    // Three separate instances.
    EXPECT_NE(loose, rooted);
    EXPECT_NE(rooted, child);
}

// Actor names are turned to lower case on loading, but prefab names are compared as written: "CAR"
// matches neither "car" nor "Car".
TEST_F(PrefabTest, NamesAreExactAndAMissingPrefabAttachesNothing)
{
    Write();
    auto scene = std::make_shared<Scene>();
    EXPECT_FALSE(SceneDeserializer::DeserializePrefab(*file.database, u"CAR", scene, nullptr, cache, {}));
    // The name of a nested node cannot be used to instance it; only top-level prefabs are found.
    EXPECT_FALSE(SceneDeserializer::DeserializePrefab(*file.database, u"ignored", scene, nullptr, cache, {}));
    // Both failed calls were given the scene, so an empty root list shows that a miss leaves it
    // unchanged.
    EXPECT_TRUE(scene->GetRootActors().empty());
    std::shared_ptr<Actor> other =
        SceneDeserializer::DeserializePrefab(*file.database, u"Car", nullptr, nullptr, cache, {});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetName(), u"other");
}

TEST_F(PrefabTest, FilesAreReadThroughTheFileSystem)
{
    Write();
    zo::test::TempDirectory root;
    // Must come before Save, which writes to a path below this mount.
    VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString(root.path().c_str()), u"/prefabs");
    ASSERT_TRUE(file.database->Save(u"/prefabs/car.prefabs.sb"));

    auto scene = std::make_shared<Scene>();
    // The three calls that take a file path mirror the database forms: into a scene, under a
    // parent, and free-standing.
    ExpectCar(SceneDeserializer::DeserializePrefab(u"/prefabs/car.prefabs.sb", u"car", scene, cache, {}));
    auto parent = std::make_shared<Actor>(u"garage");
    ExpectCar(SceneDeserializer::DeserializePrefab(u"/prefabs/car.prefabs.sb", u"car", parent, cache, {}));
    ExpectCar(SceneDeserializer::DeserializePrefab(u"/prefabs/car.prefabs.sb", u"car", cache, {}));
    EXPECT_FALSE(SceneDeserializer::DeserializePrefab(u"/prefabs/missing.sb", u"car", cache, {}));

    // The scene gets a database of its own, so it does not mix with the prefabs already written to
    // file.
    SceneFile sceneFile;
    sceneFile.Scene({sceneFile.Actor(u"a", {})});
    ASSERT_TRUE(sceneFile.database->Save(u"/prefabs/a.scene.sb"));
    // Gives null instead of a deserializer when the file cannot be used, so the result has to be
    // checked before use.
    std::unique_ptr<SceneDeserializer> deserializer = SceneDeserializer::NewInstance(u"/prefabs/a.scene.sb", cache);
    ASSERT_TRUE(deserializer);
    EXPECT_TRUE(deserializer->Deserialize()->GetActor(u"a"));

    SceneFile lowerCase;
    // Differs from the scene above only in "asset" as the second argument. The file saves and
    // exists, yet NewInstance gives null for it, just as for a missing file.
    lowerCase.Scene({lowerCase.Actor(u"a", {})}, u"asset");
    ASSERT_TRUE(lowerCase.database->Save(u"/prefabs/lower.scene.sb"));
    EXPECT_FALSE(SceneDeserializer::NewInstance(u"/prefabs/lower.scene.sb", cache));
    EXPECT_FALSE(SceneDeserializer::NewInstance(u"/prefabs/missing.scene.sb", cache));
}

// Files written as text and converted with sbintool: what the text says comes out.
class AuthoredFiles : public SceneDeserializerTest
{
protected:
    // The base set-up runs first because these tests need the registered types too. When the build
    // does not define the directory, the skip issued here keeps the test bodies from running.
    void SetUp() override
    {
        SceneDeserializerTest::SetUp();
#ifdef ZO_COMPONENTSOLD_AUTHORED_FILES
        VFS::GetVFS()->Mount(std::make_shared<PosixFileSystem>(), StringFromCString(ZO_COMPONENTSOLD_AUTHORED_FILES),
                             u"/authored");
#else
        GTEST_SKIP() << "sbintool is not part of this build";
#endif
    }
};

TEST_F(AuthoredFiles, SceneComesOutAsWritten)
{
    std::unique_ptr<SceneDeserializer> deserializer = SceneDeserializer::NewInstance(u"/authored/car.scene.sb", cache);
    ASSERT_TRUE(deserializer);
    std::shared_ptr<Scene> scene = deserializer->Deserialize();
    ASSERT_EQ(scene->GetRootActors().size(), 2u);
    std::shared_ptr<Actor> car = scene->GetActor(u"car");
    ASSERT_TRUE(car);
    std::shared_ptr<Actor> body = car->FindChild(u"body");
    ASSERT_TRUE(body);
    // Both are fetched further down: the transform, and the resettable component that Reset is
    // called on.
    EXPECT_EQ(car->GetComponentList().size(), 2u);
    TransformComponent* carTransform = car->GetTransformComponent();
    TransformComponent* bodyTransform = body->GetTransformComponent();
    ASSERT_TRUE(carTransform && bodyTransform);
    ExpectNear(carTransform->GetLocalPosition(), Vector3(5, 0, 0));
    EXPECT_NEAR(carTransform->GetLocalRotation().getY(), -0.7071068f, 1e-6f);
    ExpectNear(carTransform->GetLocalScale(), Vector3(1, 1, 1));
    ExpectNear(bodyTransform->GetLocalScale(), Vector3(2, 2, 2));
    // The same sum as in the scene built in code: (5, 0, 0) plus the turned offset (-1, 0, 0). The
    // body's scale of 2 does not move the body itself.
    ExpectNear(bodyTransform->GetWorldPosition(), Vector3(4, 0, 0));
    // The probe sits on another root actor, so its target is resolved across the scene and not
    // just within its own tree.
    EXPECT_EQ(Get<ProbeMid>(scene->GetActor(u"track"))->target.get(), bodyTransform);

    // The resettable component recorded the file's pose.
    bodyTransform->SetLocalPosition(Vector3(9.0f));
    // Reset is called on the car, while the pose that was changed belongs to its child.
    Get<ResettableComponent>(car)->Reset();
    ExpectNear(bodyTransform->GetLocalPosition(), Vector3(0, 0, 1));
}

TEST_F(AuthoredFiles, PrefabInstancedThreeWays)
{
    auto scene = std::make_shared<Scene>();
    auto garage = std::make_shared<Actor>(u"garage");
    // The three calls differ only in the argument for the place: a scene, a parent or neither. The
    // loop then expects the same tree from each, and the checks after it cover the places.
    const std::shared_ptr<Actor> cars[3] = {
        SceneDeserializer::DeserializePrefab(u"/authored/car.prefabs.sb", u"car", scene, cache, {}),
        SceneDeserializer::DeserializePrefab(u"/authored/car.prefabs.sb", u"car", garage, cache, {}),
        SceneDeserializer::DeserializePrefab(u"/authored/car.prefabs.sb", u"car", cache, {}),
    };
    for (const std::shared_ptr<Actor>& car : cars)
    {
        ASSERT_TRUE(car);
        ASSERT_EQ(car->GetChildren().size(), 2u);
        EXPECT_EQ(car->GetChildren()[0]->GetName(), u"body");
        std::shared_ptr<Actor> wheel = car->GetChildren()[1];
        EXPECT_EQ(wheel->GetName(), u"wheel");
        // (1, 0, 0) plus (0, 1, 0) again, also for the instance below "garage", which has no
        // transform to add.
        ExpectNear(wheel->GetTransformComponent()->GetWorldPosition(), Vector3(1, 1, 0));
    }
    EXPECT_EQ(cars[0]->GetScene(), scene.get());
    EXPECT_EQ(cars[1]->GetParent(), garage.get());
    EXPECT_EQ(cars[2]->GetParent(), nullptr);
    EXPECT_EQ(cars[2]->GetScene(), nullptr);
}

} // namespace
} // namespace componentsold
} // namespace zo
