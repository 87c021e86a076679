/*
 * Fills the HUD's car icons from whichever race type the constructor recognised, and draws nothing
 * for other races. Reset collects the icons, gives them their own layouts and builds the number
 * texts; DrawCarIcons then reads the race's current standing and hands the places to
 * SetCarIconState, which writes arrow, text and colours. Reset has to run before drawing, because
 * drawing indexes the icons and number texts it builds.
 */
#include "velmor/layers/CarIconsHUD.h"

#include "velmor/car/Driver.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/event/CrackdownComponent.h"
#include "velmor/event/EliminatorComponent.h"
#include "zo/Format.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/SubLayout.h"

#include <algorithm>

namespace velmor {
namespace layers {

CarIconsHUD::CarIconsHUD(const zo::componentsold::component_ptr<event::RaceComponent>& race) : m_outMark(u"X")
{
    // A null race fails both casts too, so both pointers stay empty and Reset hides the icons it
    // finds.
    if (auto* crackdown = dynamic_cast<event::CrackdownComponent*>(race.get()))
        m_crackdown = zo::componentsold::component_ptr<event::CrackdownComponent>(crackdown);
    else if (auto* eliminator = dynamic_cast<event::EliminatorComponent*>(race.get()))
        m_eliminator = zo::componentsold::component_ptr<event::EliminatorComponent>(eliminator);
    Reset();
}

zo::Color CarIconsHUD::CarColour(const std::shared_ptr<car::Driver>&)
{
    return zo::Color::WHITE;
}

void CarIconsHUD::Reset()
{
    auto* data = zo::layout::LayoutData::GetInstance();
    if (const auto hud = data->GetLayout(u"HUD_MINIMAP"))
        hud->SetEntityVisible(u"HUD_ELIMINATOR", true);
    // Icons absent from the layout are skipped, so the list can be shorter than six and the loops
    // over it are bounded by its size.
    m_icons.clear();
    const auto row = data->GetLayout(u"HUD_ELIMINATOR");
    if (row)
        for (int i = 1; i <= kIconCount; ++i)
            if (const auto icon = row->GetSubLayout(zo::StringFromCString(("HUD_CAR_" + std::to_string(i)).c_str())))
                m_icons.push_back(icon);
    const int n = m_crackdown ? m_crackdown->GetOpponentCount() : m_eliminator ? m_eliminator->GetActiveRacerCount() : 0;
    for (size_t i = 0; i < m_icons.size(); ++i)
    {
        // The copy has to exist before drawing: SetCarIconState writes into the referenced layout,
        // and a shared one would show the last icon's text and colour in every place.
        m_icons[i]->CloneReferencedLayout();
        m_icons[i]->visible = int(i) < n;
    }
    m_numbers.clear();
    for (int i = 1; i <= kIconCount; ++i)
        m_numbers.push_back(zo::Format(zo::FormatOptions(), u"{0}", i));
    DrawCarIcons();
}

void CarIconsHUD::DrawCarIcons()
{
    if (m_eliminator && !m_icons.empty())
    {
        const auto racers = m_eliminator->GetRacerDescriptions();
        const int active = m_eliminator->GetActiveRacerCount();
        const int count = int(racers.size());
        // With 6 racers of whom 4 are active, icons 0 to 3 stand for rankings 0 to 3, and the
        // second loop marks icons 4 and 5 as out.
        for (int i = 0; i < active && i < count && i < int(m_icons.size()); ++i)
        {
            const int ranking = racers[i].driver ? m_eliminator->GetRanking(racers[i].driver) : -1;
            // A racer without a driver, or ranked outside the list, leaves icon i as it was last
            // drawn.
            if (ranking < 0 || ranking >= count)
                continue;
            const auto& holder = racers[GetIndexOfRacerWithRanking(i)].driver;
            SetCarIconState(m_icons[i], holder && holder->IsPlayer(), false, i);
        }
        // The eliminated places, from the back.
        for (int i = std::max(active, 0); i < count && i < int(m_icons.size()); ++i)
            SetCarIconState(m_icons[i], false, true, 0);
    }
    else if (m_crackdown)
    {
        const int n = std::min(m_crackdown->GetOpponentCount(), int(m_icons.size()));
        // The number of takedowns decides, not which car fell: after 2 of 4, icons 0 and 1 are
        // out.
        const int takedowns = m_crackdown->GetNumTakedowns();
        for (int i = 0; i < n; ++i)
            SetCarIconState(m_icons[i], false, i < takedowns, i);
    }
}

void CarIconsHUD::SetCarIconState(const std::shared_ptr<zo::layout::SubLayout>& icon, bool isPlayer, bool isOut,
                                  int index)
{
    if (!icon || !icon->GetReferencedLayout())
        return;
    auto* data = zo::layout::LayoutData::GetInstance();
    const auto& layout = icon->GetReferencedLayout();
    // Stays in use when no driver is found for the icon.
    zo::Color colour = data->GetColorByID(u"HUD_GREY1");
    if (m_eliminator)
    {
        const auto racers = m_eliminator->GetRacerDescriptions();
        std::shared_ptr<car::Driver> driver;
        if (isPlayer)
            driver = m_eliminator->GetLocalDriver();
        else
            driver = m_eliminator->GetOpponent(index);
        if (driver)
            colour = CarColour(driver);
    }
    else if (m_crackdown)
    {
        const auto& opponents = m_crackdown->GetOpponents();
        if (index >= 0 && index < int(opponents.size()) && opponents[index].driver)
            colour = CarColour(opponents[index].driver);
    }
    // Comes after the driver's colour so that being out overrides it.
    if (isOut)
        colour = data->GetColorByID(u"HUD_GREY2");
    layout->SetEntityVisible(u"CAR_ARROW_1", isPlayer);
    // The clamp keeps the lookup inside the six texts: index -1 shows "1" and index 9 shows "6".
    layout->SetMutableText(u"CAR_NUMBER_1", isOut ? m_outMark : m_numbers[std::clamp(index, 0, kIconCount - 1)]);
    layout->SetColoredEntityColor(u"CAR_NUMBER_1", data->GetColorByID(isOut ? u"HUD_RED" : u"NITRO_BAR_ORANGE"));
    layout->SetColoredEntityColor(u"CAR_1", colour);
}

int CarIconsHUD::GetIndexOfRacerWithRanking(int ranking) const
{
    if (!m_eliminator)
        return 0;
    const auto racers = m_eliminator->GetRacerDescriptions();
    // The first match wins if two racers report the same ranking.
    for (size_t i = 0; i < racers.size(); ++i)
        if (racers[i].driver && m_eliminator->GetRanking(racers[i].driver) == ranking)
            return int(i);
    return 0;
}

} // namespace layers
} // namespace velmor
