#pragma once
// The sample circuit "coast" as the game loads it: the data folder mounted at "/", every
// component type registered, the scene through the track loader and, when asked, a race scene
// with the day or night variant applied. The circuit's facts the tests rely on are named here,
// beside the ground the generator laid (data/generators/coast_track.cpp).

#include "general/components/GeneralComponentTypes.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/physics/PhysicsComponentTypes.h"
#include "velmor/track/EnvironmentVariantComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackComponentTypes.h"
#include "velmor/track/TrackLoader.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/m3g/ObjectCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace velmor::track::test {

constexpr float kPi = 3.14159265f;
constexpr float kRadius = 95.0f;
constexpr float kMainLength = 600.0f + 2.0f * kPi * kRadius; // 1196.9 m
constexpr float kShortcutStart = 150.0f;
constexpr float kShortcutEnd = 450.0f + kPi * kRadius; // 748.5 m on the main path
constexpr float kShortcutLength = kPi * kRadius;
constexpr const char16_t* kScenePath = u"/published/tracks/coast/coast.scene.sb";
constexpr const char16_t* kDayVariant = u"/published/environments/coast_day.prefabs.sb";
constexpr const char16_t* kNightVariant = u"/published/environments/coast_night.prefabs.sb";
constexpr const char16_t* kDuskVariant = u"/published/environments/coast_dusk.prefabs.sb";
constexpr const char16_t* kStormVariant = u"/published/environments/coast_storm.prefabs.sb";

// The generator's ground: every part of the circuit samples it.
inline float Ground(float x, float z)
{
    return 2.0f * std::sin(x / 80.0f) + 1.5f * std::sin(z / 60.0f);
}

template <class T>
zo::componentsold::component_ptr<T> Get(const std::shared_ptr<zo::componentsold::Actor>& actor)
{
    return actor ? zo::componentsold::component_ptr<T>(actor->GetComponent(T::Type())) : zo::componentsold::component_ptr<T>();
}

class CoastTrack
{
public:
    CoastTrack()
    {
        static const bool once = [] {
            zo::componentsold::RegisterEngineComponentTypes();
            general::components::RegisterGeneralComponentTypes();
            physics::RegisterPhysicsComponentTypes();
            RegisterTrackComponentTypes();
            return true;
        }();
        (void)once;
        // Mounted again whenever a test before this one cleared the file system (the game-data
        // tests do as they finish).
        zo::IFileSystem::FileInfo info;
        if (!zo::VFS::GetVFS()->GetFileInfo(kScenePath, info))
            zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR), u"/");
    }

    // The scene (the circuit's, or another track's) through the track loader, as the event
    // loader gets it.
    TrackLoader::Result Load(const zo::String& scenePath = kScenePath)
    {
        std::unique_ptr<zo::componentsold::SceneDeserializer> deserializer =
            zo::componentsold::SceneDeserializer::NewInstance(scenePath, cache);
        if (!deserializer)
            return {};
        return TrackLoaderSB().Load(*deserializer);
    }

    // The variant prefab's actor and component; the prefab is named after its file.
    zo::componentsold::component_ptr<EnvironmentVariantComponent> LoadVariant(const char16_t* path, const char16_t* name)
    {
        variantActor = zo::componentsold::SceneDeserializer::DeserializePrefab(path, name, cache, {});
        return Get<EnvironmentVariantComponent>(variantActor);
    }

    // A race scene holding the loaded track, with the variant applied (none for a null path).
    std::shared_ptr<layers::VLMScene> Race(const char16_t* variantPath, const char16_t* variantName)
    {
        auto scene = std::make_shared<layers::VLMScene>();
        if (variantPath)
            scene->SetEnvironmentVariant(LoadVariant(variantPath, variantName));
        result = Load();
        scene->SetTrack(result, variantPath ? zo::String(variantPath) : zo::String());
        return scene;
    }

    zo::m3g::ObjectCache cache;
    TrackLoader::Result result;
    std::shared_ptr<zo::componentsold::Actor> variantActor;
};

// Every roadblock of a loaded track stands across the road: its two barriers side by side
// across it on the asphalt, each with its long side across the road, none lying along it.
inline void ExpectRoadblocksAcrossTheRoad(const TrackLoader::Result& loaded)
{
    using namespace Vectormath::Aos;
    const std::shared_ptr<zo::componentsold::Actor> group = loaded.scene->GetActor(u"roadblocks");
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildren().size(), 3u);
    for (const auto& block : group->GetChildren())
    {
        SCOPED_TRACE(zo::StringToStdString(block->GetName()));
        ASSERT_EQ(block->GetChildren().size(), 2u);
        const Vector3 left = block->GetChildren()[0]->GetTransformComponent()->GetWorldPosition();
        const Vector3 right = block->GetChildren()[1]->GetTransformComponent()->GetWorldPosition();
        const TrackSplinePointInfo road = loaded.track->GetSplinePointInfo((left + right) * 0.5f);
        const Vector3 along = normalize(Vector3(road.tangent.getX(), 0.0f, road.tangent.getZ()));
        const Vector3 apart = right - left;
        EXPECT_NEAR(length(apart), 5.0f, 0.05f);
        EXPECT_LT(std::fabs(dot(normalize(apart), along)), 0.05f) << "the barriers stand one behind the other";
        EXPECT_LT(std::fabs(road.coordinate.lateralOffset), 0.5f) << "the block is not in the middle of the road";
        for (const auto& barrier : block->GetChildren())
        {
            const Vector3 longSide = barrier->GetTransformComponent()->GetWorldTransform().getCol0().getXYZ();
            EXPECT_LT(std::fabs(dot(normalize(longSide), along)), 0.05f) << "a barrier lies along the road";
        }
    }
}

// A kinematic car in a loaded track's scene: set on a spline point facing along the road (or
// against it), it updates its track position from there. It leaves the scene with the object.
class KinematicCar
{
public:
    explicit KinematicCar(const TrackLoader::Result& loaded)
        : m_Scene(loaded.scene), m_Actor(std::make_shared<zo::componentsold::Actor>(u"car"))
    {
        m_Actor->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
        position = new TrackPositionComponent();
        m_Actor->AddComponent(zo::componentsold::component_ptr<zo::componentsold::Component>(position));
        m_Scene->AddRootActor(m_Actor);
        position->track = loaded.track;
    }
    ~KinematicCar() { m_Scene->RemoveRootActor(m_Actor); }
    KinematicCar(const KinematicCar&) = delete;
    KinematicCar& operator=(const KinematicCar&) = delete;

    // Forward is the car's -Z.
    void Place(const TrackSplinePointInfo& on, bool reversed = false)
    {
        using namespace Vectormath::Aos;
        const Vector3 forward = normalize(reversed ? -on.tangent : on.tangent);
        const Vector3 right = normalize(cross(forward, Vector3(0, 1, 0)));
        m_Actor->GetTransformComponent()->SetLocalRotation(Quat(Matrix3(right, cross(right, forward), -forward)));
        m_Actor->GetTransformComponent()->SetLocalPosition(on.position);
        position->UpdateFromTransformComponent();
    }

    TrackPositionComponent* position = nullptr;

private:
    std::shared_ptr<zo::componentsold::Scene> m_Scene;
    std::shared_ptr<zo::componentsold::Actor> m_Actor;
};

} // namespace velmor::track::test
