#pragma once
// What a police car is doing: a small state machine that says where along the road it wants
// to be relative to its target (its rubber-banding offset, metres: negative keeps it ahead,
// positive behind), which lateral offset it steers to, and when it fires a power-up. The
// action manager runs one at a time and picks the next by weight when one finishes.
//
// Main thread, inside the physics step.

#include "velmor/car/CarForward.h"
#include "zo/Forward.h"
#include "zo/IEventListener.h"

#include <memory>

namespace velmor {
namespace car {

class CopAIActionManager;
class InterceptorCopAIController;

class CopAIAction
{
public:
    enum State
    {
        Idle = 0,
        Running = 1,
        Finished = 2,
    };

    virtual ~CopAIAction() = default;

    bool CanStart() { return OnCanStart(); }
    void Start();
    void Update(const zo::Timestep& step);
    void Cancel();
    void AcknowledgeFinished();
    bool CalculateLateralOffsetPreTraffic(float& out) { return OnCalculateLateralOffsetPreTraffic(out); }
    bool CalculateLateralOffsetPostTraffic(float& out) { return OnCalculateLateralOffsetPostTraffic(out); }
    float CalculateRubberBandingOffset() { return OnCalculateRubberBandingOffset(); }
    void OnAddedToManager(CopAIActionManager* manager) { m_Manager = manager; }

    int GetState() const { return m_State; }
    float GetElapsedTime() const { return m_ElapsedTime; }

    virtual void OnSetDifficulty(float) {}

protected:
    virtual bool OnCanStart() { return true; }
    virtual void OnStart() {}
    // True when the action has finished.
    virtual bool OnUpdate(float dt) = 0;
    virtual void OnCancelled() {}
    virtual void OnFinished() {}
    virtual bool OnCalculateLateralOffsetPreTraffic(float& out) = 0;
    virtual bool OnCalculateLateralOffsetPostTraffic(float&) { return false; }
    virtual float OnCalculateRubberBandingOffset() = 0;

    InterceptorCopAIController& Controller() const;
    // The police controller's signed distance to its target (positive: the police car ahead).
    float Distance() const;

    CopAIActionManager* m_Manager = nullptr; // back pointer, set when added
    int m_State = Idle;
    float m_ElapsedTime = 0.0f; // seconds since Start

};

// Keeps about 8.5 m ahead of the target with a slow wobble, passing it when behind; ten seconds.
class PursueCopAIAction : public CopAIAction
{
protected:
    void OnStart() override;
    bool OnUpdate(float dt) override;
    bool OnCalculateLateralOffsetPreTraffic(float& out) override;
    float OnCalculateRubberBandingOffset() override { return -m_CurrentLead; }

    float m_BaseLead = 8.5f;      // metres
    float m_NoiseAmplitude = 2.0f; // metres
    float m_CurrentLead = 8.5f;
    float m_NoisePhase = 0.0f;
};

// Comes alongside just behind the target, then swerves through its line.
class BashCopAIAction : public CopAIAction
{
public:
    int GetPhase() const { return m_Phase; }

protected:
    void OnStart() override;
    bool OnUpdate(float dt) override;
    bool OnCalculateLateralOffsetPreTraffic(float& out) override;
    float OnCalculateRubberBandingOffset() override;

    int m_Phase = 0; // 0 approach, 1 alongside, 2 swerve
    float m_SwerveStartTime = 0.0f;
};

// Overtakes, lines up in front of the target and lays a spike strip.
class SpikeStripCopAIAction : public CopAIAction
{
public:
    void OnSetDifficulty(float d) override;
    int GetPhase() const { return m_Phase; }

protected:
    bool OnCanStart() override;
    void OnStart() override;
    bool OnUpdate(float dt) override;
    bool OnCalculateLateralOffsetPreTraffic(float& out) override;
    float OnCalculateRubberBandingOffset() override { return -m_Lead; }

    int m_Phase = 0; // 0 overtake, 1 line up, 2 dropped
    float m_LineUpStartTime = 0.0f;
    float m_Lead = 0.0f; // metres ahead
};

// Falls back behind the target and calls a roadblock ahead of it.
class RoadblockCopAIAction : public CopAIAction
{
public:
    void OnSetDifficulty(float d) override;

protected:
    bool OnCanStart() override;
    void OnStart() override { m_Fired = false; }
    bool OnUpdate(float dt) override;
    bool OnCalculateLateralOffsetPreTraffic(float& out) override;
    float OnCalculateRubberBandingOffset() override { return m_DistanceBehind; }

    bool m_Fired = false;
    float m_DistanceBehind = 0.0f; // metres
};

// Falls back behind the target and fires the EMP; waits for its result through the police
// driver's events, and stops listening when it finishes, is cancelled or goes.
class EMPCopAIAction : public CopAIAction, public zo::IEventListener
{
public:
    ~EMPCopAIAction() override;
    void OnSetDifficulty(float d) override;
    bool OnEvent(const zo::Event& event) override;
    int GetResult() const { return m_Result; }

protected:
    bool OnCanStart() override;
    void OnStart() override;
    bool OnUpdate(float dt) override;
    void OnCancelled() override { StopListening(); }
    void OnFinished() override { StopListening(); }
    bool OnCalculateLateralOffsetPreTraffic(float& out) override;
    float OnCalculateRubberBandingOffset() override { return m_DistanceBehind; }

    int m_Result = 0; // 0 waiting, 1 fired, 2 resolved
    float m_DistanceBehind = 0.0f;

private:
    void StopListening();
    std::weak_ptr<Driver> m_ListenedTo;
};

// Drives just ahead of the target on its line for a while.
class BlockCopAIAction : public CopAIAction
{
public:
    void OnSetDifficulty(float d) override;

protected:
    bool OnUpdate(float dt) override { return m_ElapsedTime > m_Length; }
    bool OnCalculateLateralOffsetPreTraffic(float& out) override;
    float OnCalculateRubberBandingOffset() override { return -m_Lead; }

    float m_Lead = 0.0f;   // metres ahead
    float m_Length = 0.0f; // seconds
};

} // namespace car
} // namespace velmor
