// Particle definitions written with the record-file tool and read by the loader: every field
// into its mode with the scale rules, defaults for absent fields, and each kind of bad input
// refused with its line on "particles" while the rest of the effect still draws. Loads run
// on several threads at once.

#include "ParticleTestSupport.h"

#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/World.h"
#include "microedition/render/tests/RenderTestSupport.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/particles/CylinderParticles.h"

#include <functional>
#include <thread>

namespace particles::test {
namespace {

// The tests obtain a record from Definitions, pass it to ParticleLoader::DeserializeParticleEffect
// and compare the emitters, modes and shared vertex buffer of the returned effect with expected
// values. This fixture mounts the definitions before each body runs and offers an object cache,
// which a test either passes to the loader or replaces with null. The bad input test uses a
// rendering fixture instead: it walks a table of roots in one definition file, captures the log
// around each load, then animates and renders whatever effect came back. Both fixtures skip when
// the definition files are not built in.
class ParticleLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so the bodies may load
        // definitions without asking again whether they exist.
        if (!Definitions::Available())
            GTEST_SKIP() << "binxtool is not part of this build";
        // The constructor mounts both virtual directories and writes the textures, so it has to
        // run before the first Effect or Root call. Building it here, after the skip, means a
        // skipped test mounts nothing.
        definitions = std::make_unique<Definitions>();
    }

    // Null in a skipped test. Declared before the cache, so it is destroyed after it.
    std::unique_ptr<Definitions> definitions;
    // GoogleTest builds a new fixture for each test, so images cached by one test are not seen by
    // the next.
    zo::m3g::ObjectCache cache;
};

// Collects all components of keyframe k, so comparing the result with a literal checks the
// component count as well as the values. The comparison is exact, which suits expected numbers
// such as 0.25, 0.5 and 6 that a float holds without rounding. The sequence must not be null.
std::vector<float> Keyframe(m3g::KeyframeSequence* sequence, int k)
{
    std::vector<float> values;
    for (int c = 0; c < sequence->GetComponentCount(); ++c)
        values.push_back(sequence->GetKeyframeValue(k, c));
    return values;
}

