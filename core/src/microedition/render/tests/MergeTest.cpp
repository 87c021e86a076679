// Sorting of the render list and the merging of small compatible meshes, seen through the
// GL draw calls that reach the call layer.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/World.h"
#include "zo/Timer.h"
#include "zo/debug/DebugHUDItem.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace rendertest;

namespace {

// A world with a camera and a white 1 x 1 texture shared by every quad added.
struct MergeScene
{
    midp::ReferenceCountedPointer<m3g::World> world = new m3g::World();
    midp::ReferenceCountedPointer<m3g::Camera> camera = MakeCamera();
    midp::ReferenceCountedPointer<m3g::Texture2D> texture = MakeTexture(MakeImage(1, 1, {0xFFFFFFFF}));
    midp::ReferenceCountedPointer<m3g::CompositingMode> mode = new m3g::CompositingMode();

    MergeScene()
    {
        texture->SetBlending(m3g::Texture2D::FUNC_MODULATE);
        world->AddChild(camera.get());
        world->SetActiveCamera(camera.get());
        auto* background = new m3g::Background();
        background->SetColor(static_cast<int>(0xFF000000));
        world->SetBackground(background);
    }

    // Every quad gets its own appearance object that agrees with the others in every state.
    m3g::Mesh* AddQuad(const QuadSpec& q)
    {
        auto* appearance = new m3g::Appearance();
        appearance->SetTexture(0, texture.get());
        appearance->SetCompositingMode(mode.get());
        auto* mesh = new m3g::Mesh(MakeQuadVertices(q), MakeQuadIndices(), appearance);
        world->AddChild(mesh);
        return mesh;
    }
};

} // namespace

// Four quads in the four quarters of the view: merged into one draw call, with the same
// pixels as four separate draws.
TEST_F(RenderFixture, CompatibleQuadsMergeIntoOneDrawWithTheSamePixels)
{
    MergeScene scene;
    scene.AddQuad({-1, 0, 0, 1, 0, 0xFF0000FF});
    scene.AddQuad({0, 0, 1, 1, 0, 0x00FF00FF});
    scene.AddQuad({-1, -1, 0, 0, 0, 0x0000FFFF});
    scene.AddQuad({0, -1, 1, 0, 0, 0xFFFF00FF});

    struct Case
    {
        bool merge;
        int drawCalls;
        int mergedDrawCalls;
        int mergedBuffers;
    };
    for (const Case& c : {Case{false, 4, 0, 0}, Case{true, 1, 3, 1}})
    {
        SCOPED_TRACE(c.merge ? "merged" : "separate");
        gl->Reset();
        renderer->GetStatistics().ResetFrame();
        renderer->SetMergeDrawCalls(c.merge);
        renderer->Bind(nullptr);
        renderer->Render(scene.world.get());
        renderer->Release();
        EXPECT_EQ(gl->drawCalls, c.drawCalls);
        EXPECT_EQ(renderer->GetStatistics().mergedDrawCalls, c.mergedDrawCalls);
        EXPECT_EQ(renderer->GetStatistics().mergedBuffers, c.mergedBuffers);
        Reread();
        EXPECT_TRUE(ColourNear(Pixel(16, 16), {255, 0, 0, 255}));
        EXPECT_TRUE(ColourNear(Pixel(48, 16), {0, 255, 0, 255}));
        EXPECT_TRUE(ColourNear(Pixel(16, 48), {0, 0, 255, 255}));
        EXPECT_TRUE(ColourNear(Pixel(48, 48), {255, 255, 0, 255}));
    }
}

