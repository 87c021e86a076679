#pragma once
// The race scene's in-game camera choice in the debug menu (the event loader and the track
// preview's loader register one under "Camera"):
//     <path>/Bumper Camera    <path>/Bonnet Camera    <path>/Chase Camera
// each a command that switches the scene's camera manager to that in-game camera.
//
// The editor keeps the camera manager its commands call alive for as long as they are in the
// menu, and takes them out when it leaves the menu or goes; the scene itself it only watches:
// an editor added after its scene has gone registers nothing.

#include "velmor/debug/TypeEditor.h"

#include <memory>

namespace velmor {
namespace cameras {
class CameraControllerManager;
}
namespace layers {
class VLMScene;
}
namespace debug {

class CameraControllerManagerEditor : public TypeEditor
{
public:
    static constexpr const char16_t* kBumperSuffix = u"/Bumper Camera";
    static constexpr const char16_t* kBonnetSuffix = u"/Bonnet Camera";
    static constexpr const char16_t* kChaseSuffix = u"/Chase Camera";

    explicit CameraControllerManagerEditor(const std::shared_ptr<layers::VLMScene>& scene);
    ~CameraControllerManagerEditor() override;

protected:
    // The scene's camera manager at this moment is the one the commands switch.
    void OnAddedToDebugMenu(const zo::String& path) override;
    void OnRemovedFromDebugMenu(const zo::String& path) override;

private:
    std::shared_ptr<cameras::CameraControllerManager> m_Manager;
    std::weak_ptr<layers::VLMScene> m_Scene;
};

} // namespace debug
} // namespace velmor
