// The tyre smoke a race gives its cars: the game data's wheel-smoke prefabs loaded under every
// "wheelsmoke" actor of the car, the player's from a definition of its own.

#include "velmor/event/tests/RaceTestSupport.h"

#include "velmor/car/WheelEffectsComponent.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/rendering/ParticleSystemLoader.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/ParticleEffect.h"
#include "zo/particles/ParticleMode.h"
#include "zo/particles/Particles.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Texture2D.h"

#include <set>

namespace velmor::event::test {
namespace {

constexpr const char16_t* kTestCar = u"/published/cars/models/test_car.prefabs.sb";

// The loading task hands its cache to the race; here the circuit's cache stands in.
class SmokeRace : public RaceComponent
{
public:
    using RaceComponent::SetObjectCache;
};

struct Smoke
{
    int actors = 0;              // "wheelsmoke" actors
    int driven = 0;              // of them with a wheel-effects component
    int systems = 0;             // particle systems below them
    int worldSpace = 0;          // of them simulating in world space
    int nearFade = 0;            // of them whose every emitter fades out near the camera
    std::set<const void*> modes; // the emission modes of their emitters
};

Smoke SmokeOf(const std::shared_ptr<Actor>& car)
{
    Smoke smoke;
    car->ForEachActor([&](const std::shared_ptr<Actor>& actor) {
        if (actor->GetName() != RaceComponent::kWheelSmokeActor)
            return;
        ++smoke.actors;
        smoke.driven += actor->GetComponent(car::WheelEffectsComponent::Type()) ? 1 : 0;
        korvstl::vector<component_ptr<rendering::ParticleSystemComponent>> systems;
        Actor::GetComponentsInChildren<rendering::ParticleSystemComponent>(actor, systems);
        for (const auto& system : systems)
        {
            ++smoke.systems;
            particles::ParticleEffect* effect = system->GetEffect();
            if (!effect)
                continue;
            smoke.worldSpace += effect->GetUseWorldSpaceTransform();
            bool fades = effect->GetEmitterCount() > 0;
            for (int i = 0; i < effect->GetEmitterCount(); ++i)
            {
                smoke.modes.insert(effect->GetEmitter(i)->GetEmissionMode());
                const particles::Particles* pool = effect->GetEmitter(i)->GetParticles();
                fades = fades && pool && pool->HasNearFade();
            }
            smoke.nearFade += fades;
        }
    });
    return smoke;
}

// Each wheel of the player's car and of another car gets one world-space smoke effect and its
// driver, faded out near the camera; the player's car smokes from its own definition, so the rate the other cars' wheels set
// on theirs never reaches it. A car's own prefab brings no smoke of its own.
TEST(WheelSmoke, EveryWheelSmokesOnceAndThePlayersCarFromItsOwnDefinition)
{
    track::test::CoastTrack coast;
    RegisterTypes();
    SmokeRace race;
    race.SetObjectCache(&coast.cache);
    const std::shared_ptr<Actor> player = zo::componentsold::SceneDeserializer::DeserializePrefab(
        kTestCar, EventLoaderTask::kPrefabRoot, coast.cache, {});
    const std::shared_ptr<Actor> other = zo::componentsold::SceneDeserializer::DeserializePrefab(
        kTestCar, EventLoaderTask::kPrefabRoot, coast.cache, {});
    if (!player || !other)
        GTEST_SKIP() << "the sample data was not built";
    EXPECT_EQ(SmokeOf(player).systems, 0) << "the car's prefab leaves the smoke to the race";

    race.InitWheelSmoke(player, RaceComponent::kLocalWheelSmoke);
    race.InitWheelSmoke(other, RaceComponent::kEnemyWheelSmoke);
    const Smoke mine = SmokeOf(player), theirs = SmokeOf(other);
    for (const Smoke* smoke : {&mine, &theirs})
    {
        EXPECT_EQ(smoke->actors, 4) << "one under each wheel";
        EXPECT_EQ(smoke->driven, 4);
        EXPECT_EQ(smoke->systems, 4) << "one effect a wheel";
        EXPECT_EQ(smoke->worldSpace, 4) << "the smoke stays where it was made";
        EXPECT_EQ(smoke->nearFade, 4) << "smoke left on the road fades as the chase camera reaches it";
        EXPECT_EQ(smoke->modes.size(), 1u) << "one definition a car";
    }
    ASSERT_FALSE(mine.modes.empty());
    EXPECT_EQ(theirs.modes.count(*mine.modes.begin()), 0u) << "the player's definition is its own";
}

// Every effect a race starts (tyre smoke, contact and wreck smoke and sparks, the explosion)
// is drawn over what is behind it, never as opaque squares: smoke blends by its alpha, sparks
// and fire add their light; each particle is a soft round shape (its texture clear at the
// quad's corners), writes no depth, and fades out by the end of its life (the keyframes of a
// particle's life run from 0 at birth to 10000 at death).
TEST(ParticleDefinitions, EveryEffectIsTranslucentSoftEdgedAndFadesOut)
{
    track::test::CoastTrack coast;
    RegisterTypes();
    const char16_t* files[] = {u"tyre_smoke",      u"tyre_smoke_enemy",     u"impact_smoke",
                               u"deathsmoke",      u"explosion",            u"impact_sparks_low",
                               u"impact_sparks_low_hightier", u"impact_sparks_low2_hightier", u"impact_sparks_high",
                               u"impact_sparks_heavy", u"impact_sparks_vlm_qv", u"deathsparks",
                               u"deathsparks2",    u"deathsparks3",         u"deathsparks4"};
    for (const char16_t* file : files)
    {
        const zo::String path = zo::String(u"/published/particles/") + file + u".bin";
        SCOPED_TRACE(zo::StringToStdString(path));
        const boost::intrusive_ptr<particles::ParticleEffect> effect = rendering::ParticleSystemLoader::LoadSystem(path, 1.0f);
        if (!effect)
            GTEST_SKIP() << "the sample data was not built";
        for (int i = 0; i < effect->GetEmitterCount(); ++i)
        {
            const particles::ParticleMode* mode = effect->GetEmitter(i)->GetParticleMode();
            ASSERT_TRUE(mode && mode->m_Appearance && mode->m_Appearance->GetCompositingMode());
            const m3g::CompositingMode& compositing = *mode->m_Appearance->GetCompositingMode();
            EXPECT_TRUE(compositing.GetBlending() == m3g::CompositingMode::ALPHA ||
                        compositing.GetBlending() == m3g::CompositingMode::ALPHA_ADD)
                << "blending " << compositing.GetBlending();
            EXPECT_FALSE(compositing.IsDepthWriteEnabled());

            const m3g::Texture2D* texture = mode->m_Appearance->GetTexture(0);
            ASSERT_TRUE(texture && texture->GetImage()) << "a shape for the particle";
            const m3g::Image2D& image = *texture->GetImage();
            ASSERT_TRUE(image.HasMipMapData());
            {
                const auto* texels = reinterpret_cast<const uint8_t*>(image.GetMipMapData(0));
                const int w = image.GetWidth(), h = image.GetMipMapDataSize(0) / (4 * w);
                ASSERT_EQ(image.GetMipMapDataSize(0), 4 * w * h) << "four bytes a texel, alpha last";
                const auto alpha = [&](int x, int y) { return texels[(size_t(y) * w + x) * 4 + 3]; };
                EXPECT_EQ(alpha(0, 0), 0) << "clear in the corners: a round, soft shape";
                EXPECT_EQ(alpha(w - 1, h - 1), 0);
                EXPECT_GT(alpha(w / 2, h / 2), 128) << "dense in the middle";
            }

            m3g::KeyframeSequence* colour = mode->m_ColorSequence.get();
            ASSERT_TRUE(colour);
            ASSERT_TRUE(mode->m_UseNormalizedParticleLife);
            const auto alphaAt = [&](float time) {
                float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                colour->Sample(time, 0, rgba);
                return rgba[3];
            };
            EXPECT_GT(alphaAt(0.0f), 0.3f) << "seen when born";
            EXPECT_GT(alphaAt(5000.0f), 0.0f) << "still seen half way through its life";
            EXPECT_NEAR(alphaAt(10000.0f), 0.0f, 0.01f) << "gone when it dies";
        }
    }
}

} // namespace
} // namespace velmor::event::test
