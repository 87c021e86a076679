/*
 * Builds a car's actor tree from a prefab and joins its meshes so that it draws in fewer pieces.
 * The race load and the front-end load both deserialize the actor "root", paint it and then merge;
 * the race load also sets collision filters, draw layer and distance detail, while the front-end
 * load poses the wheels itself. Painting has to precede merging, because on tier 0 the body's
 * vertices end up in the glass mesh and could no longer be coloured apart from it. Parts are found
 * by fixed actor paths, and a car that lacks one is handled by skipping that step.
 */
#include "velmor/car/CarLoader.h"

#include "general/rendering/TextureSwapComponent.h"
#include "velmor/car/CarDetailComponent.h"
#include "velmor/car/HemisphereMapComponent.h"
#include "velmor/car/Log.h"
#include "velmor/car/NitroComponent.h"
#include "velmor/car/RaycastAxleComponent.h"
#include "velmor/car/RaycastCarComponent.h"
#include "velmor/car/RaycastWheelComponent.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/lighting/AmbientLightingComponent.h"
#include "velmor/physics/RigidBodyComponent.h"
#include "velmor/rendering/TrackLayerer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/MeshUtil.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {
namespace car {

using zo::String;
using zo::componentsold::Actor;
using zo::componentsold::component_ptr;
using MeshComponent = zo::componentsold::m3g::MeshComponent;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

namespace {

const char16_t* const kBlurredWheels = u"/published/textures/cars/texture_wheels_blurry.m3g";

// Null stands for three cases alike: no root, no actor at the path, or an actor without a mesh
// component. Callers read it as the car not having that part.
MeshComponent* FindMeshComponent(const CarLoader::ActorPtr& root, const char16_t* path)
{
    if (!root)
        return nullptr;
    std::shared_ptr<Actor> actor = root->FindRelativeActor(String(path));
    return actor ? actor->GetMeshComponent() : nullptr;
}

// Floor division: the hue's numerator may be negative, and (200, 0, 1) must give 359.
int FloorDiv(int a, int b)
{
    // C++ division rounds toward zero, so a quotient with a remainder and operands of opposite
    // sign is one too high: -60 / 200 gives 0 and is corrected to -1, which the hue code turns
    // into 359.
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Looks at the first object of the file only, and gives null when the file is empty or that object
// is not an image. Both callers then leave the meshes' textures as they were.
midp::ReferenceCountedPointer<m3g::Texture2D> TextureFromFile(zo::m3g::ObjectCache& cache, const String& path)
{
    zo::m3g::ObjectList objects = cache.GetObjects(path);
    if (objects.empty())
        return nullptr;
    auto* image = dynamic_cast<m3g::Image2D*>(objects.front().get());
    if (!image)
        return nullptr;
    return midp::ReferenceCountedPointer<m3g::Texture2D>(new m3g::Texture2D(image));
}

// Reads a whole vertex array as floats with the given scale and bias applied.
std::vector<float> ReadScaled(m3g::VertexArray* array, const float* scaleBias)
{
    // Two meshes may store their values with different scales and biases, so their arrays can be
    // joined only after both are turned into plain floats. The result is tightly packed, component
    // by component within each vertex.
    std::vector<float> out(size_t(array->GetVertexCount()) * size_t(array->GetComponentCount()));
    zo::m3g::MeshUtil::ApplyScaleAndBias(out.data(), boost::intrusive_ptr<m3g::VertexArray>(array), scaleBias);
    return out;
}

bool IsTriangleList(const m3g::IndexBuffer* indices)
{
    // Strip lengths would mean that neighbouring triangles share indices. The merge offsets and
    // joins plain triples, and ReverseWinding walks them three at a time, so strips are refused.
    return indices && indices->GetPrimitiveType() == m3g::IndexBuffer::TRIANGLES && indices->GetIndexCount() > 0
           && indices->GetStripLengths().Length() == 0;
}

// Why a mesh cannot take part in a merge, or null.
const char* MergeDefect(m3g::Mesh* mesh)
{
    // These checks cover what CombineMesh later relies on without testing again: two texture
    // components for Quantised, and matching three-byte normals for CombineByteVertexArray. Only
    // submesh 0 is examined, as only its indices are merged.
    m3g::VertexBuffer* buffer = mesh->GetVertexBuffer();
    if (!buffer || !buffer->GetPositions(nullptr))
        return "no positions";
    m3g::VertexArray* uv = buffer->GetTexCoords(0, nullptr);
    if (!uv || uv->GetComponentCount() != 2)
        return "no 2-component texture coordinates in unit 0";
    m3g::VertexArray* normals = buffer->GetNormals();
    if (!normals || normals->GetComponentType() != m3g::VertexArray::BYTE || normals->GetComponentCount() != 3)
        return "no byte normals";
    if (mesh->GetSubmeshCount() < 1 || !IsTriangleList(mesh->GetIndexBuffer(0)))
        return "submesh 0 is not an explicit triangle list";
    return nullptr;
}

// Packs the floats into 16-bit values and returns through scaleBias what is needed to undo that.
// scaleBias must have room for four floats, the scale and three biases, even for two-component
// texture coordinates.
boost::intrusive_ptr<m3g::VertexArray> Quantised(const std::vector<float>& values, int components, int count,
                                                  float* scaleBias)
{
    std::vector<int16_t> packed(values.size());
    CarLoader::BoxFit(values.data(), packed.data(), scaleBias, components, count);
    boost::intrusive_ptr<m3g::VertexArray> array(new m3g::VertexArray(count, components, m3g::VertexArray::SHORT));
    midp::array<short> data(int(packed.size()));
    std::copy(packed.begin(), packed.end(), data.begin());
    array->Set(0, count, data);
    return array;
}

} // namespace

m3g::Mesh* CarLoader::FindMesh(const ActorPtr& root, const char16_t* path)
{
    MeshComponent* component = FindMeshComponent(root, path);
    return component ? component->GetMesh() : nullptr;
}

// ---- loads ---------------------------------------------------------------------------------

CarLoader::ActorPtr CarLoader::LoadPrefab(const String& path, zo::m3g::ObjectCache& cache, zo::Color paint)
{
    const int tier = debug::Tweaks::GetDeviceTier();
    zo::componentsold::AssetCollection::AssetFilter filter;
    // Other tiers keep the filter empty, so their prefabs load the assets under the names they ask
    // for.
    if (tier == 0)
        filter = &CarLoader::AssetFilter;
    ActorPtr root = zo::componentsold::SceneDeserializer::DeserializePrefab(path, u"root", cache, filter);
    if (!root) {
        error.stream << "car prefab " << zo::StringToStdString(path)
                     << " did not load or has no actor \"root\"; no car\n";
        return root;
    }
    ApplyColor(root, paint, true);
    if (auto body = component_ptr<physics::RigidBodyComponent>(root->GetComponent(physics::RigidBodyComponent::Type()))) {
        body->SetCollisionGroup(2);
        body->SetCollisionMask(63);
    }
    Optimize(root, true);
    // The steps from here on look the meshes up again, after Optimize has removed the components
    // it merged away; a list gathered earlier would still name meshes that are no longer on the
    // car.
    DrawBeforeTrack(root);
    // The race picks each part's detail by its distance from the camera.
    if (std::vector<CarDetailComponent::Part> parts = CarDetailComponent::Gather(root); !parts.empty())
        root->AddComponent(component_ptr<zo::componentsold::Component>(new CarDetailComponent(std::move(parts))));
    // Replaces whatever scale the prefab gave its root.
    if (auto* transform = root->GetTransformComponent())
        transform->SetLocalScale(Vector3(1.0f));
    return root;
}

CarLoader::ActorPtr CarLoader::LoadFrontendPrefab(const String& path, zo::m3g::ObjectCache& cache, bool blurredWheels,
                                                  zo::Color paint)
{
    ActorPtr root = zo::componentsold::SceneDeserializer::DeserializePrefab(path, u"root", cache, {});
    if (!root) {
        error.stream << "car prefab " << zo::StringToStdString(path)
                     << " did not load or has no actor \"root\"; no car\n";
        return root;
    }
    // False asks for vertex colours on every tier, where the race load uses them on tier 0 only.
    ApplyColor(root, paint, false);
    // A display car is looked at from nearby: only its full detail is kept.
    for (const CarDetailComponent::Part& part : CarDetailComponent::Gather(root))
        if (part.band && part.band->GetNearDistance() > 0.0f && part.mesh && part.mesh->GetOwner())
            part.mesh->GetOwner()->RemoveComponent(part.mesh.get());
    auto* rootTransform = root->GetTransformComponent();
    if (rootTransform)
        rootTransform->SetLocalScale(Vector3(1.0f));

    korvstl::vector<component_ptr<RaycastAxleComponent>> axles;
    Actor::GetComponentsInChildren<RaycastAxleComponent>(root, axles);

    midp::ReferenceCountedPointer<m3g::Texture2D> wheelTexture;
    if (blurredWheels)
        wheelTexture = TextureFromFile(cache, kBlurredWheels);

    component_ptr<RaycastCarComponent> car(root->GetComponent(RaycastCarComponent::Type()));
    // Without a car component the rest height is 0: the root then stands at height 0 and each
    // wheel's centre at its radius.
    const float restHeight = car ? car->GetChassisRestHeight() : 0.0f;

    for (const auto& axle : axles) {
        axle->FindRaycastWheelComponents();
        for (const auto& attachment : axle->GetWheelAttachments()) {
            if (!attachment.wheel)
                continue;
            Actor* wheelActor = attachment.wheel->GetOwner();
            if (!wheelActor)
                continue;
            if (auto* transform = wheelActor->GetTransformComponent()) {
                Vector3 position = transform->GetLocalPosition();
                // The root is lifted to restHeight further down, so the wheel is lowered by the
                // same amount to stand on the ground. With a radius of 0.35 and a rest height of
                // 0.5 the wheel gets y = -0.15, and the root at 0.5 brings its centre to 0.35,
                // with the tyre touching 0. This holds as long as the actors between the root and
                // the wheel add no height of their own.
                position.setY(attachment.wheel->GetRadius() - restHeight);
                transform->SetLocalPosition(position);
            }
            if (!wheelTexture)
                continue;
            for (const auto& child : wheelActor->GetChildren()) {
                // The mesh is expected one level further down: a child whose name starts with
                // "mesh", in lower case, holds it in its first child. Other children, such as the
                // uppercase MESH_ actors, are passed over.
                if (child->GetName().compare(0, 4, u"mesh") != 0 || child->GetChildren().empty())
                    continue;
                MeshComponent* meshComponent = child->GetChildren().front()->GetMeshComponent();
                m3g::Mesh* mesh = meshComponent ? meshComponent->GetMesh() : nullptr;
                if (!mesh || mesh->GetSubmeshCount() < 1)
                    continue;
                if (auto* appearance = dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(0)))
                    appearance->SetTexture(0, wheelTexture.get());
            }
        }
    }

