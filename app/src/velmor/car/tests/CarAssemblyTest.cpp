// The car's assembly: paint, quantisation, mesh merging and its rows, the lowest tier's detail
// filter and the reflection matrix.

#include "general/components/GeneralComponentTypes.h"
#include "velmor/car/CarLoader.h"
#include "velmor/car/CarLoaderTask.h"
#include "velmor/car/LightsComponent.h"
#include "velmor/car/HemisphereMapComponent.h"
#include "velmor/car/tests/CarTestSupport.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/rendering/TrackLayerer.h"
#include "general/tests/LogCapture.h"
#include "velmor/car/Log.h"
#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/m3g/MeshComponent.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmor::car::test {
namespace {

using Vectormath::Aos::Matrix4;

// Recipe for MakeMesh. The defaults give a mesh the merge accepts: positions, one set of texture
// coordinates, byte normals, no strips. A test changes just the fields it is about, through
// designated initialisers, and those must name the fields in the order declared here, so
// reordering the fields breaks the callers.
struct MeshSpec
{
    // Also fixes the triangle count: 2 vertices give none, 4 give one and 6 give two.
    int vertices = 4;
    bool positions = true;
    bool uvs = true;
    // BYTE gives normals along +y; any other value takes the float branch of MakeMesh, so only
    // BYTE and FLOAT fit here.
    int normalType = m3g::VertexArray::BYTE;
    bool colours = false;
    bool strips = false;
    float x0 = 0.0f; // first vertex's x; the others step by 1 along x
};

// Builds a mesh of one submesh from the recipe. Positions, texture coordinates and colours are
// left out when their flag is off, but normals are always set. The caller holds the returned
// reference and must keep it, or hand it to a component, for as long as it uses the mesh.
midp::ReferenceCountedPointer<m3g::Mesh> MakeMesh(const MeshSpec& spec)
{
    const int n = spec.vertices;
    auto* buffer = new m3g::VertexBuffer();
    if (spec.positions) {
        // The points zigzag: x steps by 1 and y alternates between 0 and 1, all at z = 0. With x0
        // = 10 and four vertices they are (10,0), (11,1), (12,0), (13,1), so a test can recognise
        // a vertex by its x after a merge.
        std::vector<float> p;
        for (int i = 0; i < n; ++i)
            p.insert(p.end(), {spec.x0 + float(i), float(i % 2), 0.0f});
        auto* array = new m3g::VertexArray(n, 3, m3g::VertexArray::FLOAT);
        array->Set(0, n, p.data());
        buffer->SetPositions(array, 1.0f, static_cast<const float*>(nullptr));
    }
    if (spec.uvs) {
        std::vector<float> uv;
        for (int i = 0; i < n; ++i)
            uv.insert(uv.end(), {float(i) / float(n), 0.5f});
        auto* array = new m3g::VertexArray(n, 2, m3g::VertexArray::FLOAT);
        array->Set(0, n, uv.data());
        buffer->SetTexCoords(0, array, 1.0f, static_cast<const float*>(nullptr));
    }
    auto* normals = new m3g::VertexArray(n, 3, spec.normalType);
    if (spec.normalType == m3g::VertexArray::BYTE) {
        // Each normal is (0, 127, 0), the largest signed byte along y. ScaleNormals is tested
        // against this 127.
        std::vector<signed char> b(size_t(n) * 3, 0);
        for (int i = 0; i < n; ++i)
            b[size_t(i) * 3 + 1] = 127;
        normals->Set(0, n, b.data());
    } else {
        // Left at zero: the tests that ask for float normals depend on the component type, not on
        // the directions.
        std::vector<float> f(size_t(n) * 3, 0.0f);
        normals->Set(0, n, f.data());
    }
    buffer->SetNormals(normals);
    if (spec.colours) {
        auto* colours = new m3g::VertexArray(n, 4, m3g::VertexArray::BYTE);
        std::vector<signed char> c(size_t(n) * 4, 100);
        colours->Set(0, n, c.data());
        buffer->SetColors(colours);
    }
    // Neighbouring triangles share one vertex, as the step is 2. Six vertices give 0,1,2 and
    // 2,3,4; four give only 0,1,2, so the last vertex is in the buffer but in no triangle. Tests
    // that count on index lists rely on this pattern.
    std::vector<int> indices;
    for (int i = 0; i + 2 < n; i += 2)
        indices.insert(indices.end(), {i, i + 1, i + 2});
    midp::ReferenceCountedPointer<m3g::Mesh> mesh(new m3g::Mesh());
    mesh->SetVertexBuffer(buffer);
    mesh->SetSubmeshCount(1);
    auto* ib = new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, int(indices.size() / 3),
                                    midp::array<int>(indices.data(), int(indices.size())));
    // One strip over the whole index list. The indices stay the same; only the presence of strip
    // lengths sets this mesh apart, and that alone must make CombineMesh refuse it.
    if (spec.strips) {
        int lengths[] = {int(indices.size())};
        ib->SetStripLengths(midp::array<int>(lengths, 1));
    }
    mesh->SetIndexBuffer(0, ib);
    mesh->SetAppearance(0, new m3g::Appearance());
    return mesh;
}

