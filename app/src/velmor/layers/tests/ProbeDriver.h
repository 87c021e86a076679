#pragma once
// A race car that is only an actor placed on the road of the sample circuit, with a track
// position; it writes its substep and frame updates into a log. The race scene's tests and
// benchmark drive it.

#include "velmor/car/Driver.h"
#include "velmor/track/PathComponent.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPositionComponent.h"
#include "velmor/track/TrackSplinePointInfo.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include <memory>

#include <string>
#include <vector>

namespace velmor::layers::test {

using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;

using Log = std::vector<std::string>;

// A car that is only an actor placed on the road, with a track position; it writes its updates
// into the log.
class ProbeDriver : public car::Driver
{
public:
    ProbeDriver(std::string name, Log& log) : ProbeDriver(std::move(name), &log) {}
    // Keeps no log.
    ProbeDriver(std::string name, Log* log) : m_Name(std::move(name)), m_Log(log)
    {
        auto actor = std::make_shared<Actor>(zo::StringFromCString(m_Name.c_str()));
        actor->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
        auto* position = new track::TrackPositionComponent();
        actor->AddComponent(component_ptr<Component>(position));
        m_TrackPosition = TrackPositionHandle(position);
        SetVehicleActor(actor);
    }
    float GetSpeed() const override { return 0.0f; }
    float GetScaledSpeed() const override { return 0.0f; }

    // At a main-path distance, facing along the road.
    void PlaceAt(float distance)
    {
        const track::TrackSplinePointInfo on = GetTrackComponent()->GetMainPath()->GetSplinePointInfo({distance, 0.0f});
        const Vector3 forward = normalize(on.tangent);
        const Vector3 right = normalize(cross(forward, Vector3(0, 1, 0)));
        auto* transform = GetVehicleActor()->GetTransformComponent();
        transform->SetLocalRotation(Quat(Matrix3(right, cross(right, forward), -forward)));
        transform->SetLocalPosition(on.position + Vector3(0.0f, 0.5f, 0.0f));
        m_TrackPosition->UpdateFromTransformComponent();
    }
    Vector3 Forward() const
    {
        return -GetVehicleActor()->GetTransformComponent()->GetWorldTransform().getCol2().getXYZ();
    }

protected:
    void OnSetTrackComponent() override { m_TrackPosition->track = m_Track; }
    void OnUpdate(const zo::Timestep& step) override { Note("update", step); }
    void OnFrameUpdate(const zo::Timestep& step) override { Note("frame", step); }

private:
    void Note(const char* what, const zo::Timestep& step)
    {
        if (m_Log)
            m_Log->push_back(m_Name + " " + what + " " + std::to_string(step.m_Milliseconds));
    }
    std::string m_Name;
    Log* m_Log;
};

} // namespace velmor::layers::test
