// Particle definitions shared through one cache, the particle system component, and the race's
// effect pools, on the game data's definitions ("/published/particles/").

#include "velmor/rendering/EffectsManager.h"
#include "velmor/rendering/ParticleSystemLoader.h"
#include "zo/PosixFileSystem.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/Scene.h"
#include "zo/log/LogBuffer.h"
#include "zo/particles/EmissionMode.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/Log.h"
#include "zo/particles/ParticleEffect.h"

#include "microedition/m3g/Transform.h"

#include "zo/componentsold/transforms/TransformComponent.h"

#include <gtest/gtest.h>
#include <memory>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor::rendering::test {
namespace {

const char16_t* const kSmoke = u"/published/particles/tyre_smoke.bin";
const char16_t* const kSparks = u"/published/particles/impact_sparks.bin";
const char16_t* const kMissing = u"/published/particles/no_such_effect.bin";

class Effects : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        zo::componentsold::RegisterEngineComponentTypes();
#ifdef VELMOR_DATA_DIR
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(),
                                 zo::StringFromCString(VELMOR_DATA_DIR "/published"), u"/published");
#endif
    }
    void SetUp() override { ParticleSystemLoader::Shutdown(); }
    void TearDown() override { ParticleSystemLoader::Shutdown(); }

    static zo::Timestep Step(int ms) { return zo::Timestep{ms}; }

    // Particles move in the renderer's pre-render pass: these tests stand in for it.
    static void Draw(particles::ParticleEffect* effect)
    {
        m3g::Transform camera;
        if (effect)
            effect->PreRender(&camera, nullptr);
    }
    void Frame(EffectsManager& effects, std::vector<std::shared_ptr<EffectInstance>> shown, int ms)
    {
        effects.Update(Step(ms));
        for (const auto& instance : shown)
            Draw(instance->m_Effect.get());
    }
};

TEST_F(Effects, DuplicatesShareTheDefinitionReadOnce)
{
    const unsigned reads = ParticleSystemLoader::GetReadCount();
    auto a = ParticleSystemLoader::LoadSystem(kSmoke, 1.0f);
    // The scale of the first reader holds for every later duplicate.
    auto b = ParticleSystemLoader::LoadSystem(kSmoke, 2.0f);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ParticleSystemLoader::GetReadCount(), reads + 1);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->GetEmitter(0), b->GetEmitter(0));
    EXPECT_EQ(a->GetEmitter(0)->GetEmissionMode(), b->GetEmitter(0)->GetEmissionMode());
    EXPECT_FLOAT_EQ(b->GetEmitter(0)->GetEmissionMode()->m_InitialSpeed, 0.8f);

    ParticleSystemLoader::Shutdown();
    auto c = ParticleSystemLoader::LoadSystem(kSmoke, 1.0f);
    EXPECT_EQ(ParticleSystemLoader::GetReadCount(), reads + 2);
    EXPECT_NE(c->GetEmitter(0)->GetEmissionMode(), a->GetEmitter(0)->GetEmissionMode());
}

TEST_F(Effects, MissingDefinitionIsLoggedAndReadAgain)
{
    const unsigned reads = ParticleSystemLoader::GetReadCount();
    std::string logged;
    struct Capture : zo::log::ILogListener
    {
        std::string* text;
        void OnMessage(zo::log::LogBuffer&, zo::log::LogBuffer&, const char* t, int n) override { text->append(t, size_t(n)); }
    } capture;
    capture.text = &logged;
    zo::log::ILogListener* previous = particles::error.listener;
    particles::error.listener = &capture;
    EXPECT_EQ(ParticleSystemLoader::LoadSystem(kMissing, 1.0f), nullptr);
    EXPECT_EQ(ParticleSystemLoader::LoadSystem(kMissing, 1.0f), nullptr);
    particles::error.listener = previous;
    EXPECT_EQ(ParticleSystemLoader::GetReadCount(), reads + 2);
    EXPECT_NE(logged.find("no_such_effect.bin did not load"), std::string::npos);
}

