#pragma once
// The race's camera as the cars and what acts on them see it: where it looks from, a shake for
// a blow, and the race events it follows. The cameras' manager implements it; the race layer
// makes its scene's the race's camera while the race runs (GetRaceCamera).
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "zo/Forward.h"
#include "zo/ProcessContext.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace velmor {
namespace car {

class CameraSpaceEffect;

inline constinit const zo::ProcessViewSlot<RaceCamera> kRaceCameraSlot{"race camera", "main thread"};

class RaceCamera
{
public:
    // The camera of the race being driven; null outside a race.
    static RaceCamera* GetRaceCamera() { return zo::ProcessContext::View(kRaceCameraSlot); }

    // The scene camera's world transform.
    virtual const Vectormath::Aos::Matrix4& GetCameraWorldTransform() const = 0;
    // Ignored while the running shake is still at least as strong.
    virtual void ApplyScreenShake(float amplitude, float seconds) = 0;
    // Never consumed.
    virtual bool OnEvent(const zo::Event& event) = 0;
    // Keeps the effect and becomes its manager: from the next camera update on, the effect is
    // hidden or placed at the camera. Adding it again changes nothing.
    virtual void AddCameraSpaceEffect(const std::shared_ptr<CameraSpaceEffect>& effect) = 0;

protected:
    ~RaceCamera() = default;
    // The implementation says which of its kind is the race's.
    static void SetRaceCamera(RaceCamera* camera) { zo::ProcessContext::SetView(kRaceCameraSlot, camera); }
};

// The race's camera: a view in the process context, attached by the camera manager.

} // namespace car
} // namespace velmor
