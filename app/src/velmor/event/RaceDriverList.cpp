/*
 * Keeps a race's drivers and their results in two vectors tied together by position. Add grows
 * both at once, nothing here removes an entry, and Index turns a driver pointer into the position
 * that GetResult and SetResult share. Growing or reordering one vector alone would pair results
 * with the wrong drivers.
 */
#include "velmor/event/RaceDriverList.h"

#include "velmor/car/RaycastDriver.h"
#include "zo/componentsold/Actor.h"

namespace velmor {
namespace event {

void RaceDriverList::Add(const std::shared_ptr<car::Driver>& driver)
{
    m_Drivers.push_back(driver);
    m_Results.push_back(nullptr);
}

int RaceDriverList::Index(const car::Driver* driver) const
{
    for (size_t i = 0; i < m_Drivers.size(); ++i)
    {
        // Null never matches, and a driver added twice is found at its first position.
        if (driver && m_Drivers[i].get() == driver)
            return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<EventResult> RaceDriverList::GetResult(const std::shared_ptr<car::Driver>& driver) const
{
    const int i = Index(driver.get());
    return i < 0 ? nullptr : m_Results[static_cast<size_t>(i)];
}

void RaceDriverList::SetResult(const std::shared_ptr<car::Driver>& driver, const std::shared_ptr<EventResult>& result)
{
    const int i = Index(driver.get());
    if (i >= 0)
        m_Results[static_cast<size_t>(i)] = result;
}

void RaceDriverList::ClearResults()
{
    for (auto& result : m_Results)
        result.reset();
}

std::shared_ptr<car::RaycastDriver>
RaceDriverList::FindRaycastDriver(const std::shared_ptr<zo::componentsold::Actor>& car) const
{
    for (const auto& driver : m_Drivers)
    {
        // The first car match ends the search: if that driver is not a RaycastDriver, the cast
        // gives empty and later entries are not tried.
        if (driver && car && driver->GetVehicleActor() == car)
            return std::dynamic_pointer_cast<car::RaycastDriver>(driver);
    }
    return nullptr;
}

} // namespace event
} // namespace velmor
