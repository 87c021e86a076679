#pragma once
// What the race framework reaches of the scene and the layers that show a race, which sit above
// it: the race scene's operations a load and a mode perform (RaceScene), the race's layer
// (RaceDisplay), its HUD (RaceHUD) with the tutorial's prompts (TutorialPrompts), the driving
// input the player's controller listens to (DrivingInput), and the makers the event loader
// builds the scene, the input and the layer with (RaceViewMakers), which the game fills at
// start-up. The scene and the layers implement the interfaces; the race calls them through
// these.
//
// Main thread, except the makers and the scene's building operations, which the event loader
// calls on its thread.

#include "velmor/car/CarForward.h"
#include "velmor/car/DrivingScene.h"
#include "velmor/event/EventForward.h"
#include "velmor/event/HUDMessageOptions.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackLoader.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace general {
namespace components {
class ComponentUpdateManager;
}
} // namespace general

namespace velmor {
namespace cameras {
class CameraControllerManager;
}
namespace driveractions {
class DriverActionManager;
}
namespace rendering {
class EffectsManager;
}
namespace track {
class EnvironmentVariantComponent;
} // namespace track
namespace traffic {
class TrafficManager;
}
namespace event {

class CheckLineManager;
namespace description {
class RaceDescriptionComponent;
}

// The kinds of objects a spawn-point test looks at; 31 all, 0 none.
namespace GameObjectFlags {
enum GameObjectFlags : int32_t
{
    Drivers = 1, // the race's racers and police
    Traffic = 2, // civilian cars
    SpikeStrips = 4,
    OilSlicks = 8,
    Roadblocks = 16,
    All = 31,
};
} // namespace GameObjectFlags

// The race scene as the event's load and its modes build, read and change it: what the cars
// see of it (the track scene, the drivers, the player) with the physics world, the cameras,
// the effect pools, the update layers, the traffic and the check lines.
class RaceScene : public car::DrivingScene
{
public:
    // ---- Its parts ----
    virtual const std::shared_ptr<physics::PhysicsWorld>& GetPhysicsWorld() const = 0;
    virtual const std::shared_ptr<cameras::CameraControllerManager>& GetCameraControllerManager() const = 0;
    virtual const std::shared_ptr<rendering::EffectsManager>& GetEffectsManager() const = 0;
    virtual general::components::ComponentUpdateManager& GetUpdateManager() = 0;
    // The track as it was loaded (its check lines, its scene's camera).
    virtual const track::TrackLoader::Result& GetTrackLoadResult() const = 0;
    virtual void SetPlayer(const std::shared_ptr<car::RaycastDriver>& player) = 0;
    // The event's civilian traffic; empty for an event without traffic.
    virtual const std::shared_ptr<traffic::TrafficManager>& GetTrafficManager() const = 0;
    virtual void SetTrafficManager(const std::shared_ptr<traffic::TrafficManager>& traffic) = 0;
    // The event's check lines, tested every frame; the event loader hands them over.
    virtual const std::shared_ptr<CheckLineManager>& GetCheckLineManager() const = 0;
    virtual void SetCheckLineManager(const std::shared_ptr<CheckLineManager>& lines) = 0;