// Copies the indices of submesh 0 into a vector that can be compared as a whole. The vector gets
// its full size first, because GetIndices writes straight into its storage. Further submeshes are
// not looked at.
std::vector<int> Indices(m3g::Mesh* mesh)
{
    m3g::IndexBuffer* ib = mesh->GetIndexBuffer(0);
    std::vector<int> out(size_t(ib->GetIndexCount()));
    ib->GetIndices(out.data(), int(out.size()));
    return out;
}

// Runs ScaleCarColour over a table of colours. Bright colours come back nearly unchanged, such as
// (200, 100, 50) as (198, 99, 49). Very dark ones end as the grey (25, 25, 25), even where they
// had a hue, as (20, 10, 0) does, while (26, 0, 0) is just bright enough to stay red.
TEST(CarPaint, NormalisesColoursThroughHsv)
{
    struct Case
    {
        uint8_t in[3];
        uint8_t out[3];
    };
    const Case cases[] = {
        {{255, 0, 0}, {255, 0, 0}},     {{255, 255, 255}, {255, 255, 255}}, {{200, 100, 50}, {198, 99, 49}},
        {{20, 10, 0}, {25, 25, 25}},    {{25, 25, 25}, {25, 25, 25}},       {{26, 0, 0}, {25, 0, 0}},
        {{100, 0, 200}, {99, 0, 198}},  {{0, 100, 200}, {0, 99, 198}},      {{200, 0, 1}, {198, 0, 3}},
        {{200, 200, 0}, {198, 198, 0}}, {{10, 0, 20}, {25, 25, 25}},        {{0, 0, 0}, {25, 25, 25}},
    };
    for (const Case& c : cases) {
        zo::Color in;
        // The odd alpha of 7 shows that the input's alpha is not passed on: the result is expected
        // to be opaque, 255, in every row.
        in.r = c.in[0], in.g = c.in[1], in.b = c.in[2], in.a = 7;
        const zo::Color out = CarLoader::ScaleCarColour(in);
        // Compared as vectors of int so that a failure prints numbers; uint8_t values would print
        // as characters too.
        EXPECT_EQ((std::vector<int>{out.r, out.g, out.b, out.a}), (std::vector<int>{c.out[0], c.out[1], c.out[2], 255}))
            << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]);
    }
}

// A car tree built in code: root / Chassis / MESH_metal / mesh, and whatever else a test adds.
struct CarTree
{
    CarTree()
    {
        // Registered before the first component is added to an actor. This runs for each tree a
        // test builds, so the registration has to bear being repeated.
        zo::componentsold::RegisterEngineComponentTypes();
        root = std::shared_ptr<Actor>(new Actor(u"root"));
        root->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
    }

    // Walks down from the root along names separated by slashes, makes each actor that is not
    // there yet, with a transform, and returns the last one. Paths with a common start share those
    // actors, so a test can add meshes under one Chassis and later call this again to move a
    // locator.
    std::shared_ptr<Actor> Path(const zo::String& path)
    {
        std::shared_ptr<Actor> at = root;
        size_t start = 0;
        // The bound is <= so that the last name, which has no slash after it, is handled by the
        // same code. For "a/b" start goes 0, 2, 4 and the loop ends as 4 > 3. An empty path or a
        // trailing slash therefore yields an actor with an empty name.
        while (start <= path.size()) {
            size_t end = path.find(u'/', start);
            if (end == zo::String::npos)
                end = path.size();
            const zo::String name = path.substr(start, end - start);
            std::shared_ptr<Actor> child = at->FindChild(name);
            if (!child) {
                child = std::shared_ptr<Actor>(new Actor(name));
                child->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
                at->AddChild(child);
            }
            at = child;
            start = end + 1;
        }
        return at;
    }

    // Hangs a new mesh on the actor at the path, making the actors on the way. The returned
    // pointer owns nothing: the component in the tree keeps the mesh alive. After a merge, which
    // can remove components, look the mesh up again with FindMesh instead of using this pointer.
    m3g::Mesh* AddMesh(const zo::String& path, const MeshSpec& spec = {})
    {
        midp::ReferenceCountedPointer<m3g::Mesh> mesh = MakeMesh(spec);
        Path(path)->AddComponent(component_ptr<zo::componentsold::Component>(new zo::componentsold::m3g::MeshComponent(mesh)));
        return mesh.get();
    }

    std::shared_ptr<Actor> root;
};

// The same pick must end up in the vertices on tier 0 and in the mesh colour on tier 1. Both
// expectations are the scaled colour (198, 99, 49) from the table above; as ARGB bytes that is FF
// C6 63 31.
TEST(CarPaint, MeshColourOrVertexColoursByTier)
{
    for (int tier : {0, 1}) {
        debug::Tweaks::SetDeviceTier(tier);
        CarTree car;
        m3g::Mesh* body = car.AddMesh(u"Chassis/MESH_metal/mesh");
        zo::Color pick;
        pick.r = 200, pick.g = 100, pick.b = 50, pick.a = 255;
        CarLoader::ApplyColor(car.root, pick, true);
        if (tier == 0) {
            ASSERT_NE(body->GetVertexBuffer()->GetColors(), nullptr);
            signed char rgba[4];
            // Reads the last of the four vertices, so painting only the start of the buffer would
            // fail.
            body->GetVertexBuffer()->GetColors()->Get(3, 1, rgba);
            // The bytes are signed: 198 is stored as -58 and 255 as -1. The cast to uint8_t brings
            // back the colour values before they widen to int.
            EXPECT_EQ((std::vector<int>{uint8_t(rgba[0]), uint8_t(rgba[1]), uint8_t(rgba[2]), uint8_t(rgba[3])}),
                      (std::vector<int>{198, 99, 49, 255}));
        } else {
            EXPECT_EQ(body->GetVertexBuffer()->GetColors(), nullptr);
            EXPECT_EQ(body->GetColor(), 0xFFC66331u);
        }
    }
    // The tier is global state, and later tests expect 1.
    debug::Tweaks::SetDeviceTier(1);
}

