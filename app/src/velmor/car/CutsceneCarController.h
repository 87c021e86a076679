#pragma once
// Holds a car still while a cutscene or a race intro moves it along an animation: full
// throttle, no brake, no handbrake, wheels straight. The inputs are written once, when the
// controller is reset or gets its car, and stay for the whole cutscene.

#include "velmor/car/Controller.h"

namespace velmor {
namespace car {

class CutsceneCarController : public Controller
{
public:
    void Reset() override;

protected:
    void OnUpdate(const zo::Timestep&) override {}
    void OnSetVehicle() override { Reset(); }
    void OnSetTrackComponent() override {}
};

} // namespace car
} // namespace velmor
