#pragma once

#include "velmor/car/CarForward.h"
// An effect model drawn at the camera (the nitro and overdrive streaks of the bumper and
// bonnet views). Once its owner registers it with the race's camera (RaceCamera), every camera
// update hides it while it is switched off or the chase camera is in use, and otherwise shows
// it and puts its root at the camera's world transform. It starts switched off.
//
// Main thread (built on the race-loading thread before the race runs).

#include <Vectormath/Aos.h>

#include <memory>

class Model;

namespace velmor {
namespace car {

class CameraSpaceEffect
{
public:
    explicit CameraSpaceEffect(std::shared_ptr<Model> model);

    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    const std::shared_ptr<Model>& GetModel() const { return m_Model; }
    // The camera it is registered with; null before. Set by that camera.
    RaceCamera* GetManager() const { return m_Manager; }
    void SetManager(RaceCamera* manager) { m_Manager = manager; }

    // The camera update: hidden, or shown at the camera.
    void Place(const Vectormath::Aos::Matrix4& cameraWorldTransform, bool chaseCamera);

private:
    std::shared_ptr<Model> m_Model;
    bool m_Enabled = false;
    RaceCamera* m_Manager = nullptr;
};

} // namespace car
} // namespace velmor
