#pragma once
// The race scene's in-game camera choice in the debug menu (the event loader and the track
// preview's loader register one under "Camera"):
//     <path>/Bumper Camera    <path>/Bonnet Camera    <path>/Chase Camera
// each a command that switches the scene's camera manager to that in-game camera.
//
// The editor keeps the camera manager its commands call alive for as long as they are in the
// menu, and takes them out when it leaves the menu or goes; the scene itself it only watches:
// an editor added after its scene has gone registers nothing. The scene is any owner of a
// camera manager (GetCameraControllerManager), so the editors need not know the race scene.

#include "velmor/debug/TypeEditor.h"

#include <memory>

namespace velmor {
namespace cameras {
class CameraControllerManager;
}
namespace debug {

class CameraControllerManagerEditor : public TypeEditor
{
public:
    static constexpr const char16_t* kBumperSuffix = u"/Bumper Camera";
    static constexpr const char16_t* kBonnetSuffix = u"/Bonnet Camera";
    static constexpr const char16_t* kChaseSuffix = u"/Chase Camera";

    template <class Scene>
    explicit CameraControllerManagerEditor(const std::shared_ptr<Scene>& scene)
        : CameraControllerManagerEditor(scene ? scene->GetCameraControllerManager() : nullptr, scene)
    {
    }
    // The manager of a scene, watched through owner; no manager, or an owner gone, registers
    // nothing.
    CameraControllerManagerEditor(std::shared_ptr<cameras::CameraControllerManager> manager,
                                  std::weak_ptr<const void> owner);
    ~CameraControllerManagerEditor() override;

protected:
    // The scene's camera manager at this moment is the one the commands switch.
    void OnAddedToDebugMenu(const zo::String& path) override;
    void OnRemovedFromDebugMenu(const zo::String& path) override;

private:
    std::shared_ptr<cameras::CameraControllerManager> m_Manager;
    std::weak_ptr<const void> m_Scene;
};

} // namespace debug
} // namespace velmor
