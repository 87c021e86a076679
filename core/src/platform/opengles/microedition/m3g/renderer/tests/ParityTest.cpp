// The same scenes drawn by the fixed-function back end on OpenGL ES 1.1 and by the shader
// back end on OpenGL ES 2.0 give the same pixels, within a small tolerance, and GL reports no
// error after any frame of either.

#include "ShaderTestSupport.h"

#include "microedition/m3g/Fog.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace shadertest;
using rendertest::MakeImage;
using rendertest::MakeTexture;
using rendertest::MakeTwoBoneMesh;
using rendertest::QuadSpec;

namespace {

// Width and height of both surfaces. The failure text also divides by it to turn a pixel's index
// into coordinates.
constexpr int kSize = 64;
// Written as red, green, blue, alpha from the highest byte down.
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

// Both back ends' frames of the scene: equal within the tolerance on every channel of every
// pixel, and no GL error after any frame.
::testing::AssertionResult SameOnBothBackEnds(const std::function<void(ParityScene&)>& build, int tolerance = 3,
                                              int frames = 2,
                                              const std::function<void(m3g::OpenGLESRenderer&)>& prepare = {})
{
    // The same build function serves both back ends, so it has to describe the same scene each
    // time it is called; anything that changes between calls would show up as a difference between
    // the renderers.
    const Frame fixed = DrawOn(plat::GLApi::ES1, build, kSize, kSize, frames, prepare);
    const Frame shader = DrawOn(plat::GLApi::ES2, build, kSize, kSize, frames, prepare);
    std::ostringstream failure;
    // One index serves both error lists, as both back ends were asked for the same number of
    // frames. Errors are only noted here, so that the pixels are still compared and reported with
    // them.
    for (size_t i = 0; i < fixed.errors.size(); ++i)
        if (fixed.errors[i] != GL_NO_ERROR || shader.errors[i] != GL_NO_ERROR)
            failure << "frame " << i << ": GL error 0x" << std::hex << fixed.errors[i] << " / 0x" << shader.errors[i]
                    << std::dec << "\n";
    // Has to come before the loop below, which uses one offset in both buffers. Two empty frames
    // would otherwise count as equal.
    if (fixed.pixels.size() != shader.pixels.size() || fixed.pixels.empty())
        return ::testing::AssertionFailure() << "no frame to compare";
    int differing = 0;
    for (size_t p = 0; p < fixed.pixels.size(); p += 4)
    {
        // A pixel is judged by its worst channel and counted once. For 10,20,30,255 against
        // 12,20,35,255 the worst is 5, which is over the usual tolerance of 3.
        int worst = 0;
        for (size_t c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(fixed.pixels[p + c]) - int(shader.pixels[p + c])));
        // The order of the two conditions matters: the counter rises only for pixels over the
        // tolerance. The first four are described and later ones only counted, so ten bad pixels
        // give four lines and a total of ten.
        if (worst > tolerance && differing++ < 4)
        {
            // Four bytes make a pixel: offset 520 is pixel 130, which is (2, 2) at a width of 64.
            const size_t pixel = p / 4;
            failure << "pixel (" << pixel % kSize << ", " << pixel / kSize << "): fixed function "
                    << int(fixed.pixels[p]) << "," << int(fixed.pixels[p + 1]) << "," << int(fixed.pixels[p + 2]) << ","
                    << int(fixed.pixels[p + 3]) << " shaders " << int(shader.pixels[p]) << ","
                    << int(shader.pixels[p + 1]) << "," << int(shader.pixels[p + 2]) << ","
                    << int(shader.pixels[p + 3]) << "\n";
        }
    }
    if (differing > 0)
        failure << differing << " pixels differ by more than " << tolerance << "\n";
    // A scene that draws nothing would compare equal without showing anything.
    const bool drewSomething =
        std::any_of(fixed.pixels.begin(), fixed.pixels.end(), [](uint8_t v) { return v != 0x20 && v != 0xFF; });
    // The test above passes once a single byte is neither 0x20 nor 0xFF, the values taken for
    // background. A scene made only of those two values, such as plain white, would fail here too,
    // so scenes need some other channel value. Looking at one frame is enough, since the other has
    // been compared with it.
    if (!drewSomething)
        failure << "the scene left the background alone\n";
    // Errors, differing pixels and a blank scene all write into the same text, so an empty text is
    // what means success.
    if (!failure.str().empty())
        return ::testing::AssertionFailure() << failure.str();
    return ::testing::AssertionSuccess();
}

