#pragma once
// The inner loops of the mixer: one voice added into a stereo block, placed between the sides,
// and the master bus's limiter over the finished block.

#include "audio/Wav.h"

#include <cstddef>

namespace audio {

// A voice's gain on each side of the mix.
struct StereoGain
{
    float left = 1.0f;
    float right = 1.0f;
};

// The sides' gains for a pan from -1 (all left) through 0 (centred) to 1 (all right), by the
// equal-power law: the squares of the two gains always add up to 2, so a voice is as loud
// wherever it is placed, and a centred one keeps its gain on both sides (a voice that is not
// placed sounds as it did before it could be).
StereoGain PanGains(float pan);

// Adds up to frames output frames of sample into out (interleaved stereo floats), reading at
// position (in the sample's frames) and advancing it by rate a frame, with linear
// interpolation between neighbouring frames. Each side's gain moves in a straight line from
// from (first frame) to to (after the last); the gains include the 1/32768 of the 16-bit
// scale. A mono sample feeds both sides, a stereo one each side its own channel. A looping
// sample wraps; a one-shot one stops at its end. Answers the frames produced: fewer than
// asked only when a one-shot sample ended (position is then at or past its end).
size_t MixVoice(const PcmSample& sample, bool loop, double& position, double rate, StereoGain from, StereoGain to,
                float* out, size_t frames);

// The master bus's limiter: the summed voices can go past full scale (a siren and the nitro
// over the engine), which would clip. Below the threshold the mix passes untouched. A louder
// frame is brought down at once, on both sides together so that a placed voice keeps its
// place, to a level on a curve that leaves the threshold with the slope it arrives with and
// bends towards the ceiling without reaching it, so no level of the input gives a step in
// the output's and nothing reaches full scale. The gain then recovers towards 1 over the
// release time rather than at the next quiet frame, so a loud passage is turned down as a
// whole instead of having each wave's top bent.
class MasterLimiter
{
public:
    static constexpr float kThreshold = 0.7f; // of full scale (-3.1 dBFS)
    static constexpr float kCeiling = 0.98f;  // of full scale (-0.18 dBFS), approached, never reached
    static constexpr float kReleaseSeconds = 0.15f;

    explicit MasterLimiter(int sampleRate);

    // The level a frame whose larger side is level (0 up, of full scale) leaves at, the gain
    // not yet recovering: level itself up to the threshold, below the ceiling above it.
    static float Curve(float level);

    // Limits frames interleaved stereo frames in place.
    void Process(float* frames, size_t count);

private:
    // A turn-down smaller than this (-0.0001 dB) is no turn-down.
    static constexpr float kNegligible = 1e-5f;

    float m_Reduction = 0.0f; // 1 minus the gain
    float m_Recovery;         // what is left of the reduction after one frame
};

} // namespace audio
