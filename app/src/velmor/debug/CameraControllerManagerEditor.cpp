#include "velmor/debug/CameraControllerManagerEditor.h"

#include "velmor/cameras/CameraController.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/layers/VLMScene.h"
#include "zo/debug/DebugMenu.h"

namespace velmor {
namespace debug {

namespace {

struct CameraCommand
{
    const char16_t* suffix;
    cameras::CameraType type;
};

constexpr CameraCommand kCommands[] = {
    {CameraControllerManagerEditor::kBumperSuffix, cameras::CameraType::Bumper},
    {CameraControllerManagerEditor::kBonnetSuffix, cameras::CameraType::Bonnet},
    {CameraControllerManagerEditor::kChaseSuffix, cameras::CameraType::Chase},
};

} // namespace

CameraControllerManagerEditor::CameraControllerManagerEditor(const std::shared_ptr<layers::VLMScene>& scene)
    : m_Manager(scene ? scene->GetCameraControllerManager() : nullptr), m_Scene(scene)
{
}

CameraControllerManagerEditor::~CameraControllerManagerEditor()
{
    RemoveIfAdded();
}

void CameraControllerManagerEditor::OnAddedToDebugMenu(const zo::String& path)
{
    const std::shared_ptr<layers::VLMScene> scene = m_Scene.lock();
    if (!scene || !scene->GetCameraControllerManager())
        return;
    m_Manager = scene->GetCameraControllerManager();
    cameras::CameraControllerManager* manager = m_Manager.get();
    for (const CameraCommand& command : kCommands)
    {
        const cameras::CameraType type = command.type;
        zo::debug::DebugMenu::Add(path + command.suffix, [manager, type] { manager->SwitchInGameCamera(type); });
    }
}

void CameraControllerManagerEditor::OnRemovedFromDebugMenu(const zo::String& path)
{
    for (const CameraCommand& command : kCommands)
        zo::debug::DebugMenu::Remove(path + command.suffix);
}

} // namespace debug
} // namespace velmor
