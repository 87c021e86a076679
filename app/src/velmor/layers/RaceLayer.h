#pragma once
// The in-race layer: it owns the race scene and the running event. Once a frame it advances the
// scene and the race (OnUpdate); inside every physics step it keeps the race clock and steps
// the race's states (OnFixedUpdate); it draws the 3D world through the race camera with the
// track's fog; it brings up the race results screen (44) once when the race has completed and
// then freezes; it restarts the race behind a black fade; it plays full-screen flashes.
//
// Inserted, it puts the game UI layer (when the application has one), the HUD and the driving
// input layer above itself, in that order from the bottom, makes its scene's camera manager the
// race's (CameraControllerManager::GetRaceCameraManager, until the layer goes) and starts the
// race. Every race has a HUD (the plain base one for kinds without their own), so flashes and
// the restart fade always go directly above the HUD, below the input layer.
//
// The application has at most one race layer; while one exists, GetCurrent() answers it (the
// race's states, the cinematics and the lighting reach it so). Made on the event loader's
// thread (with LoadHUD); main thread after.

#include "velmor/event/EventForward.h"
#include "velmor/event/RaceViews.h"
#include "velmor/physics/PhysicsForward.h"
#include "velmor/track/RaceStage.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Forward.h"
#include "zo/Layer.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include "microedition/midp/ReferenceCounted.h"

#include <Vectormath/Aos.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace m3g {
class Background;
class World;
} // namespace m3g

namespace general {
namespace ui {
class FadeLayer;
}
} // namespace general

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace debug {
class TypeEditor;
}
namespace driveractions {
class DriverActionManager;
}
namespace layers {

class HUDLayer;
class VLMScene;

class RaceLayer : public zo::Layer, public event::RaceDisplay, public track::RaceStage
{
public:
    static constexpr int32_t kRaceResultsScreen = 44;
    // Usage-tracking records of a single-player race.
    static constexpr int32_t kTrackingRestart = 30026;
    static constexpr int32_t kTrackingComplete = 30030;
    // A flash adds its colour.
    static constexpr int kFlashBlendMode = 65;
    // A roadblock comes into play only with no traffic car this near, metres along the path.
    static constexpr float kRoadblockTrafficGap = 10.0f;

    // The scene's physics world is in the debug menu under "Physics" while the layer lives
    // (when the maker of its editor is installed).
    // A scene without a race: drawn, not advanced (the track preview, the lighting's tests).
    explicit RaceLayer(std::shared_ptr<VLMScene> scene);
    // A race: registers the fixed update in the scene's physics step (after the drivers, before
    // the cameras). The input layer may be empty.
    RaceLayer(std::shared_ptr<VLMScene> scene, std::shared_ptr<zo::Layer> input,
              const zo::componentsold::component_ptr<event::RaceComponent>& race);
    ~RaceLayer() override;

    // The race layer in play; null when there is none.
    static RaceLayer* GetCurrent() { return static_cast<RaceLayer*>(track::RaceStage::GetCurrent()); }
    // The event loader builds every race's scene, driving input and layer (this one, with its
    // HUD) through these; the game and the tests that load events set them at start-up.
    static void RegisterRaceViewMakers();

    // The developers' editor of a scene's physics world. The editors sit above the layers: the
    // application hands the layers their maker at start-up; without one no layer files an
    // editor. Set on the main thread before any race loads.
    using PhysicsEditorMaker =
        std::function<std::shared_ptr<velmor::debug::TypeEditor>(physics::PhysicsWorld& world)>;
    // The maker is a part of the process context (MakeProcessParts), which the program makes.
    static void SetPhysicsEditorMaker(PhysicsEditorMaker maker);
    static void MakeProcessParts(zo::ProcessContext& context);

    // Loader thread: the HUD of the race's kind, made and loaded with the input layer (the task
    // is the loader's; the HUD reports no progress of its own).
    void LoadHUD(zo::Task* task);
    void SetRaceDescription(const zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>& race);
    // The race scene's driver-action scorer: updated every frame after the scene, told every
    // event, reset on a restart and paid at the race's end, whose points it reports.
    void SetDriverActionManager(const std::shared_ptr<driveractions::DriverActionManager>& manager);
    const std::shared_ptr<driveractions::DriverActionManager>& GetDriverActionManager() const override
    {
        return m_DriverActions;
    }
    // The application's game UI layer, inserted directly above this layer on insertion.
    void SetGameUILayer(std::shared_ptr<zo::Layer> layer) { m_GameUILayer = std::move(layer); }

