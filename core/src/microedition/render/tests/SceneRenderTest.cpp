// Worlds and nodes drawn headless on Mesa and read back.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/World.h"
#include "microedition/tests/TestSupport.h"

using namespace rendertest;

namespace {

struct QuadScene
{
    midp::ReferenceCountedPointer<m3g::World> world = new m3g::World();
    midp::ReferenceCountedPointer<m3g::Camera> camera = MakeCamera();
    midp::ReferenceCountedPointer<m3g::Background> background = new m3g::Background();

    QuadScene()
    {
        world->AddChild(camera.get());
        world->SetActiveCamera(camera.get());
        background->SetColor(static_cast<int>(0xFF000000));
        world->SetBackground(background.get());
    }

    // A submesh without appearance is not drawn at all, so every quad gets one.
    m3g::Mesh* AddQuad(const QuadSpec& q, m3g::Appearance* appearance)
    {
        if (!appearance)
            appearance = new m3g::Appearance();
        auto* mesh = new m3g::Mesh(MakeQuadVertices(q), MakeQuadIndices(), appearance);
        world->AddChild(mesh);
        return mesh;
    }
};

m3g::Appearance* TexturedAppearance(m3g::Texture2D* texture)
{
    auto* appearance = new m3g::Appearance();
    appearance->SetTexture(0, texture);
    return appearance;
}

m3g::Appearance* BlendedAppearance(int blending)
{
    auto* appearance = new m3g::Appearance();
    auto* mode = new m3g::CompositingMode();
    mode->SetBlending(blending);
    appearance->SetCompositingMode(mode);
    return appearance;
}

} // namespace