// What never merges: a lone node (drawn the ordinary way), nodes with a second texture unit,
// nodes with more primitives than the limit, uncommitted colour layouts the merge cannot read.
TEST_F(RenderFixture, NodesThatDoNotMerge)
{
    struct Case
    {
        const char* name;
        int quads;
        bool secondUnit;
        int primitiveLimit;
        int expectedDrawCalls;
    };
    const Case cases[] = {
        {"one quad", 1, false, 16, 1},
        {"second texture unit", 3, true, 16, 3},
        {"over the primitive limit", 3, false, 1, 3},
        {"three quads", 3, false, 16, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MergeScene scene;
        for (int i = 0; i < c.quads; ++i)
        {
            m3g::Mesh* mesh = scene.AddQuad({});
            if (c.secondUnit)
                static_cast<m3g::Appearance*>(mesh->GetAppearance(0))->SetTexture(1, scene.texture.get());
        }
        gl->Reset();
        renderer->GetStatistics().ResetFrame();
        renderer->SetMergeDrawCalls(true);
        renderer->SetMergeMeshPrimitiveLimit(c.primitiveLimit);
        renderer->Bind(nullptr);
        renderer->Render(scene.world.get());
        renderer->Release();
        EXPECT_EQ(gl->drawCalls, c.expectedDrawCalls);
        EXPECT_EQ(renderer->GetStatistics().mergedBuffers, c.expectedDrawCalls == 1 && c.quads > 1 ? 1 : 0);
    }
}

// Meshes whose indices span 30001 vertices each: two fit a group under 16-bit indices, the
// third starts a new one (and, alone there, is drawn the ordinary way).
TEST_F(RenderFixture, MergeGroupsStayWithinSixteenBitIndices)
{
    constexpr int kVertices = 30001;
    std::vector<short> positions(kVertices * 3, 0);
    std::vector<short> texCoords(kVertices * 2, 0);
    positions[3] = 256;
    positions[kVertices * 3 - 2] = 256;
    auto* positionArray = new m3g::VertexArray(kVertices, 3, m3g::VertexArray::SHORT);
    midp::array<short> p(positions.data(), static_cast<int>(positions.size()));
    positionArray->Set(0, kVertices, p);
    auto* texArray = new m3g::VertexArray(kVertices, 2, m3g::VertexArray::SHORT);
    midp::array<short> t(texCoords.data(), static_cast<int>(texCoords.size()));
    texArray->Set(0, kVertices, t);
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vb = new m3g::VertexBuffer();
    vb->SetPositions(positionArray, 1.0f / 256.0f, static_cast<const float*>(nullptr));
    vb->SetTexCoords(0, texArray, 1.0f, static_cast<const float*>(nullptr));

    MergeScene scene;
    for (int i = 0; i < 3; ++i)
    {
        int indices[3] = {0, 1, kVertices - 1};
        midp::array<int> ia(indices, 3);
        auto* appearance = new m3g::Appearance();
        appearance->SetTexture(0, scene.texture.get());
        appearance->SetCompositingMode(scene.mode.get());
        scene.world->AddChild(
            new m3g::Mesh(vb.get(), new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 1, ia), appearance));
    }
    renderer->SetMergeDrawCalls(true);
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    renderer->Release();
    EXPECT_EQ(gl->drawCalls, 2);
    EXPECT_EQ(renderer->GetStatistics().mergedBuffers, 1);
    EXPECT_EQ(renderer->GetStatistics().mergedDrawCalls, 1);
}

namespace {

// Two objects of a kind, the second made after the first but lying below it in memory (in
// room that dropped objects left), so that an order by address and the order they were made in
// disagree.
template <class T, class Make>
std::pair<midp::ReferenceCountedPointer<T>, midp::ReferenceCountedPointer<T>> MadeAboveThenBelow(Make make)
{
    std::vector<midp::ReferenceCountedPointer<T>> kept; // in the order made
    std::vector<midp::ReferenceCountedPointer<T>> room; // made before kept ones, dropped after them
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        room.push_back(make());
        midp::ReferenceCountedPointer<T> made = make();
        for (const midp::ReferenceCountedPointer<T>& earlier : kept)
            if (made.get() < earlier.get())
                return {earlier, made};
        kept.push_back(made);
        if (attempt % 4 == 3)
            room.clear();
    }
    ADD_FAILURE() << "in 200 objects made, none came to lie below one made before it";
    return {};
}

// Every vertex of the quad's buffer takes the colour.
void ColourQuad(m3g::VertexBuffer& vb, uint32_t rgba)
{
    signed char colours[16];
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 4; ++c)
            colours[4 * v + c] = static_cast<signed char>(rgba >> (24 - 8 * c));
    auto* colourArray = new m3g::VertexArray(4, 4, m3g::VertexArray::BYTE);
    colourArray->Set(0, 4, colours);
    vb.SetColors(colourArray);
    vb.Commit();
}

} // namespace

