#pragma once

namespace audio {

// A position, velocity or direction in the engine's frame: right-handed, y up, metres.
struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace audio