// Sets unit 0 and nothing else; the tests add colour, fog or compositing to the appearance they
// get back.
m3g::Appearance* Textured(m3g::Texture2D* texture)
{
    auto* appearance = new m3g::Appearance();
    appearance->SetTexture(0, texture);
    return appearance;
}

// Makes a new texture at each call, so a test that needs the same object twice has to keep the
// pointer. The fourth texel has alpha 0x80, which lets blend functions that use alpha show a
// difference.
m3g::Texture2D* Checker(int function = m3g::Texture2D::FUNC_REPLACE)
{
    m3g::Texture2D* texture = MakeTexture(MakeImage(2, 2, {kRed, kGreen, kBlue, 0x80FF40C0}));
    texture->SetBlending(function);
    return texture;
}

m3g::CompositingMode* Blending(int blending)
{
    auto* mode = new m3g::CompositingMode();
    mode->SetBlending(blending);
    return mode;
}

// A quad whose vertex buffer carries unit 0's coordinates on unit 1 as well.
m3g::Mesh* AddTwoUnitQuad(ParityScene& scene, QuadSpec q, m3g::Appearance* appearance)
{
    // The quad must stay uncommitted until unit 1 has its coordinates, so the flag is cleared on
    // this function's own copy of the spec and Commit is called at the end.
    q.commit = false;
    m3g::VertexBuffer* vb = rendertest::MakeQuadVertices(q);
    float scaleBias[4];
    // Both units share one coordinate array object. The scale and bias read from unit 0 are not
    // passed on: unit 1 is given a scale of 1.0 and a null bias.
    vb->SetTexCoords(1, vb->GetTexCoords(0, scaleBias), 1.0f, static_cast<const float*>(nullptr));
    vb->Commit();
    auto* mesh = new m3g::Mesh(vb, rendertest::MakeQuadIndices(), appearance);
    scene.world->AddChild(mesh);
    return mesh;
}

} // namespace

TEST(BackEndParity, TexturedQuad)
{
    // The plainest scene: default quad, one texture, no vertex colours named. If this fails along
    // with others, look here first.
    EXPECT_TRUE(SameOnBothBackEnds([](ParityScene& scene) { scene.AddQuad({}, Textured(Checker())); }));
}

// Vertex colours alone, tinted by the appearance colour (the fixed-function back end lights
// them), and translucent (it lends a texture unit), over a textured quad.
TEST(BackEndParity, VertexColours)
{
    EXPECT_TRUE(SameOnBothBackEnds([](ParityScene& scene) {
        scene.AddQuad({-1, -1, -0.5f, 1, 0, 0xFF8040FF}, nullptr);
        auto* tinted = new m3g::Appearance();
        // Three different factors, so that swapped channels or a colour left out on one back end
        // would change the result.
        tinted->SetColor(1.0f, 0.5f, 0.25f, 1.0f);
        scene.AddQuad({-0.5f, -1, 0, 1, 0, 0x80FFC0FF}, tinted);
        auto* translucent = Textured(Checker(m3g::Texture2D::FUNC_MODULATE));
        translucent->SetColor(1.0f, 1.0f, 1.0f, 0.5f);
        translucent->SetCompositingMode(Blending(m3g::CompositingMode::ALPHA));
        scene.AddQuad({0, -1, 1, 1, 0, 0x40C0FFFF}, translucent);
        // Without colours: the appearance colour alone.
        auto* plain = new m3g::Appearance();
        // No vertex colours are named for this strip, so the state the earlier quads needed for
        // theirs has to be out of the way when it is drawn.
        plain->SetColor(0.2f, 0.6f, 0.9f, 1.0f);
        scene.AddQuad({-1, -1, 1, -0.5f, 1}, plain);
    }));
}

TEST(BackEndParity, AlphaTest)
{
    EXPECT_TRUE(SameOnBothBackEnds([](ParityScene& scene) {
        // The alphas are 0, 255, 128 and 126. Against a threshold of 0.5, 128/255 is 0.502 and
        // stays, while 126/255 is 0.494 and goes, so the last two texels check the comparison
        // closely on either side.
        m3g::Texture2D* texture = MakeTexture(MakeImage(2, 2, {0xFF000000, 0x00FF00FF, 0x0000FF80, 0xFFFFFF7E}));
        auto* appearance = Textured(texture);
        auto* mode = new m3g::CompositingMode();
        mode->SetAlphaThreshold(0.5f);
        appearance->SetCompositingMode(mode);
        scene.AddQuad({}, appearance);
    }));
}

