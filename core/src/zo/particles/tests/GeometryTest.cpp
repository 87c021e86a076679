// Quads from particles: sizes and axes facing the camera, colours and texture windows, the
// near fade, quads shrunk to their texture's shape, particles of alpha 0 left out, emitters
// showing nothing in the view not drawn, the two-colour gradient, velocity scaling, quads
// stretched along the velocity, rotation speed,
// and the vertex and index layout of an effect with and without a mask.

#include "ParticleTestSupport.h"

#include "microedition/m3g/Camera.h"
#include "zo/particles/CylinderParticles.h"

#include <numbers>

namespace particles::test {
namespace {

using Vec = std::array<float, 3>;

// Corners P + E1 - E2, P + E1 + E2, P - E1 - E2, P - E1 + E2 of the quad at draw index 0.
::testing::AssertionResult QuadIs(const Rig& rig, const Vec& p, const Vec& e1, const Vec& e2)
{
    const float signs[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
    for (int corner = 0; corner < 4; ++corner)
    {
        const std::array<float, 4> v = rig.Position(corner);
        for (int i = 0; i < 3; ++i)
        {
            const float expected = p[i] + signs[corner][0] * e1[i] + signs[corner][1] * e2[i];
            if (std::fabs(v[i] - expected) > 1e-5f)
                return ::testing::AssertionFailure() << "corner " << corner << " component " << i << " is " << v[i]
                                                     << ", expected " << expected;
        }
        if (v[3] != 1.0f)
            return ::testing::AssertionFailure() << "corner " << corner << " w is " << v[3];
    }
    return ::testing::AssertionSuccess();
}

// One particle at the origin, born at 1000 and written at 1000.
void OneStill(Rig& rig, uint32_t type = Emitter::QUADS)
{
    rig.emission->m_EmissionRate = 1.0f;
    rig.mode->m_MeanLifetime = 1.0e6f;
    rig.Build(type, 1);
    rig.Step(1000);
}

// One particle at the origin with the camera that far along z, born and written at 1000, with
// the near fade on or off.
void OneNearTheCamera(Rig& rig, float distance, bool fade = true)
{
    rig.camera.PostTranslate(0.0f, 0.0f, distance);
    rig.emission->m_EmissionRate = 1.0f;
    rig.mode->m_MeanLifetime = 1.0e6f;
    rig.Build(Emitter::QUADS, 1);
    rig.effect->SetNearFade(fade);
    rig.Step(1000);
}

TEST(ParticleGeometry, QuadsFaceTheCameraAtTheirSize)
{
    struct Case
    {
        const char* what;
        std::vector<float> scale; // empty: no scale sequence
        float cameraTurn;         // degrees about y
        float rotation;           // initial rotation, degrees
        Vec e1, e2;
    };
    const Case cases[] = {
        {"no scale sequence: 1 x 1", {}, 0, 0, {0.5f, 0, 0}, {0, -0.5f, 0}},
        {"uniform 0.75", {0.75f}, 0, 0, {0.75f, 0, 0}, {0, -0.75f, 0}},
        {"(2, 1): 1 along camera x, 2 along camera -y", {2.0f, 1.0f}, 0, 0, {1, 0, 0}, {0, -2, 0}},
        {"camera turned about y", {}, 90, 0, {0, 0, -0.5f}, {0, -0.5f, 0}},
        {"rotated a quarter turn", {}, 0, 90, {0, -0.5f, 0}, {-0.5f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        if (!c.scale.empty())
        {
            std::vector<float> keyframe{0.0f};
            keyframe.insert(keyframe.end(), c.scale.begin(), c.scale.end());
            rig.mode->m_ScaleSequence = Sequence(static_cast<int>(c.scale.size()), {keyframe});
        }
        rig.camera.PostRotate(c.cameraTurn, 0.0f, 1.0f, 0.0f);
        rig.mode->m_InitialRotation = c.rotation;
        OneStill(rig);
        EXPECT_TRUE(QuadIs(rig, {0, 0, 0}, c.e1, c.e2)) << c.what;
    }
}

// Colour samples become bytes (times 255, truncated); two-colour quads put the second colour
// on the corners of the - axis-2 side, or the first colour everywhere without a second
// sequence; the UV window spans the quad's texture coordinates.
TEST(ParticleGeometry, ColoursAndTextureWindows)
{
    const std::vector<std::vector<float>> orange{{0, 1.0f, 0.5f, 0.0f, 1.0f}};
    const std::vector<std::vector<float>> blue{{0, 0.0f, 0.0f, 1.0f, 0.5f}};
    using Bytes = std::array<int, 4>;
    const Bytes orangeBytes{255, 127, 0, 255}, blueBytes{0, 0, 255, 127}, white{255, 255, 255, 255};
    struct Case
    {
        const char* what;
        uint32_t type;
        bool colour, second;
        std::array<Bytes, 4> expected;
    };
    const Case cases[] = {
        {"no colour sequence: white", Emitter::QUADS, false, false, {white, white, white, white}},
        {"quads: one colour", Emitter::QUADS, true, true, {orangeBytes, orangeBytes, orangeBytes, orangeBytes}},
        {"two colours", Emitter::BICOLOUR_QUADS, true, true, {blueBytes, orangeBytes, blueBytes, orangeBytes}},
        {"two-colour quads, one sequence", Emitter::BICOLOUR_QUADS, true, false,
         {orangeBytes, orangeBytes, orangeBytes, orangeBytes}},
        {"a second sequence alone: white", Emitter::BICOLOUR_QUADS, false, true, {white, white, white, white}},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        if (c.colour)
            rig.mode->m_ColorSequence = Sequence(4, orange);
        if (c.second)
            rig.mode->m_SecondColorSequence = Sequence(4, blue);
        OneStill(rig, c.type);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(rig.Colour(v), c.expected[static_cast<size_t>(v)]) << c.what << ", vertex " << v;
    }

    Rig whole;
    OneStill(whole);
    const std::array<float, 2> unit[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(whole.TexCoord(v), unit[v]) << "no UV sequence, vertex " << v;
    Rig window;
    window.mode->m_UVSequence = Sequence(4, {{0, 0.25f, 0.5f, 0.5f, 0.25f}});
    OneStill(window);
    const std::array<float, 2> corners[4] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(window.TexCoord(v), corners[v]) << "UV window, vertex " << v;
}

// With the near fade on, a particle's alpha follows its distance from the camera counted in its
// half-sizes: nothing within 3 of them, linear up to its full colour at 8; colour stays. Off (the
// default), a particle right at the eye keeps its colour.
TEST(ParticleGeometry, NearFadeClearsParticlesAtTheCamera)
{
    struct Case
    {
        const char* what;
        bool fade;
        float distance; // metres; the quad's half-size is 0.5
        int alpha;
    };
    const Case cases[] = {
        {"off: at the eye", false, 0.0f, 255},
        {"off: close", false, 1.0f, 255},
        {"on: at the eye", true, 0.0f, 0},
        {"on: within three half-sizes", true, 1.5f, 0},
        {"on: half-way", true, 2.75f, 127},
        {"on: eight half-sizes", true, 4.0f, 255},
        {"on: far", true, 40.0f, 255},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        OneNearTheCamera(rig, c.distance, c.fade);
        ASSERT_EQ(rig.Drawn(), 1) << c.what;
        for (int v = 0; v < 4; ++v)
        {
            const std::array<int, 4> colour = rig.Colour(v);
            EXPECT_EQ(colour[3], c.alpha) << c.what << ", vertex " << v;
            EXPECT_EQ(colour[0], 255) << c.what << ", vertex " << v;
        }
    }
}

// The near fade judges a particle by the size it takes on the screen: through a camera zoomed to
// a 5° view (the wreck camera) a fire 15 m away looks as large as one 1.1 m away through the 60°
// chase camera and is cleared. A wider view (nitro's) fades as the 60° one does: smoke the car
// drives through is no less in the way. A projection that is not a perspective one keeps the
// 60° reference.
TEST(ParticleGeometry, NearFadeJudgesTheSizeTheCamerasLensGivesOnScreen)
{
    struct Case
    {
        const char* what;
        float fovy;     // degrees; 0: a parallel projection
        float distance; // metres; the quad's half-size is 0.5
        int alpha;
    };
    const Case cases[] = {
        {"60°: half-way, as without a projection", 60.0f, 2.75f, 127},
        {"60°: whole from eight half-sizes", 60.0f, 4.0f, 255},
        {"5°: whole at 60° is cleared when zoomed", 5.0f, 4.0f, 0},
        {"5°: 15 m away still fills the view", 5.0f, 15.0f, 0},
        {"5°: far enough to look small", 5.0f, 60.0f, 255},
        {"90°: as at 60°, half-way", 90.0f, 2.75f, 127},
        {"parallel: the reference", 0.0f, 2.75f, 127},
    };
    for (const Case& c : cases)
    {
        m3g::Camera lens;
        if (c.fovy > 0.0f)
            lens.SetPerspective(c.fovy, 16.0f / 9.0f, 0.15f, 1000.0f);
        else
            lens.SetParallel(10.0f, 16.0f / 9.0f, 0.15f, 1000.0f);
        m3g::Transform projection;
        lens.GetProjection(&projection);
        Rig rig;
        rig.projection = &projection;
        OneNearTheCamera(rig, c.distance);
        ASSERT_EQ(rig.Drawn(), 1) << c.what;
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(rig.Colour(v)[3], c.alpha) << c.what << ", vertex " << v;
    }
}

// An emitter none of whose quads the drawing camera shows is not drawn: its quads all behind the
// camera, off to the side, beyond the far plane or collapsed; one quad in view keeps them all.
// The particles live on either way; without a projection every emitter is drawn.
TEST(ParticleGeometry, EmittersShowingNothingInTheViewAreNotDrawn)
{
    struct Case
    {
        const char* what;
        float cameraZ;   // the camera's place along z, looking down -z; the particle is at 0
        float cameraYaw; // degrees about y
        bool hidesAtEye; // the particle's alpha is 0 at the eye, and its quad collapses there
        bool withProjection;
        int drawn;
    };
    const Case cases[] = {
        {"ahead", 10.0f, 0.0f, false, true, 1},
        {"behind", -10.0f, 0.0f, false, true, 0},
        {"off to the side", 10.0f, 90.0f, false, true, 0},
        {"beyond the far plane", 2000.0f, 0.0f, false, true, 0},
        {"collapsed at the eye", 0.0f, 0.0f, true, true, 0},
        {"behind, no projection", -10.0f, 0.0f, false, false, 1},
    };
    m3g::Camera lens;
    lens.SetPerspective(60.0f, 16.0f / 9.0f, 0.15f, 1000.0f);
    m3g::Transform projection;
    lens.GetProjection(&projection);
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mode->m_ZeroAlphaHides = c.hidesAtEye;
        if (c.withProjection)
            rig.projection = &projection;
        rig.camera.PostTranslate(0.0f, 0.0f, c.cameraZ);
        rig.camera.PostRotate(c.cameraYaw, 0.0f, 1.0f, 0.0f);
        rig.emission->m_EmissionRate = 1.0f;
        rig.mode->m_MeanLifetime = 1.0e6f;
        rig.Build(Emitter::QUADS, 1);
        rig.effect->SetNearFade(c.hidesAtEye);
        rig.Step(1000);
        EXPECT_EQ(rig.Drawn(), c.drawn) << c.what;
        EXPECT_TRUE(rig.Pool().IsAlive(0)) << c.what;
    }
}

// Slow particles shrink: by speed / cutoff, squared in mode 2; nothing at or above the cutoff.
TEST(ParticleGeometry, VelocityScalingShrinksSlowParticles)
{
    struct Case
    {
        uint32_t mode;
        float speed, factor;
    };
    const Case cases[] = {{2, 5.0f, 0.25f}, {2, 10.0f, 1.0f}, {2, 20.0f, 1.0f}, {1, 5.0f, 0.5f}, {0, 5.0f, 1.0f}};
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mode->m_VelocityScalingMode = c.mode;
        rig.mode->m_VelocityScalingCutoff = 10.0f;
        rig.emission->m_InitialSpeed = c.speed; // straight up
        OneStill(rig);
        EXPECT_TRUE(QuadIs(rig, {0, 0, 0}, {0.5f * c.factor, 0, 0}, {0, -0.5f * c.factor, 0}))
            << "mode " << c.mode << ", speed " << c.speed;
    }
}

// Stretched quads: half as long as the second scale component along the motion and as wide as
// the first across it, facing the camera; moving straight at the camera leaves no width.
TEST(ParticleGeometry, CylindersStretchAlongTheVelocity)
{
    struct Case
    {
        const char* what;
        std::vector<float> scale;
        // Row-major emitter transform that turns the start direction +y into the motion;
        // exact, so that motion at the camera is exactly parallel to the line of sight.
        std::array<float, 16> turn;
        Vec e1, e2;
    };
    const std::array<float, 16> toX{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::array<float, 16> toZ{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    const Case cases[] = {
        {"no scale, moving along +x", {}, toX, {0.5f, 0, 0}, {0, -0.5f, 0}},
        {"scale (1, 3), moving along +x", {1.0f, 3.0f}, toX, {3, 0, 0}, {0, -1, 0}},
        {"moving at the camera: degenerate", {}, toZ, {0, 0, 0.5f}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        if (!c.scale.empty())
            rig.mode->m_ScaleSequence = Sequence(2, {{0, c.scale[0], c.scale[1]}});
        rig.emission->m_InitialSpeed = 2.0f;
        rig.camera.PostTranslate(0.0f, 0.0f, 5.0f);
        rig.emission->m_EmissionRate = 1.0f;
        rig.mode->m_MeanLifetime = 1.0e6f;
        rig.Build(Emitter::CYLINDERS, 1);
        m3g::Transform turn;
        turn.Set(c.turn.data());
        rig.emitter->SetTransform(&turn);
        rig.Step(1000);
        EXPECT_TRUE(QuadIs(rig, {0, 0, 0}, c.e1, c.e2)) << c.what;
    }
}

// The rotation advances twice a step (while sizing and while building the axes): a constant
// speed of 1 radian per second with factor 1 turns the quad 1 radian in 0.5 s.
TEST(ParticleGeometry, RotationAdvancesTwicePerStep)
{
    Rig rig;
    rig.mode->m_RotationSequence = Sequence(1, {{0, 1.0f}});
    OneStill(rig);
    EXPECT_FLOAT_EQ(rig.Pool().GetRotation(0), 0.0f);
    rig.Step(1500);
    EXPECT_FLOAT_EQ(rig.Pool().GetRotation(0), 1.0f);
    EXPECT_TRUE(QuadIs(rig, {0, 0, 0}, {0.5f * std::cos(1.0f), -0.5f * std::sin(1.0f), 0},
                       {-0.5f * std::sin(1.0f), -0.5f * std::cos(1.0f), 0}));
}

// One vertex buffer for the whole effect: emitter ranges one after the other, a triangle list
// per emitter whose primitive count follows the drawn particles, and a second texture set of
// constant mask coordinates only when some emitter has a mask texture.
TEST(ParticleGeometry, EffectLayoutWithAndWithoutMask)
{
    for (const bool mask : {false, true})
    {
        midp::JRandom::SetSeedOverride(kSeed);
        boost::intrusive_ptr<EmissionMode> emission(new EmissionMode());
        emission->m_EmissionRate = 1.0f;
        boost::intrusive_ptr<ParticleMode> plain(new ParticleMode()), masked(new ParticleMode());
        plain->m_Appearance = new m3g::Appearance();
        masked->m_Appearance = new m3g::Appearance();
        if (mask)
            masked->m_Appearance->SetTexture(1, new m3g::Texture2D(new m3g::Image2D(m3g::Image2D::RGBA, 2, 2)));
        boost::intrusive_ptr<Emitter> a = Emitter::CreateEmitter(Emitter::QUADS, 2, plain.get(), emission.get());
        boost::intrusive_ptr<Emitter> b = Emitter::CreateEmitter(Emitter::CYLINDERS, 3, masked.get(), emission.get());
        midp::array<Emitter*> emitters(2);
        emitters[0] = a.get();
        emitters[1] = b.get();
        boost::intrusive_ptr<ParticleEffect> effect(new ParticleEffect(emitters));
        const char* what = mask ? "with a mask" : "without a mask";

        m3g::VertexBuffer* vb = effect->GetVertexBuffer();
        EXPECT_EQ(vb->GetVertexCount(), 20) << what;
        EXPECT_EQ(vb->GetPositions(nullptr)->GetComponentCount(), 4);
        EXPECT_EQ(vb->GetPositions(nullptr)->GetComponentType(), m3g::VertexArray::FLOAT);
        EXPECT_EQ(vb->GetColors()->GetComponentType(), m3g::VertexArray::BYTE);
        EXPECT_EQ(vb->GetTexCoords(0, nullptr)->GetComponentCount(), 2);
        EXPECT_EQ(effect->GetFirstVertex(1), 8);
        EXPECT_EQ(effect->GetAppearance(1), masked->m_Appearance.get());

        m3g::IndexBuffer* indices = effect->GetIndexBuffer(1);
        EXPECT_EQ(indices->GetPrimitiveType(), m3g::IndexBuffer::TRIANGLES);
        EXPECT_EQ(indices->GetPrimitiveCount(), 6) << "every quad until the first step";
        int first[12];
        indices->GetIndices(first, 12);
        const int expected[12] = {8, 10, 9, 9, 10, 11, 12, 14, 13, 13, 14, 15};
        EXPECT_TRUE(std::equal(first, first + 12, expected)) << what;

        effect->Animate(1000);
        effect->PreRender(nullptr, nullptr);
        EXPECT_EQ(effect->GetIndexBuffer(0)->GetPrimitiveCount(), 2) << "one particle drawn";

        EXPECT_EQ(vb->GetTexCoords(1, nullptr) != nullptr, mask) << what;
        EXPECT_EQ(a->GetParticles()->HasMaskCoordinates(), mask) << what;
        EXPECT_EQ(b->GetParticles()->HasMaskCoordinates(), mask) << what;
        if (mask)
        {
            std::array<float, 2> coords{};
            vb->GetTexCoords(1, nullptr)->Get(8 + 4 + 1, 1, coords.data());
            EXPECT_EQ(coords, (std::array<float, 2>{1.0f, 0.0f})) << "corner 1 of emitter 1's second quad";
        }
        midp::JRandom::ClearSeedOverride();
    }
}

// A quad that shows the whole texture in one colour is drawn over its shape window alone: its
// corners are the whole quad's points at the window's texture coordinates, so every pixel it
// keeps samples the texture as before. A texture window of its own (UV sequence) or two colours
// keep the whole quad.
TEST(ParticleGeometry, QuadsShrinkToWhereTheirTextureShows)
{
    const std::array<float, 4> shape{0.25f, 0.125f, 0.75f, 0.875f};
    struct Case
    {
        const char* what;
        uint32_t type;
        bool uvSequence, secondColour, shrinks;
    };
    const Case cases[] = {
        {"one colour, the whole texture", Emitter::QUADS, false, false, true},
        {"two colours alike", Emitter::BICOLOUR_QUADS, false, false, true},
        {"a texture window of its own", Emitter::QUADS, true, false, false},
        {"two colours", Emitter::BICOLOUR_QUADS, false, true, false},
    };
    for (const Case& c : cases)
    {
        Rig whole, trimmed;
        for (Rig* rig : {&whole, &trimmed})
        {
            rig->mode->m_InitialRotation = 30.0f;
            rig->mode->m_ColorSequence = Sequence(4, {{0, 1.0f, 1.0f, 1.0f, 0.5f}});
            if (c.secondColour)
                rig->mode->m_SecondColorSequence = Sequence(4, {{0, 0.0f, 0.0f, 1.0f, 0.5f}});
            if (c.uvSequence)
                rig->mode->m_UVSequence = Sequence(4, {{0, 0.0f, 0.0f, 1.0f, 1.0f}});
        }
        std::copy(shape.begin(), shape.end(), trimmed.mode->m_ShapeWindow);
        OneStill(whole, c.type);
        OneStill(trimmed, c.type);
        // The whole quad's point at texture coordinates (u, v): corner 0 is (0, 0), corner 1
        // (1, 0), corner 2 (0, 1).
        const auto at = [&whole](float u, float v) {
            const std::array<float, 4> p0 = whole.Position(0), p1 = whole.Position(1), p2 = whole.Position(2);
            std::array<float, 3> p{};
            for (int i = 0; i < 3; ++i)
                p[i] = p0[i] + u * (p1[i] - p0[i]) + v * (p2[i] - p0[i]);
            return p;
        };
        for (int corner = 0; corner < 4; ++corner)
        {
            const std::array<float, 2> uv = trimmed.TexCoord(corner);
            const std::array<float, 2> expected = c.shrinks
                ? std::array<float, 2>{shape[corner & 1 ? 2 : 0], shape[corner & 2 ? 3 : 1]}
                : whole.TexCoord(corner);
            EXPECT_EQ(uv, expected) << c.what << ", corner " << corner;
            const std::array<float, 3> point = at(uv[0], uv[1]);
            const std::array<float, 4> position = trimmed.Position(corner);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(position[i], point[i], 1e-5f) << c.what << ", corner " << corner << " component " << i;
            EXPECT_EQ(position[3], 1.0f) << c.what << ", corner " << corner;
            EXPECT_EQ(trimmed.Colour(corner), whole.Colour(corner)) << c.what << ", corner " << corner;
        }
    }
}

// A particle whose alpha came to 0 (near the camera, or faded with age) is collapsed, as a dead
// one is, when its mode says alpha 0 shows nothing; otherwise it is drawn as it is.
TEST(ParticleGeometry, ParticlesOfAlphaZeroAreLeftOutWhereThatShowsNothing)
{
    struct Case
    {
        const char* what;
        bool hides;
        float distance; // metres from the camera; the quad's half-size is 0.5
        bool collapsed;
    };
    const Case cases[] = {
        {"at the eye, hidden by alpha", true, 0.0f, true},
        {"within three half-sizes, hidden by alpha", true, 1.5f, true},
        {"half-way in the fade", true, 2.75f, false},
        {"at the eye, alpha 0 still drawn (additive)", false, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.mode->m_ZeroAlphaHides = c.hides;
        OneNearTheCamera(rig, c.distance);
        ASSERT_EQ(rig.Drawn(), 1) << c.what;
        bool collapsed = true;
        for (int corner = 0; corner < 4; ++corner)
            collapsed = collapsed && rig.Position(corner) == std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f};
        EXPECT_EQ(collapsed, c.collapsed) << c.what;
    }
}

// The shape window of an image: the texels of alpha above 0 and the half texel round them that
// linear filtering still blends in; an axis on which they touch an edge keeps the whole image
// (a repeating texture reads round it); no window for an image without alpha or showing nothing.
TEST(ParticleGeometry, ShapeWindowOfAnImage)
{
    struct Case
    {
        const char* what;
        int format;
        int x0, y0, x1, y1; // the texels given alpha, inclusive; x1 < x0 for none
        bool found;
        std::array<float, 4> window;
    };
    const Case cases[] = {
        {"a block inside", m3g::Image2D::RGBA, 4, 6, 9, 11, true, {3.5f / 16, 5.5f / 16, 10.5f / 16, 12.5f / 16}},
        {"one texel", m3g::Image2D::RGBA, 8, 8, 8, 8, true, {7.5f / 16, 7.5f / 16, 9.5f / 16, 9.5f / 16}},
        {"touching the left edge", m3g::Image2D::RGBA, 0, 6, 9, 11, true, {0, 5.5f / 16, 1, 12.5f / 16}},
        {"touching the bottom edge", m3g::Image2D::RGBA, 4, 6, 9, 15, true, {3.5f / 16, 0, 10.5f / 16, 1}},
        {"nothing shows", m3g::Image2D::RGBA, 1, 1, 0, 0, false, {0, 0, 1, 1}},
        {"no alpha", m3g::Image2D::RGB, 4, 6, 9, 11, false, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        const int bytes = c.format == m3g::Image2D::RGBA ? 4 : 3;
        std::vector<unsigned char> pixels(16 * 16 * bytes, 200);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (c.format != m3g::Image2D::RGB)
                    pixels[(y * 16 + x) * bytes + bytes - 1] = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1 ? 1 : 0;
        midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
        image->Set(c.format, 16, 16, false);
        image->Commit(pixels.data(), false);
        std::array<float, 4> window{0, 0, 1, 1};
        EXPECT_EQ(FindShapeWindow(*image, window.data()), c.found) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(window[i], c.window[i]) << c.what << ", " << i;
    }
}

// Two emitters that share one particle mode (and so one appearance) are still two draws, each
// with the count its own simulation left in its index buffer.
TEST(ParticleGeometry, EmittersSharingAnAppearanceDrawApart)
{
    Rig rig;
    rig.emission->m_EmissionRate = 1.0f;
    boost::intrusive_ptr<Emitter> a = Emitter::CreateEmitter(Emitter::QUADS, 4, rig.mode.get(), rig.emission.get());
    boost::intrusive_ptr<Emitter> b = Emitter::CreateEmitter(Emitter::QUADS, 4, rig.mode.get(), rig.emission.get());
    midp::array<Emitter*> emitters(2);
    emitters[0] = a.get();
    emitters[1] = b.get();
    boost::intrusive_ptr<ParticleEffect> effect(new ParticleEffect(emitters));
    b->m_Emitting = false;
    effect->Animate(1000);
    effect->PreRender(nullptr, nullptr);
    ASSERT_EQ(effect->GetDrawCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        m3g::IndexBuffer* indices = nullptr;
        m3g::AppearanceBase* appearance = nullptr;
        ASSERT_TRUE(effect->GetDrawInformation(i, indices, appearance));
        EXPECT_EQ(indices, effect->GetIndexBuffer(i));
        EXPECT_EQ(indices->GetPrimitiveCount(), i == 0 ? 2 : 0);
    }
}

} // namespace
} // namespace particles::test
