// Software skinning: the blend of bone transforms per vertex, and a skinned strip drawn with
// one bone moved.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/World.h"

using namespace rendertest;

namespace {

// The vector dies on return, so the new array must hold its own copy once Set has run. Pass
// vertices * components values. The result is a bare new object for the caller to hand to a
// reference-counted holder or an owner such as a vertex buffer.
m3g::VertexArray* ShortArray(int vertices, int components, std::vector<short> values)
{
    auto* array = new m3g::VertexArray(vertices, components, m3g::VertexArray::SHORT);
    midp::array<short> a(values.data(), static_cast<int>(values.size()));
    array->Set(0, vertices, a);
    return array;
}

// Unlike in ShortArray, Set gets a bare pointer with no length here, so the caller must make sure
// that there are vertices * components values.
m3g::VertexArray* ByteArray(int vertices, int components, std::vector<signed char> values)
{
    auto* array = new m3g::VertexArray(vertices, components, m3g::VertexArray::BYTE);
    array->Set(0, vertices, values.data());
    return array;
}

} // namespace

// One vertex per case at (1, 1, 1), bones 3 and 7 translating by (1, 0, 0) and (0, 2, 0).
TEST_F(RenderFixture, SkinnedPositionsBlendTheBoneTransforms)
{
    // Bones and weights pair up by position: each weight scales the transform of the bone at the
    // same index.
    struct Case
    {
        const char* name;
        std::vector<signed char> bones;
        std::vector<short> weights; // 16-bit, 65535 = 1
        std::array<float, 3> expected;
    };
    // Neither value fits a signed short; the cast keeps the bits, which skinning reads as
    // unsigned. 32768 / 65535 is slightly over one half, which the 1e-4 tolerance below absorbs.
    const short kHalf = static_cast<short>(32768);
    const short kOne = static_cast<short>(65535);
    // Bone 3 takes the vertex to (2, 1, 1) and bone 7 to (1, 3, 1), so equal halves give (1.5, 2,
    // 1). A zero weight ends the vertex's list: in the second case the full weight behind it goes
    // unused and the sum stays zero. A bone index past the eight transforms is only skipped, so
    // bone 3 behind it still counts.
    const Case cases[] = {
        {"half and half", {3, 7}, {kHalf, kHalf}, {1.5f, 2.0f, 1.0f}},
        {"first weight zero", {3, 7}, {0, kOne}, {0.0f, 0.0f, 0.0f}},
        {"full weight", {7, 3}, {kOne, 0}, {1.0f, 3.0f, 1.0f}},
        {"bone past the palette", {40, 3}, {kOne, kOne}, {2.0f, 1.0f, 1.0f}},
    };
    std::vector<m3g::Transform> bones(8);
    bones[3].PostTranslate(1, 0, 0);
    bones[7].PostTranslate(0, 2, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        midp::ReferenceCountedPointer<m3g::VertexBuffer> vb = new m3g::VertexBuffer();
        vb->SetPositions(ShortArray(1, 3, {1, 1, 1}), 1.0f, static_cast<const float*>(nullptr));
        vb->SetBoneInfluences(ByteArray(1, 2, c.bones), ShortArray(1, 2, c.weights));
        int index = 0;
        midp::array<int> indices(&index, 1);
        midp::ReferenceCountedPointer<m3g::IndexBuffer> ib = new m3g::IndexBuffer(9, 1, indices);
        renderer->Bind(nullptr);
        // The draw runs the skinning. Its positions stay in the renderer and are read after
        // Release, before the next case draws.
        renderer->Render(vb.get(), nullptr, nullptr, bones, ib.get(), nullptr, 1.0f, nullptr);
        renderer->Release();
        const auto& out = renderer->GetSkinnedPositions();
        // A failed ASSERT leaves the test, so the loop below cannot read past a shorter result.
        ASSERT_GE(out.size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[static_cast<size_t>(k)], c.expected[static_cast<size_t>(k)], 1e-4f);
    }
}

