// The sounds a track places: read from a scene file, made and started by activation, stopped by
// deactivation, restarted when looping, repeated after pauses drawn from the period and its
// deviation, and following their actors.

#include "SoundTestSupport.h"

#include "general/components/ComponentUpdateManager.h"
#include "velmor/sound/PositionalSoundComponent.h"
#include "velmor/sound/RepeatingSoundComponent.h"
#include "velmor/sound/SoundComponentTypes.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/EngineComponentTypes.h"
#include "zo/componentsold/Scene.h"
#include "zo/componentsold/SceneDeserializer.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/m3g/ObjectCache.h"

#include <memory>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using general::components::ComponentUpdateManager;
using velmor::sound::PositionalSoundComponent;
using velmor::sound::RepeatingSoundComponent;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::component_ptr;
using zo::componentsold::Scene;
using zo::componentsold::transforms::TransformComponent;

class AmbientSoundTest : public soundtest::SoundTest
{
public:
    AmbientSoundTest()
    {
        // A drip of 0.1 s: short enough to end many times within a second.
        m_Folder.WriteTone("published/sounds/ambient/drip.wav", 441.0, 4410);
        m_Folder.WriteText("published/sounds/ambient/ambient.fev", R"({
            "project": "ambient",
            "categories": {"sounds/in_game/ambient": 1.0},
            "events": {
                "ambient/drip": {"sample": "drip.wav", "category": "sounds/in_game/ambient",
                                 "3d": {"min": 5, "max": 50}}
            }})");
    }
    std::string ResourceFolder() const override { return m_Folder.path; }

    void SetUp() override
    {
        SoundTest::SetUp();
        manager->LoadEvents(u"/published/sounds/ambient/ambient.fev");
    }

    // An enabled actor holding the component, at the position within its parent (a root of the
    // scene when there is none), in the scene and its layers, activated.
    std::shared_ptr<Actor> Place(Component* component, const Vectormath::Aos::Vector3& at = {0, 0, 0},
                                 const std::shared_ptr<Actor>& parent = nullptr)
    {
        auto actor = std::make_shared<Actor>(u"placed");
        actor->AddComponent(component_ptr<Component>(new TransformComponent()));
        actor->GetTransformComponent()->SetLocalPosition(at);
        actor->AddComponent(component_ptr<Component>(component));
        const std::shared_ptr<Actor>& root = parent ? parent : actor;
        if (parent)
            parent->AddChild(actor);
        scene->AddRootActor(root);
        layers.AddActor(root);
        layers.Activate();
        return root;
    }

    // Frames of the application: the scene's layers, then the sound manager.
    void Play(int milliseconds, int step = 16)
    {
        for (int done = 0; done < milliseconds; done += step)
        {
            layers.FrameUpdate(zo::Timestep{step});
            Frame(step);
        }
    }

    size_t Starts() const { return Calls({R"("call":"start")", "ambient/drip"}); }

    // The last position handed to the engine for the drip (in the engine's axes).
    std::vector<float> LastPosition() const
    {
        for (auto line = output->calls.rbegin(); line != output->calls.rend(); ++line)
        {
            const size_t at = line->find(R"("call":"set3D")");
            if (at == std::string::npos)
                continue;
            float x = 0, y = 0, z = 0;
            const size_t from = line->find(R"("x":)");
            if (std::sscanf(line->c_str() + from, R"("x":%f,"y":%f,"z":%f)", &x, &y, &z) == 3)
                return {x, y, z};
        }
        return {};
    }

    audiotest::Folder m_Folder;
    std::shared_ptr<Scene> scene = std::make_shared<Scene>();
    ComponentUpdateManager layers;
};

#ifdef VELMOR_SOUND_FIXTURES

