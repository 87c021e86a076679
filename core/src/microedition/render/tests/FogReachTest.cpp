// Linear fog and the draws it cannot reach: a draw that lies wholly nearer than the fog's
// start is drawn without fog (each of its pixels spared the fog's blend) and must look exactly
// as it does with fog; anything of a draw that reaches into the fog must still be fogged.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/World.h"

#include <cstring>
#include <tuple>

using namespace rendertest;

namespace {

// A white quad over the whole view, its bottom edge in the z = zBottom plane and its top edge
// in the z = zTop plane; positions of the given type (16-bit ones scaled by 1/256).
m3g::VertexBuffer* MakeSlantedWhiteQuad(float zBottom, float zTop, int positionType)
{
    const float corners[12] = {-1, -1, zBottom, 1, -1, zBottom, 1, 1, zTop, -1, 1, zTop};
    auto* positions = new m3g::VertexArray(4, 3, positionType);
    auto* vb = new m3g::VertexBuffer();
    if (positionType == m3g::VertexArray::SHORT)
    {
        constexpr float kScale = 1.0f / 256.0f;
        short values[12];
        for (int i = 0; i < 12; ++i)
            values[i] = static_cast<short>(corners[i] / kScale);
        midp::array<short> array(values, 12);
        positions->Set(0, 4, array);
        vb->SetPositions(positions, kScale, static_cast<const float*>(nullptr));
    }
    else
    {
        positions->Set(0, 4, corners);
        vb->SetPositions(positions, 1.0f, static_cast<const float*>(nullptr));
    }
    signed char colours[16];
    for (signed char& c : colours)
        c = static_cast<signed char>(0xFF);
    auto* colourArray = new m3g::VertexArray(4, 4, m3g::VertexArray::BYTE);
    colourArray->Set(0, 4, colours);
    vb->SetColors(colourArray);
    vb->Commit();
    return vb;
}

// Records at each draw whether GL fog was on.
class FogWatchingGL : public CountingGL
{
public:
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) override
    {
        fogAtDraws.push_back(glIsEnabled(GL_FOG) == GL_TRUE);
        CountingGL::glDrawElements(mode, count, type, indices);
    }
    std::vector<bool> fogAtDraws;
};

class FogReachFixture : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        auto watching = std::make_unique<FogWatchingGL>();
        watcher = watching.get();
        gl = std::move(watching);
        zo::gles::Init(1, gl.get());
    }
    FogWatchingGL* watcher = nullptr;
};

} // namespace