// A mesh with two submeshes gets the texture in unit 0 of the first and unit 1 of the second. The
// test sets no appearance for the second submesh, yet expects one there after the call. The mesh
// colour must end as opaque white.
TEST(CarPaint, ApplyTextureUsesTheSubmeshIndexAsUnit)
{
    midp::ReferenceCountedPointer<m3g::Mesh> mesh = MakeMesh({});
    mesh->SetSubmeshCount(2);
    mesh->SetIndexBuffer(1, mesh->GetIndexBuffer(0));
    midp::ReferenceCountedPointer<m3g::Texture2D> texture(new m3g::Texture2D());
    CarLoader::ApplyTexture(mesh.get(), texture.get());
    auto* first = dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(0));
    auto* second = dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTexture(0), texture.get());
    EXPECT_EQ(second->GetTexture(1), texture.get());
    EXPECT_EQ(mesh->GetColor(), 0xFFFFFFFFu);
    CarLoader::ApplyTexture(mesh.get(), nullptr); // a missing locked texture changes nothing
}

// Three points with three components each. Their box runs from (-1, 0, -2) to (3, 1, 2), so the
// centre is (1, 0.5, 0) and the largest side is 4. One scale serves all axes, 4 / 65500, followed
// by the centre as the bias; a value is read back as packed * scale + bias.
TEST(CarMerge, BoxFitQuantisesAboutTheCentre)
{
    const float positions[] = {-1, 0, -2, 3, 1, 2, 1, 0.5f, 0};
    int16_t out[9];
    float scaleBias[4];
    CarLoader::BoxFit(positions, out, scaleBias, 3, 3);
    EXPECT_FLOAT_EQ(scaleBias[0], 4.0f / 65500.0f);
    EXPECT_FLOAT_EQ(scaleBias[1], 1.0f);
    EXPECT_FLOAT_EQ(scaleBias[2], 0.5f);
    EXPECT_FLOAT_EQ(scaleBias[3], 0.0f);
    // The ends of the longest side land on the ends of the range: (-1 - 1) * 65500 / 4 = -32750,
    // and 3 gives +32750. Both fit in 16 bits with a little room.
    EXPECT_EQ(out[0], -32750);
    EXPECT_EQ(out[3], 32750);
    // (1 - 0.5) * 65500 / 4 = 8187.5, cut to 8187 rather than rounded. The short y side uses only
    // part of the range because the scale is shared.
    EXPECT_EQ(out[4], 8187);

    // One point: no extent, scale 0 instead of a division by zero.
    const float single[] = {5, 6};
    int16_t packed[2];
    CarLoader::BoxFit(single, packed, scaleBias, 2, 1);
    EXPECT_EQ(scaleBias[0], 0.0f);
    EXPECT_EQ(packed[0], 0);
    EXPECT_FLOAT_EQ(scaleBias[1], 5.0f);
}

// The merged buffer holds the destination's 6 vertices and then the source's 4, so the source
// triangle 0,1,2 must turn into 6,7,8. Float positions come out as shorts, and an attribute that
// only one side has, here the colours, is dropped.
TEST(CarMerge, AppendsTheSourceWithOffsetIndices)
{
    midp::ReferenceCountedPointer<m3g::Mesh> destination = MakeMesh({.vertices = 6, .colours = true});
    midp::ReferenceCountedPointer<m3g::Mesh> source = MakeMesh({.vertices = 4, .x0 = 10.0f});
    // Taken before the merge, which changes the destination in place.
    const std::vector<int> before = Indices(destination.get());
    ASSERT_TRUE(CarLoader::CombineMesh(destination.get(), source.get(), nullptr));
    m3g::VertexBuffer* merged = destination->GetVertexBuffer();
    EXPECT_EQ(merged->GetVertexCount(), 10);
    EXPECT_EQ(merged->GetPositions(nullptr)->GetComponentType(), m3g::VertexArray::SHORT);
    EXPECT_EQ(merged->GetColors(), nullptr); // the source had none
    std::vector<int> expected = before;
    expected.insert(expected.end(), {6, 7, 8});
    EXPECT_EQ(Indices(destination.get()), expected);

    // The positions survive the quantisation: source vertex 3 lies at x = 13.
    float scaleBias[4];
    m3g::VertexArray* positions = merged->GetPositions(scaleBias);
    short xyz[3];
    // Source vertex 3 comes after the 6 destination vertices, at index 9, and its x is 10 + 3.
    // Over an x range of 0 to 13 one 16-bit step is about 0.0002, so the tolerance of 0.001 allows
    // a few steps.
    positions->Get(9, 1, xyz);
    EXPECT_NEAR(xyz[0] * scaleBias[0] + scaleBias[1], 13.0f, 0.001f);
}