    component_ptr<lighting::AmbientLightingComponent> ambient(root->GetComponent(lighting::AmbientLightingComponent::Type()));
    if (ambient)
        ambient->enabled = false;

    if (rootTransform) {
        Vector3 position = rootTransform->GetLocalPosition();
        position.setY(restHeight);
        rootTransform->SetLocalPosition(position);
    }
    // Merging comes after the wheels are posed and textured, since MergeLights bakes the locators'
    // local transforms into the vertices as they stand. Moving a right-hand locator afterwards
    // would not move the geometry already merged into the left mesh.
    Optimize(root, false);
    return root;
}

void CarLoader::AddHemisphereMap(const ActorPtr& root, m3g::Texture2D* texture,
                                 const std::shared_ptr<RaceCamera>& cameras)
{
    if (!root)
        return;
    // Parts that are missing are skipped, and with none left no component is added. This belongs
    // after the load: on tier 0 a race car's glass and body have become one mesh, found under the
    // metal's path alone, so it is listed once.
    std::vector<m3g::Mesh*> meshes;
    for (const char16_t* path : {u"Chassis/MESH_metal/mesh", u"Chassis/MESH_windows/mesh", u"Bonnet/mesh"})
        if (m3g::Mesh* mesh = FindMesh(root, path))
            meshes.push_back(mesh);
    if (meshes.empty())
        return;
    root->AddComponent(component_ptr<zo::componentsold::Component>(new HemisphereMapComponent(meshes, texture, cameras)));
}

void CarLoader::DrawBeforeTrack(const ActorPtr& root)
{
    if (!root)
        return;
    korvstl::vector<component_ptr<MeshComponent>> meshes;
    Actor::GetComponentsInChildren<MeshComponent>(root, meshes);
    for (const auto& component : meshes) {
        m3g::Mesh* mesh = component ? component->GetMesh() : nullptr;
        for (int i = 0; mesh && i < mesh->GetSubmeshCount(); ++i) {
            m3g::AppearanceBase* appearance = mesh->GetAppearance(i);
            const m3g::CompositingMode* mode = appearance ? appearance->GetCompositingMode() : nullptr;
            // Only opaque submeshes still on the default layer move. A missing compositing mode
            // counts as opaque, which is the M3G default. Blended submeshes keep their layer
            // because they must draw after what shows through them, and a layer other than 0 is
            // taken as set on purpose and kept.
            if (appearance && appearance->GetLayer() == 0 && (!mode || mode->GetBlending() == m3g::CompositingMode::REPLACE))
                appearance->SetLayer(rendering::TrackLayerer::kCarLayer);
        }
    }
}

void CarLoader::CreateNitroCameraSpaceEffect(const ActorPtr& root)
{
    if (!root)
        return;
    // A list of this call's own: loader threads may assemble several cars at once.
    korvstl::vector<component_ptr<NitroComponent>> nitros;
    Actor::GetComponentsInChildren<NitroComponent>(root, nitros);
    // Only the first nitro component makes the effect, so a car with several does not get one for
    // each.
    if (!nitros.empty())
        nitros.front()->CreateCameraSpaceEffect();
}

void CarLoader::AssetFilter(zo::componentsold::AssetCollection* assets, const String& file, const String& name,
                            String& outFile, String& outName)
{
    // The outputs start as the request itself, so each early return loads exactly what was asked
    // for. Otherwise a name such as "body_MESH_metal_1" is tried as "body_MESH_metal_lod_1", then
    // as "body_MESH_lod_1", and stays unchanged when the file has neither.
    outFile = file;
    outName = name;
    static const String metal = u"MESH_metal";
    const size_t at = name.find(metal);
    if (at == String::npos || !assets)
        return;
    const String prefix = name.substr(0, at);
    const String suffix = name.substr(at + metal.size());
    zo::componentsold::AssetCollection::ObjectList roots = assets->GetM3GFile(outFile);
    // Only the file's first root is searched; a file that yields no roots holds nothing, so the
    // original name stands.
    auto holds = [&](const String& candidate) {
        return !roots.empty() && zo::componentsold::AssetCollection::FindM3GObject(roots.front(), candidate);
    };
    for (const char16_t* replacement : {u"MESH_metal_lod", u"MESH_lod"}) {
        outName = prefix + replacement + suffix;
        if (holds(outName))
            return;
    }
    outName = name;
}

// ---- paint and locked look -----------------------------------------------------------------

zo::Color CarLoader::ScaleCarColour(zo::Color colour)
{
    // The colour goes to hue (0 to 359), saturation and value (0 to 100) and back, all in
    // integers, so truncation can shift a channel slightly. For (200, 0, 1) this gives h = 359, s
    // = 100 and v = 78, and comes back as (198, 0, 3).
    const int r = colour.r, g = colour.g, b = colour.b;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    const int d = max - min;
    int h = 0, s = 0;
    // When the channels are equal, hue and saturation stay 0. A nonzero d also means that max is
    // above 0, so the division by max cannot be by zero.
    if (d != 0) {
        s = 100 - (min * 100) / max;
        if (max == r) {
            h = FloorDiv(60 * (g - b), d);
            if (h < 0)
                h += 360;
        } else if (max == g) {
            h = 120 + FloorDiv(60 * (b - r), d);
        } else {
            h = 240 + FloorDiv(60 * (r - g), d);
        }
    }
    int v = (max * 100) / 255;
    // Below 10 the integer division v / 10 gives 0, so the saturation drops to 0 and the grey
    // branch below answers. Black comes out with v = 10 and value = 25, that is (25, 25, 25).
    if (v < 10) {
        // Very dark picks read as a dark grey.
        s = s * (v / 10);
        v = 10;
    }
    const int value = (v * 255) / 100;
    zo::Color out;
    out.a = 255;
    if (s == 0) {
        out.r = out.g = out.b = uint8_t(value);
        return out;
    }
    // i is the sixth of the colour circle, 0 to 5, and f the degrees into it. The 6000 is a
    // saturation of 100 times 60 degrees, so q falls and t rises across the sixth between value
    // and p. The largest product, 6000 * 100 * 255, is 153,000,000 and fits an int.
    const int i = h / 60, f = h % 60;
    const int p = ((100 - s) * v * 255) / 10000;
    const int q = ((6000 - s * f) * v * 255) / 600000;
    const int t = ((6000 - s * (60 - f)) * v * 255) / 600000;
    int rgb[3];
    switch (i) {
    case 0: rgb[0] = value, rgb[1] = t, rgb[2] = p; break;
    case 1: rgb[0] = q, rgb[1] = value, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = value, rgb[2] = t; break;
    case 3: rgb[0] = p, rgb[1] = q, rgb[2] = value; break;
    case 4: rgb[0] = t, rgb[1] = p, rgb[2] = value; break;
    default: rgb[0] = value, rgb[1] = p, rgb[2] = q; break;
    }
    out.r = uint8_t(rgb[0]);
    out.g = uint8_t(rgb[1]);
    out.b = uint8_t(rgb[2]);
    return out;
}

// Appends to out without clearing it. The glass is not listed, so it keeps its own colour when the
// car is painted.
void CarLoader::GetColorableMeshes(const ActorPtr& root, std::vector<m3g::Mesh*>& out)
{
    for (const char16_t* path : {u"Chassis/MESH_metal/mesh", u"Bonnet/mesh"})
        if (m3g::Mesh* mesh = FindMesh(root, path))
            out.push_back(mesh);
}

// Gives each vertex the same colour in a new four-byte array, which replaces any colours the
// buffer had. The array is signed, so a channel of 200 is stored as -56 with its bits unchanged.
// The colour belongs to the vertex buffer, so it travels with the vertices when CombineMesh joins
// two coloured meshes.
void CarLoader::ColourMesh(m3g::Mesh* mesh, zo::Color colour)
{
    m3g::VertexBuffer* buffer = mesh ? mesh->GetVertexBuffer() : nullptr;
    if (!buffer)
        return;
    const int count = buffer->GetVertexCount();
    midp::ReferenceCountedPointer<m3g::VertexArray> colours(new m3g::VertexArray(count, 4, m3g::VertexArray::BYTE));
    std::vector<signed char> bytes(size_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        bytes[size_t(i) * 4 + 0] = static_cast<signed char>(colour.r);
        bytes[size_t(i) * 4 + 1] = static_cast<signed char>(colour.g);
        bytes[size_t(i) * 4 + 2] = static_cast<signed char>(colour.b);
        bytes[size_t(i) * 4 + 3] = static_cast<signed char>(colour.a);
    }
    colours->Set(0, count, bytes.data());
    buffer->SetColors(colours.get());
}

void CarLoader::ApplyColor(const ActorPtr& root, zo::Color colour, bool meshColour)
{
    if (!root)
        return;
    std::vector<m3g::Mesh*> meshes;
    GetColorableMeshes(root, meshes);
    const zo::Color scaled = ScaleCarColour(colour);
    // A mesh colour covers a whole mesh, which would be too much on tier 0, where the race load
    // joins the body with the glass. There the paint has to sit on the body's own vertices.
    const bool asMeshColour = meshColour && debug::Tweaks::GetDeviceTier() != 0;
    for (m3g::Mesh* mesh : meshes) {
        if (asMeshColour)
            mesh->SetColor(scaled.GetARGB());
        else
            ColourMesh(mesh, scaled);
    }
    // The car keeps the adjusted colour, the one its meshes show, not the one that was passed in.
    if (component_ptr<RaycastCarComponent> car{root->GetComponent(RaycastCarComponent::Type())})
        car->m_PaintColour = scaled;
}

void CarLoader::ApplyTexture(m3g::Mesh* mesh, m3g::Texture2D* texture)
{
    if (!mesh || !texture)
        return;
    for (int i = 0; i < mesh->GetSubmeshCount(); ++i) {
        auto* appearance = dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(i));
        if (!appearance) {
            // A submesh without an appearance of the needed kind gets a new one. The local pointer
            // ends with this block, so the appearance has to be handed to the mesh before then;
            // the mesh's reference keeps it alive.
            midp::ReferenceCountedPointer<m3g::Appearance> created(new m3g::Appearance());
            mesh->SetAppearance(i, created.get());
            appearance = created.get();
        }
        mesh->SetColor(zo::Color::WHITE.GetARGB());
        appearance->SetColor(zo::Color::WHITE.GetARGB());
        // Units beyond the appearance's two are ignored by it.
        appearance->SetTexture(i, texture);
    }
}

