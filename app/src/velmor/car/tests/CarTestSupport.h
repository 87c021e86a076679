#pragma once
// The car tests' flat ground and the sample data's racer car on it: a 400 m wide strip running
// 3 km along -z (road for x < 0, verge for x > 0; room for a car sliding round on either side)
// in a folder mounted at "/carfix", the car prefab from the built sample data, and a physics
// world stepping the car model inside every fixed 0.033 s substep.

#include "general/rendering/tests/MeshBuilders.h"
#include "velmor/car/CarComponentTypes.h"
#include "velmor/car/EngineComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/car/VehicleInputStateComponent.h"
#include "velmor/physics/GroundColliderComponent.h"
#include "velmor/physics/PhysicsComponentTypes.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/PosixFileSystem.h"
#include "zo/tests/TempDirectory.h"
#include "zo/Timer.h"
#include "zo/VFS.h"

#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace velmor::car::test {

// The small car model the car tests load.
const char16_t* const kTestCar = u"/published/cars/models/test_car.prefabs.sb";

using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;

template <class T>
component_ptr<T> Get(const std::shared_ptr<Actor>& actor)
{
    return component_ptr<T>(actor->GetComponent(T::Type()));
}

inline zo::m3g::ObjectList StripModel()
{
    return general::test::GroupedModel(general::test::TriangleMesh(
        u"ground", {{-200, 0, -3000}, {0, 0, -3000}, {200, 0, -3000}, {-200, 0, 50}, {0, 0, 50}, {200, 0, 50}},
        {{0, 3, 4, 0, 4, 1}, {1, 4, 5, 1, 5, 2}}));
}

// Seven 10 m bands across the road, one material each, from z = 5 down -z: grass, asphalt,
// cement, gravel, dirt, gravel, sand. A car at z = 0 stands on grass, at z = -10 on asphalt;
// at z = -5 its front wheels stand on asphalt and its rear wheels on grass.
inline zo::m3g::ObjectList SurfacesModel()
{
    constexpr int kBands = 7;
    std::vector<std::array<float, 3>> points;
    for (int line = 0; line <= kBands; ++line)
    {
        const float z = 5.0f - 10.0f * float(line);
        points.push_back({-20, 0, z});
        points.push_back({20, 0, z});
    }
    std::vector<std::vector<int>> bands;
    for (int band = 0; band < kBands; ++band)
    {
        const int a = band * 2;
        bands.push_back({a, a + 3, a + 2, a, a + 1, a + 3}); // facing +y
    }
    return general::test::GroupedModel(general::test::TriangleMesh(u"ground", points, bands));
}

// The data once mounted for the process.
class Fixtures
{
public:
    static Fixtures& Get()
    {
        static Fixtures fixtures;
        return fixtures;
    }

    bool Ready() const
    {
#if defined(VELMOR_CAR_FIXTURES) && defined(VELMOR_DATA_DIR)
        return true;
#else
        return false;
#endif
    }

    std::shared_ptr<Actor> Ground()
    {
        return zo::componentsold::SceneDeserializer::DeserializePrefab(u"/cardata/ground.prefabs.sb", u"ground", cache, {});
    }

    std::shared_ptr<Actor> Surfaces()
    {
        return zo::componentsold::SceneDeserializer::DeserializePrefab(u"/cardata/surfaces.prefabs.sb", u"surfaces",
                                                                       cache, {});
    }

    std::shared_ptr<Actor> Car()
    {
        return zo::componentsold::SceneDeserializer::DeserializePrefab(u"/published/cars/models/racer_car_01.prefabs.sb",
                                                                       u"racer_car_01", cache, {});
    }

    zo::m3g::ObjectCache cache;

private:
    Fixtures()
    {
        zo::componentsold::RegisterEngineComponentTypes();
        physics::RegisterPhysicsComponentTypes();
        RegisterCarComponentTypes();
        auto files = std::make_shared<zo::PosixFileSystem>();
        zo::VFS::GetVFS()->Mount(files, zo::StringFromCString(directory.path().c_str()), u"/carfix");
#ifdef VELMOR_CAR_FIXTURES
        zo::VFS::GetVFS()->Mount(files, zo::StringFromCString(VELMOR_CAR_FIXTURES), u"/cardata");
#endif
#ifdef VELMOR_DATA_DIR
        zo::VFS::GetVFS()->Mount(files, zo::StringFromCString(VELMOR_DATA_DIR "/published"), u"/published");
#endif
        zo::m3g::ModelWriter writer;
        EXPECT_TRUE(writer.Write(StripModel(), u"/carfix/ground.m3g"));
        EXPECT_TRUE(writer.Write(SurfacesModel(), u"/carfix/surfaces.m3g"));
    }

    zo::test::TempDirectory directory;
};

// One car on the strip at (x, height, 0), facing -z, stepped in fixed 0.033 s substeps. Each
// substep runs `control` (the controller's turn), then the car model.
class Strip
{
public:
    static constexpr float kStep = 0.033f;

    // Another ground (the strip's when empty) and what the car gets before it joins the scene.
    struct Placement
    {
        Vector3 at;
        std::shared_ptr<Actor> ground;
        std::function<void(Actor& car)> prepare;
    };

    explicit Strip(float x = -10.0f, float height = 0.7f) : Strip(Placement{Vector3(x, height, 0.0f), nullptr, nullptr}) {}
    explicit Strip(const Placement& placement)
    {
        ground = placement.ground ? placement.ground : Fixtures::Get().Ground();
        car = Fixtures::Get().Car();
        if (!ground || !car)
            return;
        scene.AddRootActor(ground);
        car->GetTransformComponent()->SetLocalPosition(placement.at);
        if (placement.prepare)
            placement.prepare(*car);
        scene.AddRootActor(car);
        world.twoDevice = true; // fixed substeps
        world.OnActorAddedToScene(*ground);
        world.OnActorAddedToScene(*car);
        model = Get<RaycastCarComponent>(car);
        engine = Get<EngineComponent>(car);
        inputs = Get<VehicleInputStateComponent>(car);
        body = Get<physics::RigidBodyComponent>(car);
        model->SetGroundCollider(Get<physics::GroundColliderComponent>(ground));
        world.AddPostTransformUpdateCallback(
            [this](const zo::Timestep& step) {
                if (control)
                    control(step);
                model->Update(step);
            },
            10);
    }
    ~Strip() { world.RemoveRigidBodies(); }

    bool Ready() const { return model && engine && inputs && body; }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            world.StepSimulation(kStep);
    }
    // Settles the car on its wheels with no inputs.
    void Settle() { Step(90); }
    void Input(VehicleInputStateComponent::InputType type, float value) { inputs->SetInput(type, value); }
    float Speed() const { return model->m_ForwardSpeed; }
    Vector3 Position() const { return body->GetPosition(); }
    // Sets the car rolling straight ahead at speed, settled first.
    void Launch(float speed)
    {
        body->SetLinearVelocity(Vector3(0.0f, 0.0f, -speed));
    }

    zo::componentsold::Scene scene;
    physics::PhysicsWorld world;
    std::shared_ptr<Actor> ground;
    std::shared_ptr<Actor> car;
    component_ptr<RaycastCarComponent> model;
    component_ptr<EngineComponent> engine;
    component_ptr<VehicleInputStateComponent> inputs;
    component_ptr<physics::RigidBodyComponent> body;
    std::function<void(const zo::Timestep&)> control;
};

} // namespace velmor::car::test