// A scale of -1 on one axis has a negative determinant and turns triangles inside out. The merge
// has to swap two indices of each to make up for it, so 6,7,8 is stored as 6,8,7; otherwise the
// mirrored half would show its back faces.
TEST(CarMerge, MirroredSourcesGetReversedWinding)
{
    midp::ReferenceCountedPointer<m3g::Mesh> destination = MakeMesh({.vertices = 6});
    midp::ReferenceCountedPointer<m3g::Mesh> source = MakeMesh({.vertices = 4});
    const Matrix4 mirror = Matrix4::scale(Vectormath::Aos::Vector3(-1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(CarLoader::CombineMesh(destination.get(), source.get(), &mirror));
    const std::vector<int> indices = Indices(destination.get());
    EXPECT_EQ(std::vector<int>(indices.end() - 3, indices.end()), (std::vector<int>{6, 8, 7}));
}

TEST(CarMerge, UnmergeableMeshesAreSkippedAndLogged)
{
    struct Case
    {
        const char* what;
        MeshSpec source;
    };
    // Each row spoils one property of an otherwise mergeable source. In the last, 6 + 65532 =
    // 65538 vertices are more than the 65536 a 16-bit index can tell apart.
    const Case cases[] = {
        {"no positions", {.positions = false}},
        {"no texture coordinates", {.uvs = false}},
        {"float normals", {.normalType = m3g::VertexArray::FLOAT}},
        {"strips", {.strips = true}},
        {"too many vertices", {.vertices = 65532}},
    };
    for (const Case& c : cases) {
        midp::ReferenceCountedPointer<m3g::Mesh> destination = MakeMesh({.vertices = 6});
        // Kept to show that a refused merge leaves the destination as it was: the same buffer
        // object must still be in place afterwards.
        m3g::VertexBuffer* original = destination->GetVertexBuffer();
        midp::ReferenceCountedPointer<m3g::Mesh> source = MakeMesh(c.source);
        // A new capture for each case, set up before the call, so that every refusal has to log
        // its own line and cannot pass on an earlier one.
        general::test::LogCapture log(velmor::car::warn, velmor::car::error);
        EXPECT_FALSE(CarLoader::CombineMesh(destination.get(), source.get(), nullptr)) << c.what;
        EXPECT_EQ(destination->GetVertexBuffer(), original) << c.what;
        EXPECT_TRUE(log.Has("mesh merge skipped")) << c.what;
    }
}

// The two calls work on the same mesh, one after the other. 127 * 0.5 becomes 63, and 63 * 4 = 252
// must stop at 127, as it would wrap to -4 in a signed byte.
TEST(CarMerge, ScaleNormalsTruncatesAndClamps)
{
    midp::ReferenceCountedPointer<m3g::Mesh> mesh = MakeMesh({.vertices = 2});
    CarLoader::ScaleNormals(mesh.get(), 0.5f);
    signed char n[3];
    mesh->GetVertexBuffer()->GetNormals()->Get(0, 1, n);
    EXPECT_EQ(n[1], 63); // 127 / 2 truncated
    CarLoader::ScaleNormals(mesh.get(), 4.0f);
    mesh->GetVertexBuffer()->GetNormals()->Get(0, 1, n);
    EXPECT_EQ(n[1], 127);
}

TEST(CarMerge, LightAndWheelRows)
{
    // Each case: the meshes present; which right-hand components must be gone afterwards.
    struct Case
    {
        const char* what;
        std::vector<const char16_t*> meshes;
        std::vector<const char16_t*> merged;  // right meshes folded into their left twin
        std::vector<const char16_t*> kept;    // right meshes left alone
    };
    // The rows differ in which meshes exist and under which names. The third and fourth show a
    // dependency: the front wheels are folded together only when the brake lights under the
    // MESH_brakelight naming are there as well; without them the right wheel keeps its own mesh.
    const Case cases[] = {
        {"brake lights, first naming",
         {u"Chassis/Locator_brakelight_left/Locator_brakelight_left/mesh",
          u"Chassis/Locator_brakelight_right/Locator_brakelight_right/mesh"},
         {u"Chassis/Locator_brakelight_right/Locator_brakelight_right/mesh"},
         {}},
        {"headlights, second naming",
         {u"Chassis/Locator_headlight_left/MESH_headlight/mesh", u"Chassis/Locator_headlight_right/MESH_headlight/mesh"},
         {u"Chassis/Locator_headlight_right/MESH_headlight/mesh"},
         {}},
        {"wheel locators need the second brake light naming",
         {u"Chassis/Locator_wheel_front_left/FrontWheelLeftMesh/mesh", u"Chassis/Locator_wheel_front_right/FrontWheelRightMesh/mesh"},
         {},
         {u"Chassis/Locator_wheel_front_right/FrontWheelRightMesh/mesh"}},
        {"wheel locators after the brake lights",
         {u"Chassis/Locator_brakelight_left/MESH_brakelight/mesh", u"Chassis/Locator_brakelight_right/MESH_brakelight/mesh",
          u"Chassis/Locator_wheel_front_left/FrontWheelLeftMesh/mesh",
          u"Chassis/Locator_wheel_front_right/FrontWheelRightMesh/mesh",
          u"Chassis/Locator_wheel_rear_left/RearWheelLeftMesh/mesh", u"Chassis/Locator_wheel_rear_right/RearWheelRightMesh/mesh"},
         {u"Chassis/Locator_brakelight_right/MESH_brakelight/mesh",
          u"Chassis/Locator_wheel_front_right/FrontWheelRightMesh/mesh",
          u"Chassis/Locator_wheel_rear_right/RearWheelRightMesh/mesh"},
         {}},
    };
    for (const Case& c : cases) {
        CarTree car;
        for (const char16_t* path : c.meshes)
            car.AddMesh(path);
        CarLoader::MergeLights(car.root);
        for (const char16_t* path : c.merged)
            EXPECT_EQ(CarLoader::FindMesh(car.root, path), nullptr) << c.what;
        for (const char16_t* path : c.kept)
            EXPECT_NE(CarLoader::FindMesh(car.root, path), nullptr) << c.what;
        // Every left mesh that took a twin now holds both.
        for (const char16_t* path : c.meshes) {
            // The lookup gives null for the right meshes that were folded away. Left and right are
            // told apart by the lowercase "right" in the path, so a new row must have it in its
            // right-hand paths and nowhere else. A left mesh then has 4 + 4 vertices.
            m3g::Mesh* mesh = CarLoader::FindMesh(car.root, path);
            if (mesh && !c.merged.empty() && std::u16string_view(path).find(u"right") == std::u16string_view::npos)
            {
                EXPECT_EQ(mesh->GetVertexBuffer()->GetVertexCount(), 8) << c.what;
            }
        }
    }
}

// Checks where a merged wheel ends up when its two locators stand apart. The brake light pair is
// needed only because the wheel locators are not merged without it.
TEST(CarMerge, MirroredWheelSitsAtItsLocator)
{
    CarTree car;
    car.AddMesh(u"Chassis/Locator_brakelight_left/MESH_brakelight/mesh");
    car.AddMesh(u"Chassis/Locator_brakelight_right/MESH_brakelight/mesh");
    car.AddMesh(u"Chassis/Locator_wheel_rear_left/RearWheelLeftMesh/mesh");
    car.AddMesh(u"Chassis/Locator_wheel_rear_right/RearWheelRightMesh/mesh", {.x0 = 0.5f});
    car.Path(u"Chassis/Locator_wheel_rear_left")->GetTransformComponent()->SetLocalPosition(Vector3(-1, 0, 0));
    car.Path(u"Chassis/Locator_wheel_rear_right")->GetTransformComponent()->SetLocalPosition(Vector3(1, 0, 0));
    CarLoader::MergeLights(car.root);
    m3g::Mesh* wheels = CarLoader::FindMesh(car.root, u"Chassis/Locator_wheel_rear_left/RearWheelLeftMesh/mesh");
    ASSERT_EQ(wheels->GetVertexBuffer()->GetVertexCount(), 8);
    // Right vertex x = 0.5 at locator +1 lies at world 1.5; in the left locator's mirrored frame
    // (origin -1, x flipped) that is -(1.5 + 1) = -2.5.
    float scaleBias[4];
    short xyz[3];
    // Index 4 is the first vertex that came from the right wheel, after the left wheel's own 0 to
    // 3.
    wheels->GetVertexBuffer()->GetPositions(scaleBias)->Get(4, 1, xyz);
    EXPECT_NEAR(xyz[0] * scaleBias[0] + scaleBias[1], -2.5f, 0.001f);
}

// With 4 vertices per mesh the counts show what was joined. On tier 1 windows, plastic and lights
// make 12, while the badging stays separate. On tier 0 all five parts end in the metal mesh, 20.
TEST(CarMerge, OptimizeJoinsGlassTrimAndLenses)
{
    for (int tier : {1, 0}) {
        debug::Tweaks::SetDeviceTier(tier);
        CarTree car;
        car.AddMesh(u"Chassis/MESH_metal/mesh");
        car.AddMesh(u"Chassis/MESH_windows/mesh");
        car.AddMesh(u"Chassis/MESH_plastic/mesh");
        car.AddMesh(u"Chassis/MESH_lights/mesh");
        car.AddMesh(u"Chassis/MESH_badging/mesh");
        CarLoader::Optimize(car.root, true);
        EXPECT_EQ(CarLoader::FindMesh(car.root, u"Chassis/MESH_plastic/mesh"), nullptr);
        EXPECT_EQ(CarLoader::FindMesh(car.root, u"Chassis/MESH_lights/mesh"), nullptr);
        if (tier == 1) {
            m3g::Mesh* glass = CarLoader::FindMesh(car.root, u"Chassis/MESH_windows/mesh");
            ASSERT_NE(glass, nullptr);
            EXPECT_EQ(glass->GetVertexBuffer()->GetVertexCount(), 12);
            // MakeMesh fills only set 0, so the second set of coordinates has to come from
            // Optimize.
            EXPECT_NE(glass->GetVertexBuffer()->GetTexCoords(1, nullptr), nullptr);
            EXPECT_NE(CarLoader::FindMesh(car.root, u"Chassis/MESH_badging/mesh"), nullptr);
        } else {
            // The lowest tier: one body mesh of glass, trim, lenses, badges and paint.
            EXPECT_EQ(CarLoader::FindMesh(car.root, u"Chassis/MESH_windows/mesh"), nullptr);
            EXPECT_EQ(CarLoader::FindMesh(car.root, u"Chassis/MESH_metal/mesh")->GetVertexBuffer()->GetVertexCount(), 20);
        }
    }
    debug::Tweaks::SetDeviceTier(1);
}

// Calls the filter directly, without setting a tier. It writes a model with three named meshes and
// checks which name comes back for a requested one: MESH_metal may become MESH_metal_lod or
// MESH_lod, but only if the file has a mesh of that name; otherwise the request is returned
// unchanged.
TEST(CarLoaderFilter, SubstitutesTheFirstMetalName)
{
    Fixtures::Get();
    auto* group = new m3g::Group();
    for (const char16_t* name : {u"a_MESH_metal_lod_b", u"c_MESH_lod_d", u"x_MESH_metal_lod_y_MESH_metal_z"}) {
        midp::ReferenceCountedPointer<m3g::Mesh> mesh = MakeMesh({});
        mesh->m_Name = name;
        group->AddChild(mesh.get());
    }
    zo::m3g::ModelWriter writer;
    ASSERT_TRUE(writer.Write({boost::intrusive_ptr<m3g::Object3D>(group)}, u"/carfix/lod.m3g"));
    zo::componentsold::AssetCollection assets(Fixtures::Get().cache);
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    };
    // In the fourth row only the first MESH_metal may be replaced. With both replaced, the name
    // would not match any mesh in the file.
    const Case cases[] = {
        {u"a_MESH_metal_b", u"a_MESH_metal_lod_b"},
        {u"c_MESH_metal_d", u"c_MESH_lod_d"},
        {u"e_MESH_metal_f", u"e_MESH_metal_f"},
        {u"x_MESH_metal_y_MESH_metal_z", u"x_MESH_metal_lod_y_MESH_metal_z"},
        {u"MESH_windows", u"MESH_windows"},
    };
    for (const Case& c : cases) {
        zo::String file, name;
        CarLoader::AssetFilter(&assets, u"/carfix/lod.m3g", c.in, file, name);
        EXPECT_EQ(file, u"/carfix/lod.m3g");
        EXPECT_EQ(name, zo::String(c.out)) << zo::StringToStdString(c.in);
    }
}

// With nothing turned or moved, the matrix maps a normal's x and z from -1..1 to texture
// coordinates 0..1, as 0.5 * x + 0.5 and 0.5 * z + 0.5; y has no effect. The table is written by
// rows, but getElem takes the column first, hence the swapped arguments.
TEST(CarReflection, IdentityCarAndCameraGiveTheCentredMap)
{
    const Matrix4 m = HemisphereMapComponent::TransformHemisphereMap(Matrix4::identity(), Matrix4::identity());
    const float rows[4][4] = {{0.5f, 0, 0, 0.5f}, {0, 0, 0.5f, 0.5f}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(m.getElem(c, r), rows[r][c]) << r << "," << c;
    // A normal (1, 0, 0) samples (1, 0.5).
    const Vectormath::Aos::Vector4 st = m * Vectormath::Aos::Vector4(1, 0, 0, 1);
    EXPECT_FLOAT_EQ(st.getX(), 1.0f);
    EXPECT_FLOAT_EQ(st.getY(), 0.5f);
}

// The order of the mesh list matters: the body with float normals comes first, so the glass behind
// it gets no reflection coordinates although it would qualify. Given alone to a second component,
// the same glass does get them in set 1, and the texture in unit 1.
TEST(CarReflection, StopsAtTheFirstMeshWithoutByteNormals)
{
    midp::ReferenceCountedPointer<m3g::Mesh> body = MakeMesh({.normalType = m3g::VertexArray::FLOAT});
    midp::ReferenceCountedPointer<m3g::Mesh> glass = MakeMesh({});
    midp::ReferenceCountedPointer<m3g::Texture2D> texture(new m3g::Texture2D());
    HemisphereMapComponent map({body.get(), glass.get()}, texture.get(), nullptr);
    EXPECT_EQ(glass->GetVertexBuffer()->GetTexCoords(1, nullptr), nullptr);
    HemisphereMapComponent second({glass.get()}, texture.get(), nullptr);
    EXPECT_NE(glass->GetVertexBuffer()->GetTexCoords(1, nullptr), nullptr);
    auto* appearance = dynamic_cast<m3g::Appearance*>(glass->GetAppearance(0));
    EXPECT_EQ(appearance->GetTexture(1), second.GetTexture());
    EXPECT_NE(second.GetTexture(), texture.get()); // each car its own copy
}

} // namespace
} // namespace velmor::car::test

