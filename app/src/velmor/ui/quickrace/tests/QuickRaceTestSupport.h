#pragma once
// What the quick race tests share: the front-end fixture with the quick-race events in the
// race services, screen 35 registered with a seeded generator, and the event loads the screen
// asks for recorded instead of run.

#include "MenuTestSupport.h"

#include "velmor/event/RaceServices.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/ui/ArrowBox.h"
#include "velmor/ui/quickrace/QuickRaceLayoutLayer.h"

#include <KorvStdC/Random.h>

#include <string>
#include <vector>

namespace quickracetest {

using namespace velmor::ui;
using velmor::gamedata::kCareerCop;
using velmor::gamedata::kCareerRacer;

class QuickRaceTest : public menutest::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        AttachServices();
        ScreenContext::SetRandomSource([this] { return &random; });
        QuickRaceLayoutLayer::RegisterScreen();
        velmor::gamedata::TierDescriptionComponent::SetLoadEventFunction(
            [this](const velmor::gamedata::TierDescriptionComponent::RaceHandle& race, bool) {
                started.push_back(race ? zo::StringToStdString(race->EventID) : std::string("(none)"));
            });
    }
    void TearDown() override
    {
        velmor::gamedata::TierDescriptionComponent::SetLoadEventFunction(nullptr);
        ScreenContext::SetRandomSource(nullptr);
        velmor::event::RaceServices::Get() = velmor::event::RaceServices();
        MenuTest::TearDown();
    }
    void AttachServices()
    {
        velmor::event::RaceServices& services = velmor::event::RaceServices::Get();
        services.progression = data->GetProgressionManager();
        services.game = data->GetGameDescription();
        services.quickRace = data->GetQuickRaceEventsDescription();
    }
    velmor::gamedata::QuickRaceEventsDescriptionComponent& QuickRaces() { return *data->GetQuickRaceEventsDescription(); }

    // Screen 35 built, pushed and settled.
    QuickRaceLayoutLayer* Open()
    {
        Show(QuickRaceLayoutLayer::kScreenId);
        EXPECT_TRUE(Settle(QuickRaceLayoutLayer::kScreenId));
        return TopAs<QuickRaceLayoutLayer>();
    }
    static std::string BoxKey(const QuickRaceLayoutLayer& screen, int row)
    {
        const ArrowBox* box = screen.GetBox(row);
        return box ? zo::StringToStdString(box->GetCurrentItem()) : std::string("(no box)");
    }
    // Selects the entry with that key in a row, as the arrows would; false when not offered.
    static bool Pick(QuickRaceLayoutLayer& screen, int row, const char16_t* key)
    {
        ArrowBox* box = screen.GetBox(row);
        const int index = box ? box->FindItem(key) : -1;
        if (index < 0)
            return false;
        box->SetCurrentItem(index);
        return true;
    }
    // "event environment time car" as the screen would start them.
    static std::string Chosen(const QuickRaceLayoutLayer& screen)
    {
        const auto& race = screen.GetSelectedRace();
        const auto& car = screen.GetSelectedCar();
        return (race ? zo::StringToStdString(race->EventID) : std::string("-")) + " " + BoxKey(screen, 3) + " " +
               BoxKey(screen, 4) + " " + (car ? zo::StringToStdString(car->CarIdentifier) : std::string("-"));
    }

    Korv::StdC::RandomLinearCongruential random{7};
    std::vector<std::string> started;
};

} // namespace quickracetest
