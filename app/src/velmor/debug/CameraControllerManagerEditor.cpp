/*
 * Adds and removes the in-game camera commands by walking one table of suffixes and camera types,
 * so a new row is enough to give a camera both its entry and its removal.
 */
#include "velmor/debug/CameraControllerManagerEditor.h"

#include "velmor/cameras/CameraController.h"
#include "velmor/cameras/CameraControllerManager.h"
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

CameraControllerManagerEditor::CameraControllerManagerEditor(std::shared_ptr<cameras::CameraControllerManager> manager,
                                                             std::weak_ptr<const void> owner)
    : m_Manager(std::move(manager)), m_Scene(std::move(owner))
{
}

CameraControllerManagerEditor::~CameraControllerManagerEditor()
{
    // Done here while the overrides and m_Manager still exist; a virtual call from the base
    // destructor would no longer reach this class.
    RemoveIfAdded();
}

void CameraControllerManagerEditor::OnAddedToDebugMenu(const zo::String& path)
{
    // A scene keeps one camera manager for its life: the one given with it.
    if (m_Scene.expired() || !m_Manager)
        return;
    // The commands capture this raw pointer, not the editor, so they must leave the menu before
    // m_Manager lets go.
    cameras::CameraControllerManager* manager = m_Manager.get();
    for (const CameraCommand& command : kCommands)
    {
        const cameras::CameraType type = command.type;
        zo::debug::DebugMenu::Add(path + command.suffix, [manager, type] { manager->SwitchInGameCamera(type); });
    }
}

void CameraControllerManagerEditor::OnRemovedFromDebugMenu(const zo::String& path)
{
    // The scene is not tested here, so the commands are taken out even after it has gone.
    for (const CameraCommand& command : kCommands)
        zo::debug::DebugMenu::Remove(path + command.suffix);
}

} // namespace debug
} // namespace velmor