namespace velmor::car::test {
namespace {

// Gives -1 when there is no mesh at the path, so an expectation can say "merged away" and still
// tell it from a mesh with an empty buffer.
int VertexCount(const std::shared_ptr<Actor>& root, const char16_t* path)
{
    m3g::Mesh* mesh = CarLoader::FindMesh(root, path);
    return mesh ? mesh->GetVertexBuffer()->GetVertexCount() : -1;
}

TEST(CarLoaderPrefab, RaceAndDisplayCarsLoadOnLoaderThreads)
{
    if (!Fixtures::Get().Ready())
        GTEST_SKIP() << "no sample data";
    general::components::RegisterGeneralComponentTypes();
    std::shared_ptr<Actor> race, display;
    // Both cars load at the same time from one shared cache. Each thread writes only its own
    // pointer, and the test reads them after both joins, so they need no lock. The pick 0xFFC86432
    // is (200, 100, 50), which is scaled to 0xFFC66331.
    std::thread loaderA([&] { race = CarLoader().LoadPrefab(kTestCar, Fixtures::Get().cache, zo::Color(0xFFC86432u)); });
    std::thread loaderB([&] { display = CarLoader().LoadFrontendPrefab(kTestCar, Fixtures::Get().cache, true, zo::Color::WHITE); });
    loaderA.join();
    loaderB.join();
    ASSERT_TRUE(race && display);

    // Race car at tier 1: the glass took the trim and lenses (24 vertices each), each right
    // light and wheel went into its left twin, the body keeps its paint as mesh colour.
    EXPECT_EQ(VertexCount(race, u"Chassis/MESH_windows/mesh"), 72);
    EXPECT_EQ(VertexCount(race, u"Chassis/MESH_plastic/mesh"), -1);
    EXPECT_EQ(VertexCount(race, u"Chassis/MESH_badging/mesh"), 24);
    for (const char16_t* left : {u"Chassis/Locator_brakelight_left/Locator_brakelight_left/mesh",
                                 u"Chassis/Locator_headlight_left/MESH_headlight/mesh",
                                 u"Chassis/RearAxle/Locator_suspension_rear_left/MESH_wheel_rear_left/mesh",
                                 u"Chassis/Locator_brakelight_left/MESH_brakelight/mesh",
                                 u"Chassis/Locator_wheel_front_left/FrontWheelLeftMesh/mesh",
                                 u"Chassis/Locator_wheel_rear_left/RearWheelLeftMesh/mesh"})
        EXPECT_EQ(VertexCount(race, left), 48) << zo::StringToStdString(left);
    EXPECT_EQ(CarLoader::FindMesh(race, u"Chassis/MESH_metal/mesh")->GetColor(), 0xFFC66331u);
    EXPECT_EQ(Get<RaycastCarComponent>(race)->m_PaintColour.GetARGB(), 0xFFC66331u);
    EXPECT_EQ(Get<physics::RigidBodyComponent>(race)->GetCollisionMask(), 63);
    component_ptr<LightsComponent> lights = Get<LightsComponent>(race);
    ASSERT_TRUE(lights);
    EXPECT_EQ(lights->GetLightActors().size(), 2u);
    for (Actor* light : lights->GetLightActors())
        EXPECT_FALSE(light->IsEnabled());

    // Display car: posed at rest, wheels at radius minus rest height, blurred tyres.
    EXPECT_FLOAT_EQ(display->GetTransformComponent()->GetLocalPosition().getY(), 0.6f);
    std::shared_ptr<Actor> wheel = display->FindRelativeActor(u"axle_front/wheel_left");
    EXPECT_NEAR(wheel->GetTransformComponent()->GetLocalPosition().getY(), 0.35f - 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(wheel->GetTransformComponent()->GetLocalPosition().getX(), -0.8f);
    m3g::Mesh* tyre = CarLoader::FindMesh(display, u"axle_front/wheel_left/mesh/tyre");
    ASSERT_NE(tyre, nullptr);
    EXPECT_NE(dynamic_cast<m3g::Appearance*>(tyre->GetAppearance(0))->GetTexture(0), nullptr);
    EXPECT_NE(CarLoader::FindMesh(display, u"Chassis/MESH_metal/mesh")->GetVertexBuffer()->GetColors(), nullptr);

    // The locked look: glass and body textured, glow and badges off.
    CarLoader::ApplyLocked(display, Fixtures::Get().cache, u"/published/textures/cars/texture_car_locked.m3g");
    EXPECT_NE(dynamic_cast<m3g::Appearance*>(CarLoader::FindMesh(display, u"Chassis/MESH_metal/mesh")->GetAppearance(0))
                  ->GetTexture(0),
              nullptr);
    EXPECT_FALSE(CarLoader::FindMesh(display, u"Chassis/MESH_lightfx/mesh")->IsRenderingEnabled());
}

TEST(CarLoaderPrefab, LowestTierMakesOneBodyOfTheLodMesh)
{
    if (!Fixtures::Get().Ready())
        GTEST_SKIP() << "no sample data";
    general::components::RegisterGeneralComponentTypes();
    debug::Tweaks::SetDeviceTier(0);
    std::shared_ptr<Actor> car = CarLoader().LoadPrefab(kTestCar, Fixtures::Get().cache, zo::Color::WHITE);
    // Set back before the assertion, which leaves the test on failure and would otherwise keep
    // tier 0 for the tests after it.
    debug::Tweaks::SetDeviceTier(1);
    ASSERT_TRUE(car);
    EXPECT_EQ(CarLoader::FindMesh(car, u"Chassis/MESH_windows/mesh"), nullptr);
    // Glass, trim, lenses, badges and the body: five boxes of 24 vertices.
    EXPECT_EQ(VertexCount(car, u"Chassis/MESH_metal/mesh"), 120);
}

// A race car's opaque parts draw before the road and the scenery, so that what the car hides
// of them fails the depth test before it is shaded. Blended parts, and parts with a layer of
// their own (the shadow lies on the road, drawn after it), keep their place.
TEST(CarLoaderPrefab, OpaquePartsDrawBeforeTheTrack)
{
    if (!Fixtures::Get().Ready())
        GTEST_SKIP() << "no sample data";
    general::components::RegisterGeneralComponentTypes();
    std::shared_ptr<Actor> car = CarLoader().LoadPrefab(kTestCar, Fixtures::Get().cache, zo::Color::WHITE);
    ASSERT_TRUE(car);
    korvstl::vector<component_ptr<zo::componentsold::m3g::MeshComponent>> meshes;
    Actor::GetComponentsInChildren<zo::componentsold::m3g::MeshComponent>(car, meshes);
    int first = 0;
    for (const auto& component : meshes)
    {
        m3g::Mesh* mesh = component->GetMesh();
        for (int i = 0; mesh && i < mesh->GetSubmeshCount(); ++i)
        {
            const m3g::AppearanceBase* appearance = mesh->GetAppearance(i);
            if (!appearance)
                continue;
            const m3g::CompositingMode* mode = appearance->GetCompositingMode();
            // In M3G an appearance without a compositing mode uses the default, which replaces
            // what is there, so it counts as opaque.
            const bool opaque = !mode || mode->GetBlending() == m3g::CompositingMode::REPLACE;
            const std::string name = zo::StringToStdString(component->GetOwner()->GetName());
            // The check goes both ways: what is in the car layer must be opaque, and what is in
            // the blended layer must not be. Submeshes in other layers are passed over.
            if (appearance->GetLayer() == rendering::TrackLayerer::kCarLayer)
            {
                ++first;
                EXPECT_TRUE(opaque) << name << " is blended but draws before the scene it mixes with";
            }
            else if (appearance->GetLayer() == rendering::TrackLayerer::kBlendedLayer)
            {
                EXPECT_FALSE(opaque) << name << " is opaque but draws after the road it hides";
            }
        }
    }
    // Lower layers are drawn first, so the car layer has to be the smaller number. The count after
    // it keeps the test from passing when no submesh was in the car layer at all.
    EXPECT_LT(rendering::TrackLayerer::kCarLayer, rendering::TrackLayerer::kFirstRoadLayer);
    EXPECT_GT(first, 0);
}

// Needs no sample data, as the path is meant to be absent. One capture spans both loads, so a line
// from either satisfies the log check; the null results are checked for each.
TEST(CarLoaderPrefab, MissingPrefabGivesNoCarAndALoggedError)
{
    general::test::LogCapture log(velmor::car::warn, velmor::car::error);
    EXPECT_FALSE(CarLoader().LoadPrefab(u"/published/cars/models/no_car.prefabs.sb", Fixtures::Get().cache, zo::Color::WHITE));
    EXPECT_FALSE(CarLoader().LoadFrontendPrefab(u"/published/cars/models/no_car.prefabs.sb", Fixtures::Get().cache, false,
                                                zo::Color::WHITE));
    EXPECT_TRUE(log.Has("did not load or has no actor \"root\""));
}

TEST(CarLoaderPrefab, TaskPaintsLockedCarsWhiteAndSkipsTheReflection)
{
    if (!Fixtures::Get().Ready())
        GTEST_SKIP() << "no sample data";
    general::components::RegisterGeneralComponentTypes();
    midp::ReferenceCountedPointer<m3g::Texture2D> reflection(new m3g::Texture2D());
    // The two tasks differ only in the fourth argument, the locked flag. Both ask for red and both
    // are given the reflection texture, so any difference in the cars comes from that flag.
    auto locked = std::make_shared<CarLoaderTask>(kTestCar, true, false, true, zo::Color(0xFFFF0000u), reflection.get(),
                                                  nullptr, Fixtures::Get().cache);
    auto shown = std::make_shared<CarLoaderTask>(kTestCar, true, false, false, zo::Color(0xFFFF0000u), reflection.get(),
                                                 nullptr, Fixtures::Get().cache);
    // Checked before Start: the locked task settles on white when it is constructed, not while it
    // loads.
    EXPECT_EQ(locked->GetPaint().GetARGB(), 0xFFFFFFFFu);
    ASSERT_TRUE(locked->Start() && shown->Start());
    // Polls until both tasks report full progress, with a limit so that a stuck loader fails the
    // test instead of hanging it. The loop can also end by the deadline, so progress is asserted
    // again before the loaded cars are read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((locked->GetProgress() < 1.0f || shown->GetProgress() < 1.0f) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(locked->GetProgress() >= 1.0f && shown->GetProgress() >= 1.0f)
        << "the car loader tasks did not finish within 120 s";
    ASSERT_TRUE(locked->GetLoadedCar() && shown->GetLoadedCar());
    EXPECT_FALSE(locked->GetLoadedCar()->GetComponent(HemisphereMapComponent::Type()));
    EXPECT_TRUE(shown->GetLoadedCar()->GetComponent(HemisphereMapComponent::Type()));
}

} // namespace
} // namespace velmor::car::test
