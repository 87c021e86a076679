/*
 * Turns each driver's movement since the last frame into check line crossing events. The
 * constructor maps the lines onto the main path once, and OnUpdate then compares every driver's
 * stored distance with the new one and calls Post for each line in between. The stored distance is
 * the only state carried from frame to frame.
 */
#include "velmor/event/CheckLineManager.h"

#include "velmor/car/Driver.h"
#include "velmor/track/CheckLineComponent.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackFixedPositionComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "zo/IEventListener.h"

#include <algorithm>

namespace velmor {
namespace event {

CheckLineManager::CheckLineManager(const CheckLineList& checkLines, const DriverList& drivers,
                                   const zo::componentsold::component_ptr<track::TrackComponent>& track)
    : m_CheckLines(checkLines)
{
    m_Looped = track && track->IsLooped();
    if (!m_CheckLines.empty() && m_CheckLines.front()->GetFixedPosition())
    {
        const auto& path = m_CheckLines.front()->GetFixedPosition()->GetPath();
        if (const track::PathComponent* main = path ? path->GetMainPath() : nullptr)
            m_MainPathLength = main->GetEndDistance() - main->GetStartDistance();
    }
    for (const auto& line : m_CheckLines)
    {
        // List entries must not be null. A line without a fixed position or path still gets a
        // point, at distance 0.
        const auto& position = line->GetFixedPosition();
        float distance = 0.0f;
        if (position && position->GetPath())
            distance = position->GetPath()->MapCurrentPathToMainPath(position->GetDistance());
        m_Points.push_back({distance, line});
    }
    // A last distance of -1 marks a driver with no reading yet; the first reading is only stored,
    // so no crossing is reported for it.
    for (const auto& driver : drivers)
        m_Drivers.push_back({driver, -1.0f});
}

CheckLineManager::~CheckLineManager() = default;

void CheckLineManager::RegisterEventListener(zo::IEventListener* listener)
{
    if (listener && std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void CheckLineManager::OnUpdate(const zo::Timestep&)
{
    const float L = m_MainPathLength;
    for (DriverInfo& info : m_Drivers)
    {
        // Briefly without a path position: keep the last reading, so nothing is lost.
        if (!info.driver || !info.driver->GetTrackPositionComponent() ||
            !info.driver->GetTrackPositionComponent()->GetPath())
            continue;
        const float reading = info.driver->GetTrackPositionComponent()->GetMainPathDistance();
        float current = reading;
        float last = info.lastDistance;
        if (last == -1.0f)
        {
            info.lastDistance = reading;
            continue;
        }
        bool wrapped = false;
        float threshold = 0.0f;
        if (m_Looped)
        {
            // With L = 1000, a step from 990 to 10 is 980 back or 20 on over the seam, so current
            // becomes 1010 and the threshold 990.
            if (last > current && (last - current) > (current + L - last))
            {
                // Forwards across the seam.
                current += L;
                threshold = last;
                wrapped = true;
            }
            else if (last <= current && (current - last) > (last + L - current))
            {
                // Backwards across the seam.
                last += L;
                threshold = current;
                wrapped = true;
            }
        }
        for (const ChecklinePoint& point : m_Points)
        {
            // Lines below the threshold move up a lap to match the unfolded step: in a step from
            // 990 to 1010, a line at 5 is tested as 1005 and one at 995 stays.
            const float d = (wrapped && point.distance < threshold) ? point.distance + L : point.distance;
            if (last < d && current >= d)
                Post(point, info.driver, track::CrossedCheckLineEvent::kForwards);
            else if (last > d && current <= d)
                Post(point, info.driver, track::CrossedCheckLineEvent::kBackwards);
        }
        // The raw reading is kept, never the value with L added, so the next step starts on the
        // track's own scale.
        info.lastDistance = reading;
    }
}

void CheckLineManager::Post(const ChecklinePoint& point, const std::shared_ptr<car::Driver>& driver, int direction)
{
    // One event object goes to every listener in turn, in the order they registered.
    const track::CrossedCheckLineEvent event(point.line, driver, direction);
    for (zo::IEventListener* listener : m_Listeners)
        listener->OnEvent(event);
}

} // namespace event
} // namespace velmor