// The camera stands at z = 5 looking down -z (eye depth = 5 - z). The fog runs from an eye
// depth of 4 (nothing fogged nearer) to 6 (all fog colour, blue), so a white pixel at depth d
// shows (6 - d) / 2 of white over blue. Each case draws one quad over the whole view and reads
// the pixels near its bottom and top edges.
TEST_F(FogReachFixture, DrawsBeforeTheFogsStartLookAsWithFogAndAnythingReachingIntoItIsFogged)
{
    struct Case
    {
        const char* what;
        float zBottom, zTop;    // the quad's planes at its bottom and top edges
        float moveZ;            // the mesh node's own translation along z
        int positionType;
        int fogMode;
        bool fogOffAtTheDraw;   // a draw the fog cannot reach goes without it
        int bottomRed, topRed;  // expected red (white's share over the blue fog), -1: below 200
    };
    const Case cases[] = {
        // Depths 1.5 to 2: the whole quad, corners included, lies within 4 of the eye.
        {"wholly before the fog's start", 3.5f, 3.0f, 0.0f, m3g::VertexArray::SHORT, m3g::Fog::LINEAR, true, 255, 255},
        {"as floats", 3.5f, 3.0f, 0.0f, m3g::VertexArray::FLOAT, m3g::Fog::LINEAR, true, 255, 255},
        // Centre at depth 3.75, before the start, but the top edge reaches depth 5.5.
        {"centre before the start, far edge in the fog", 3.0f, -0.5f, 0.0f, m3g::VertexArray::SHORT,
         m3g::Fog::LINEAR, false, 255, -1},
        // Near in its own coordinates; its node moves it 2.5 further away, to depths 5 and 5.5.
        {"moved into the fog by its node", 2.5f, 2.0f, -2.5f, m3g::VertexArray::SHORT, m3g::Fog::LINEAR, false, -1, -1},
        // Exponential fog has no start: it reaches everything.
        {"exponential fog", 3.5f, 3.0f, 0.0f, m3g::VertexArray::SHORT, m3g::Fog::EXPONENTIAL, false, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        midp::ReferenceCountedPointer<m3g::World> world = new m3g::World();
        midp::ReferenceCountedPointer<m3g::Camera> camera = MakeCamera();
        world->AddChild(camera.get());
        world->SetActiveCamera(camera.get());
        midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();
        world->SetBackground(background.get());
        auto* mesh = new m3g::Mesh(MakeSlantedWhiteQuad(c.zBottom, c.zTop, c.positionType), MakeQuadIndices(),
                                   new m3g::Appearance());
        mesh->SetTranslation(0.0f, 0.0f, c.moveZ);
        world->AddChild(mesh);
        midp::ReferenceCountedPointer<m3g::Fog> fog = new m3g::Fog();
        fog->SetMode(c.fogMode);
        fog->SetLinear(4.0f, 6.0f);
        fog->SetDensity(0.5f);
        fog->SetColor(static_cast<int>(0xFF0000FF));

        watcher->fogAtDraws.clear();
        renderer->SetFog(fog.get());
        renderer->Bind(nullptr);
        renderer->Render(world.get());
        renderer->Release();
        renderer->SetFog(nullptr);
        Reread();

        ASSERT_EQ(watcher->fogAtDraws.size(), 1u);
        EXPECT_EQ(watcher->fogAtDraws[0], !c.fogOffAtTheDraw);
        const std::array<int, 4> bottom = Pixel(kWidth / 2, kHeight - 2);
        const std::array<int, 4> top = Pixel(kWidth / 2, 1);
        for (const auto& [pixel, red, where] : {std::tuple{bottom, c.bottomRed, "bottom"}, std::tuple{top, c.topRed, "top"}})
        {
            if (red < 0)
                EXPECT_LT(pixel[0], 200) << where << ": the fog must show here, red " << pixel[0];
            else
                EXPECT_TRUE(ColourNear(pixel, {red, red, 255, 255}, 0)) << where;
        }
    }
}

// The reach of a draw follows its vertices: a quad drawn once before the fog's start and then
// rewritten to lie deep in the fog is fogged at its next draw, and one whose contents are
// rewritten behind the renderer's back (a dynamic array) is always fogged.
TEST_F(FogReachFixture, RewrittenVerticesAreFoggedWhereTheyNowLie)
{
    for (const bool dynamic : {false, true})
    {
        SCOPED_TRACE(dynamic ? "dynamic array" : "array rewritten through Set");
        midp::ReferenceCountedPointer<m3g::World> world = new m3g::World();
        midp::ReferenceCountedPointer<m3g::Camera> camera = MakeCamera();
        world->AddChild(camera.get());
        world->SetActiveCamera(camera.get());
        m3g::VertexBuffer* vb = MakeSlantedWhiteQuad(3.5f, 3.0f, m3g::VertexArray::FLOAT);
        m3g::VertexArray* positions = vb->GetPositions(nullptr);
        positions->SetDynamic(dynamic);
        world->AddChild(new m3g::Mesh(vb, MakeQuadIndices(), new m3g::Appearance()));
        midp::ReferenceCountedPointer<m3g::Fog> fog = new m3g::Fog();
        fog->SetLinear(4.0f, 6.0f);
        fog->SetColor(static_cast<int>(0xFF0000FF));
        renderer->SetFog(fog.get());

        watcher->fogAtDraws.clear();
        renderer->Bind(nullptr);
        renderer->Render(world.get());
        // Depth 5.5 everywhere: a quarter white over the blue fog.
        const float far[12] = {-1, -1, -0.5f, 1, -1, -0.5f, 1, 1, -0.5f, -1, 1, -0.5f};
        if (dynamic)
            std::memcpy(positions->GetData(), far, sizeof(far));
        else
            positions->Set(0, 4, far);
        renderer->Render(world.get());
        renderer->Release();
        renderer->SetFog(nullptr);
        Reread();

        ASSERT_EQ(watcher->fogAtDraws.size(), 2u);
        EXPECT_EQ(watcher->fogAtDraws[0], dynamic) << "the first draw, before the fog's start";
        EXPECT_TRUE(watcher->fogAtDraws[1]) << "the second draw, in the fog";
        EXPECT_LT(Pixel(kWidth / 2, kHeight / 2)[0], 100) << "the rewritten quad must show the fog";
    }
}