// Works on a car before or after merging: a path whose mesh component has been merged away gives a
// null mesh, which ApplyTexture ignores, and that part takes the look of the mesh it was joined
// to. A texture that fails to load is ignored in the same way, but the glow and the badges are
// still hidden.
void CarLoader::ApplyLocked(const ActorPtr& root, zo::m3g::ObjectCache& cache, const String& texturePath)
{
    if (!root)
        return;
    if (m3g::Mesh* glow = FindMesh(root, u"Chassis/MESH_lightfx/mesh"))
        glow->SetRenderingEnable(false);
    korvstl::vector<component_ptr<general::rendering::TextureSwapComponent>> swaps;
    Actor::GetComponentsInChildren<general::rendering::TextureSwapComponent>(root, swaps);
    for (const auto& swap : swaps)
        swap->SetTextureFilename(texturePath);

    midp::ReferenceCountedPointer<m3g::Texture2D> texture = TextureFromFile(cache, texturePath);
    if (!texture)
        warn.stream << "locked texture " << zo::StringToStdString(texturePath)
                    << " gave no image; the locked car stays untextured\n";
    for (const char16_t* path : {u"Chassis/MESH_windows/mesh", u"Chassis/MESH_metal/mesh"})
        ApplyTexture(FindMesh(root, path), texture.get());
    if (m3g::Mesh* badges = FindMesh(root, u"Chassis/MESH_badging/mesh"))
        badges->SetRenderingEnable(false);
    for (const char16_t* path :
         {u"Chassis/MESH_cop/mesh", u"Chassis/MESH_lights/mesh", u"Chassis/MESH_plastic/mesh",
          u"Chassis/RearAxle/Locator_suspension_rear_left/MESH_wheel_rear_left/mesh",
          u"Chassis/RearAxle/Locator_suspension_rear_right/MESH_wheel_rear_right/mesh",
          u"Chassis/FrontAxle/Locator_suspension_front_left/MESH_wheel_front_left/mesh",
          u"Chassis/FrontAxle/Locator_suspension_front_right/MESH_wheel_front_right/mesh"})
        ApplyTexture(FindMesh(root, path), texture.get());
}

