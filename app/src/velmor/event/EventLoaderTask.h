#pragma once
// The loading of one event, on a worker thread behind a loading screen: the track with its
// environment variant, the event's rules actor and race component, traffic, the drivers (the
// race component's initialisation loads them through LoadRaycastDriver), the check lines, the
// camera, the race layer with its HUD and the race-start record. The loader knows no event
// mode: it loads the rules prefab the description names and calls the race component it finds
// there (Initialize, and InitializeMultiplayer or InitialiseQuickRace first).
//
// Every file the event names is checked as it is opened; a missing or incomplete one fails the
// load with a message for the player (the loading screen shows it) instead of building a race
// on half its parts. All clean-up (the track pieces' names, the object cache, the scene's
// deserializer) happens before the load reports completion, so the main thread never runs the
// race while the worker still touches it.
//
// Threads: constructed on the main thread; Load, LoadNext, LoadRaycastDriver and LoadChopper
// (and the race component's initialisation they call) run on the loader thread. The main thread
// takes the race layer (GetRaceLayer, GetGameLayer) only after the progress has reached 1.0,
// which the base sets after every member was written; the application's own hand-over (its
// race layer, a two-device race's session) happens then, on the main thread.

#include "general/ui/LayerLoaderTask.h"
#include "velmor/car/CarForward.h"
#include "velmor/event/EventForward.h"
#include "velmor/event/RaceComponent.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/ProcessContext.h"

#include <functional>
#include <memory>

namespace zo {
namespace m3g {
class ObjectCache;
}
} // namespace zo

namespace velmor {
namespace debug {
class TypeEditor;
}
namespace driveractions {
class DriverActionManager;
}
namespace layers {
class RaceLayer;
} // namespace layers
namespace track {
class EnvironmentVariantComponent;
}
namespace event {

class DrivingInput;

class EventLoaderTask : public general::ui::LayerLoaderTask
{
public:
    // The camera editor maker (SetCameraEditorMaker) is a part of the process context, which
    // the program makes; main thread.
    static void MakeProcessParts(zo::ProcessContext& context);

    template <class T>
    using Handle = zo::componentsold::component_ptr<T>;
    using ActorPtr = std::shared_ptr<zo::componentsold::Actor>;

    // The longest a draw of the loading screen waits for a render request.
    static constexpr float kPeriodSeconds = zo::Task::kFramePeriodSeconds;
    static constexpr const char16_t* kTutorialTrack = u"/published/tracks/mountain_07.scene.sb";
    static constexpr const char16_t* kChopperPrefab = u"/published/objects/chopper.sb";
    // The actor every prefab the loader opens is read from.
    static constexpr const char16_t* kPrefabRoot = u"root";
    // Usage tracking: the race starts.
    static constexpr int32_t kTrackingRaceStart = 30037;
    // The progress after each step: one seventh, added in single precision.
    static constexpr float kProgressStep = 1.0f / 7.0f;
    // The step after the last (progress 1.0).
    static constexpr int32_t kStepDone = 9;

    // Messages of a failed load (text ids the loading screen shows).
    static constexpr const char16_t* kErrorNoDescription = u"ERROR_EVENT_MISSING";
    static constexpr const char16_t* kErrorNoTier = u"ERROR_EVENT_TIER_MISSING";
    static constexpr const char16_t* kErrorNoVariant = u"ERROR_ENVIRONMENT_MISSING";
    static constexpr const char16_t* kErrorNoTrack = u"ERROR_TRACK_MISSING";
    static constexpr const char16_t* kErrorNoRules = u"ERROR_RULES_MISSING";
    static constexpr const char16_t* kErrorNoRaceComponent = u"ERROR_RACE_COMPONENT_MISSING";
    static constexpr const char16_t* kErrorNoCar = u"ERROR_CAR_MISSING";
    static constexpr const char16_t* kErrorNoChopper = u"ERROR_CHOPPER_MISSING";
    static constexpr const char16_t* kErrorNoPlayer = u"ERROR_PLAYER_MISSING";

    // A task with no event: the race component's own tests hand it their scene and description.
    EventLoaderTask();
    // The event's load (main thread): the tilt input layer is made, the mode decided (quick race
    // from the description, else the tutorial from the options' flag), the player's car choice
    // held (changes are refused until the load has ended) and the screen factory's listeners
    // dropped. The cache is the application's (the models' default cache when none
    // is given).
    explicit EventLoaderTask(const Handle<description::RaceDescriptionComponent>& race,
                             zo::m3g::ObjectCache* cache = nullptr);
    ~EventLoaderTask() override;

    // The camera editor each load puts in the debug menu under "Camera" once the race's cameras
    // are set up (the application registers the editors' maker at start-up; without one, no
    // editor). Set on the main thread while no event loads.
    using CameraEditorMaker = std::function<std::shared_ptr<debug::TypeEditor>(const std::shared_ptr<RaceScene>&)>;
    static void SetCameraEditorMaker(CameraEditorMaker maker);

    EventLoaderTask(const EventLoaderTask&) = delete;
    EventLoaderTask& operator=(const EventLoaderTask&) = delete;

    // ---- Main thread, after progress 1.0 ----
    // The race layer; empty before the load has completed.
    std::shared_ptr<zo::Layer> GetGameLayer() const override;
    // The same as the class the makers built it of (the race framework knows it as a layer):
    // for the application and the tests, which know that class.
    template <class Layer = layers::RaceLayer>
    std::shared_ptr<Layer> GetRaceLayer() const
    {
        return std::static_pointer_cast<Layer>(GetGameLayer());
    }

