#pragma once
// Watches every driver's main-path distance and tells its listeners (1112) whenever a driver
// crosses one of the event's check lines, forwards (distance increasing) or backwards. On a
// looped track a jump of more than half a lap is taken as a crossing of the lap's seam, so the
// lines on both sides of the seam are reported on every lap. A car standing exactly on a line
// counts as having crossed it forwards; a backwards crossing needs to start past the line.
// Listeners decide which crossings count.
//
// Built once per event by the event loader and held by the race scene. Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/Event.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace velmor {
namespace track {
class CheckLineComponent;

// A driver crossed a check line: direction 1 forwards, 2 backwards.
class CrossedCheckLineEvent : public zo::BaseEvent<1112, zo::_BaseEventName>
{
public:
    static constexpr int kForwards = 1;
    static constexpr int kBackwards = 2;

    CrossedCheckLineEvent(const zo::componentsold::component_ptr<CheckLineComponent>& line,
                          const std::shared_ptr<car::Driver>& driver, int direction)
        : m_CheckLine(line), m_Driver(driver), m_Direction(direction)
    {
    }
    zo::String ToString() const override { return u"CrossedCheckLineEvent"; }

    zo::componentsold::component_ptr<CheckLineComponent> m_CheckLine;
    std::shared_ptr<car::Driver> m_Driver;
    int m_Direction;
};

} // namespace track
namespace event {

class CheckLineManager
{
public:
    using CheckLineList = korvstl::vector<zo::componentsold::component_ptr<track::CheckLineComponent>>;
    using DriverList = korvstl::vector<std::shared_ptr<car::Driver>>;

    struct ChecklinePoint
    {
        float distance; // along the main path, metres
        zo::componentsold::component_ptr<track::CheckLineComponent> line;
    };
    struct DriverInfo
    {
        std::shared_ptr<car::Driver> driver;
        float lastDistance; // -1 until the first valid reading
    };

    CheckLineManager(const CheckLineList& checkLines, const DriverList& drivers,
                     const zo::componentsold::component_ptr<track::TrackComponent>& track);
    virtual ~CheckLineManager();

    // Null and repeated listeners are ignored.
    void RegisterEventListener(zo::IEventListener* listener);
    // The crossing test, once a frame.
    void OnUpdate(const zo::Timestep& step);

    const korvstl::vector<ChecklinePoint>& GetPoints() const { return m_Points; }
    float GetMainPathLength() const { return m_MainPathLength; }

private:
    void Post(const ChecklinePoint& point, const std::shared_ptr<car::Driver>& driver, int direction);

    CheckLineList m_CheckLines;
    korvstl::vector<ChecklinePoint> m_Points;
    korvstl::vector<DriverInfo> m_Drivers;
    korvstl::vector<zo::IEventListener*> m_Listeners; // not owned
    bool m_Looped = false;
    float m_MainPathLength = 0.0f;
};

} // namespace event
} // namespace velmor