TEST_F(AmbientSoundTest, SceneFilesPlaceBothKindsWithTheirFields)
{
    zo::componentsold::RegisterEngineComponentTypes();
    velmor::sound::RegisterSoundComponentTypes();
    zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_SOUND_FIXTURES),
                             u"/ambient_fixtures");
    zo::m3g::ObjectCache cache;
    std::unique_ptr<zo::componentsold::SceneDeserializer> deserializer =
        zo::componentsold::SceneDeserializer::NewInstance(u"/ambient_fixtures/ambient.scene.sb", cache);
    ASSERT_TRUE(deserializer);
    std::shared_ptr<Scene> loaded = deserializer->Deserialize();
    ASSERT_TRUE(loaded);
    auto positional = [&](const char16_t* name) {
        std::shared_ptr<Actor> actor = loaded->GetActor(name);
        return actor ? component_ptr<PositionalSoundComponent>(actor->GetComponent(PositionalSoundComponent::Type()))
                     : component_ptr<PositionalSoundComponent>();
    };
    auto repeating = [&](const char16_t* name) {
        std::shared_ptr<Actor> actor = loaded->GetActor(name);
        return actor ? component_ptr<RepeatingSoundComponent>(actor->GetComponent(RepeatingSoundComponent::Type()))
                     : component_ptr<RepeatingSoundComponent>();
    };

    const struct
    {
        const char16_t* actor;
        bool looping;
    } positionals[] = {{u"fountain", true}, {u"quiet", false}};
    for (const auto& c : positionals)
    {
        component_ptr<PositionalSoundComponent> sound = positional(c.actor);
        ASSERT_TRUE(sound) << zo::StringToStdString(c.actor);
        EXPECT_EQ(sound->GetEventID(), u"ambient/drip");
        EXPECT_EQ(sound->IsLooping(), c.looping);
    }
    // A missing or unreadable period is 0, not the period of a component made in code.
    const struct
    {
        const char16_t* actor;
        float period, deviation;
    } repeatings[] = {{u"bell", 2.5f, 0.5f}, {u"bare", 0.0f, 0.0f}, {u"odd", 0.0f, 2.0f}};
    for (const auto& c : repeatings)
    {
        component_ptr<RepeatingSoundComponent> sound = repeating(c.actor);
        ASSERT_TRUE(sound) << zo::StringToStdString(c.actor);
        EXPECT_EQ(sound->GetEventID(), u"ambient/drip");
        EXPECT_EQ(sound->GetPeriodSeconds(), c.period) << zo::StringToStdString(c.actor);
        EXPECT_EQ(sound->GetDeviationSeconds(), c.deviation) << zo::StringToStdString(c.actor);
    }
    EXPECT_EQ(RepeatingSoundComponent().GetPeriodSeconds(), RepeatingSoundComponent::kDefaultPeriodSeconds);

    // Both are update components: the scene's layers take them, and activating the scene
    // starts the positional sounds (the repeating ones wait for their first update).
    for (const std::shared_ptr<Actor>& root : loaded->GetRootActors())
        layers.AddActor(root);
    EXPECT_EQ(layers.GetLayer(general::components::UpdateComponent::kDefaultLayerName)->components.size(), 5u);
    layers.Activate();
    EXPECT_EQ(Starts(), 2u);
    Play(16);
    EXPECT_EQ(Starts(), 5u);
    // The fountain's sound is where the file put the actor: (1, 2, 3) reaches the engine as
    // (1, 3, 2). An actor without a transform leaves its sound where it was made.
    output->calls.clear();
    positional(u"fountain")->Update(zo::Timestep{16});
    positional(u"quiet")->Update(zo::Timestep{16});
    EXPECT_EQ(LastPosition(), (std::vector<float>{1, 3, 2}));
    zo::VFS::GetVFS()->Clear();
}

#endif

TEST_F(AmbientSoundTest, PositionalSoundPlaysOncePerActivationOrLoops)
{
    for (const bool looping : {false, true})
    {
        SCOPED_TRACE(looping ? "looping" : "once");
        output->calls.clear();
        auto* sound = new PositionalSoundComponent();
        sound->SetEventID(u"ambient/drip");
        sound->SetLooping(looping);
        std::shared_ptr<Actor> actor = Place(sound);

        // Activation makes the sound and starts it before any update.
        ASSERT_TRUE(sound->GetSound());
        EXPECT_EQ(Starts(), 1u);
        EXPECT_TRUE(sound->GetSound()->IsPlaying());
        Play(1000);
        // 0.1 s drips in a second: each restart waits for the end of the last and for an update.
        if (looping)
        {
            EXPECT_GE(Starts(), 8u);
            EXPECT_LE(Starts(), 10u);
        }
        else
            EXPECT_EQ(Starts(), 1u);

        // Deactivation stops the sound (with its fade) and lets it go, which cuts it off.
        output->calls.clear();
        actor->SetEnabled(false);
        EXPECT_FALSE(sound->GetSound());
        EXPECT_EQ(Calls({R"("call":"release")", "ambient/drip"}), 1u);
        Play(500);
        EXPECT_EQ(Starts(), 0u);

        // Reactivation makes a new sound and starts it again.
        actor->SetEnabled(true);
        ASSERT_TRUE(sound->GetSound());
        EXPECT_EQ(Starts(), 1u);
        EXPECT_TRUE(sound->GetSound()->IsPlaying());
        layers.RemoveActor(actor);
        scene->RemoveRootActor(actor);
    }
}

