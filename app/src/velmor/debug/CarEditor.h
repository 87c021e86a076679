#pragma once
// One driver's car in the debug menu. P below is the menu path followed directly by the car's
// name (the vehicle actor's name, or its address in lower-case hexadecimal when it has none),
// so a race's driver "player" with the car "racer_car_01" gives "Cars/playerracer_car_01":
//     P/Controls/Throttle, Brake, HandBrake, Reverse, Steering     the inputs, read only
//     P/Steering/max Turning Torque, Angular Damping
//     P/Engine/Speed Scale, Accleration Scale, min RPM, max RPM, RPM (read only)
//     P/Engine/Gears/<i> gear/maxVelocity, acceleration            each gear, from 0
//     P/Engine/Down Shift Ratio, Up Gear, Down Gear, Current Gear
//     P/Suspension/<axle>/Stiffness, Dampening, Rest Length, Wheel Radius
//     P/Grip Curve/<axle>/Grip Factor                               each axle, by its actor's name
//     P/Grip Curve/Global Grip Factor, P/Suspension/Roll Damping, P/Air/Drag, P/Air/Downforce
//     P/Health                                                      with a health component only
// and two kinds of inner editors in the editor registry: a curve editor per axle grip curve
// under "P/Grip Curve/<axle>" and a rigid-body editor for the car's body under P. Those stay in
// the registry when the car editor leaves the menu; they hold their own curve and body.
//
// The items point into the car's components: the editor keeps the driver and the vehicle
// actor it was made with alive while it lives (the driver may be given another car meanwhile)
// and takes its items out when it leaves the menu or goes. The gear items find their gear by
// index each time, so a new gear list never leaves an item pointing into the old one.
//
//     DebugMenuManager::GetDebugMenuManager()->Add(u"Cars/" + name, std::make_shared<CarEditor>(driver));
//
// The vehicle actor must carry a raycast car and an engine.

#include "velmor/car/CarForward.h"
#include "velmor/debug/TypeEditor.h"
#include "zo/componentsold/Forward.h"

#include <memory>

namespace velmor {

namespace debug {

class CarEditor : public TypeEditor
{
public:
    // The read-only RPM read-out's slider top: the "max RPM" item's own top.
    static constexpr float kRpmReadoutMaximum = 20000.0f;

    explicit CarEditor(std::shared_ptr<car::Driver> driver);
    ~CarEditor() override;

    // From now on every race car's driver files one of these in the debug menu as it joins a
    // race (RaycastDriver::InitDebug) and takes it out as its scene goes.
    static void MakeForDrivers();

    const zo::String& GetName() const { return m_Name; }
    // The setter of the read-only items: changes nothing.
    void DoNothing(float) {}

protected:
    void OnAddedToDebugMenu(const zo::String& path) override;
    void OnRemovedFromDebugMenu(const zo::String& path) override;

private:
    std::shared_ptr<car::Driver> m_Driver;
    std::shared_ptr<zo::componentsold::Actor> m_Vehicle; // the car the items point into
    zo::String m_Name;
};

} // namespace debug
} // namespace velmor