// definition.json at scale 2: speeds, the acceleration, the cutoff, the depth offset and the
// sizes scale, the radius does not; seconds become milliseconds and whole burst seconds; the
// rotation speed changes sign; the two-component scale after the uniform one wins; the second
// colour sequence is the second colour; the mask makes texture unit 1 and a second set of
// texture coordinates.
TEST_F(ParticleLoading, DefinitionLoadsIntoItsModes)
{
    boost::intrusive_ptr<ParticleEffect> effect =
        ParticleLoader::DeserializeParticleEffect(Definitions::Effect("definition"), 2.0f, &cache);
    // The ASSERT forms leave the test at once, so the references taken below never come from a
    // null effect or a missing emitter.
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->GetEmitterCount(), 2);
    Emitter& smoke = *effect->GetEmitter(0);
    Emitter& flash = *effect->GetEmitter(1);
    EXPECT_EQ(smoke.GetParticleType(), Emitter::QUADS);
    EXPECT_EQ(smoke.GetParticles()->GetCapacity(), 32);
    EXPECT_EQ(flash.GetParticleType(), Emitter::BICOLOUR_QUADS);
    EXPECT_EQ(flash.GetParticles()->GetCapacity(), 8);

    const EmissionMode& emission = *smoke.GetEmissionMode();
    EXPECT_FLOAT_EQ(emission.m_EmissionRate, 20.0f);
    EXPECT_FLOAT_EQ(emission.m_EmissionRadius, 1.0f);
    // At scale 2 the expected speed 6 stands for 3 in the definition, whereas the radius above is
    // expected unscaled.
    EXPECT_FLOAT_EQ(emission.m_InitialSpeed, 6.0f);
    EXPECT_FLOAT_EQ(emission.m_InitialSpeedDeviation, 1.0f);
    EXPECT_FLOAT_EQ(emission.m_EmissionAngle, 15.0f);
    EXPECT_FLOAT_EQ(emission.m_EmissionAngleDeviation, 5.0f);
    ASSERT_NE(emission.GetAcceleration(), nullptr);
    EXPECT_FLOAT_EQ(emission.GetAcceleration()[1], -19.6f);
    EXPECT_FALSE(emission.m_Burst);
    // Fractions of a second are cut off, not rounded: 0.75 gives 0 here and 1.9 gives 1 for the
    // other emitter, where rounding would give 1 and 2.
    EXPECT_EQ(emission.m_BurstDelay, 0u) << "0.75 s";
    EXPECT_EQ(flash.GetEmissionMode()->GetAcceleration(), nullptr) << "(0, 0, 0) is no acceleration";
    EXPECT_TRUE(flash.GetEmissionMode()->m_Burst);
    EXPECT_EQ(flash.GetEmissionMode()->m_BurstDelay, 1u) << "1.9 s";

    const ParticleMode& mode = *smoke.GetParticleMode();
    EXPECT_FLOAT_EQ(mode.m_MeanLifetime, 1500.0f);
    EXPECT_FLOAT_EQ(mode.m_LifetimeDeviation, 250.0f);
    EXPECT_TRUE(mode.m_UseNormalizedParticleLife);
    EXPECT_FLOAT_EQ(mode.m_InitialRotation, 30.0f);
    EXPECT_FLOAT_EQ(mode.m_InitialRotationDeviation, 10.0f);
    EXPECT_TRUE(mode.m_Sorted);
    EXPECT_EQ(mode.m_VelocityScalingMode, 2u);
    EXPECT_FLOAT_EQ(mode.m_VelocityScalingCutoff, 8.0f);
    EXPECT_FLOAT_EQ(mode.m_RotationSpeedDeviation, 0.5f);
    EXPECT_FLOAT_EQ(flash.GetParticleMode()->m_RotationSpeedDeviation, 0.0f) << "kept only with a rotation sequence";

    ASSERT_TRUE(mode.m_ScaleSequence);
    // Two components show which of the two scale sequences was kept; the uniform one would have a
    // single component.
    EXPECT_EQ(mode.m_ScaleSequence->GetComponentCount(), 2);
    EXPECT_EQ(Keyframe(mode.m_ScaleSequence.get(), 1), (std::vector<float>{6.0f, 8.0f}));
    EXPECT_EQ(mode.m_ScaleSequence->GetKeyframeTime(1), 10000);
    EXPECT_EQ(mode.m_ScaleSequence->GetInterpolationType(), m3g::KeyframeSequence::LINEAR);
    EXPECT_EQ(mode.m_ScaleSequence->GetRepeatMode(), m3g::KeyframeSequence::CONSTANT);
    ASSERT_TRUE(mode.m_RotationSequence);
    EXPECT_EQ(Keyframe(mode.m_RotationSequence.get(), 0), (std::vector<float>{-2.0f}));
    EXPECT_EQ(mode.m_RotationSequence->GetInterpolationType(), m3g::KeyframeSequence::STEP);
    // Both pointers are checked first because Keyframe dereferences its argument.
    ASSERT_TRUE(mode.m_ColorSequence && mode.m_SecondColorSequence);
    EXPECT_EQ(Keyframe(mode.m_ColorSequence.get(), 0), (std::vector<float>{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(Keyframe(mode.m_SecondColorSequence.get(), 0), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(flash.GetParticleMode()->m_SecondColorSequence) << "one colour sequence";
    ASSERT_TRUE(mode.m_UVSequence);
    EXPECT_EQ(Keyframe(mode.m_UVSequence.get(), 0), (std::vector<float>{0.0f, 0.5f, 0.5f, 0.5f}));

    const m3g::Appearance& appearance = *mode.m_Appearance;
    EXPECT_EQ(appearance.GetPolygonMode()->GetCulling(), m3g::PolygonMode::CULL_NONE);
    const m3g::CompositingMode& compositing = *appearance.GetCompositingMode();
    EXPECT_EQ(compositing.GetBlending(), m3g::CompositingMode::ALPHA_ADD);
    EXPECT_TRUE(compositing.IsDepthWriteEnabled());
    EXPECT_FALSE(compositing.IsDepthTestEnabled());
    // Only the units of the offset follow the scale: -4 stands for -2 in the definition, and the
    // factor stays 0.
    EXPECT_FLOAT_EQ(compositing.GetDepthOffsetUnits(), -4.0f);
    EXPECT_FLOAT_EQ(compositing.GetDepthOffsetFactor(), 0.0f);
    EXPECT_EQ(appearance.GetLayer(), 3);
    EXPECT_EQ(appearance.GetFog()->GetMode(), -1);
    const m3g::Texture2D* base = appearance.GetTexture(0);
    ASSERT_NE(base, nullptr);
    // Two texels wide, the size of the images Definitions writes, so the file was really read.
    EXPECT_EQ(base->GetImage()->GetWidth(), 2);
    EXPECT_EQ(base->GetImageFilter(), m3g::Texture2D::FILTER_LINEAR);
    EXPECT_EQ(base->GetWrappingS(), m3g::Texture2D::WRAP_REPEAT);
    const m3g::Texture2D* mask = appearance.GetTexture(1);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetWrappingT(), m3g::Texture2D::WRAP_CLAMP);
    EXPECT_EQ(mask->GetBlending(), m3g::Texture2D::FUNC_MODULATE);
    EXPECT_NE(effect->GetVertexBuffer()->GetTexCoords(1, nullptr), nullptr);
    // Both emitters' textures come from the one cached file.
    EXPECT_EQ(flash.GetParticleMode()->m_Appearance->GetTexture(0)->GetImage(), base->GetImage());
}

// sparse.json's types lack every optional field: the getters' defaults apply (depth tested,
// not written; no normalised life; no textures, sequences or acceleration).
TEST_F(ParticleLoading, AbsentFieldsTakeTheirDefaults)
{
    // Scale 1 leaves lengths as they are in the definition, and the null cache shows that loading
    // works without one.
    boost::intrusive_ptr<ParticleEffect> effect =
        ParticleLoader::DeserializeParticleEffect(Definitions::Effect("sparse"), 1.0f, nullptr);
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->GetEmitterCount(), 1);
    const Emitter& emitter = *effect->GetEmitter(0);
    EXPECT_EQ(emitter.GetParticleType(), Emitter::QUADS_ALT);
    const EmissionMode& emission = *emitter.GetEmissionMode();
    EXPECT_FLOAT_EQ(emission.m_EmissionRate, 5.0f);
    EXPECT_FLOAT_EQ(emission.m_InitialSpeed, 0.0f);
    EXPECT_FLOAT_EQ(emission.m_EmissionAngleDeviation, 0.0f);
    EXPECT_EQ(emission.GetAcceleration(), nullptr);
    const ParticleMode& mode = *emitter.GetParticleMode();
    EXPECT_FLOAT_EQ(mode.m_MeanLifetime, 2000.0f);
    EXPECT_FLOAT_EQ(mode.m_LifetimeDeviation, 0.0f);
    EXPECT_FALSE(mode.m_UseNormalizedParticleLife);
    // Each pointer converts to bool, so a single sequence that is present fails the line, without
    // telling which one it was.
    EXPECT_FALSE(mode.m_ScaleSequence || mode.m_ColorSequence || mode.m_UVSequence || mode.m_RotationSequence);
    const m3g::CompositingMode& compositing = *mode.m_Appearance->GetCompositingMode();
    EXPECT_TRUE(compositing.IsDepthTestEnabled());
    EXPECT_FALSE(compositing.IsDepthWriteEnabled());
    EXPECT_EQ(compositing.GetBlending(), 0);
    EXPECT_EQ(mode.m_Appearance->GetTexture(0), nullptr);
    EXPECT_EQ(effect->GetVertexBuffer()->GetTexCoords(1, nullptr), nullptr);
}

// Several loader threads, each with its own record engine, share one object cache.
TEST_F(ParticleLoading, LoadsRunOnSeveralThreadsAtOnce)
{
    // Sized before any thread starts, so the vector never reallocates while they write. Each
    // thread fills its own eight slots, for example t = 2, i = 3 writes slot 19, and needs no
    // lock.
    std::vector<boost::intrusive_ptr<ParticleEffect>> effects(4 * 8);
    std::vector<std::thread> threads;
    // The lambda copies t because the loop goes on changing it while the threads run. The other
    // captures are references, valid because the threads are joined before those locals go out of
    // scope.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i)
                effects[static_cast<size_t>(8 * t + i)] =
                    ParticleLoader::DeserializeParticleEffect(Definitions::Effect("definition"), 1.0f, &cache);
        });
    // Joining makes the writes of every thread visible to the checks below, and a std::thread
    // destroyed while still joinable would end the program.
    for (std::thread& thread : threads)
        thread.join();
    // The checks compare image addresses, not contents: all 32 effects must share one image
    // object, even when several threads asked for it at the same time.
    const m3g::Image2D* image = effects[0]->GetEmitter(0)->GetParticleMode()->m_Appearance->GetTexture(0)->GetImage();
    for (const auto& effect : effects)
    {
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->GetEmitterCount(), 2);
        EXPECT_EQ(effect->GetEmitter(0)->GetParticleMode()->m_Appearance->GetTexture(0)->GetImage(), image);
    }
}

