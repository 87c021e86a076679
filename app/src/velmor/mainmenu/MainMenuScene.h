#pragma once
// What the main-menu loader builds and the main-menu layer runs: the front-end scene, its road
// pieces, the two cars with their bodies and the camera model's joints that place them, the
// cutscene player of the camera clips, the camera manager with the free-look camera and the
// scene's update layers. The task and the layer share these objects.

#include "velmor/car/CarForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/KorvSTL.h"

#include "microedition/m3g/Node.h"
#include "microedition/midp/ReferenceCounted.h"

#include <memory>
#include <vector>

namespace zo::componentsold {
class Actor;
class Scene;
} // namespace zo::componentsold
namespace general::components {
class ComponentUpdateManager;
}

namespace velmor {
namespace cameras {
class CameraControllerManager;
class CutscenePlayer;
class FreelookCameraController;
} // namespace cameras
namespace mainmenu {

struct MainMenuScene
{
    using ActorPtr = std::shared_ptr<zo::componentsold::Actor>;
    using BodyPtr = zo::componentsold::component_ptr<car::RaycastCarComponent>;

    midp::ReferenceCountedPointer<m3g::Node> copLocator;   // "J_car_cop_root"
    midp::ReferenceCountedPointer<m3g::Node> racerLocator; // "J_car_racer_root"
    std::shared_ptr<cameras::CutscenePlayer> cutscene;
    std::shared_ptr<cameras::FreelookCameraController> freelook;
    std::shared_ptr<cameras::CameraControllerManager> cameras;
    std::shared_ptr<zo::componentsold::Scene> scene;
    ActorPtr copCar, racerCar;
    BodyPtr copBody, racerBody;
    std::vector<ActorPtr> roads; // "road_1" to "road_3", the ones the scene has
    std::shared_ptr<general::components::ComponentUpdateManager> updates;
};

} // namespace mainmenu
} // namespace velmor