    // ---- Building and changing it ----
    // Loader thread: the variant's fog, lights and visibility tag, then the track's pieces.
    virtual void SetEnvironmentVariant(const zo::componentsold::component_ptr<track::EnvironmentVariantComponent>& variant) = 0;
    virtual bool SetTrack(const track::TrackLoader::Result& result, const zo::String& variantFilename) = 0;
    virtual void AddRootActor(const std::shared_ptr<zo::componentsold::Actor>& actor) = 0;
    virtual void AddDriver(const std::shared_ptr<car::Driver>& driver) = 0;
    // The actor's animated meshes start playing in the scene.
    virtual void ExtractM3GAnimators(const std::shared_ptr<zo::componentsold::Actor>& actor) = 0;
    // No object of the given kinds (the scene's object flags) between the two track distances.
    virtual bool IsSpawnPointClear(float from, float to, int32_t flags) const = 0;

protected:
    ~RaceScene() override = default;
};

// The tutorial's prompts on the HUD: a sliding text box and the controls' gesture hints.
class TutorialPrompts
{
public:
    virtual void ShowTutorialText(const zo::String& textId) = 0;
    virtual void HideTutorialText() = 0;
    virtual bool IsTutorialTextAnimating() const = 0;
    virtual void InitialiseForTutorial() = 0;
    virtual void EnableBountyTotalDuringTutorial() = 0;
    virtual void ResetAfterTutorial() = 0;
    virtual void HideAllTutorialAnimations() = 0;
    virtual void ShowTutorialSteeringAnimation() = 0;
    virtual void ShowTutorialBrakeAnimation() = 0;
    virtual void ShowTutorialNitroAnimation() = 0;
    virtual void ShowTutorialHandBrakeAnimation() = 0;
    virtual void HideTutorialHandBrakeAnimation() = 0;

protected:
    virtual ~TutorialPrompts() = default;
};

// The race's HUD: event messages, the warning line, the intro's description and the tutorial.
class RaceHUD
{
public:
    virtual void PostEventMessage(const HUDMessageOptions& options) = 0;
    virtual void SetWarningMessageStringID(const zo::String& textId) = 0;
    virtual void SetWarningMessageString(const zo::String& text) = 0;
    virtual void SetWarningMessageVisible(bool visible) = 0;
    virtual bool IsWarningShown() const = 0;
    virtual const zo::String& GetWarningText() const = 0;
    virtual void ShowTutorialText(const zo::String& textId) = 0;
    virtual void HideAllTutorialAnimations() = 0;
    virtual TutorialPrompts* GetTutorialPrompts() const = 0;
    // Hides or shows the drawing only.
    virtual void SetVisible(bool visible) = 0;
    // A restart: read-outs, messages and the tutorial panel back to the race's start.
    virtual void Reset() = 0;
    // A speed in miles an hour in the units the player chose, and their name.
    virtual int SpeedInShownUnits(float milesPerHour) const = 0;
    virtual zo::String ShownSpeedUnits() const = 0;

protected:
    virtual ~RaceHUD() = default;
};

// The race's layer. While one exists, GetCurrent() answers it: a view in the process context
// (kRaceDisplaySlot) that the layer attaches and detaches.
inline constinit const zo::ProcessViewSlot<RaceDisplay> kRaceDisplaySlot{"running race's display", "main thread"};

class RaceDisplay
{
public:
    static RaceDisplay* GetCurrent() { return zo::ProcessContext::View(kRaceDisplaySlot); }

    virtual zo::Layer& GetRaceLayer() = 0;
    virtual std::shared_ptr<RaceScene> GetRaceScene() const = 0;
    virtual const zo::componentsold::component_ptr<RaceComponent>& GetRaceComponent() const = 0;
    virtual const std::shared_ptr<driveractions::DriverActionManager>& GetDriverActionManager() const = 0;
    // Null for a scene shown without a race.
    virtual RaceHUD* GetRaceHUD() const = 0;
    virtual void PlayWhiteFlash(float seconds) = 0;
    virtual void PlayColouredFlash(float seconds, float red, float green, float blue, float alpha) = 0;
    virtual void SetSimulationSpeed(float speed) = 0;

protected:
    virtual ~RaceDisplay() = default;
    // The layer that implements it says when it comes and goes.
    static void SetCurrent(RaceDisplay* view) { zo::ProcessContext::SetView(kRaceDisplaySlot, view); }
};

// The driving input layer as the player's car controller joins it.
class DrivingInput
{
public:
    // The listener hears the driving input events and the swipes.
    virtual void AddEventListener(zo::IEventListener* listener) = 0;

protected:
    virtual ~DrivingInput() = default;
};

// How the event loader builds what shows a race. Set at start-up (the game's, or a test's)
// before any event loads; a load without them fails with a message. A part of the process
// context (kRaceViewMakersSlot), which the program makes; set on the main thread before the
// first load, then read on the main and loader threads.
struct RaceViewMakers
{
    using Scene = std::shared_ptr<RaceScene>;
    using Input = std::shared_ptr<DrivingInput>;
    using Layer = std::shared_ptr<zo::Layer>;

    // Main thread, as the load is made: the driving input layer.
    std::function<Input()> makeInput;
    // Loader thread: an empty race scene.
    std::function<Scene()> makeScene;
    // Loader thread: the race layer over the scene with the input above it, its driver-action
    // scorer, its HUD loaded (the task is the loader's) and the event's description.
    std::function<Layer(const Scene& scene, const Input& input, const zo::componentsold::component_ptr<RaceComponent>& race,
                        const std::shared_ptr<driveractions::DriverActionManager>& driverActions,
                        const zo::componentsold::component_ptr<description::RaceDescriptionComponent>& description,
                        zo::Task* task)>
        makeLayer;

    bool IsComplete() const { return makeInput && makeScene && makeLayer; }

    // The current context's; not asked for after the engine's end.
    static RaceViewMakers& Get();
};

inline constinit const zo::ProcessSlot<RaceViewMakers> kRaceViewMakersSlot{
    "race view makers", "set on the main thread before the first load, read on the loader threads"};

} // namespace event
} // namespace velmor