    // The insertion (9) starts the race; every event goes to the race first.
    bool OnEvent(const zo::Event& event) override;
    // Restart fade, then scene and race; never handles the step.
    bool OnUpdate(const zo::Timestep& step) override;
    // Inside the physics step: the race clock and the race's fixed update.
    void OnFixedUpdate(const zo::Timestep& step);
    // The minimap, then the track's fog, the camera, the scene and the effect world; last the debug lines
    // gathered since the previous frame (with the bodies' swept boxes while the tuning switch
    // "Collisions/Render Collision Info" is on), without fog, and the batch emptied.
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    // The HUD's minimap texture, before anything of the frame is drawn (every fifth frame on the
    // lowest device tier), and then only when its picture changed.
    void OnDrawOffscreen(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    bool IsOpaque() const override { return true; }
    // The race camera's aspect ratio follows the layer's size.
    void SetOrientation(const std::shared_ptr<zo::Orientation>& orientation) override;

    // Covers the screen with a 1.5 s black fade, restarts the race under it and uncovers it;
    // a second call while a restart fade exists does nothing.
    void BeginRestart();
    void PlayWhiteFlash(float seconds) override;
    // Starts at the given alpha and fades to clear; goes directly above the HUD.
    void PlayColouredFlash(float seconds, float red, float green, float blue, float alpha) override;
    void SetTimestepScale(float scale) { m_TimestepScale = scale; }
    // The time-step scale and the physics world's time scale.
    void SetSimulationSpeed(float speed) override;

    const std::shared_ptr<VLMScene>& GetScene() const { return m_Scene; }
    std::shared_ptr<event::RaceScene> GetRaceScene() const override;
    std::shared_ptr<track::TrackScene> GetTrackScene() const override;
    const zo::componentsold::component_ptr<event::RaceComponent>& GetRaceComponent() const override { return m_Race; }
    const std::shared_ptr<HUDLayer>& GetHUD() const { return m_HUD; }
    // The race's view of the layer and its HUD.
    zo::Layer& GetRaceLayer() override { return *this; }
    event::RaceHUD* GetRaceHUD() const override;
    // The driving input layer; may be empty.
    const std::shared_ptr<zo::Layer>& GetInputLayer() const { return m_Input; }
    const std::shared_ptr<general::ui::FadeLayer>& GetRestartFade() const { return m_RestartFade; }
    // Milliseconds of fixed steps since the start or the last restart.
    int32_t GetRaceClock() const override { return m_RaceClock; }
    void SetRaceClock(int32_t milliseconds) override { m_RaceClock = milliseconds; }
    bool IsResultsShown() const { return m_ResultsShown; }
    const Vectormath::Aos::Matrix4& GetViewProjection() const { return m_ViewProjection; }
    // The world to which models outside any actor tree (effects of nitro, overdrive and gear
    // changes, animated meshes) attach their root node; drawn right after the race scene.
    ::m3g::World* GetEffectWorld() const override { return m_EffectWorld.get(); }
    // The minimap texture is drawn again at the next frame whatever the device tier (after a
    // lost graphics context was restored).
    void RedrawMinimapNextFrame() { m_MinimapFrameCounter = 0; }

    // While paused, the HUD is hidden and the player's controller leaves the car's inputs alone.
    bool IsPaused() const override { return m_Paused; }
    void SetPaused(bool paused);

private:
    void CarryOutRestart();
    // The frame step in whole milliseconds after the time-step scale or the slow motion.
    zo::Timestep RaceStep(const zo::Timestep& step) const;
    void PostTracking(int32_t type);

    std::shared_ptr<VLMScene> m_Scene;
    std::shared_ptr<HUDLayer> m_HUD;
    std::shared_ptr<driveractions::DriverActionManager> m_DriverActions;
    bool m_Paused = false;
    std::shared_ptr<zo::Layer> m_Input;
    std::shared_ptr<zo::Layer> m_GameUILayer;
    zo::componentsold::component_ptr<event::description::RaceDescriptionComponent> m_RaceDescription;
    zo::componentsold::component_ptr<event::RaceComponent> m_Race;
    int32_t m_RaceClock = 0;
    Vectormath::Aos::Matrix4 m_ViewProjection = Vectormath::Aos::Matrix4::identity();
    midp::ReferenceCountedPointer<::m3g::World> m_EffectWorld;
    midp::ReferenceCountedPointer<::m3g::Background> m_DepthClear;
    float m_TimestepScale = 1.0f;
    bool m_ResultsShown = false;
    std::shared_ptr<general::ui::FadeLayer> m_RestartFade;
    bool m_RestartPending = false;
    int32_t m_MinimapFrameCounter = 0;
    // Held by the physics step's callback, which outlives the layer in the scene's world.
    std::shared_ptr<RaceLayer*> m_Self;
    // The special-object manager's road tests read this race's scene (a race's layer only).
    void KeepRoadblocksClear();
    // Goes before the scene that holds its world.
    std::shared_ptr<velmor::debug::TypeEditor> m_PhysicsEditor;
};

} // namespace layers
} // namespace velmor
