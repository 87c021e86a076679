#pragma once
// Smooths a value its owner sets as a target: every 30 ms of elapsed time it runs one step of
// a small digital filter (0: finite impulse response with a smoothstep window; 1: exponential
// low-pass; 2: first-order high-pass), and between steps it reports the output interpolated
// between the last two steps, so the result moves smoothly at any frame rate. The animation
// player cross-fades channel weights with kind 1; cameras, the helicopter and the physics
// frame-time smoothing use kind 0.
//
// Allocates only at construction.

#include <cstdint>
#include <vector>

class SignalFilter
{
public:
    static constexpr int kSmoothstepFIR = 0;
    static constexpr int kExponential = 1;
    static constexpr int kHighPass = 2;
    // Milliseconds of one filter step.
    static constexpr int kStepMilliseconds = 30;

    // time: milliseconds (the window length for kind 0; the time for a tenfold approach for
    // kinds 1 and 2). Starts steady at initial. Any other kind passes the target through.
    SignalFilter(int kind, float time, float initial);

    void SetTargetValue(float value) { target = value; }
    float GetTargetValue() const { return target; }
    // Adds the time and runs a step for every full 30 ms.
    void Update(int elapsed);
    // The last two steps' outputs blended by the time pending.
    float GetFilteredValue() const;
    // Ends any transition: everything at value.
    void SetSteadyState(float value);

    void InitSmoothstepFIR(float time);
    void DoFilterStep();

    int GetKind() const { return kind; }
    const std::vector<float>& GetInputCoefficients() const { return inputCoefficients; }
    const std::vector<float>& GetFeedbackCoefficients() const { return feedbackCoefficients; }
    int GetPendingTime() const { return pendingTime; }

private:
    int32_t kind = kSmoothstepFIR;
    std::vector<float> feedbackCoefficients; // outputTaps entries
    std::vector<float> inputCoefficients;    // inputTaps entries; 0 applies to the newest input
    std::vector<float> inputHistory;         // ring of past targets
    std::vector<float> outputHistory;        // ring of past outputs
    int32_t inputTaps = 0;
    int32_t outputTaps = 0;
    int32_t inputIndex = 0;
    int32_t outputIndex = 0;
    float previousOutput = 0.0f;
    float output = 0.0f;
    int32_t pendingTime = 0; // 0 to 29 between calls
    float target = 0.0f;
};