// The state order: layers first; opaque before blended within a layer; skinned draws by
// vertex buffer; then opaque draws by the images they sample, then textures. Objects of one
// kind go in the order they were made, not by address, which would order them differently
// from run to run.
TEST(SortedRenderNodeOrder, FollowsTheStateOrder)
{
    const auto [t1, t2] = MadeAboveThenBelow<m3g::Texture2D>([] { return new m3g::Texture2D(); });
    const auto [vbFirst, vbSecond] = MadeAboveThenBelow<m3g::VertexBuffer>([] { return new m3g::VertexBuffer(); });
    ASSERT_TRUE(t1 && vbFirst);
    midp::ReferenceCountedPointer<m3g::Appearance> a1 = new m3g::Appearance();
    midp::ReferenceCountedPointer<m3g::Appearance> a2 = new m3g::Appearance();
    a1->SetTexture(0, t1.get());
    a2->SetTexture(0, t2.get());
    // Two textures made in one order over two images made in the other, as a track's meshes
    // each make their own textures over a few shared images.
    midp::ReferenceCountedPointer<m3g::Image2D> earlierImage = new m3g::Image2D(m3g::Image2D::RGB, 4, 4);
    midp::ReferenceCountedPointer<m3g::Image2D> laterImage = new m3g::Image2D(m3g::Image2D::RGB, 4, 4);
    midp::ReferenceCountedPointer<m3g::Texture2D> overLater = new m3g::Texture2D(laterImage.get());
    midp::ReferenceCountedPointer<m3g::Texture2D> overEarlier = new m3g::Texture2D(earlierImage.get());
    midp::ReferenceCountedPointer<m3g::Appearance> onLater = new m3g::Appearance();
    midp::ReferenceCountedPointer<m3g::Appearance> onEarlier = new m3g::Appearance();
    onLater->SetTexture(0, overLater.get());
    onEarlier->SetTexture(0, overEarlier.get());

    auto node = [](int layer, int blending, const m3g::Appearance* a, const m3g::VertexBuffer* vb,
                   bool skinned = false) {
        m3g::SortedRenderNode n;
        n.layer = layer;
        n.blending = blending;
        n.appearance = a;
        n.vertexBuffer = vb;
        n.skinned = skinned;
        return n;
    };
    const m3g::VertexBuffer* first = vbFirst.get();
    const m3g::VertexBuffer* second = vbSecond.get();
    struct Case
    {
        const char* name;
        m3g::SortedRenderNode first, second;
    };
    const Case cases[] = {
        {"lower layer first, even when blended", node(0, 64, a2.get(), first), node(1, 68, a1.get(), second)},
        {"opaque before blended", node(0, 68, a2.get(), first), node(0, 64, a1.get(), second)},
        {"skinned by vertex buffer", node(0, 64, a2.get(), first, true), node(0, 68, a1.get(), second, true)},
        {"textures as they were made", node(0, 68, a1.get(), second), node(0, 68, a2.get(), first)},
        {"same appearance: vertex buffers as they were made", node(0, 68, a2.get(), first),
         node(0, 68, a2.get(), second)},
        {"opaque: images as they were made, before textures", node(0, 68, onEarlier.get(), first),
         node(0, 68, onLater.get(), second)},
        {"blended: textures as they were made, whatever their images", node(0, 64, onLater.get(), second),
         node(0, 64, onEarlier.get(), first)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.first < c.second);
        EXPECT_FALSE(c.second < c.first);
    }
}

// Two half-transparent quads over each other, alike in every state but their vertex buffers:
// the one made second blends over the one made first, wherever the heap put them, so a race's
// smoke looks the same in every run of one seed.
TEST_F(RenderFixture, TranslucentDrawsBlendInTheOrderTheirBuffersWereMade)
{
    MergeScene scene;
    scene.mode->SetBlending(m3g::CompositingMode::ALPHA);
    scene.mode->SetDepthWriteEnable(false); // as smoke is drawn: every puff blends
    const auto [red, green] = MadeAboveThenBelow<m3g::VertexBuffer>([] {
        QuadSpec quad;
        quad.commit = false;
        return MakeQuadVertices(quad);
    });
    ASSERT_TRUE(red && green);
    ColourQuad(*red, 0xFF000080u);
    ColourQuad(*green, 0x00FF0080u);
    for (const midp::ReferenceCountedPointer<m3g::VertexBuffer>& vb : {green, red})
    {
        auto* appearance = new m3g::Appearance();
        appearance->SetTexture(0, scene.texture.get());
        appearance->SetCompositingMode(scene.mode.get());
        scene.world->AddChild(new m3g::Mesh(vb.get(), MakeQuadIndices(), appearance));
    }
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    renderer->Release();
    Reread();
    // Green at half over red at half over black; the other way round would be (128, 64, 0).
    EXPECT_TRUE(ColourNear(Pixel(32, 32), {64, 128, 0, 160}));
}

namespace {

// Keeps what the merged draw was given.
class CapturingRenderer : public m3g::OpenGLESRenderer
{
public:
    void RenderVBO(zo::m3g::VBO& vbo, const std::vector<short>& indices, const m3g::Appearance* appearance) override
    {
        vertexCounts.push_back(static_cast<int>(vbo.vertices.size()));
        mergedIndices.push_back(indices);
        OpenGLESRenderer::RenderVBO(vbo, indices, appearance);
    }
    std::vector<int> vertexCounts;
    std::vector<std::vector<short>> mergedIndices;
};

} // namespace