// Quads parallel to the screen at several depths: per-vertex fog is exact on them.
TEST(BackEndParity, LinearAndExponentialFog)
{
    for (int mode : {m3g::Fog::LINEAR, m3g::Fog::EXPONENTIAL})
    {
        SCOPED_TRACE(mode == m3g::Fog::LINEAR ? "linear" : "exponential");
        EXPECT_TRUE(SameOnBothBackEnds([mode](ParityScene& scene) {
            // A perspective view is needed because the shaders take the fog distance from
            // gl_Position.w, which is the same at every depth in a parallel projection.
            scene.UsePerspective();
            auto* fog = new m3g::Fog();
            fog->SetMode(mode);
            // Range and density are both set whatever the mode, and the mode picks which one
            // counts. At a distance of 8, linear fog leaves (12 - 8) / (12 - 4) = 0.5 of the
            // colour, and exponential fog exp(-0.15 * 8), about 0.30.
            fog->SetLinear(4.0f, 12.0f);
            fog->SetDensity(0.15f);
            // The constant is larger than a signed int can hold, hence the cast.
            fog->SetColor(static_cast<int>(0xFFC08040));
            const float depths[] = {0.0f, -2.0f, -4.0f, -6.0f};
            for (int i = 0; i < 4; ++i)
            {
                auto* appearance = Textured(Checker(m3g::Texture2D::FUNC_MODULATE));
                appearance->SetFog(fog);
                // Puts the quads side by side, one unit wide, from -2 to 2, so none hides another
                // and each shows the fog of its own depth.
                const float x0 = -2.0f + i;
                scene.AddQuad({x0, -1.5f, x0 + 1.0f, 1.5f, depths[i], 0xE0E0E0FF}, appearance);
            }
        }));
    }
}

// Unit 1 over unit 0 with MODULATE, ADD and DECAL.
TEST(BackEndParity, TwoTextureUnits)
{
    EXPECT_TRUE(SameOnBothBackEnds([](ParityScene& scene) {
        const int functions[] = {m3g::Texture2D::FUNC_MODULATE, m3g::Texture2D::FUNC_ADD, m3g::Texture2D::FUNC_DECAL};
        for (int i = 0; i < 3; ++i)
        {
            auto* appearance = new m3g::Appearance();
            m3g::Texture2D* base = MakeTexture(MakeImage(2, 2, {0x804020FF, 0x208040FF, 0x402080FF, 0x606060FF}));
            base->SetBlending(m3g::Texture2D::FUNC_MODULATE);
            appearance->SetTexture(0, base);
            // The alphas 0xFF, 0x80, 0x00 and 0x40 are there for DECAL, which mixes by them: the
            // first texel covers the base, the third leaves it as it was, and the others lie
            // between.
            m3g::Texture2D* detail = MakeTexture(MakeImage(2, 2, {0x4080C0FF, 0xC0804080, 0x40404000, 0xFFFFFF40}));
            detail->SetBlending(functions[i]);
            appearance->SetTexture(1, detail);
            // Each function gets a third of the width; the second quad runs from -1/3 to 1/3.
            const float x0 = -1.0f + i * (2.0f / 3.0f);
            AddTwoUnitQuad(scene, {x0, -1, x0 + 2.0f / 3.0f, 1, 0, 0xFFFFFFFF}, appearance);
        }
    }));
}

// Blended quads over an opaque one, one blending mode each.
TEST(BackEndParity, Blending)
{
    EXPECT_TRUE(SameOnBothBackEnds([](ParityScene& scene) {
        scene.AddQuad({-1, -1, 1, 1, -1}, Textured(Checker()));
        const int modes[] = {m3g::CompositingMode::ALPHA, m3g::CompositingMode::ALPHA_ADD,
                             m3g::CompositingMode::MODULATE, m3g::CompositingMode::MODULATE_X2};
        for (int i = 0; i < 4; ++i)
        {
            auto* appearance = new m3g::Appearance();
            appearance->SetCompositingMode(Blending(modes[i]));
            const float x0 = -1.0f + i * 0.5f;
            // Covers only the middle half of the height, so the opaque quad stays visible above
            // and below. Alpha 0xA0 is about 0.63, neither full nor none, so the modes that use it
            // have something to weigh.
            scene.AddQuad({x0, -0.5f, x0 + 0.5f, 0.5f, 1, 0x60A0E0A0}, appearance);
        }
    }));
}

// A texture drawn, then an untextured draw, then the same texture again: the unit comes back
// with its blend mode.
TEST(BackEndParity, TextureAfterAnUntexturedDraw)
{
    EXPECT_TRUE(SameOnBothBackEnds([](ParityScene& scene) {
        // Made once, outside the loop, because the first and third draw must use the very same
        // texture object; a new one would not test coming back to it.
        m3g::Texture2D* texture = Checker();
        for (int i = 0; i < 3; ++i)
        {
            auto* appearance = i == 1 ? new m3g::Appearance() : Textured(texture);
            appearance->SetLayer(i); // the layer fixes the draw order
            const float x0 = -1.0f + i * (2.0f / 3.0f);
            scene.AddQuad({x0, -1, x0 + 2.0f / 3.0f, 1, 0, i == 1 ? 0x00FF00FF : 0u}, appearance);
        }
    }));
}

