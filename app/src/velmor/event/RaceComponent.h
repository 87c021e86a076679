#pragma once
// The running event, so far only as far as the physics needs it: the drivers of the race, in
// race order, and which race is in progress. The event's state machine, rules and loading come
// with the race event framework; the race in progress will then be the one the application's
// race layer holds.

#include "velmor/car/Driver.h"
#include "zo/KorvSTL.h"

#include <boost/shared_ptr.hpp>

namespace velmor {
namespace event {

class RaceComponent
{
public:
    using DriverList = korvstl::vector<boost::shared_ptr<car::Driver>>;

    virtual ~RaceComponent() = default;

    const DriverList& GetDrivers() const { return m_Drivers; }
    void AddDriver(const boost::shared_ptr<car::Driver>& driver) { m_Drivers.push_back(driver); }

    // The race being driven, or null outside a race. Main thread.
    static RaceComponent* GetRaceInProgress() { return s_RaceInProgress; }
    static void SetRaceInProgress(RaceComponent* race) { s_RaceInProgress = race; }

private:
    DriverList m_Drivers;
    static inline RaceComponent* s_RaceInProgress = nullptr;
};

} // namespace event
} // namespace velmor
