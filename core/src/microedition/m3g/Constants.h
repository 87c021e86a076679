#pragma once
// The integer codes of the scene graph. They are the numbers of the M3G object model, used
// unchanged in memory and in model files; the engine's own codes extend the same spaces.

namespace m3g {

// Properties that an animation track drives (AnimationTrack::SetProperty).
namespace property {
constexpr int ALPHA = 256;
constexpr int COLOR = 258;
constexpr int ORIENTATION = 268;
constexpr int SCALE = 270;
constexpr int TRANSLATION = 275;
constexpr int VISIBILITY = 276;
// The engine's own: the two texture-coordinate offsets and the texture-coordinate angle of
// an appearance.
constexpr int UV_OFFSET = 277;
constexpr int UV_ANGLE = 278;
} // namespace property

// How a keyframe sequence interpolates between keyframes.
namespace interpolation {
constexpr int LINEAR = 176;
constexpr int SLERP = 177;
constexpr int SPLINE = 178;
constexpr int SQUAD = 179;
constexpr int STEP = 180;
} // namespace interpolation

// What a keyframe sequence does outside its keyframes.
namespace repeat {
constexpr int CONSTANT = 192;
constexpr int LOOP = 193;
} // namespace repeat

// Camera projections.
namespace projection {
constexpr int GENERIC = 48;
constexpr int PARALLEL = 49;
constexpr int PERSPECTIVE = 50;
} // namespace projection

// Fog falloff.
namespace fogmode {
constexpr int EXPONENTIAL = 80;
constexpr int LINEAR = 81;
} // namespace fogmode

// Object3D::GetM3GUniqueClassID. Up to 22 the object-type numbers of the M3G file format;
// above that the engine's own.
namespace classid {
constexpr int ANIMATION_CONTROLLER = 1;
constexpr int ANIMATION_TRACK = 2;
constexpr int APPEARANCE = 3;
constexpr int BACKGROUND = 4;
constexpr int CAMERA = 5;
constexpr int COMPOSITING_MODE = 6;
constexpr int FOG = 7;
constexpr int POLYGON_MODE = 8;
constexpr int GROUP = 9;
constexpr int IMAGE_2D = 10;
constexpr int TRIANGLE_STRIP_ARRAY = 11;
constexpr int MESH = 14;
constexpr int SKINNED_MESH = 16;
constexpr int TEXTURE_2D = 17;
constexpr int KEYFRAME_SEQUENCE = 19;
constexpr int VERTEX_ARRAY = 20;
constexpr int VERTEX_BUFFER = 21;
constexpr int WORLD = 22;
constexpr int INDEX_BUFFER = 27;
constexpr int SUBMESH = 100;
constexpr int PARTICLE_EMITTER = 127;
} // namespace classid

} // namespace m3g
