#pragma once
// One driver's start position: a point a given distance behind a reference track position and
// at a lateral offset, evaluated once on the track spline, and the operation that puts the
// driver's car there at rest. The event modes make one per driver while the event loads and use
// it again when a car is reset or the race restarts.
//
// Main thread (made on the event loader's thread).

#include "velmor/car/CarForward.h"
#include "velmor/track/TrackForward.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

namespace velmor {
namespace event {

class StartPositionComponent
{
public:
    StartPositionComponent(const std::shared_ptr<car::RaycastDriver>& driver,
                           const zo::componentsold::component_ptr<track::TrackComponent>& track,
                           const zo::componentsold::component_ptr<track::TrackFixedPositionComponent>& reference,
                           int32_t slot, float distanceBehind, float lateralOffset);
    ~StartPositionComponent();

    StartPositionComponent(const StartPositionComponent&) = delete;
    StartPositionComponent& operator=(const StartPositionComponent&) = delete;

    // At rest, facing along the track (against it when reverse), the wheels on the road. Where
    // the track reports no height the car stands on the spline point's height instead. Nothing
    // for a driver that is gone or a car without wheels.
    void SetDriverToStartPosition(bool reverse);

    int32_t GetSlot() const { return m_Slot; }
    const track::TrackSplinePointInfo& GetSplinePoint() const { return m_SplinePoint; }
    track::TrackFixedPositionComponent* GetFixedPosition() const { return m_FixedPosition.get(); }

private:
    std::weak_ptr<car::RaycastDriver> m_Driver;
    zo::componentsold::component_ptr<track::TrackComponent> m_Track;
    std::unique_ptr<track::TrackFixedPositionComponent> m_FixedPosition; // always owned
    int32_t m_Slot;
    track::TrackSplinePointInfo m_SplinePoint;
};

} // namespace event
} // namespace velmor