    // ---- Loader thread ----
    // Runs the current step and advances; false (with the load failed) when the step could not
    // build its part.
    bool LoadNext();
    int32_t GetStep() const { return m_Step; }
    // One car with its driver: the car prefab painted, its reflection map and nitro effect, the
    // driver's own controller and its simple autopilot, sound, flare and overdrive. Empty (and
    // the load failed) when the description or its car prefab is missing.
    std::shared_ptr<car::RaycastDriver> LoadRaycastDriver(const Handle<car::CarDescriptionComponent>& car,
                                                          const std::shared_ptr<car::Controller>& controller,
                                                          const zo::String& name, bool player, bool cop, bool sound,
                                                          zo::Color colour);
    // The police helicopter, not yet in the scene; empty (and the load failed) without its prefab
    // or its helicopter component.
    ActorPtr LoadChopper();

    // ---- What the race component, the modes, the race layer and the achievements read ----
    const std::shared_ptr<car::RaycastDriver>& GetLocalDriver() const { return m_LocalDriver; }
    void SetLocalDriver(const std::shared_ptr<car::RaycastDriver>& driver) { m_LocalDriver = driver; }
    const Handle<RaceComponent>& GetRaceComponent() const { return m_RaceComponent; }
    void SetRaceComponent(const Handle<RaceComponent>& race) { m_RaceComponent = race; }
    const std::shared_ptr<RaceScene>& GetScene() const { return m_Scene; }
    void SetScene(const std::shared_ptr<RaceScene>& scene) { m_Scene = scene; }
    const Handle<description::RaceDescriptionComponent>& GetRaceDescription() const { return m_RaceDescription; }
    void SetRaceDescription(const Handle<description::RaceDescriptionComponent>& race) { m_RaceDescription = race; }
    const std::shared_ptr<driveractions::DriverActionManager>& GetDriverActionManager() const
    {
        return m_DriverActionManager;
    }
    void SetDriverActionManager(const std::shared_ptr<driveractions::DriverActionManager>& manager)
    {
        m_DriverActionManager = manager;
    }
    // The driving input the player's controller listens to; null when the game set no maker.
    DrivingInput* GetDrivingInput() const { return m_InputLayer.get(); }
    const ActorPtr& GetEnvironmentVariantActor() const { return m_EnvironmentVariantActor; }
    const Handle<track::EnvironmentVariantComponent>& GetEnvironmentVariant() const { return m_EnvironmentVariant; }
    zo::m3g::ObjectCache& GetObjectCache() const { return *m_Cache; }
    // A two-device race, set by whoever holds the session before the load starts.
    bool IsMultiplayer() const { return m_Multiplayer; }
    void SetMultiplayer(bool multiplayer) { m_Multiplayer = multiplayer; }
    // In a two-device race: this side hosts the session (from the session's record).
    bool IsMultiplayerHost() const { return m_MultiplayerHost; }
    void SetMultiplayerHost(bool host) { m_MultiplayerHost = host; }
    bool IsQuickRace() const { return m_QuickRace; }
    bool IsTutorial() const { return m_Tutorial; }
    void SetTutorial(bool tutorial) { m_Tutorial = tutorial; }
    // "<maker> <sound name>" of the player's car; empty until it is loaded.
    const zo::String& GetTrackingCarLabel() const { return m_TrackingCarLabel; }
    // "Multiplayer", or "SinglePlayer" with " QuickRace", " Cop" or " Racer".
    zo::String GetModeLabel() const;

protected:
    // Every step, then the clean-up; false once a step has failed.
    bool Load() override;

private:
    bool LoadTrack();
    bool LoadRules();
    void LoadTraffic();
    bool InitializeRace();
    void LoadCamera();
    void LoadRaceLayer();
    void PostRaceStart();
    void StartEvent();
    void CleanUp();
    // Logs the detail and fails the load with the player's message; always false.
    bool Refuse(const zo::String& message, const std::string& detail);
    ActorPtr LoadPrefab(const zo::String& path) const;

    // Destroyed in reverse: the race layer goes first, the scene it holds after it.
    std::shared_ptr<DrivingInput> m_InputLayer;
    std::shared_ptr<RaceScene> m_Scene;
    Handle<description::RaceDescriptionComponent> m_RaceDescription;
    ActorPtr m_EnvironmentVariantActor;
    Handle<track::EnvironmentVariantComponent> m_EnvironmentVariant;
    std::shared_ptr<driveractions::DriverActionManager> m_DriverActionManager;
    ActorPtr m_RulesActor;
    Handle<RaceComponent> m_RaceComponent;
    std::shared_ptr<car::RaycastDriver> m_LocalDriver;
    std::unique_ptr<zo::componentsold::SceneDeserializer> m_Deserializer; // the track's, until clean-up
    std::shared_ptr<zo::Layer> m_GameLayer;
    zo::m3g::ObjectCache* m_Cache;
    int32_t m_Step = 0;
    float m_Progress = 0.0f; // the loader's own count; the base's reaches 1.0 only at the end
    bool m_Multiplayer = false;
    bool m_MultiplayerHost = true;
    bool m_QuickRace = false;
    bool m_Tutorial = false;
    zo::String m_TrackingCarLabel;
    // The player's car choice, held from construction until the load has ended.
    std::shared_ptr<void> m_CarChoiceHold;
};

// Empties the names of the actor and its whole subtree and releases their storage.
void StripActorNames(zo::componentsold::Actor& actor);

} // namespace event
} // namespace velmor
