#pragma once
// Registers every component type a track scene, an environment variant or a lit prefab names:
// the track's own, the ambient light's and the track props'. Called once at start-up, before
// the first track loads.

namespace velmor {
namespace track {

void RegisterTrackComponentTypes();

} // namespace track
} // namespace velmor