// Each kind of bad input in bad.json: its line on "particles", and an effect that still draws
// what is left (rendered headless here), or none at all.
class BadDefinitions : public rendertest::RenderFixture
{
};

TEST_F(BadDefinitions, EachIsRefusedWithItsLine)
{
    // Asked again here because this test does not derive from ParticleLoading.
    if (!Definitions::Available())
        GTEST_SKIP() << "binxtool is not part of this build";
    // Lives outside the loop, so the mounts and textures are set up once for all cases.
    Definitions definitions;
    struct Case
    {
        const char16_t* root;
        // Each entry is a part of a message, and the length of the list is also the number of
        // messages expected.
        std::vector<const char*> lines;
        int emitters; // 0: no effect
        // May be empty; it runs only for cases that yield an effect.
        std::function<void(ParticleEffect&)> check;
    };
    const Case cases[] = {
        {u"type3", {"emitter 0 has no particles (unknown particle type) (particle type 3); left out"}, 1, {}},
        {u"type5", {"(particle type 5); left out", "the effect yields no emitter; no effect"}, 0, {}},
        {u"noEmission", {"emitter 0 has no EmissionDefinition; left out"}, 1, {}},
        {u"noParticle", {"emitter 0 has no ParticleDefinition; left out"}, 1, {}},
        {u"shortAcceleration",
         {"Acceleration has 2 values, fewer than three; no acceleration"},
         1,
         [](ParticleEffect& e) { EXPECT_EQ(e.GetEmitter(0)->GetEmissionMode()->GetAcceleration(), nullptr); }},
        {u"shortUVs",
         {"a UV keyframe has 2 values, fewer than four; its window reads 0"},
         1,
         [](ParticleEffect& e) {
             m3g::KeyframeSequence* uv = e.GetEmitter(0)->GetParticleMode()->m_UVSequence.get();
             // A failed ASSERT inside a lambda leaves only the lambda, so the case goes on to be
             // rendered.
             ASSERT_TRUE(uv);
             // The short keyframe is zeroed but keeps its place, so keyframe 1 still holds its own
             // window.
             EXPECT_EQ(Keyframe(uv, 0), (std::vector<float>{0, 0, 0, 0}));
             EXPECT_EQ(Keyframe(uv, 1), (std::vector<float>{0.25f, 0.25f, 0.5f, 0.5f}));
         }},
        {u"emptySequence",
         {"ColourKeyframeSequence has no keyframes; left out"},
         1,
         [](ParticleEffect& e) { EXPECT_FALSE(e.GetEmitter(0)->GetParticleMode()->m_ColorSequence); }},
        {u"missingTexture",
         {"texture /published/ParticleBaseTextures/nothere.m3g does not load; texture unit left empty"},
         1,
         [](ParticleEffect& e) {
             // Definitions never writes nothere.m3g, so the load itself fails, unlike the next
             // case, whose file exists but holds a compositing mode.
             EXPECT_EQ(e.GetEmitter(0)->GetParticleMode()->m_Appearance->GetTexture(0), nullptr);
             // The emitter keeps its appearance without the texture, and the effect uses that same
             // object.
             EXPECT_EQ(e.GetAppearance(0), e.GetEmitter(0)->GetParticleMode()->m_Appearance.get());
         }},
        {u"notImage",
         {"texture /published/ParticleBaseTextures/notimage.m3g does not start with an image; texture unit left empty"},
         1,
         [](ParticleEffect& e) {
             const m3g::Appearance& a = *e.GetEmitter(0)->GetParticleMode()->m_Appearance;
             EXPECT_FALSE(a.GetTexture(0) || a.GetTexture(1));
             EXPECT_EQ(e.GetVertexBuffer()->GetTexCoords(1, nullptr), nullptr) << "no mask, no mask coordinates";
         }},
        {u"tooMany",
         {"emitter 0 asks for 20000 particles, more than the 16384 16-bit indices address; left out",
          "emitter 1 with 10000 particles passes the 16384 particles 16-bit indices address; left out"},
         2,
         [](ParticleEffect& e) {
             // A quad takes four vertices and 16-bit indices reach 65536 of them, hence 16384
             // particles for the whole effect. After this emitter's 10000, another 10000 would
             // make 20000 and is refused.
             EXPECT_EQ(e.GetEmitter(0)->GetParticles()->GetCapacity(), 10000);
             // A refusal does not end the load: 10000 + 100 = 10100 still fits, so this smaller
             // emitter is kept.
             EXPECT_EQ(e.GetEmitter(1)->GetParticles()->GetCapacity(), 100);
             // 4 x 10100 vertices; the emitters left out take no room in the shared buffer.
             EXPECT_EQ(e.GetVertexBuffer()->GetVertexCount(), 40400);
         }},
        {u"nothing", {"the effect yields no emitter; no effect"}, 0, {}},
    };

    for (const Case& c : cases)
    {
        const std::string what = zo::StringToStdString(zo::String(c.root));
        // Has to exist before the load to receive its lines. A new one for each case starts the
        // count at zero, and its destructor puts the previous listener back.
        LogCapture log;
        boost::intrusive_ptr<ParticleEffect> effect =
            ParticleLoader::DeserializeParticleEffect(Definitions::Root("bad", c.root), 1.0f, nullptr);
        // The search tolerates extra messages, so the count after the loop is what catches a line
        // nobody expected.
        for (const char* line : c.lines)
            EXPECT_NE(log.Text().find(line), std::string::npos) << what << ": no line with \"" << line << "\" in\n"
                                                                << log.Text();
        // The texture and the mask of "notImage" each give the same line.
        EXPECT_EQ(log.Messages(), c.lines.size() + (c.root == std::u16string(u"notImage") ? 1 : 0)) << what;
        if (c.emitters == 0)
        {
            EXPECT_FALSE(effect) << what;
            // Without an effect there is nothing to check or render, and the code below
            // dereferences it.
            continue;
        }
        // Ends the whole test, so the cases after a missing effect do not run.
        ASSERT_TRUE(effect) << what;
        EXPECT_EQ(effect->GetEmitterCount(), c.emitters) << what;
        // Calling an empty std::function would throw.
        if (c.check)
            c.check(*effect);

        midp::ReferenceCountedPointer<m3g::World> world(new m3g::World());
        midp::ReferenceCountedPointer<m3g::Camera> camera(rendertest::MakeCamera());
        // M3G requires the active camera to be part of the world being rendered, so it is added as
        // a child too.
        world->AddChild(camera.get());
        world->SetActiveCamera(camera.get());
        world->AddChild(effect.get());
        // The animation pass comes before rendering so that particles have been emitted by the
        // time the renderer prepares the effect's geometry.
        world->Animate(2000);
        renderer->Bind(nullptr);
        renderer->Render(world.get());
        renderer->Release();
        // Read after Render, because the index buffer is filled for the particles to be drawn;
        // each quad counts as two primitives.
        EXPECT_GT(effect->GetIndexBuffer(0)->GetPrimitiveCount(), 0) << what << ": nothing drawn";
        // glGetError clears the flag it returns, so an error reported here is not reported again
        // for the next case.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
    }
}

} // namespace
} // namespace particles::test