// Indices are rebased onto the merge buffer: a node using vertices 10..12 appended after a
// node using 0..3 takes buffer vertices 4..6 (or leads with 0..2 when it sorts first).
TEST_F(RenderFixture, MergedIndicesAreRebased)
{
    boost::intrusive_ptr<CapturingRenderer> capturing = new CapturingRenderer();
    capturing->SetDefaultTarget(surface.defaultFramebuffer(), kWidth, kHeight);
    capturing->SetMergeDrawCalls(true);

    std::vector<short> positions(13 * 3, 0), texCoords(13 * 2, 0);
    auto* positionArray = new m3g::VertexArray(13, 3, m3g::VertexArray::SHORT);
    midp::array<short> p(positions.data(), 39);
    positionArray->Set(0, 13, p);
    auto* texArray = new m3g::VertexArray(13, 2, m3g::VertexArray::SHORT);
    midp::array<short> t(texCoords.data(), 26);
    texArray->Set(0, 13, t);
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vb = new m3g::VertexBuffer();
    vb->SetPositions(positionArray, 1.0f, static_cast<const float*>(nullptr));
    vb->SetTexCoords(0, texArray, 1.0f, static_cast<const float*>(nullptr));

    MergeScene scene;
    auto addMesh = [&](std::vector<int> indices) {
        midp::array<int> ia(indices.data(), static_cast<int>(indices.size()));
        auto* appearance = new m3g::Appearance();
        appearance->SetTexture(0, scene.texture.get());
        appearance->SetCompositingMode(scene.mode.get());
        scene.world->AddChild(new m3g::Mesh(
            vb.get(), new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, static_cast<int>(indices.size()) / 3, ia),
            appearance));
    };
    addMesh({0, 1, 2, 0, 2, 3});
    addMesh({10, 11, 12});
    capturing->Bind(nullptr);
    capturing->Render(scene.world.get());
    capturing->Release();

    ASSERT_EQ(capturing->mergedIndices.size(), 1u);
    EXPECT_EQ(capturing->vertexCounts[0], 7);
    const std::vector<short> quadFirst = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    const std::vector<short> triangleFirst = {0, 1, 2, 3, 4, 5, 3, 5, 6};
    const std::vector<short>& merged = capturing->mergedIndices[0];
    EXPECT_TRUE(merged == quadFirst || merged == triangleFirst);
}

// A world compiled into a list once can be drawn from the list later, with the same result
// as drawing the world.
TEST_F(RenderFixture, CompiledListDrawsLikeTheWorld)
{
    MergeScene scene;
    scene.AddQuad({-1, -1, 0, 1, 0, 0xFF0000FF});
    std::vector<m3g::SortedRenderNode> list;
    renderer->SetCamera(scene.camera.get(), nullptr);
    m3g::Transform cameraToWorld;
    ASSERT_TRUE(scene.camera->GetTransformTo(scene.world.get(), &cameraToWorld));
    renderer->Bind(nullptr);
    renderer->SetCamera(scene.camera.get(), &cameraToWorld);
    renderer->Clear(scene.world->GetBackground());
    renderer->CompileRenderableNodeList(scene.world.get(), list);
    EXPECT_EQ(list.size(), 1u);
    renderer->Render(list);
    renderer->Release();
    EXPECT_TRUE(ColourNear(Pixel(16, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(48, 32), {0, 0, 0, 255}));
}

// The renderer's counts as debug HUD read-outs, hidden until switched on; they show the count
// as it stands and go with the renderer.
TEST_F(RenderFixture, StatisticsAreDebugHUDReadoutsOfTheRenderer)
{
    MergeScene scene;
    for (int i = 0; i < 4; ++i)
        scene.AddQuad({});
    renderer->GetStatistics().ResetFrame();
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    renderer->Release();

    auto readouts = [] {
        std::vector<std::string> texts;
        zo::debug::DebugHUDItem::ForEach([&](zo::debug::DebugHUDItem& item) {
            if (zo::StringToStdString(item.GetName()).rfind("renderer-", 0) != 0)
                return;
            EXPECT_FALSE(item.IsVisible());
            item.UpdateText(zo::Timestep{});
            texts.push_back(zo::StringToStdString(item.GetText()));
        });
        return texts;
    };
    const std::string textures = "renderer-texture-memory: " + std::to_string(renderer->GetStatistics().textureMemory.load());
    EXPECT_EQ(readouts(), (std::vector<std::string>{"renderer-frame-merged-drawcalls: 0",
                                                    "renderer-frame-merged-buffers: 0", "renderer-frame-indices: 24",
                                                    "renderer-frame-skinned-vertices: 0", "renderer-frame-drawcalls: 4",
                                                    textures, "renderer-texture-count: 1"}));
    renderer.reset();
    EXPECT_TRUE(readouts().empty());
}
