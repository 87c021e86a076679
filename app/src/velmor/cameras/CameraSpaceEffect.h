#pragma once
// A model drawn in front of the lens (the nitro and overdrive streaks): once its camera manager
// holds it, every composite camera update places the model at the camera, or hides it while
// its owner has it switched off or the chase camera is the in-game camera (the streaks belong
// to the views from the car).
//
// Main thread; held by shared pointer by the manager and the component that shows it.

#include <memory>

class Model;

namespace zo {
struct Timestep;
}

namespace velmor {
namespace cameras {

class CameraControllerManager;

class CameraSpaceEffect
{
public:
    // Switched off until its owner enables it.
    explicit CameraSpaceEffect(std::shared_ptr<Model> model) : m_Model(std::move(model)) {}

    void Update(const zo::Timestep& step);

    // Set by the manager that holds it.
    CameraControllerManager* m_Manager = nullptr;
    // Set by the owning component.
    bool m_Enabled = false;

    const std::shared_ptr<Model>& GetModel() const { return m_Model; }

private:
    std::shared_ptr<Model> m_Model;
};

} // namespace cameras
} // namespace velmor