// ---- merging -------------------------------------------------------------------------------

void CarLoader::BoxFit(const float* values, int16_t* out, float* scaleBias, int components, int count)
{
    // There is one scale for all components, so the widest one sets it, and each is centred on its
    // own middle. With x from 0 to 2 and y from 0 to 1, k is 32750 and the bias (1, 0.5): x = 2
    // packs to 32750, x = 0 to -32750 and y = 1 to 16375. A reader gets the value back as packed *
    // scale + bias. The span of 65500 keeps results inside the 16-bit range. At most three
    // components fit, and unused biases stay 0.
    float bias[3] = {0.0f, 0.0f, 0.0f};
    float extent = 0.0f;
    for (int c = 0; c < components; ++c) {
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (int v = 0; v < count; ++v) {
            lo = std::min(lo, values[v * components + c]);
            hi = std::max(hi, values[v * components + c]);
        }
        // With no vertices lo and hi still hold the float limits, whose difference would overflow;
        // zeros give a bias and an extent of 0.
        if (count == 0)
            lo = hi = 0.0f;
        bias[c] = (hi + lo) * 0.5f;
        extent = std::max(extent, hi - lo);
    }
    // A zero extent (one point, or all alike) quantises everything to 0 with scale 0.
    const float k = extent > 0.0f ? 65500.0f / extent : 0.0f;
    scaleBias[0] = extent > 0.0f ? 1.0f / k : 0.0f;
    scaleBias[1] = bias[0];
    scaleBias[2] = bias[1];
    scaleBias[3] = bias[2];
    for (int v = 0; v < count; ++v)
        for (int c = 0; c < components; ++c)
            out[v * components + c] = int16_t(std::trunc(k * (values[v * components + c] - bias[c])));
}

