/*
 * Runs a loaded 3D scene as one layer of the stack, in two stages. The constructor only copies
 * handles out of the loader task; the first insert event then does the work on the shared screen
 * factory, and the destructor takes the layer's listener off it again. An update moves the camera
 * controllers, animators and components before it works out the final camera, and drawing reads
 * the transform that results. Handles can be empty, so the steps test them before use.
 */
#include "velmor/showroom/ShowroomLayer.h"

#include "general/components/ComponentUpdateManager.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/cameras/FreelookCameraController.h"
#include "velmor/showroom/ShowroomLoaderTask.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/results/ShowroomLayoutLayer.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/Orientation.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/cameras/CameraComponent.h"
#include "zo/componentsold/m3g/M3GAnimatorComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/render/Renderer.h"

namespace velmor {
namespace showroom {

// Holding shares here keeps the scene, car and managers alive for the layer once the loader task
// is gone.
struct ShowroomLayer::Parts
{
    std::shared_ptr<cameras::ShowroomCameraController> cameraController;
    std::shared_ptr<cameras::CameraControllerManager> cameras;
    std::shared_ptr<zo::componentsold::Scene> scene;
    std::shared_ptr<zo::componentsold::Actor> car;
    std::shared_ptr<general::components::ComponentUpdateManager> updates;
    ShowroomLoaderTask::AnimatorList animators;
    ShowroomLoaderTask::CarHandle carDescription;
    midp::ReferenceCountedPointer<::m3g::Background> background;
};

ShowroomLayer::ShowroomLayer(const ShowroomLoaderTask* task, int entry)
    : zo::Layer("Layer"), m_Parts(std::make_unique<Parts>()), m_Entry(entry)
{
    Parts& parts = *m_Parts;
    parts.cameraController = task->GetCameraController();
    parts.cameras = task->GetCameraControllerManager();
    parts.scene = task->GetScene();
    parts.car = task->GetCarActor();
    parts.updates = task->GetUpdateManager();
    parts.animators = task->GetAnimators();
    parts.carDescription = task->GetCarDescription();
    // Depth only: the layers below stay visible behind the scene.
    parts.background = new ::m3g::Background();
    parts.background->SetColorClearEnable(false);
    parts.background->SetDepthClearEnable(true);
}

ShowroomLayer::~ShowroomLayer()
{
    // A layer that was never inserted has registered nothing, so it leaves the factory and its
    // current listeners alone.
    if (!m_Inserted)
        return;
    ui::LayoutLayerFactory& factory = *ui::LayoutLayerFactory::GetInstance();
    factory.RemoveEventListener(this);
    factory.SetUICamera(nullptr);
}

void ShowroomLayer::OnInserted()
{
    // Set before anything is pushed, so that another insert event arriving during the set-up
    // cannot run it a second time.
    m_Inserted = true;
    // Done here, on the main thread, rather than on the loader thread while the loading
    // screen could still post to the listeners.
    ui::LayoutLayerFactory& factory = *ui::LayoutLayerFactory::GetInstance();
    factory.ClearTexturePack(ShowroomLoaderTask::kInGamePack);
    // Clearing has to come before adding, or the layer would remove its own registration.
    factory.ClearEventListeners();
    factory.AddEventListener(this);
    if (!m_Parts->carDescription)
    {
        // No car to present: straight on to the menus the confirmation would have led to.
        ui::CareerStatsLayoutLayer::LoadFrontEnd(ui::ShowroomLayoutLayer::kMenuEntry);
        return;
    }
    // The cast gives null when the factory returns no screen or one of another type; nothing is
    // pushed then, but the camera is still connected below.
    auto screen = std::dynamic_pointer_cast<ui::ShowroomLayoutLayer>(
        factory.CreateLayoutLayer(ui::ShowroomLayoutLayer::kScreenId));
    if (screen)
    {
        // The screen gets its car before the push, so it is already filled in when the stack
        // receives it.
        screen->SetCarDescription(m_Parts->carDescription);
        if (GetStack())
            GetStack()->Push(screen);
    }
    if (m_Parts->cameraController)
        m_Parts->cameraController->SetShowroomLayer(*this);
}

bool ShowroomLayer::OnEvent(const zo::Event& event)
{
    // The flag limits the set-up to the first insert event; later ones only go on to the cameras.
    if (event.GetId() == zo::LayerInsertEvent::kId && !m_Inserted)
        OnInserted();
    if (m_Parts->cameras)
        m_Parts->cameras->OnEvent(event);
    return false;
}

bool ShowroomLayer::OnUpdate(const zo::Timestep& step)
{
    Parts& parts = *m_Parts;
    // The order matters: controllers, animators and components all move first, and the composite
    // camera is worked out last, so that the frame is drawn from where things ended up in this
    // step.
    if (parts.cameras)
        parts.cameras->UpdateControllers(step);
    for (const auto& animator : parts.animators)
        if (animator)
            animator->Animate(step.m_Milliseconds);
    if (parts.updates)
    {
        // Layers added as FixedStep and those added as PerFrame are driven by separate calls,
        // fixed ones first, both with the same step.
        parts.updates->FixedUpdate(step);
        parts.updates->FrameUpdate(step);
    }
    if (parts.cameras)
        parts.cameras->UpdateCompositeCamera(step);
    return false;
}

void ShowroomLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    const Parts& parts = *m_Parts;
    // Without a scene, its camera or the camera manager there is no view to draw from, so not even
    // the depth is cleared.
    if (!parts.scene || !parts.scene->camera || !parts.cameras)
        return;
    const Vectormath::Aos::Matrix4& world = parts.cameras->GetCameraWorldTransform();
    const Vectormath::Aos::Matrix4& projection = parts.scene->camera->GetProjectionTransform();
    renderer->Clear(parts.background.get());
    // The renderer takes both the camera's world transform and its inverse, which maps world
    // positions into camera space.
    renderer->SetCamera(parts.scene->camera, projection, world, Vectormath::Aos::inverse(world));
    renderer->Render(parts.scene);
}

void ShowroomLayer::SetOrientation(const std::shared_ptr<zo::Orientation>& orientation)
{
    zo::Layer::SetOrientation(orientation);
    // The size is read after the base class has handled the change. The height test avoids a
    // division by zero, and the float casts keep the fraction: 1280 by 720 gives about 1.78, where
    // whole numbers would give 1.
    if (m_Parts->scene && m_Parts->scene->camera && GetHeight() > 0)
        m_Parts->scene->camera->GetCamera()->SetAspectRatio(float(GetWidth()) / float(GetHeight()));
}

} // namespace showroom
} // namespace velmor
