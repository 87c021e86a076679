/*
 * Builds the developer menu roots from one table, running the same load, autosave and registration
 * steps for each entry in table order.
 */
#include "velmor/debug/DeveloperMenus.h"

#include "velmor/debug/Cheats.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "zo/debug/DebugMenu.h"

namespace velmor {
namespace debug {

void AddDeveloperMenus()
{
    const struct
    {
        const char16_t* root;
        // Tweaks registers through a member function, so its entry is a captureless lambda, which
        // converts to this plain pointer.
        void (*add)(const zo::String& root);
    } menus[] = {
        {u"Cheats", &Cheats::OnInitialiseDebugMenu},
        {u"Debug Options", &DebugOptions::OnInitializeDebugMenu},
        {u"Tweaks", [](const zo::String& root) { Tweaks::GetInstance()->OnIntialiseDebugMenu(root); }},
    };
    for (const auto& menu : menus)
    {
        zo::debug::DebugMenu::Load(menu.root);
        zo::debug::DebugMenu::AddAutosaveItem(menu.root);
        menu.add(menu.root);
    }
}

} // namespace debug
} // namespace velmor