// Changes the array in place, so whatever else shares it sees the new values. Results are cut
// toward zero: at a factor of 0.5, 127 becomes 63 and -128 becomes -64. The clamp matters for
// factors above 1, where the narrowing cast would otherwise wrap.
void CarLoader::ScaleNormals(m3g::Mesh* mesh, float factor)
{
    m3g::VertexBuffer* buffer = mesh ? mesh->GetVertexBuffer() : nullptr;
    m3g::VertexArray* normals = buffer ? buffer->GetNormals() : nullptr;
    if (!normals || normals->GetComponentType() != m3g::VertexArray::BYTE)
        return;
    const int count = normals->GetVertexCount();
    std::vector<signed char> bytes(size_t(count) * size_t(normals->GetComponentCount()));
    normals->Get(0, count, bytes.data());
    for (signed char& b : bytes)
        b = static_cast<signed char>(std::clamp(int(std::trunc(b * factor)), -128, 127));
    normals->Set(0, count, bytes.data());
}

void CarLoader::TransformArray(float* positions, const Matrix4& transform, int count)
{
    for (int i = 0; i < count; ++i) {
        // The fourth coordinate of 1 makes the translation count. The result's own fourth
        // coordinate is dropped, so the transform must be affine.
        const Vector4 p = transform * Vector4(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1.0f);
        positions[i * 3] = p.getX();
        positions[i * 3 + 1] = p.getY();
        positions[i * 3 + 2] = p.getZ();
    }
}