TEST_F(Effects, RateIsSharedByEveryDuplicateLastSetWins)
{
    ParticleSystemComponent first(ParticleSystemLoader::LoadSystem(kSmoke, 1.0f));
    ParticleSystemComponent second(ParticleSystemLoader::LoadSystem(kSmoke, 1.0f));
    first.SetRate(5.0f);
    second.SetRate(7.0f);
    EXPECT_FLOAT_EQ(first.GetEffect()->GetEmitter(0)->GetEmissionMode()->m_EmissionRate, 7.0f);
    first.SetRate(0.0f);
    EXPECT_FALSE(first.GetEffect()->GetEmitter(0)->m_Emitting);
    EXPECT_TRUE(second.GetEffect()->GetEmitter(0)->m_Emitting);
    EXPECT_FLOAT_EQ(second.GetEffect()->GetEmitter(0)->GetEmissionMode()->m_EmissionRate, 7.0f);

    // Emitting builds live particles; stopping leaves them to live out their time.
    second.OnUpdate(Step(500));
    Draw(second.GetEffect());
    EXPECT_TRUE(second.IsActive());
    second.SetRate(0.0f);
    second.OnUpdate(Step(600));
    Draw(second.GetEffect());
    EXPECT_TRUE(second.IsActive());
    second.OnUpdate(Step(3000));
    Draw(second.GetEffect());
    EXPECT_FALSE(second.IsActive());

    ParticleSystemComponent empty(nullptr);
    empty.SetRate(3.0f);
    empty.OnUpdate(Step(16));
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(Effects, PoolsGrowAndReturnFinishedInstances)
{
    auto scene = std::make_shared<zo::componentsold::Scene>();
    EffectsManager effects(scene);

    // An empty pool grows by the instance it hands out.
    std::shared_ptr<EffectInstance> first = effects.InstanceEffect(kSparks, true);
    EXPECT_EQ(effects.GetIdleCount(kSparks), 0u);
    EXPECT_EQ(effects.GetActiveCount(), 1u);
    EXPECT_EQ(first->m_Actor->GetName(), zo::String(u"effect-/published/particles/impact_sparks.bin"));
    Frame(effects, {first}, 100);
    EXPECT_TRUE(first->IsActive());
    for (int i = 0; i < 40 && effects.GetActiveCount(); ++i)
        Frame(effects, {first}, 100);
    EXPECT_EQ(effects.GetActiveCount(), 0u);
    EXPECT_EQ(effects.GetIdleCount(kSparks), 1u);
    EXPECT_FALSE(first->IsActive());
    const uint32_t time = first->m_Time;

    // Four cars allocating two each: one pool of eight (plus the one above).
    for (int car = 0; car < 4; ++car)
        effects.AllocateEffect(kSparks, 2);
    EXPECT_EQ(effects.GetIdleCount(kSparks), 9u);

    // The front of the pool is the finished instance; its time keeps growing.
    std::shared_ptr<EffectInstance> again = effects.InstanceEffect(kSparks, true);
    EXPECT_EQ(again, first);
    effects.Update(Step(16));
    EXPECT_EQ(again->m_Time, time + 16);

    for (int i = 0; i < 3; ++i)
        effects.InstanceEffect(kSparks, false);
    EXPECT_EQ(effects.GetActiveCount(), 4u);
    effects.Reset();
    EXPECT_EQ(effects.GetActiveCount(), 0u);
    EXPECT_EQ(effects.GetIdleCount(kSparks), 9u);
    effects.Reset(); // nothing running: nothing happens
    EXPECT_EQ(effects.GetIdleCount(kSparks), 9u);
}

// With nothing drawn no particle moves, so no effect would ever finish: each ends at the update
// after it starts and goes back to its pool, however many collisions start one. Drawn again,
// effects run until their particles are done.
TEST_F(Effects, UndrawnEffectsEndAtOnceInsteadOfPilingUp)
{
    auto scene = std::make_shared<zo::componentsold::Scene>();
    EffectsManager effects(scene);
    effects.SetDrawn(false);
    for (int frame = 0; frame < 200; ++frame)
    {
        effects.InstanceEffect(kSparks, true);
        effects.InstanceEffect(kSmoke, false);
        effects.Update(Step(16));
        ASSERT_EQ(effects.GetActiveCount(), 0u) << "frame " << frame;
    }
    EXPECT_EQ(effects.GetIdleCount(kSparks), 1u) << "one instance serves every start";
    EXPECT_EQ(effects.GetIdleCount(kSmoke), 1u);

    effects.SetDrawn(true);
    std::shared_ptr<EffectInstance> spark = effects.InstanceEffect(kSparks, true);
    Frame(effects, {spark}, 16);
    EXPECT_EQ(effects.GetActiveCount(), 1u) << "a drawn effect runs on";
}

TEST_F(Effects, InstanceFollowsItsTransform)
{
    auto scene = std::make_shared<zo::componentsold::Scene>();
    EffectsManager effects(scene);
    std::shared_ptr<zo::componentsold::Actor> car(new zo::componentsold::Actor(u"car"));
    auto transform = car->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
    scene->AddRootActor(car);
    transform->SetLocalPosition(Vectormath::Aos::Vector3(5, 0, 0));
    std::shared_ptr<EffectInstance> spark = effects.InstanceEffect(kSparks, true);
    spark->m_FollowTransform = transform.get();
    spark->m_Offset = Vectormath::Aos::Matrix4::translation(Vectormath::Aos::Vector3(0, 1, 0));
    effects.Update(Step(16));
    const Vectormath::Aos::Vector3 at = spark->m_Actor->GetTransformComponent()->GetWorldTransform().getTranslation();
    EXPECT_FLOAT_EQ(at.getX(), 5.0f);
    EXPECT_FLOAT_EQ(at.getY(), 1.0f);
}

TEST_F(Effects, UnloadableEffectIsFinishedAtOnce)
{
    particles::error.enabled = false;
    auto scene = std::make_shared<zo::componentsold::Scene>();
    EffectsManager effects(scene);
    std::shared_ptr<EffectInstance> none = effects.InstanceEffect(kMissing, true);
    EXPECT_EQ(none->m_Effect, nullptr);
    EXPECT_FALSE(none->IsActive());
    effects.Update(Step(16));
    EXPECT_EQ(effects.GetActiveCount(), 0u);
    EXPECT_EQ(effects.GetIdleCount(kMissing), 1u);
    particles::error.enabled = true;
}

// Loader threads read definitions while the main thread starts effects and drops managers
// (which empties the cache under them). Run under ThreadSanitizer (KORV_TSAN) to see races.
// Every round of the main thread waits until the loaders have finished a load during it, so
// the two sides overlap however the threads are scheduled.
TEST_F(Effects, LoaderThreadsAndTheMainThreadShareTheCache)
{
    constexpr int kLoaders = 3;
    constexpr auto kPatience = std::chrono::seconds(120);
    std::mutex lock;
    std::condition_variable progress;
    bool stop = false;
    int loaded = 0;
    int failed = 0;
    std::vector<std::thread> loaders;
    for (int t = 0; t < kLoaders; ++t)
        loaders.emplace_back([&, t] {
            for (;;) {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (stop)
                        return;
                }
                auto effect = ParticleSystemLoader::LoadSystem(t % 2 ? kSmoke : kSparks, 1.0f);
                const bool ok = effect && effect->GetEmitterCount() == 1;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    ++(ok ? loaded : failed);
                }
                progress.notify_all();
            }
        });
    // Waits until the loaders have finished more than `after` loads; false when they have not
    // within the patience.
    auto loadsPast = [&](int after) {
        std::unique_lock<std::mutex> guard(lock);
        return progress.wait_for(guard, kPatience, [&] { return loaded + failed > after; });
    };
    bool overlapped = true;
    for (int round = 0; round < 20 && overlapped; ++round) {
        int before = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            before = loaded + failed;
        }
        auto scene = std::make_shared<zo::componentsold::Scene>();
        EffectsManager effects(scene);
        effects.AllocateEffect(kSparks, 2);
        effects.InstanceEffect(kSparks, true);
        effects.InstanceEffect(kSmoke, true);
        effects.Update(Step(16));
        overlapped = loadsPast(before);
        EXPECT_TRUE(overlapped) << "round " << round << ": no loader thread finished a load within "
                                << kPatience.count() << " s while the main thread held a manager";
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        stop = true;
    }
    for (std::thread& loader : loaders)
        loader.join();
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(failed, 0) << "loads that gave no effect or not its one emitter";
}

} // namespace
} // namespace velmor::rendering::test