// A 2 x 2 texture on a quad that covers the view: each quarter of the viewport shows one
// texel, the first image row at the top.
TEST_F(RenderFixture, TexturedQuadFillsTheViewportWithItsTexels)
{
    QuadScene scene;
    scene.AddQuad({}, TexturedAppearance(MakeTexture(MakeImage(2, 2, {kRed, kGreen, kBlue, kWhite}))));
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    renderer->Release();

    EXPECT_TRUE(ColourNear(Pixel(8, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(kWidth - 8, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(8, kHeight - 8), {0, 0, 255, 255}));
    EXPECT_TRUE(ColourNear(Pixel(kWidth - 8, kHeight - 8), {255, 255, 255, 255}));
    EXPECT_EQ(gl->drawCalls, 1);
    EXPECT_EQ(renderer->GetStatistics().textureCount, 1);
    // Every state the renderer set is one this GL library accepts.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Opaque quads hide one another by depth whatever their list order; a blended quad in front
// mixes with what is behind it.
TEST_F(RenderFixture, DepthOrderAndBlendingOfOverlappingQuads)
{
    QuadScene scene;
    // Near red quad on the left half, far green quad covering everything.
    scene.AddQuad({-1, -1, 0, 1, 1, 0xFF0000FF}, nullptr);
    scene.AddQuad({-1, -1, 1, 1, -1, 0x00FF00FF}, nullptr);
    // A half-transparent blue quad in front of the right half.
    scene.AddQuad({0, -1, 1, 1, 2, 0x0000FF80}, BlendedAppearance(m3g::CompositingMode::ALPHA));
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    renderer->Release();

    EXPECT_TRUE(ColourNear(Pixel(8, 32), {255, 0, 0, 255}));
    // Source alpha 128/255 over opaque green; alpha blends the same way.
    EXPECT_TRUE(ColourNear(Pixel(56, 32), {0, 127, 128, 191}, 3));
}

// The background clears colour and depth; with colour clearing off only depth is cleared.
TEST_F(RenderFixture, BackgroundClears)
{
    QuadScene scene;
    scene.background->SetColor(static_cast<int>(0xFF336699));
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    EXPECT_TRUE(ColourNear(Pixel(5, 5), {0x33, 0x66, 0x99, 255}));
    scene.background->SetColorClearEnable(false);
    scene.background->SetColor(static_cast<int>(0xFFFFFFFF));
    renderer->Render(scene.world.get());
    renderer->Release();
    Reread();
    EXPECT_TRUE(ColourNear(Pixel(5, 5), {0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(gl->drawCalls, 0);
}

// A camera whose translation is driven by a track: at time 1000 the camera has moved right
// by one unit, so the quad's left edge is in the middle of the view.
TEST_F(RenderFixture, CameraMovedByAnAnimationTrackShowsTheExpectedFrame)
{
    QuadScene scene;
    scene.AddQuad({-1, -1, 1, 1, 0, 0xFF0000FF}, nullptr);
    auto* sequence = m3gtest::MakeSequence(m3g::interpolation::LINEAR, m3g::repeat::CONSTANT, 1000,
                                           {{0, {0.0f, 0.0f, 5.0f}}, {1000, {1.0f, 0.0f, 5.0f}}});
    scene.camera->AddAnimationTrack(m3gtest::MakeTrack(sequence, m3g::property::TRANSLATION, 1.0f));

    scene.world->Animate(0);
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    EXPECT_TRUE(ColourNear(Pixel(8, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(56, 32), {255, 0, 0, 255}));

    scene.world->Animate(1000);
    renderer->Render(scene.world.get());
    renderer->Release();
    Reread();
    EXPECT_TRUE(ColourNear(Pixel(8, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(ColourNear(Pixel(56, 32), {0, 0, 0, 255}));
}

// A world whose camera is not in the world draws nothing and clears nothing.
TEST_F(RenderFixture, CameraOutsideTheWorldDrawsNothing)
{
    QuadScene scene;
    scene.world->RemoveChild(scene.camera.get());
    scene.AddQuad({}, nullptr);
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    renderer->Release();
    EXPECT_EQ(gl->drawCalls, 0);
}

// Rendering switches and scopes: disabled subtrees and meshes outside the camera's scope
// are not drawn.
TEST_F(RenderFixture, DisabledNodesAndForeignScopesAreLeftOut)
{
    QuadScene scene;
    auto* group = new m3g::Group();
    scene.world->AddChild(group);
    group->AddChild(new m3g::Mesh(MakeQuadVertices({}), MakeQuadIndices(), new m3g::Appearance()));
    m3g::Mesh* scoped = scene.AddQuad({}, nullptr);
    scene.camera->SetScope(1);
    scoped->SetScope(2);
    group->SetRenderingEnable(false);
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    EXPECT_EQ(gl->drawCalls, 0);
    group->SetRenderingEnable(true);
    scoped->SetScope(3);
    renderer->Render(scene.world.get());
    renderer->Release();
    EXPECT_EQ(gl->drawCalls, 2);
}

// Draw calls stop when the budget runs out.
TEST_F(RenderFixture, DrawCallBudgetLimitsDraws)
{
    QuadScene scene;
    for (int i = 0; i < 5; ++i)
        scene.AddQuad({}, nullptr);
    renderer->m_DrawCallBudget = 3;
    renderer->Bind(nullptr);
    renderer->Render(scene.world.get());
    renderer->Release();
    EXPECT_EQ(gl->drawCalls, 3);
    EXPECT_EQ(renderer->m_DrawCallBudget, 0);
}

// An off-screen frame buffer with a texture as colour target: what is drawn into it shows
// up when the texture is drawn to the screen.
TEST_F(RenderFixture, RenderToTextureThroughAFrameBuffer)
{
    midp::ReferenceCountedPointer<m3g::Image2D> target = new m3g::Image2D(m3g::Image2D::RGBA, 32, 32);
    boost::intrusive_ptr<m3g::Texture2D> targetTexture = MakeTexture(target.get());
    renderer->ValidateTexture(targetTexture);
    ASSERT_NE(target->GetPlatformData().m_TextureName, 0u);

    auto frameBuffer = renderer->CreateFrameBuffer();
    frameBuffer->SetColorTexture2D(targetTexture);
    frameBuffer->SetDepthBuffer(renderer->CreateDepthRenderBuffer(32, 32, 0, 0));
    EXPECT_EQ(frameBuffer->GetViewportWidth(), 32);
    ASSERT_TRUE(frameBuffer->IsValid());

    QuadScene offscreen;
    offscreen.background->SetColor(static_cast<int>(0xFF00FF00));
    renderer->Bind(frameBuffer);
    renderer->Render(offscreen.world.get());
    renderer->Release();

    QuadScene screen;
    screen.AddQuad({}, TexturedAppearance(targetTexture.get()));
    renderer->Bind(nullptr);
    renderer->Render(screen.world.get());
    renderer->Release();
    EXPECT_TRUE(ColourNear(Pixel(32, 32), {0, 255, 0, 255}));
}

// A frame buffer without attachments is incomplete and leaves the binding alone; a depth
// buffer alone gives the frame buffer its size.
TEST_F(RenderFixture, FrameBufferValidityAndSizes)
{
    auto frameBuffer = renderer->CreateFrameBuffer();
    EXPECT_FALSE(frameBuffer->IsValid());
    GLint binding = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &binding);
    EXPECT_EQ(binding, 0);
    frameBuffer->SetDepthBuffer(renderer->CreateDepthRenderBuffer(16, 8, 0, 0));
    EXPECT_EQ(frameBuffer->GetWidth(), 16);
    EXPECT_EQ(frameBuffer->GetHeight(), 8);
    frameBuffer->SetColorBuffer(renderer->CreateColorRenderBuffer(16, 8, 4));
    EXPECT_TRUE(frameBuffer->IsValid());
    EXPECT_EQ(renderer->GetMaxSamples(), 0);
    frameBuffer->Resolve(nullptr);
}
