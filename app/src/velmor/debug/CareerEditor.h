#pragma once
// The developer menu group "Debug Options/Career/": the career side to use, whether to return
// to the menu, and "Quit to main menu", which fades the screen out and restarts the front end
// from its start-up splash. The game registers one under "Debug Options/Career/":
//     <path>                    choice "Racer" / "Cop"
//     <path>Return to menu      choice "Yes" / "No"
//     <path>Quit to main menu   command
// The two settings are shared by every editor and keep their last value for the whole run
// (CareerMenuSettings, which the race reads).

#include "velmor/debug/CareerMenuSettings.h"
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
    using CareerType = CareerMenuSettings::CareerType;
    static constexpr CareerType Racer = CareerMenuSettings::Racer;
    static constexpr CareerType Cop = CareerMenuSettings::Cop;

    ~CareerEditor() override;

    // After the engine's end the settings are gone: the defaults, and nothing is kept.
    static CareerType GetCareerType()
    {
        const CareerMenuSettings* settings = CareerMenuSettings::Get();
        return settings ? settings->careerType : Racer;
    }
    static void SetCareerType(CareerType type)
    {
        if (CareerMenuSettings* settings = CareerMenuSettings::Get())
            settings->careerType = type;
    }
    static bool GetReturnToMenu()
    {
        const CareerMenuSettings* settings = CareerMenuSettings::Get();
        return !settings || settings->returnToMenu;
    }
    static void SetReturnToMenu(bool value)
    {
        if (CareerMenuSettings* settings = CareerMenuSettings::Get())
            settings->returnToMenu = value;
    }

    // Pushes a fade over the application's layers that brings in a new start-up splash.
    // Main thread.
    static void ReturnToMainMenu();

protected:
    void OnAddedToDebugMenu(const zo::String& path) override;
    void OnRemovedFromDebugMenu(const zo::String& path) override;
};

} // namespace debug
} // namespace velmor