boost::intrusive_ptr<m3g::VertexArray> CarLoader::CombineByteVertexArray(const m3g::VertexArray* a,
                                                                        const m3g::VertexArray* b)
{
    // Both arrays must hold bytes with the same component count, as only the first one's is read.
    // The second array's vertices land directly after the first's, which is the order the offset
    // indices in CombineMesh expect.
    const int na = a->GetVertexCount(), nb = b->GetVertexCount(), components = a->GetComponentCount();
    std::vector<signed char> bytes(size_t(na + nb) * size_t(components));
    a->Get(0, na, bytes.data());
    b->Get(0, nb, bytes.data() + size_t(na) * size_t(components));
    boost::intrusive_ptr<m3g::VertexArray> out(new m3g::VertexArray(na + nb, components, m3g::VertexArray::BYTE));
    out->Set(0, na + nb, bytes.data());
    return out;
}

boost::intrusive_ptr<m3g::IndexBuffer> CarLoader::ReverseWinding(const m3g::IndexBuffer* indices)
{
    // Rounds down to whole triangles. Swapping the last two corners turns (0, 1, 2) into (0, 2,
    // 1), which faces the other way; the result is a new buffer, and the one passed in is left
    // unchanged.
    const int count = indices->GetIndexCount() / 3 * 3;
    midp::array<int> values(count);
    indices->GetIndices(values.Data(), count);
    for (int i = 0; i < count; i += 3)
        std::swap(values[i + 1], values[i + 2]);
    return boost::intrusive_ptr<m3g::IndexBuffer>(new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, count / 3, values));
}

// Appends the source's vertices and submesh 0 triangles to the destination, which goes on drawing
// with its own appearance. A transform, if given, takes source positions into the destination's
// frame. The source is not modified, and every check comes before the destination is touched, so a
// return of false leaves it as it was.
bool CarLoader::CombineMesh(m3g::Mesh* destination, m3g::Mesh* source, const Matrix4* transform)
{
    if (!destination || !source)
        return false;
    for (m3g::Mesh* mesh : {destination, source}) {
        if (const char* defect = MergeDefect(mesh)) {
            error.stream << "mesh merge skipped: " << (mesh == destination ? "destination" : "source") << " has "
                         << defect << "\n";
            return false;
        }
    }
    m3g::VertexBuffer* d = destination->GetVertexBuffer();
    m3g::VertexBuffer* s = source->GetVertexBuffer();
    const int nd = d->GetVertexCount(), ns = s->GetVertexCount(), n = nd + ns;
    if (n > 65535) {
        error.stream << "mesh merge skipped: " << n << " vertices do not fit 16-bit indices\n";
        return false;
    }
    if (destination->GetIndexBuffer(0)->GetPrimitiveType() != source->GetIndexBuffer(0)->GetPrimitiveType())
        return false;

    float sb[4];
    std::vector<float> positions = ReadScaled(d->GetPositions(sb), sb);
    std::vector<float> sourcePositions = ReadScaled(s->GetPositions(sb), sb);
    if (transform)
        TransformArray(sourcePositions.data(), *transform, ns);
    positions.insert(positions.end(), sourcePositions.begin(), sourcePositions.end());

    std::vector<float> uvs = ReadScaled(d->GetTexCoords(0, sb), sb);
    std::vector<float> sourceUvs = ReadScaled(s->GetTexCoords(0, sb), sb);
    uvs.insert(uvs.end(), sourceUvs.begin(), sourceUvs.end());

    // The new buffer receives positions, texture unit 0, normals and perhaps colours; nothing else
    // of the old buffer is carried over.
    midp::ReferenceCountedPointer<m3g::VertexBuffer> merged(new m3g::VertexBuffer());
    float positionScaleBias[4];
    boost::intrusive_ptr<m3g::VertexArray> positionArray = Quantised(positions, 3, n, positionScaleBias);
    merged->SetPositions(positionArray.get(), positionScaleBias[0], positionScaleBias + 1);
    float uvScaleBias[4];
    boost::intrusive_ptr<m3g::VertexArray> uvArray = Quantised(uvs, 2, n, uvScaleBias);
    merged->SetTexCoords(0, uvArray.get(), uvScaleBias[0], uvScaleBias + 1);
    // A colour array must cover all n vertices, so colours survive only when both meshes have
    // them. A caller that wants to keep one mesh's colours has to colour the other first.
    if (d->GetColors() && s->GetColors())
        merged->SetColors(CombineByteVertexArray(d->GetColors(), s->GetColors()).get());
    merged->SetNormals(CombineByteVertexArray(d->GetNormals(), s->GetNormals()).get());

    // The source's vertices now start at nd, so with nd = 100 its triangle (0, 1, 2) becomes (100,
    // 101, 102).
    boost::intrusive_ptr<m3g::IndexBuffer> offset =
        zo::m3g::MeshUtil::DuplicateOffsetIndexBuffer(boost::intrusive_ptr<m3g::IndexBuffer>(source->GetIndexBuffer(0)), nd);
    // A negative determinant means the transform mirrors, which turns front faces into back faces;
    // reversing the corner order turns them round again.
    if (transform && determinant(transform->getUpper3x3()) < 0.0f)
        offset = ReverseWinding(offset.get());
    boost::intrusive_ptr<m3g::IndexBuffer> joined =
        zo::m3g::MeshUtil::ConcatIndexBuffers(boost::intrusive_ptr<m3g::IndexBuffer>(destination->GetIndexBuffer(0)), offset);
    if (!joined) {
        error.stream << "mesh merge skipped: the index buffers do not join\n";
        return false;
    }
    // Both buffers are replaced together, after the last check: the joined indices reach past the
    // end of the old vertex buffer.
    destination->SetIndexBuffer(0, joined.get());
    destination->SetVertexBuffer(merged.get());
    return true;
}

