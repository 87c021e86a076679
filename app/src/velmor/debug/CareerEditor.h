#pragma once
// The developer menu group "Debug Options/Career/": the career side to use, whether to return
// to the menu, and "Quit to main menu", which fades the screen out and restarts the front end
// from its start-up splash. The game registers one under "Debug Options/Career/":
//     <path>                    choice "Racer" / "Cop"
//     <path>Return to menu      choice "Yes" / "No"
//     <path>Quit to main menu   command
// The two settings are shared by every editor and keep their last value for the whole run;
// nothing else in the game reads them yet.

#include "velmor/debug/TypeEditor.h"

namespace velmor {
namespace debug {

class CareerEditor : public TypeEditor
{
public:
    static constexpr const char16_t* kMenuPath = u"Debug Options/Career/";
    static constexpr const char16_t* kReturnToMenuSuffix = u"Return to menu";
    static constexpr const char16_t* kQuitSuffix = u"Quit to main menu";

    // The editor's own numbering, not the game data's career types.
    enum CareerType
    {
        Racer = 0,
        Cop = 1,
    };

    ~CareerEditor() override;

    static CareerType GetCareerType() { return s_CareerType; }
    static void SetCareerType(CareerType type) { s_CareerType = type; }
    static bool GetReturnToMenu() { return s_ReturnToMenu; }
    static void SetReturnToMenu(bool value) { s_ReturnToMenu = value; }

    // Pushes a fade over the application's layers that brings in a new start-up splash.
    // Main thread.
    static void ReturnToMainMenu();

protected:
    void OnAddedToDebugMenu(const zo::String& path) override;
    void OnRemovedFromDebugMenu(const zo::String& path) override;

private:
    static CareerType s_CareerType; // Racer at start
    static bool s_ReturnToMenu;     // true at start
};

} // namespace debug
} // namespace velmor