// A horizontal strip bound to two bones, the right end to the second: moving that bone up
// lifts the right end of the strip while the left end stays.
TEST_F(RenderFixture, SkinnedStripBends)
{
    midp::ReferenceCountedPointer<m3g::World> world = new m3g::World();
    m3g::Camera* camera = MakeCamera();
    world->AddChild(camera);
    world->SetActiveCamera(camera);
    auto* background = new m3g::Background();
    background->SetColor(static_cast<int>(0xFF000000));
    world->SetBackground(background);

    // Vertices 0..2 along y = -0.5 at x = -1, 0, 1; vertices 3..5 along y = 0.
    constexpr short k = 256; // 1.0 at scale 1/256
    auto* vb = new m3g::VertexBuffer();
    vb->SetPositions(ShortArray(6, 3, {-k, -k / 2, 0, 0, -k / 2, 0, k, -k / 2, 0, -k, 0, 0, 0, 0, 0, k, 0, 0}),
                     1.0f / 256.0f, static_cast<const float*>(nullptr));
    // One influence per vertex: 2 and 5, the right end, follow bone 1, the others bone 0. As a
    // short, -1 has the bits of 65535, the full weight.
    vb->SetBoneInfluences(ByteArray(6, 1, {0, 0, 1, 0, 0, 1}), ShortArray(6, 1, {-1, -1, -1, -1, -1, -1}));
    vb->SetDefaultColor(static_cast<int>(0xFFFF0000));
    int indices[12] = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
    midp::array<int> ia(indices, 12);

    // MakeTwoBoneMesh points this at the group of the second bone.
    m3g::Group* tip = nullptr;
    world->AddChild(MakeTwoBoneMesh(vb, new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 4, ia),
                                    new m3g::Appearance(), tip));

    tip->SetTranslation(0.0f, 1.0f, 0.0f);
    renderer->Bind(nullptr);
    renderer->Render(world.get());
    renderer->Release();

    // View x, y in [-1, 1] over 64 pixels; row 0 is y = 1.
    auto at = [&](float x, float y) { return Pixel(int((x + 1) * 32), int((1 - y) * 32)); };
    // The lifted bottom edge climbs from y = -0.5 at x = 0 to 0.5 at x = 1. At x = 0.95 the strip
    // therefore spans about 0.45 to 0.95, and y = -0.25, covered at rest, shows the background.
    EXPECT_TRUE(ColourNear(at(-0.9f, -0.25f), {255, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(at(0.95f, -0.25f), {0, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(at(0.95f, 0.75f), {255, 0, 0, 255}));
    // Six and not twelve: vertices are counted, not the indices that share them.
    EXPECT_EQ(renderer->GetStatistics().skinnedVertices, 6);
}

// Additional skinned arrays: two arrays take two slots; asking for the same array again in
// one draw gives the slot it already has.
TEST_F(RenderFixture, AdditionalSkinningSlots)
{
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vb = new m3g::VertexBuffer();
    vb->SetPositions(ShortArray(1, 3, {1, 1, 1}), 1.0f, static_cast<const float*>(nullptr));
    vb->SetBoneInfluences(ByteArray(1, 1, {0}), ShortArray(1, 1, {-1}));
    int index = 0;
    midp::array<int> indices(&index, 1);
    midp::ReferenceCountedPointer<m3g::IndexBuffer> ib = new m3g::IndexBuffer(9, 1, indices);
    std::vector<m3g::Transform> bones(1);
    renderer->Bind(nullptr);
    renderer->Render(vb.get(), nullptr, nullptr, bones, ib.get(), nullptr, 1.0f, nullptr);
    renderer->Release();

    midp::ReferenceCountedPointer<m3g::VertexArray> a = ShortArray(1, 3, {1, 2, 3});
    midp::ReferenceCountedPointer<m3g::VertexArray> b = ShortArray(1, 2, {4, 5});
    // Output of each request: true if the array was given a new slot, false if it already had one.
    bool fresh = false;
    auto& first = renderer->PrepareAdditionalSkinningSlot(vb.get(), a.get(), fresh);
    EXPECT_TRUE(fresh);
    auto& second = renderer->PrepareAdditionalSkinningSlot(vb.get(), b.get(), fresh);
    EXPECT_TRUE(fresh);
    EXPECT_NE(&first.data, &second.data);
    auto& again = renderer->PrepareAdditionalSkinningSlot(vb.get(), a.get(), fresh);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(again.source, a.get());

    // Skinned as positions with scale 2 and bias (1, 1): (1, 2, 3) -> (3, 5, 7) under the
    // identity bone.
    a->m_SkinningKind = m3g::VertexArray::SKIN_AS_POSITIONS;
    renderer->Bind(nullptr);
    renderer->Render(vb.get(), nullptr, nullptr, bones, ib.get(), nullptr, 1.0f, nullptr);
    // The scale comes first, then the bias for x, y and z.
    const float scaleBias[4] = {2.0f, 1.0f, 1.0f, 1.0f};
    const float* skinned = renderer->SkinAdditionalVertexArray(vb.get(), a.get(), scaleBias);
    renderer->Release();
    EXPECT_FLOAT_EQ(skinned[0], 3.0f);
    EXPECT_FLOAT_EQ(skinned[1], 5.0f);
    EXPECT_FLOAT_EQ(skinned[2], 7.0f);
}
