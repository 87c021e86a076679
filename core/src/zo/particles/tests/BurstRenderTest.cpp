// A burst drawn headless on Mesa through the renderer, as the game's effect pools drive it:
// the world's animation pass sets the effect's time and the renderer's walk simulates it.
// burst.json: 6 red particles of half-size 0.25 at the origin that turn blue at half their
// 1000 ms life, no depth test, no blending.

#include "ParticleTestSupport.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/World.h"
#include "microedition/render/tests/RenderTestSupport.h"

namespace particles::test {
namespace {

class BurstRender : public rendertest::RenderFixture
{
protected:
    void SetUp() override
    {
        if (!Definitions::Available())
            GTEST_SKIP() << "binxtool is not part of this build";
        RenderFixture::SetUp();
        midp::JRandom::SetSeedOverride(kSeed);
        definitions = std::make_unique<Definitions>();
        effect = ParticleLoader::DeserializeParticleEffect(Definitions::Effect("burst"), 1.0f, nullptr);
        ASSERT_TRUE(effect);
        world->AddChild(camera.get());
        world->SetActiveCamera(camera.get());
        background->SetColor(static_cast<int>(0xFF000000));
        world->SetBackground(background.get());
        world->AddChild(effect.get());
    }
    void TearDown() override
    {
        midp::JRandom::ClearSeedOverride();
        RenderFixture::TearDown();
    }

    // One frame at time t; the number of particles drawn.
    int Frame(int t)
    {
        Reread();
        gl->Reset();
        renderer->GetStatistics().ResetFrame();
        world->Animate(t);
        renderer->Bind(nullptr);
        renderer->Render(world.get());
        renderer->Release();
        return effect->GetIndexBuffer(0)->GetPrimitiveCount() / 2;
    }

    std::unique_ptr<Definitions> definitions;
    boost::intrusive_ptr<ParticleEffect> effect;
    midp::ReferenceCountedPointer<m3g::World> world{new m3g::World()};
    midp::ReferenceCountedPointer<m3g::Camera> camera{rendertest::MakeCamera()};
    midp::ReferenceCountedPointer<m3g::Background> background{new m3g::Background()};
};

TEST_F(BurstRender, ShowsEveryParticleChangesColourThenEnds)
{
    const Particles& pool = *effect->GetEmitter(0)->GetParticles();
    const int centre = kWidth / 2;

    EXPECT_EQ(Frame(16), 6) << "the whole burst in the first frame";
    EXPECT_EQ(effect->GetIndexBuffer(0)->GetPrimitiveCount(), 12);
    EXPECT_EQ(renderer->GetStatistics().indices, 36);
    EXPECT_EQ(gl->drawCalls, 1) << "one emitter, one draw";
    EXPECT_TRUE(rendertest::ColourNear(Pixel(centre, centre), {255, 0, 0, 255}));
    // Half-size 0.25 of a view 2 units across: 8 pixels each side of the centre.
    EXPECT_TRUE(rendertest::ColourNear(Pixel(centre + 6, centre - 6), {255, 0, 0, 255}));
    EXPECT_TRUE(rendertest::ColourNear(Pixel(centre + 10, centre), {0, 0, 0, 255}));
    EXPECT_TRUE(pool.IsActive());

    EXPECT_EQ(Frame(616), 6);
    EXPECT_TRUE(rendertest::ColourNear(Pixel(centre, centre), {0, 0, 255, 255})) << "past half their life";

    EXPECT_EQ(Frame(1016), 6) << "an age equal to the lifetime is still drawn";
    EXPECT_EQ(Frame(1100), 0);
    EXPECT_EQ(gl->drawCalls, 0);
    EXPECT_TRUE(rendertest::ColourNear(Pixel(centre, centre), {0, 0, 0, 255}));
    EXPECT_FALSE(pool.IsActive()) << "a spent burst is finished";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace particles::test
