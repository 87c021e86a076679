#pragma once
// The device tier (debug::Tweaks::GetDeviceTier; 0 is the lowest) picks reduced body detail,
// one body mesh and vertex-colour paint.
//
// Builds a car from its prefab: the race car (physics kept, paint as the mesh colour except on
// the lowest tier) and the display car of the menus (posed at rest, paint baked into vertex
// colours, optionally motion-blurred wheels). Both end by merging the car's small meshes into
// few draw calls. Nothing here touches GL, so loads run on loader threads; textures built here
// are uploaded later by the renderer.
//
// The node paths a car prefab provides are below the root actor "root":
// "Chassis/MESH_metal/mesh" (painted body), "Bonnet/mesh", "Chassis/MESH_windows/mesh"
// (glass, base of the body merge), "Chassis/MESH_plastic/mesh", "Chassis/MESH_badging/mesh",
// "Chassis/MESH_lights/mesh", "Chassis/MESH_lightfx/mesh", "Chassis/MESH_cop/mesh", the light
// locators with their meshes, the suspension and wheel locators with their wheel meshes (see
// the merge rows in CarLoader.cpp). Every path is optional.

#include "velmor/car/CarForward.h"
#include "zo/Color.h"
#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/Forward.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>
#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <memory>
#include <vector>

namespace m3g {
class IndexBuffer;
class Mesh;
class Texture2D;
class VertexArray;
} // namespace m3g

namespace zo {
namespace m3g {
class ObjectCache;
}
} // namespace zo

namespace velmor {
namespace car {

class CarLoader
{
public:
    using ActorPtr = std::shared_ptr<zo::componentsold::Actor>;

    // An empty pointer, with an error on the "Car" channel, when the prefab does not load or
    // has no actor "root"; callers skip such a car.
    ActorPtr LoadPrefab(const zo::String& path, zo::m3g::ObjectCache& cache, zo::Color paint);
    ActorPtr LoadFrontendPrefab(const zo::String& path, zo::m3g::ObjectCache& cache, bool blurredWheels,
                                zo::Color paint);

    static void AddHemisphereMap(const ActorPtr& root, ::m3g::Texture2D* texture,
                                 const std::shared_ptr<RaceCamera>& cameras);
    static void CreateNitroCameraSpaceEffect(const ActorPtr& root);

    // The lowest tier's detail filter: the first "MESH_metal" of a requested object name becomes
    // "MESH_metal_lod", else "MESH_lod", when the file holds such an object.
    static void AssetFilter(zo::componentsold::AssetCollection* assets, const zo::String& file,
                            const zo::String& name, zo::String& outFile, zo::String& outName);

    // Paint and locked look.
    static void ApplyColor(const ActorPtr& root, zo::Color colour, bool meshColour);
    static zo::Color ScaleCarColour(zo::Color colour);
    static void GetColorableMeshes(const ActorPtr& root, std::vector<::m3g::Mesh*>& out);
    static void ColourMesh(::m3g::Mesh* mesh, zo::Color colour);
    // A missing texture file (or one whose first object is no image) leaves the car
    // untextured; the lights and badges are still hidden.
    static void ApplyLocked(const ActorPtr& root, zo::m3g::ObjectCache& cache, const zo::String& texturePath);
    static void ApplyTexture(::m3g::Mesh* mesh, ::m3g::Texture2D* texture);

    // Moves the car's opaque parts that sit in the scene's common layer to the layer drawn
    // before the track (rendering::TrackLayerer::kCarLayer); blended parts and parts with a
    // layer of their own keep theirs.
    static void DrawBeforeTrack(const ActorPtr& root);

    // Merging.
    static void Optimize(const ActorPtr& root, bool inRace);
    static void MergeLights(const ActorPtr& root);
    // Appends source's geometry (moved by transform when given) to destination's submesh 0.
    // False, with an error logged and the destination untouched, when either mesh lacks
    // positions, unit-0 coordinates or 3-component byte normals, a submesh-0 index buffer is
    // not an explicit triangle list, or the result would pass 65,535 vertices.
    static bool CombineMesh(::m3g::Mesh* destination, ::m3g::Mesh* source,
                            const Vectormath::Aos::Matrix4* transform);
    static void ScaleNormals(::m3g::Mesh* mesh, float factor);
    // The local transform of the actor at path; the identity when there is none.
    static Vectormath::Aos::Matrix4 GetTransform(const ActorPtr& root, const zo::String& path);
    static void TransformArray(float* positions, const Vectormath::Aos::Matrix4& transform, int count);
    // Quantises count vertices of components values (2 or 3) to 16 bits with a uniform scale
    // and a per-axis centre bias (scaleBias: scale, then 3 biases). A zero extent gives scale 0.
    static void BoxFit(const float* values, int16_t* out, float* scaleBias, int components, int count);
    static boost::intrusive_ptr<::m3g::VertexArray> CombineByteVertexArray(const ::m3g::VertexArray* a,
                                                                          const ::m3g::VertexArray* b);
    static boost::intrusive_ptr<::m3g::IndexBuffer> ReverseWinding(const ::m3g::IndexBuffer* indices);

    // The mesh at a path of the root (actor, its mesh component, its mesh), or null.
    static ::m3g::Mesh* FindMesh(const ActorPtr& root, const char16_t* path);
};

} // namespace car
} // namespace velmor
