/*
 * Smooths a target value with a digital filter run in fixed steps. The constructor turns kind and
 * time into coefficients and sizes the history rings to match, then fills them through
 * SetSteadyState, which therefore has to come last. Update spends elapsed time in whole calls of
 * DoFilterStep, and GetFilteredValue blends the two outputs the latest step leaves behind.
 */
#include "general/filters/SignalFilter.h"

#include <cmath>

SignalFilter::SignalFilter(int filterKind, float time, float initial) : kind(filterKind)
{
    if (kind == kSmoothstepFIR)
    {
        InitSmoothstepFIR(time);
    }
    else
    {
        // a = 10^(-30 / time): the distance to a constant target shrinks tenfold every `time`
        // milliseconds.
        const float a = time > 0.0f ? std::exp(-69.07755f / time) : 0.0f;
        // A time of 0 or less gives a = 0: kind 1 then reaches the target in a single step, and
        // kind 2 outputs 0.
        if (kind == kExponential)
            inputCoefficients = {1.0f - a};
        else if (kind == kHighPass)
            inputCoefficients = {a, -a};
        else
            inputCoefficients = {1.0f}; // not a kind of ours: the output is the target
        if (kind == kExponential || kind == kHighPass)
            feedbackCoefficients = {-a};
        inputTaps = static_cast<int32_t>(inputCoefficients.size());
        outputTaps = static_cast<int32_t>(feedbackCoefficients.size());
        inputHistory.assign(inputCoefficients.size(), 0.0f);
        outputHistory.assign(feedbackCoefficients.size(), 0.0f);
    }
    SetSteadyState(initial);
}

void SignalFilter::InitSmoothstepFIR(float time)
{
    int n = static_cast<int>(time / static_cast<float>(kStepMilliseconds));
    // At least 4 taps after rounding up to even: with 2, the only weight would be 0 and the
    // division by sum would fail. 100 ms gives 3, then 4.
    if (n <= 3)
        n = 3;
    if (n % 2 != 0)
        ++n;
    inputTaps = n;
    outputTaps = 0;
    inputCoefficients.assign(static_cast<size_t>(n), 0.0f);
    inputHistory.assign(static_cast<size_t>(n), 0.0f);
    feedbackCoefficients.clear();
    outputHistory.clear();
    float sum = 0.0f;
    for (int i = 0; i < n / 2; ++i)
    {
        // For n = 6, x is 0, 1/3, 2/3 and w is 0, 0.2593, 0.7407, mirrored in the second half; sum
        // is 2.
        const float x = (2.0f / static_cast<float>(n)) * static_cast<float>(i);
        const float w = 3.0f * x * x - 2.0f * x * x * x;
        inputCoefficients[static_cast<size_t>(i)] = w;
        inputCoefficients[static_cast<size_t>(n - 1 - i)] = w;
        sum += 2.0f * w;
    }
    // Weights that add up to 1 let a constant target come out unchanged.
    for (float& c : inputCoefficients)
        c /= sum;
}

void SignalFilter::SetSteadyState(float value)
{
    for (float& v : inputHistory)
        v = value;
    for (float& v : outputHistory)
        v = value;
    // Pending time is kept, but with both outputs equal the blend gives value whatever it is.
    target = value;
    output = value;
    previousOutput = value;
}

void SignalFilter::Update(int elapsed)
{
    pendingTime += elapsed;
    while (pendingTime >= kStepMilliseconds)
    {
        DoFilterStep();
        pendingTime -= kStepMilliseconds;
    }
}

float SignalFilter::GetFilteredValue() const
{
    const float f = static_cast<float>(pendingTime) / static_cast<float>(kStepMilliseconds);
    return output * f + previousOutput * (1.0f - f);
}

void SignalFilter::DoFilterStep()
{
    previousOutput = output;
    inputHistory[static_cast<size_t>(inputIndex)] = target;
    float sum = 0.0f;
    for (int i = 0; i < inputTaps; ++i)
        sum += inputHistory[static_cast<size_t>((inputIndex + i) % inputTaps)] * inputCoefficients[static_cast<size_t>(i)];
    output = sum;
    // The index moves backwards, so inputIndex + i finds the input from i steps ago.
    inputIndex = inputIndex == 0 ? inputTaps - 1 : inputIndex - 1;
    if (outputTaps > 0)
    {
        // The stored coefficient is -a, so subtracting adds a times the previous output: with a =
        // 0.1 and target 1, 0.9 is followed by 0.9 + 0.09 = 0.99.
        for (int i = 0; i < outputTaps; ++i)
            output -= outputHistory[static_cast<size_t>((outputIndex + i) % outputTaps)] *
                      feedbackCoefficients[static_cast<size_t>(i)];
        outputHistory[static_cast<size_t>(outputIndex)] = output;
        outputIndex = outputIndex == 0 ? outputTaps - 1 : outputIndex - 1;
    }
}
