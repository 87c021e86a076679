#pragma once
// The inner loop of the mixer: one voice added into a stereo block.

#include "audio/Wav.h"

#include <cstddef>

namespace audio {

// Adds up to frames output frames of sample into out (interleaved stereo floats), reading at
// position (in the sample's frames) and advancing it by rate a frame, with linear
// interpolation between neighbouring frames. The gain moves in a straight line from gainFrom
// (first frame) to gainTo (after the last); it includes the 1/32768 of the 16-bit scale. A
// looping sample wraps; a one-shot one stops at its end. Answers the frames produced: fewer
// than asked only when a one-shot sample ended (position is then at or past its end).
size_t MixVoice(const PcmSample& sample, bool loop, double& position, double rate, float gainFrom, float gainTo,
                float* out, size_t frames);

} // namespace audio
