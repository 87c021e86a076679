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
zo::componentsold::component_ptr<T> Get(const boost::shared_ptr<zo::componentsold::Actor>& actor)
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

    // The scene through the track loader, as the event loader gets it.
    TrackLoader::Result Load()
    {
        std::unique_ptr<zo::componentsold::SceneDeserializer> deserializer =
            zo::componentsold::SceneDeserializer::NewInstance(kScenePath, cache);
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
    boost::shared_ptr<zo::componentsold::Actor> variantActor;
};

} // namespace velmor::track::test
