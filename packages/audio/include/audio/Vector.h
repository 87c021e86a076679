#pragma once

namespace audio {

// A position, velocity or direction in the engine's frame, in metres. The listener's forward
// and up vectors say which way it faces; its right is up x forward, so with the default
// listener (forward +z, up +y) x runs to the right: a left-handed frame, y up.
struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace audio