// Small static meshes of one appearance merged into one draw.
TEST(BackEndParity, MergedDraws)
{
    const auto build = [](ParityScene& scene) {
        // Shared by the four quads, since merging is for meshes of one appearance. It is made
        // inside build, so each scene that is built gets its own.
        m3g::Appearance* appearance = Textured(Checker(m3g::Texture2D::FUNC_MODULATE));
        for (int i = 0; i < 4; ++i)
        {
            const float x0 = -1.0f + i * 0.5f;
            // The lower edge rises from -0.75 to 0 in steps of 0.25, so the four quads differ in
            // shape and a mix-up of their vertices in the merged draw would show.
            scene.AddQuad({x0, -0.75f + 0.25f * i, x0 + 0.5f, 0.75f, 0, 0xFFC080FF}, appearance);
        }
    };
    const auto merge = [](m3g::OpenGLESRenderer& renderer) { renderer.SetMergeDrawCalls(true); };
    EXPECT_TRUE(SameOnBothBackEnds(build, 3, 2, merge));
    // Equal pixels alone would also come from four separate draws, so the count shows that merging
    // really took place.
    EXPECT_GT(DrawOn(plat::GLApi::ES2, build, kSize, kSize, 1, merge).mergedDrawCalls, 0);
}

// A strip skinned to two bones, the tip bone moved, textured with its coordinates skinned too.
TEST(BackEndParity, SkinnedDraw)
{
    EXPECT_TRUE(SameOnBothBackEnds([](ParityScene& scene) {
        constexpr short k = 256; // 1.0 at scale 1/256
        // Two rows of three vertices: 0 to 2 at y = -1 and 3 to 5 at y = 0, with x at -1, 0 and 1
        // in each.
        const short positions[18] = {-k, -k, 0, 0, -k, 0, k, -k, 0, -k, 0, 0, 0, 0, 0, k, 0, 0};
        const short coordinates[12] = {0, 1, 1, 1, 2, 1, 0, 0, 1, 0, 2, 0};
        // Vertices 2 and 5, the right column, name bone 1 and the other four bone 0. Moving one
        // bone alone therefore bends the right half of the strip instead of shifting all of it.
        const signed char bones[6] = {0, 0, 1, 0, 0, 1};
        const short weights[6] = {-1, -1, -1, -1, -1, -1};
        auto* positionArray = new m3g::VertexArray(6, 3, m3g::VertexArray::SHORT);
        midp::array<short> p(const_cast<short*>(positions), 18);
        positionArray->Set(0, 6, p);
        auto* coordinateArray = new m3g::VertexArray(6, 2, m3g::VertexArray::SHORT);
        midp::array<short> t(const_cast<short*>(coordinates), 12);
        coordinateArray->Set(0, 6, t);
        auto* boneArray = new m3g::VertexArray(6, 1, m3g::VertexArray::BYTE);
        boneArray->Set(0, 6, bones);
        auto* weightArray = new m3g::VertexArray(6, 1, m3g::VertexArray::SHORT);
        midp::array<short> w(const_cast<short*>(weights), 6);
        weightArray->Set(0, 6, w);
        auto* vb = new m3g::VertexBuffer();
        vb->SetPositions(positionArray, 1.0f / 256.0f, static_cast<const float*>(nullptr));
        // The scale of 0.5 brings the stored 0, 1 and 2 to 0, 0.5 and 1.0, so the checker runs
        // once across the strip.
        vb->SetTexCoords(0, coordinateArray, 0.5f, static_cast<const float*>(nullptr));
        vb->SetBoneInfluences(boneArray, weightArray);
        // Two triangles for each half. Vertices 1 and 4 belong to both halves, so the strip stays
        // joined when it bends.
        int indices[12] = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
        midp::array<int> ia(indices, 12);

        m3g::Group* tip = nullptr;
        scene.world->AddChild(MakeTwoBoneMesh(vb, new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 4, ia),
                                              Textured(Checker(m3g::Texture2D::FUNC_REPLACE)), tip));
        // MakeTwoBoneMesh fills in tip through its last argument, so the bone can be moved only
        // after that call.
        tip->SetTranslation(0.0f, 0.8f, 0.0f);
    }));
}
