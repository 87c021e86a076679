#pragma once
// Builds everything the 3D main menu needs on a worker thread behind the splash or a loading
// screen, then the main-menu layer from it: the front-end scene with its road pieces, the
// camera model and its clips (the cutscene player), the camera manager and the free-look
// camera, the player's selected cop and racer cars (the tutorial's cars while the tutorial is
// not complete), the update layers; last it has the main thread preload the event-select
// screen (through the render hand-off: that screen is cut from layout trees that the screens
// on show animate, so no worker may clone them). Every return to
// the front end goes through it; the entry point says which screen the menu shows first.
//
// Missing pieces do not stop the menu: a car that does not load is left out; without the scene
// or the camera model the load fails (the loading screen then returns to the front end).
//
// Constructed on the main thread; Load runs on the worker thread. The layer it builds is only
// put on a stack (and registers with the screen factory) on the main thread.

#include "general/ui/LayerLoaderTask.h"
#include "velmor/mainmenu/MainMenuScene.h"

#include <memory>

namespace zo::m3g {
class ObjectCache;
}

namespace velmor {
namespace mainmenu {

class MainMenuLayer;

class MainMenuLoaderTask : public general::ui::LayerLoaderTask
{
public:
    static constexpr float kPeriodSeconds = zo::Task::kFramePeriodSeconds;
    static constexpr const char16_t* kScenePath = u"/published/scenes/main_menu.scene.sb";
    static constexpr const char16_t* kCameraModel = u"/published/models/cameras/camera_intro.m3g";
    static constexpr const char16_t* kCameraClips = u"/published/models/cameras/camera_intro.bin";

    // The entry point, a `MainMenuLayer::TransitionToScreen` value.
    explicit MainMenuLoaderTask(int32_t entryPoint);
    ~MainMenuLoaderTask() override;

    std::shared_ptr<zo::Layer> GetGameLayer() const override;
    const std::shared_ptr<MainMenuLayer>& GetMainMenuLayer() const { return m_Layer; }
    const MainMenuScene& GetLoaded() const { return m_Loaded; }
    int32_t GetEntryPoint() const { return m_EntryPoint; }

protected:
    bool Load() override;

private:
    bool LoadMainMenu();
    void LoadCars(zo::m3g::ObjectCache& cache);

    MainMenuScene m_Loaded;
    std::shared_ptr<MainMenuLayer> m_Layer;
    int32_t m_EntryPoint;
};

} // namespace mainmenu
} // namespace velmor
