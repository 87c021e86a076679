#pragma once
// A sound project: a JSON manifest that names the project's categories and events. Each event
// plays one WAV (a path relative to the manifest's folder), once or as a loop, in a category,
// with a volume, a pitch, named parameters whose curves move its pitch and volume, and
// optionally as a 3D sound faded by its distance from the listener:
//
//   {
//     "project": "effects",
//     "categories": {"sounds": 1.0, "sounds/in_game/tyres": 1.0},
//     "events": {
//       "effects/tyres/asphalt": {
//         "sample": "tyres/asphalt.wav", "loop": true, "category": "sounds/in_game/tyres",
//         "volume": 1.0, "pitch": 1.0, "fadeout": 0.05,
//         "parameters": {
//           "speed": {"range": [0, 60], "volume": [[0, 0.0], [8, 1.0]], "pitch": [[0, 0.8], [60, 1.3]]},
//           "nitro": {"keyoff": true}
//         },
//         "3d": {"min": 5, "max": 80}
//       }
//     }
//   }
//
// Event paths begin with the project's name and a "/". Category paths are "/"-separated below
// the implicit root "master"; a category's parents exist with it. A curve is a list of
// [value, factor] points in rising value order, straight between points and flat beyond the
// ends; pitch factors multiply the playback rate (2 is an octave up). A parameter with
// "keyoff" ends the event's loop when it is keyed off: the sample then plays to its end.
//
// Faults that leave the project unusable (not JSON, no project name, events not an object)
// refuse it. Faults of one event or value are reported as problems and handled quietly: an
// event whose path lies outside the project or whose sample path leaves the folder is left
// out; an event in a category its manifest does not declare is kept but silent; a bad curve,
// range or number is dropped, and volumes and pitches are clamped to what can be played.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

struct PcmSample;

struct CurvePoint
{
    float value = 0.0f;
    float factor = 1.0f;
};

// Piecewise-linear; 1 for an empty curve.
float EvaluateCurve(const std::vector<CurvePoint>& curve, float value);

struct ParameterDescription
{
    std::string name;
    bool hasRange = false;
    float minimum = 0.0f;
    float maximum = 0.0f;
    std::vector<CurvePoint> volume;
    std::vector<CurvePoint> pitch;
    bool keyOff = false;
};

struct EventDescription
{
    std::string path;
    std::string sample;          // relative to the manifest's folder
    bool loop = false;
    std::string category = "master";
    bool categoryKnown = true;   // false: declared nowhere in the manifest; the event is silent
    float volume = 1.0f;
    float pitch = 1.0f;          // playback-rate factor
    float fadeout = 0.05f;       // seconds a stop that is not immediate takes
    std::vector<ParameterDescription> parameters;
    bool is3D = false;
    float minDistance = 1.0f;    // full volume within
    float maxDistance = 100.0f;  // silent beyond; straight in between

    std::shared_ptr<const PcmSample> pcm; // filled by the engine when the project loads
};

struct ProjectDescription
{
    std::string name;
    std::vector<std::pair<std::string, float>> categories; // as declared, with their volumes
    std::vector<EventDescription> events;
};

constexpr const char* kMasterCategory = "master";
// What an event may ask for: beyond these nothing is audible or sensible.
constexpr float kMaxEventVolume = 16.0f;
constexpr float kMinPitch = 1.0f / 16.0f;
constexpr float kMaxPitch = 16.0f;
// Largest manifest read.
constexpr size_t kMaxManifestBytes = 4u << 20;

// True with project filled and the quiet faults in problems; false with the reason in
// problems for a manifest that cannot be used.
bool ParseManifest(const uint8_t* bytes, size_t size, ProjectDescription& project,
                   std::vector<std::string>& problems);

} // namespace audio