TEST_F(AmbientSoundTest, DeactivationStopsAPlayingSound)
{
    auto* sound = new PositionalSoundComponent();
    sound->SetEventID(u"ambient/drip");
    std::shared_ptr<Actor> actor = Place(sound);
    Play(32);
    output->calls.clear();
    actor->SetEnabled(false);
    // A fading stop first, then letting the sound go cuts it off and releases the event.
    ASSERT_EQ(output->calls.size(), 3u);
    EXPECT_NE(output->calls[0].find(R"("call":"stop")"), std::string::npos);
    EXPECT_NE(output->calls[0].find(R"("immediate":0)"), std::string::npos);
    EXPECT_NE(output->calls[1].find(R"("immediate":1)"), std::string::npos);
    EXPECT_NE(output->calls[2].find(R"("call":"release")"), std::string::npos);
}

TEST_F(AmbientSoundTest, SoundsFollowTheirActorsWorldPosition)
{
    auto* positional = new PositionalSoundComponent();
    positional->SetEventID(u"ambient/drip");
    auto* repeating = new RepeatingSoundComponent();
    repeating->SetEventID(u"ambient/drip");
    for (Component* component : {static_cast<Component*>(positional), static_cast<Component*>(repeating)})
    {
        SCOPED_TRACE(zo::StringToStdString(component->GetType().GetName()));
        // A parent moves the child's world position; the update hands over (x, z, y).
        auto parent = std::make_shared<Actor>(u"parent");
        parent->AddComponent(component_ptr<Component>(new TransformComponent()));
        parent->GetTransformComponent()->SetLocalPosition({10, 0, 0});
        Place(component, {1, 2, 3}, parent);
        std::shared_ptr<Actor> actor = parent->GetChildren().front();
        output->calls.clear();
        Play(16);
        EXPECT_EQ(LastPosition(), (std::vector<float>{11, 3, 2}));

        actor->GetTransformComponent()->SetLocalPosition({-5, 7, 0.5f});
        Play(16);
        EXPECT_EQ(LastPosition(), (std::vector<float>{5, 0.5f, 7}));
        layers.RemoveActor(parent);
        scene->RemoveRootActor(parent);
    }
}

TEST_F(AmbientSoundTest, RepeatingSoundPlaysAtOnceThenAfterEachPeriod)
{
    // Steps of 250 ms add up exactly, so plays land on whole periods.
    const struct
    {
        float period;
        int milliseconds, step;
        size_t plays;
    } cases[] = {
        // The first update plays, then every 40th: updates 1, 41, 81 and 121.
        {10.0f, 35000, 250, 4},
        {10.0f, 30000, 250, 3},
        {10.0f, 30250, 250, 4},
        {1.0f, 2250, 250, 3},
        {0.0f, 800, 16, 50}, // every update
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.period);
        output->calls.clear();
        auto* sound = new RepeatingSoundComponent();
        sound->SetEventID(u"ambient/drip");
        sound->SetPeriodSeconds(c.period);
        std::shared_ptr<Actor> actor = Place(sound);
        // Made on activation, but silent until its first update.
        ASSERT_TRUE(sound->GetSound());
        EXPECT_EQ(Starts(), 0u);
        Play(c.milliseconds, c.step);
        EXPECT_EQ(Starts(), c.plays);
        layers.RemoveActor(actor);
        scene->RemoveRootActor(actor);
    }
}

TEST_F(AmbientSoundTest, RepeatingPausesLieWithinTheDeviationAndFollowTheSeed)
{
    auto pauses = [](uint32_t seed) {
        RepeatingSoundComponent sound;
        sound.SetPeriodSeconds(10.0f);
        sound.SetDeviationSeconds(3.0f);
        sound.SetRandomSeed(seed);
        std::vector<float> drawn;
        // Without a sound the countdown runs all the same; each update of the period's length
        // plays and draws the next pause.
        for (int i = 0; i < 400; ++i)
        {
            sound.Update(zo::Timestep{13000});
            drawn.push_back(sound.GetTimeToNextPlay());
        }
        return drawn;
    };
    const std::vector<float> first = pauses(7);
    float lowest = 100, highest = 0;
    for (const float pause : first)
    {
        EXPECT_GE(pause, 7.0f);
        EXPECT_LT(pause, 13.0f);
        lowest = std::min(lowest, pause);
        highest = std::max(highest, pause);
    }
    // Spread over the whole range, not squeezed into part of it.
    EXPECT_LT(lowest, 7.2f);
    EXPECT_GT(highest, 12.8f);
    EXPECT_EQ(pauses(7), first);
    EXPECT_NE(pauses(8), first);

    // No deviation: exactly the period every time.
    RepeatingSoundComponent steady;
    steady.SetRandomSeed(7);
    for (int i = 0; i < 3; ++i)
    {
        steady.Update(zo::Timestep{10000});
        EXPECT_EQ(steady.GetTimeToNextPlay(), 10.0f);
    }
}

} // namespace
