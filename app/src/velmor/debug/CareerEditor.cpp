/*
 * Puts the career settings and a quit command into the debug menu and takes them out again. The
 * choices go through the static getters and setters, so the menu items hold no pointer to an
 * editor. Quitting pushes a fade layer and hands it a new splash layer.
 */
#include "velmor/debug/CareerEditor.h"

#include "general/ui/FadeLayer.h"
#include "velmor/layers/IntroSplashLayer.h"
#include "zo/LayerStack.h"
#include "zo/M3GApplication.h"
#include "zo/debug/ChoiceAction.h"
#include "zo/debug/DebugMenu.h"

namespace velmor {
namespace debug {

CareerEditor::~CareerEditor()
{
    // Called here because a virtual call from the base destructor would no longer reach this
    // class's OnRemovedFromDebugMenu.
    RemoveIfAdded();
}

void CareerEditor::OnAddedToDebugMenu(const zo::String& path)
{
    using zo::debug::DebugMenu;
    DebugMenu::AddChoice<CareerType>(path, [] { return GetCareerType(); }, [](const CareerType& type) { SetCareerType(type); })
        ->Add(u"Racer", Racer)
        .Add(u"Cop", Cop);
    // The suffix is appended without a separator, so path has to end in a slash.
    DebugMenu::AddChoice<bool>(path + kReturnToMenuSuffix, [] { return GetReturnToMenu(); },
                               [](const bool& value) { SetReturnToMenu(value); })
        ->Add(u"Yes", true)
        .Add(u"No", false);
    DebugMenu::Add(path + kQuitSuffix, [] { ReturnToMainMenu(); });
}

void CareerEditor::OnRemovedFromDebugMenu(const zo::String& path)
{
    using zo::debug::DebugMenu;
    DebugMenu::Remove(path);
    DebugMenu::Remove(path + kReturnToMenuSuffix);
    DebugMenu::Remove(path + kQuitSuffix);
}

void CareerEditor::ReturnToMainMenu()
{
    auto splash = std::make_shared<layers::IntroSplashLayer>();
    auto fade = std::make_shared<general::ui::FadeLayer>();
    auto* application = dynamic_cast<zo::M3GApplication*>(zo::IApplication::GetApplication());
    if (application == nullptr || application->GetLayerStack() == nullptr)
        return;
    application->GetLayerStack()->Push(fade);
    fade->StartFade(splash, true);
}

} // namespace debug
} // namespace velmor
