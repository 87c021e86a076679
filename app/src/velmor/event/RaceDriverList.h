#pragma once
// The race's cars: every driver in the order added, one result each (index-parallel, empty
// until the race gives one) and which of them the local player drives. The race component
// holds one and answers its drivers' and results' questions from it.
//
// Main thread once the race runs; filled on the event loader's thread.

#include "velmor/car/CarForward.h"
#include "velmor/car/Driver.h"
#include "velmor/event/EventResult.h"
#include "zo/componentsold/Forward.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace velmor {
namespace event {

class RaceDriverList
{
public:
    using DriverList = korvstl::vector<std::shared_ptr<car::Driver>>;
    using ResultList = korvstl::vector<std::shared_ptr<EventResult>>;

    // Appends the driver with an empty result.
    void Add(const std::shared_ptr<car::Driver>& driver);
    const DriverList& GetDrivers() const { return m_Drivers; }
    const ResultList& GetResults() const { return m_Results; }
    // Empty for a driver that is not in the race.
    std::shared_ptr<EventResult> GetResult(const std::shared_ptr<car::Driver>& driver) const;
    // A driver that is not in the race is ignored.
    void SetResult(const std::shared_ptr<car::Driver>& driver, const std::shared_ptr<EventResult>& result);
    // A restart: every driver stays, every result goes.
    void ClearResults();

    const std::shared_ptr<car::Driver>& GetLocal() const { return m_Local; }
    void SetLocal(const std::shared_ptr<car::Driver>& driver) { m_Local = driver; }

    // The first driver whose car is this actor, when it is a raycast driver; empty otherwise.
    std::shared_ptr<car::RaycastDriver> FindRaycastDriver(const std::shared_ptr<zo::componentsold::Actor>& car) const;

private:
    // The driver's place in the list; -1 when it is not in the race.
    int Index(const car::Driver* driver) const;

    DriverList m_Drivers;
    ResultList m_Results; // index-parallel to m_Drivers
    std::shared_ptr<car::Driver> m_Local;
};

} // namespace event
} // namespace velmor
