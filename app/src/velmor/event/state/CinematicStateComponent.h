#pragma once
// The race state of every scripted stretch of an event (intro, outro, mid-race cinematics). It
// does no scripting itself: it collects the cinematic pieces of its actor tree (pre-order) at
// activation, updates them, and finishes once every piece has. It gives the pieces one frame of
// reference: racer, cop, start and finish lines, the track and a selected target. While it
// runs, the racer and the cop take no damage; their damage flags come back when it finishes,
// and also when it is left or reset before that, so an interrupted cinematic never leaves a
// car invulnerable.
//
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/event/RaceStateComponent.h"
#include "velmor/track/TrackForward.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace velmor {
namespace event {
namespace state {

class CinematicComponent;

// 0 start line, 1 finish line, 2 racer, 3 cop; 4, only as a query argument, the stored target.
using CinematicTarget = int32_t;
constexpr CinematicTarget kTargetStartLine = 0;
constexpr CinematicTarget kTargetFinishLine = 1;
constexpr CinematicTarget kTargetRacer = 2;
constexpr CinematicTarget kTargetCop = 3;
constexpr CinematicTarget kTargetOwn = 4;

class CinematicStateComponent : public RaceStateComponent
{
public:
    template <class T>
    using Handle = zo::componentsold::component_ptr<T>;

    CinematicStateComponent();
    ~CinematicStateComponent() override;

    // "CinematicStateComponent".
    ZO_COMPONENT(CinematicStateComponent);
    // "Target" (0 when absent).
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    virtual void SetTarget(CinematicTarget target) { m_Target = target; }
    virtual CinematicTarget GetTarget() { return m_Target; }
    virtual void SetRacer(const std::shared_ptr<car::RaycastDriver>& racer) { m_Racer = racer; }
    virtual void SetCop(const std::shared_ptr<car::RaycastDriver>& cop) { m_Cop = cop; }
    virtual void SetStartLinePosition(const Handle<track::TrackFixedPositionComponent>& p) { m_StartLine = p; }
    virtual void SetFinishLinePosition(const Handle<track::TrackFixedPositionComponent>& p) { m_FinishLine = p; }
    virtual void SetTrackComponent(const Handle<track::TrackComponent>& track) { m_Track = track; }
    virtual std::shared_ptr<car::RaycastDriver> GetRacer() { return m_Racer.lock(); }
    virtual std::shared_ptr<car::RaycastDriver> GetCop() { return m_Cop.lock(); }
    virtual const Handle<track::TrackFixedPositionComponent>& GetStartLinePosition() { return m_StartLine; }
    virtual const Handle<track::TrackFixedPositionComponent>& GetFinishLinePosition() { return m_FinishLine; }

    // Target queries; 4 is replaced by the stored target, and anything outside 0 to 3 (or an
    // unset car or line) answers empty, the origin, the identity or 0.
    std::shared_ptr<car::RaycastDriver> GetTargetDriver(CinematicTarget target);
    Vectormath::Aos::Vector3 GetTargetPosition(CinematicTarget target);
    Vectormath::Aos::Quat GetTargetOrientation(CinematicTarget target);
    Handle<track::PathComponent> GetTargetPath(CinematicTarget target);
    float GetTargetSplineDistance(CinematicTarget target);
    // The track's height at (x, 0, z); 0 where no piece covers it.
    float CalcGroundHeight(float x, float z);

    // Countdown of the mode HUDs during the intro: (duration - elapsed) seconds.
    float GetDuration() const { return m_Duration; }
    float GetElapsed() const { return m_Elapsed; }
    const korvstl::vector<Handle<CinematicComponent>>& GetCinematics() const { return m_Cinematics; }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReset() override;
    void OnFrameUpdate(const zo::Timestep& step) override;
    void OnFixedUpdate(const zo::Timestep& step) override;

private:
    void SaveAndClearDamageFlags();
    // Writes the saved flags back once; later calls do nothing until the next activation.
    void RestoreDamageFlags();

    korvstl::vector<Handle<CinematicComponent>> m_Cinematics;
    std::weak_ptr<car::RaycastDriver> m_Racer;
    std::weak_ptr<car::RaycastDriver> m_Cop;
    Handle<track::TrackFixedPositionComponent> m_StartLine;
    Handle<track::TrackFixedPositionComponent> m_FinishLine;
    CinematicTarget m_Target = kTargetStartLine;
    Handle<track::TrackComponent> m_Track;
    float m_Elapsed = 0.0f;
    float m_Duration = 0.0f;
    bool m_SavedCopDamage = true;
    bool m_SavedRacerDamage = true;
    bool m_CopDamageHeld = false;   // the cop's flag was cleared by this state and not restored
    bool m_RacerDamageHeld = false;
};

} // namespace state
} // namespace event
} // namespace velmor