// This is the transform relative to the actor's parent, not to the root, and identity when the
// actor or its transform is missing. MergeLights can combine two of them because the left and
// right locators of each row share a parent.
Matrix4 CarLoader::GetTransform(const ActorPtr& root, const String& path)
{
    std::shared_ptr<Actor> actor = root ? root->FindRelativeActor(path) : nullptr;
    auto* transform = actor ? actor->GetTransformComponent() : nullptr;
    return transform ? transform->GetLocalTransform() : Matrix4::identity();
}

void CarLoader::MergeLights(const ActorPtr& root)
{
    // One left and right pair to be drawn as a single mesh. The rows are worked through in order,
    // and the order matters because a row can end the whole pass.
    struct Row
    {
        // Paths tried in turn; the second is null when there is no alternative.
        const char16_t* left[2];
        const char16_t* leftLocator;
        const char16_t* right[2];
        const char16_t* rightLocator;
        // The left mesh's frame is its locator's with x flipped, as for the wheels.
        bool mirror;
        // A missing left mesh ends the pass instead of skipping the row. In the fourth row this
        // also drops the two wheel rows after it.
        bool stopWhenMissing;
    };
    static const Row rows[] = {
        {{u"Chassis/Locator_brakelight_left/Locator_brakelight_left/mesh", nullptr}, u"Chassis/Locator_brakelight_left",
         {u"Chassis/Locator_brakelight_right/Locator_brakelight_right/mesh", nullptr}, u"Chassis/Locator_brakelight_right",
         false, false},
        {{u"Chassis/Locator_headlight_left/Locator_headlight_left/mesh", u"Chassis/Locator_headlight_left/MESH_headlight/mesh"},
         u"Chassis/Locator_headlight_left",
         {u"Chassis/Locator_headlight_right/Locator_headlight_right/mesh", u"Chassis/Locator_headlight_right/MESH_headlight/mesh"},
         u"Chassis/Locator_headlight_right", false, false},
        {{u"Chassis/RearAxle/Locator_suspension_rear_left/MESH_wheel_rear_left/mesh", nullptr},
         u"Chassis/RearAxle/Locator_suspension_rear_left",
         {u"Chassis/RearAxle/Locator_suspension_rear_right/MESH_wheel_rear_right/mesh", nullptr},
         u"Chassis/RearAxle/Locator_suspension_rear_right", true, false},
        {{u"Chassis/Locator_brakelight_left/MESH_brakelight/mesh", nullptr}, u"Chassis/Locator_brakelight_left",
         {u"Chassis/Locator_brakelight_right/MESH_brakelight/mesh", nullptr}, u"Chassis/Locator_brakelight_right", false,
         true},
        {{u"Chassis/Locator_wheel_front_left/FrontWheelLeftMesh/mesh", nullptr}, u"Chassis/Locator_wheel_front_left",
         {u"Chassis/Locator_wheel_front_right/FrontWheelRightMesh/mesh", nullptr}, u"Chassis/Locator_wheel_front_right", true,
         false},
        {{u"Chassis/Locator_wheel_rear_left/RearWheelLeftMesh/mesh", nullptr}, u"Chassis/Locator_wheel_rear_left",
         {u"Chassis/Locator_wheel_rear_right/RearWheelRightMesh/mesh", nullptr}, u"Chassis/Locator_wheel_rear_right", true,
         true},
    };
    // With two candidate paths a component without a mesh is passed over in favour of the next.
    // With a single path the component is returned even when it is empty, so the callers below
    // test the mesh themselves.
    auto first = [&](const char16_t* const (&paths)[2]) -> MeshComponent* {
        for (const char16_t* path : paths) {
            if (!path)
                continue;
            MeshComponent* component = FindMeshComponent(root, path);
            if (component && (component->GetMesh() || !paths[1]))
                return component;
        }
        return nullptr;
    };
    for (const Row& row : rows) {
        MeshComponent* leftComponent = first(row.left);
        m3g::Mesh* left = leftComponent ? leftComponent->GetMesh() : nullptr;
        if (!left) {
            if (row.stopWhenMissing)
                return;
            continue;
        }
        Matrix4 leftLocator = GetTransform(root, row.leftLocator);
        if (row.mirror)
            leftLocator = leftLocator * Matrix4::scale(Vector3(-1.0f, 1.0f, 1.0f));
        // Right-hand vertices go through the right locator into the shared parent frame, then
        // through k into the left mesh's frame. With locators at x = 0.8 and x = -0.8, the right
        // origin lands at -1.6. In a mirrored row it lands at 1.6, which the flip and the left
        // locator take back to -0.8.
        const Matrix4 k = inverse(leftLocator);
        MeshComponent* rightComponent = first(row.right);
        if (!rightComponent)
            continue;
        if (m3g::Mesh* right = rightComponent->GetMesh()) {
            const Matrix4 transform = k * GetTransform(root, row.rightLocator);
            CombineMesh(left, right, &transform);
        }
        // The left mesh now draws both sides, so the right component goes; keeping it would draw
        // that side twice.
        if (Actor* owner = rightComponent->GetOwner())
            owner->RemoveComponent(rightComponent);
    }
}

