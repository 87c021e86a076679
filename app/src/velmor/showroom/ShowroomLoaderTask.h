#pragma once
// Builds the showroom of a newly unlocked car behind a loading screen: the career's showroom
// scene, its camera controller, the car on the scene's "car_locator" with a mirrored copy
// below it as its floor reflection, and the layer that shows it all.
//
// Threads: constructed on the main thread; Load runs on the loading screen's worker thread;
// the layer is handed to the main thread once the progress is 1 and touches the screen
// factory only when it is inserted there.

#include "general/ui/LayerLoaderTask.h"
#include "velmor/car/CarForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <memory>
#include <vector>

namespace zo {
namespace m3g {
class ObjectCache;
}
} // namespace zo

namespace general {
namespace components {
class ComponentUpdateManager;
}
} // namespace general

namespace velmor {
namespace cameras {
class CameraControllerManager;
class ShowroomCameraController;
} // namespace cameras
namespace showroom {

class ShowroomLayer;

class ShowroomLoaderTask : public general::ui::LayerLoaderTask
{
public:
    // The selected car request (SetShowSelectedCar) is a part of the process context, which the
    // program makes.
    static void MakeProcessParts(zo::ProcessContext& context);

    using CarHandle = zo::componentsold::component_ptr<car::CarDescriptionComponent>;
    using AnimatorList = std::vector<zo::componentsold::component_ptr<zo::componentsold::m3g::M3GAnimatorComponent>>;

    static constexpr const char16_t* kCopScene = u"/published/scenes/showroom_cop.scene.sb";
    static constexpr const char16_t* kRacerScene = u"/published/scenes/showroom_racer.scene.sb";
    static constexpr const char16_t* kInGamePack = u"/published/texturepacks_ui/in_game.m3g";
    static constexpr float kCarLift = 0.03f;

    // cache: the application's object cache, which loads the models.
    ShowroomLoaderTask(int entry, zo::m3g::ObjectCache& cache);
    ~ShowroomLoaderTask() override;

    std::shared_ptr<zo::Layer> GetGameLayer() const override;

    // The car the showroom shows: the career's selected car when asked for (the developer
    // menu's showroom), else the last unlocked car in list order; empty when none is unlocked.
    static CarHandle ChooseCar(int32_t career, bool selectedCar);
    // The way in: a fade pushed on the stack that swaps every layer for a front-end loading
    // screen running a new task. What the application installs as the screens' showroom
    // loader. Main thread.
    static void LoadBehindFade(zo::LayerStack& stack, zo::m3g::ObjectCache& cache);
    // Set by the developer menu's showroom: show the selected car once.
    static void SetShowSelectedCar(bool show);

    // What the build made, for the layer and for tests.
    int GetEntry() const { return m_Entry; }
    const std::shared_ptr<cameras::ShowroomCameraController>& GetCameraController() const { return m_CameraController; }
    const std::shared_ptr<cameras::CameraControllerManager>& GetCameraControllerManager() const
    {
        return m_CameraControllerManager;
    }
    const CarHandle& GetCarDescription() const { return m_CarDescription; }
    const std::shared_ptr<zo::componentsold::Scene>& GetScene() const { return m_Scene; }
    const std::shared_ptr<zo::componentsold::Actor>& GetCarActor() const { return m_CarActor; }
    const std::shared_ptr<zo::componentsold::Actor>& GetReflectionActor() const { return m_ReflectionActor; }
    const std::shared_ptr<general::components::ComponentUpdateManager>& GetUpdateManager() const
    {
        return m_UpdateManager;
    }
    const AnimatorList& GetAnimators() const { return m_Animators; }

protected:
    bool Load() override;

private:
    bool LoadShowroom();
    void PlaceCar(int32_t career, const std::shared_ptr<zo::componentsold::Actor>& locator);

    int m_Entry;
    zo::m3g::ObjectCache& m_Cache;
    std::shared_ptr<cameras::ShowroomCameraController> m_CameraController;
    std::shared_ptr<cameras::CameraControllerManager> m_CameraControllerManager;
    CarHandle m_CarDescription;
    std::shared_ptr<zo::componentsold::Scene> m_Scene;
    std::shared_ptr<zo::componentsold::Actor> m_CarActor;
    std::shared_ptr<zo::componentsold::Actor> m_ReflectionActor;
    zo::componentsold::component_ptr<car::RaycastCarComponent> m_RaycastCar;
    std::shared_ptr<general::components::ComponentUpdateManager> m_UpdateManager;
    AnimatorList m_Animators;
    std::shared_ptr<ShowroomLayer> m_GameLayer;
};

} // namespace showroom
} // namespace velmor
