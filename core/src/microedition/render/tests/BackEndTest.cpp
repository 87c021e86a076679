// The fixed-function back end and the GL renderer's own state handling, read back from GL.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Fog.h"
#include "microedition/render/RendererAPI.h"

using namespace rendertest;

namespace {

bool Enabled(GLenum cap)
{
    return glIsEnabled(cap) == GL_TRUE;
}

} // namespace

// How the modulation colour is delivered, with and without a per-vertex colour array.
TEST_F(RenderFixture, ModulationColourPaths)
{
    renderer->Bind(nullptr);
    auto& api = static_cast<m3g::FixedFunctionRendererAPI&>(renderer->GetAPI());
    static const unsigned char kColours[16] = {};

    struct Case
    {
        const char* name;
        bool colourArray;
        bool unit0InUse;
        std::array<float, 4> rgba;
        bool lighting;
        int blendUnit;
    };
    const Case cases[] = {
        {"white with colours: untouched", true, false, {1, 1, 1, 1}, false, -1},
        {"tint with colours: ambient light", true, false, {1, 0.5f, 0.5f, 1}, true, -1},
        {"tint without colours: current colour", false, false, {1, 0.5f, 0.5f, 1}, false, -1},
        {"translucent with colours: a free unit", true, true, {1, 1, 1, 0.5f}, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        api.DisableColouring();
        for (int unit = 0; unit < 4; ++unit)
            api.DisableTextureUnit(unit);
        if (c.colourArray)
            api.SetColorArray(4, GL_UNSIGNED_BYTE, 0, kColours);
        else
            api.DisableColorArray();
        if (c.unit0InUse)
            api.SetTextureUnit(0, nullptr);
        api.SetColor(c.rgba.data());
        EXPECT_EQ(Enabled(GL_LIGHTING), c.lighting);
        EXPECT_EQ(api.GetColourBlendUnit(), c.blendUnit);
        if (!c.colourArray)
        {
            GLfloat current[4];
            glGetFloatv(GL_CURRENT_COLOR, current);
            EXPECT_NEAR(current[1], c.rgba[1], 1e-3f);
        }
    }
    // Every unit busy: no unit is lent and colouring ends switched off.
    api.DisableColouring();
    api.SetColorArray(4, GL_UNSIGNED_BYTE, 0, kColours);
    for (int unit = 0; unit < 4; ++unit)
        api.SetTextureUnit(unit, nullptr);
    const float translucent[4] = {1, 1, 1, 0.5f};
    api.SetColor(translucent);
    EXPECT_EQ(api.GetColourBlendUnit(), -1);
    renderer->Release();
}

// The unit lent to colour modulation stays enabled when the renderer disables it as a
// texture unit.
TEST_F(RenderFixture, ColourBlendUnitSurvivesDisable)
{
    renderer->Bind(nullptr);
    auto& api = static_cast<m3g::FixedFunctionRendererAPI&>(renderer->GetAPI());
    const float rgba[4] = {1, 1, 1, 0.5f};
    api.EnableColourBlendUnit(1, rgba);
    api.DisableTextureUnit(1);
    glActiveTexture(GL_TEXTURE1);
    EXPECT_TRUE(Enabled(GL_TEXTURE_2D));
    api.DisableColouring();
    EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
    renderer->Release();
}

// Fog modes map to GL fog or switch it off.
TEST_F(RenderFixture, FogModes)
{
    renderer->Bind(nullptr);
    midp::ReferenceCountedPointer<m3g::Fog> fog = new m3g::Fog();
    struct Case
    {
        int mode;
        bool enabled;
        GLint glMode;
    };
    for (const Case& c : {Case{m3g::Fog::EXPONENTIAL, true, GL_EXP}, Case{m3g::Fog::LINEAR, true, GL_LINEAR},
                          Case{99, false, 0}})
    {
        fog->SetMode(c.mode);
        renderer->GetAPI().SetFog(fog.get());
        EXPECT_EQ(Enabled(GL_FOG), c.enabled) << c.mode;
        if (c.enabled)
        {
            GLint mode = 0;
            glGetIntegerv(GL_FOG_MODE, &mode);
            EXPECT_EQ(mode, c.glMode);
        }
    }
    renderer->Release();
}

// Clearing without a background clears to red (the fog colour with a fog); a background with
// colour clearing off clears depth only, and with both off nothing.
TEST_F(RenderFixture, ClearWithAndWithoutBackground)
{
    renderer->Bind(nullptr);
    renderer->Clear(nullptr);
    EXPECT_TRUE(ColourNear(Pixel(1, 1), {255, 0, 0, 255}));

    midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();
    background->SetColorClearEnable(false);
    background->SetDepthClearEnable(false);
    background->SetColor(static_cast<int>(0xFF00FF00));
    renderer->Clear(background.get());
    Reread();
    EXPECT_TRUE(ColourNear(Pixel(1, 1), {255, 0, 0, 255}));

    midp::ReferenceCountedPointer<m3g::Fog> fog = new m3g::Fog();
    fog->SetColor(static_cast<int>(0xFF0000FF));
    renderer->SetFog(fog.get());
    renderer->Clear(nullptr);
    Reread();
    EXPECT_TRUE(ColourNear(Pixel(1, 1), {0, 0, 255, 255}));
    renderer->Release();
}

// More pushes than the stack holds are refused and their pops absorbed, so the stack stays
// balanced: after 20 pushes of a translation out of view and 20 pops, a quad drawn with the
// view alone is where the view puts it.
TEST_F(RenderFixture, ModelViewStackIsBounded)
{
    using Vectormath::Aos::Matrix4;
    using Vectormath::Aos::Vector3;
    renderer->Bind(nullptr);
    midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();
    renderer->Clear(background.get());
    renderer->SetProjectionAndViewTransform(Matrix4::identity(), Matrix4::identity());
    for (int i = 0; i < 20; ++i)
        renderer->PushModelTransform(Matrix4::translation(Vector3(5, 0, 0)));
    for (int i = 0; i < 20; ++i)
        renderer->PopModelTransform();
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vb = MakeQuadVertices({-1, -1, 1, 1, 0, 0xFFFFFFFF});
    midp::ReferenceCountedPointer<m3g::IndexBuffer> ib = MakeQuadIndices();
    midp::ReferenceCountedPointer<m3g::Appearance> appearance = new m3g::Appearance();
    renderer->Render(vb.get(), ib.get(), appearance.get(), 1.0f, nullptr);
    renderer->Release();
    EXPECT_TRUE(ColourNear(Pixel(32, 32), {255, 255, 255, 255}));
}

// Indices that address vertices the buffer does not have are not drawn.
TEST_F(RenderFixture, IndicesPastTheVerticesAreNotDrawn)
{
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vb = MakeQuadVertices({});
    int indices[3] = {0, 1, 40};
    midp::array<int> ia(indices, 3);
    midp::ReferenceCountedPointer<m3g::IndexBuffer> ib = new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 1, ia);
    midp::ReferenceCountedPointer<m3g::Appearance> appearance = new m3g::Appearance();
    renderer->Bind(nullptr);
    renderer->Render(vb.get(), ib.get(), appearance.get(), 1.0f, nullptr);
    renderer->Release();
    EXPECT_EQ(gl->drawCalls, 0);
}