// Gathers the small parts into the glass mesh, joins the left and right pairs, and in a tier 0
// race adds the body as well. All that is joined to the glass draws with the glass's appearance. A
// car without a windows mesh skips everything but the pairs.
void CarLoader::Optimize(const ActorPtr& root, bool inRace)
{
    if (!root)
        return;
    const int tier = debug::Tweaks::GetDeviceTier();
    m3g::Mesh* windows = FindMesh(root, u"Chassis/MESH_windows/mesh");
    if (windows) {
        m3g::AppearanceBase* glassAppearance = windows->GetSubmeshCount() > 0 ? windows->GetAppearance(0) : nullptr;
        ScaleNormals(windows, 0.5f);
        if (MeshComponent* trim = FindMeshComponent(root, u"Chassis/MESH_plastic/mesh")) {
            if (m3g::Mesh* mesh = trim->GetMesh()) {
                if (m3g::VertexArray* normals = mesh->GetVertexBuffer() ? mesh->GetVertexBuffer()->GetNormals() : nullptr) {
                    // The trim reflects nothing: its normals give coordinates off the map.
                    std::vector<signed char> bytes(size_t(normals->GetVertexCount()) * size_t(normals->GetComponentCount()),
                                                   static_cast<signed char>(-128));
                    if (normals->GetComponentType() == m3g::VertexArray::BYTE)
                        normals->Set(0, normals->GetVertexCount(), bytes.data());
                }
                CombineMesh(windows, mesh, nullptr);
            }
            trim->GetOwner()->RemoveComponent(trim);
        }
        if (tier == 0) {
            if (MeshComponent* badges = FindMeshComponent(root, u"Chassis/MESH_badging/mesh")) {
                if (m3g::Mesh* mesh = badges->GetMesh()) {
                    m3g::AppearanceBase* badgeAppearance = mesh->GetSubmeshCount() > 0 ? mesh->GetAppearance(0) : nullptr;
                    // The badges will draw with the glass's compositing mode, so that mode takes
                    // over their alpha threshold; otherwise their cut-out edges would be tested
                    // against the glass's value. If either mode is missing, the glass keeps its
                    // own.
                    if (glassAppearance && glassAppearance->GetCompositingMode() && badgeAppearance
                        && badgeAppearance->GetCompositingMode())
                        glassAppearance->GetCompositingMode()->SetAlphaThreshold(
                            badgeAppearance->GetCompositingMode()->GetAlphaThreshold());
                    ScaleNormals(mesh, 0.5f);
                    CombineMesh(windows, mesh, nullptr);
                }
                badges->GetOwner()->RemoveComponent(badges);
            }
        }
        if (MeshComponent* lenses = FindMeshComponent(root, u"Chassis/MESH_lights/mesh")) {
            if (m3g::Mesh* mesh = lenses->GetMesh()) {
                ScaleNormals(mesh, 0.5f);
                CombineMesh(windows, mesh, nullptr);
            }
            lenses->GetOwner()->RemoveComponent(lenses);
        }
        // The normals double as texture coordinates in unit 1, set after the small parts are in
        // because each merge replaces the vertex buffer. Halved normals run from -64 to 63, and 4
        // / 255 brings them to about -1 to 1. The trim's -128 comes to about -2, outside that
        // range.
        m3g::VertexBuffer* buffer = windows->GetVertexBuffer();
        m3g::VertexArray* normals = buffer ? buffer->GetNormals() : nullptr;
        if (normals && normals->GetComponentCount() == 3 && normals->GetComponentType() == m3g::VertexArray::BYTE)
            buffer->SetTexCoords(1, normals, 4.0f / 255.0f, static_cast<const float*>(nullptr));
    }
    MergeLights(root);

    m3g::Mesh* metal = FindMesh(root, u"Chassis/MESH_metal/mesh");
    if (inRace && tier == 0 && metal && windows) {
        // The body carries its paint as vertex colours on this tier, and CombineMesh keeps colours
        // only if both meshes have them. White gives the glass a neutral set, so the paint
        // survives.
        ColourMesh(windows, zo::Color::WHITE);
        if (CombineMesh(windows, metal, nullptr)) {
            // The body's component takes over the merged mesh before the glass component goes, so
            // the mesh is held throughout. From here on the metal's path leads to the merged mesh
            // and the windows' path to none.
            midp::ReferenceCountedPointer<m3g::Mesh> keep(windows);
            FindMeshComponent(root, u"Chassis/MESH_metal/mesh")->SetMesh(keep);
            MeshComponent* glass = FindMeshComponent(root, u"Chassis/MESH_windows/mesh");
            glass->GetOwner()->RemoveComponent(glass);
        }
    }
}

} // namespace car
} // namespace velmor
