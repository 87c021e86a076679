// The process's parts that the program's context owns, each reached through the accessor the
// game's code calls: a context of the program's kind has none until its owner makes it and
// none once it has destroyed its parts; a test's own context has its own, never the one of the
// context around it, which comes back when the test's context goes.

#include "general/profiling/Profiler.h"
#include "general/ui/UIEventListeners.h"
#include "multiplayer/ConnectionManager.h"
#include "velmor/app/Application.h"
#include "velmor/cameras/ChaseCameraController.h"
#include "velmor/cameras/CutscenePlayer.h"
#include "velmor/car/ai/AICarController.h"
#include "velmor/car/GameAccelerometer.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/CareerMenuSettings.h"
#include "velmor/debug/Cheats.h"
#include "velmor/debug/DebugMenuManager.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/event/EventLoaderTask.h"
#include "velmor/event/RaceViews.h"
#include "velmor/gamedata/TierDescriptionComponent.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/IntroSplashLayer.h"
#include "velmor/layers/LoadingScreenLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/SessionHelpers.h"
#include "velmor/multiplayer/Settings.h"
#include "velmor/objects/SpecialObjectManager.h"
#include "velmor/physics/PhysicsWorld.h"
#include "velmor/showroom/ShowroomLoaderTask.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/help/HelpLegalLayoutLayer.h"
#include "velmor/ui/lobby/LobbySession.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/options/OptionsLayoutLayer.h"
#include "velmor/ui/PostRaceLayoutLayer.h"
#include "velmor/ui/promo/UpsellLayoutLayer.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/debug/LineGraphics.h"
#include "zo/FatalLoadFailure.h"
#include "zo/IAccelerometer.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/M3GApplication.h"
#include "zo/ProcessContext.h"
#include "zo/SpriteGraphics.h"
#include "zo/System.h"
#include "zo/SystemShutdownItem.h"
#include "zo/VFS.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Part
{
    const char* name;
    std::function<void(zo::ProcessContext&)> make;
    // Through the accessor the game calls; only asked for while the part exists when the
    // accessor answers a reference.
    std::function<const void*()> access;
    std::function<const void*(const zo::ProcessContext&)> find;
};

template <class T, class Access>
Part Owned(const char* name, const zo::ProcessSlot<T>& slot, Access access)
{
    return Part{name, [&slot](zo::ProcessContext& context) { context.Make(slot); },
                [access]() -> const void* { return access(); },
                [&slot](const zo::ProcessContext& context) -> const void* { return context.Find(slot); }};
}

std::vector<Part> Parts()
{
    return {
        // What the items made while the context is current link into.
        Owned("shutdown registry", zo::kShutdownRegistrySlot,
              [] { return zo::ProcessContext::GetCurrent().Get(zo::kShutdownRegistrySlot); }),
        Owned("VFS", zo::kVFSSlot, [] { return zo::VFS::GetVFS(); }),
        Owned("sprite graphics", zo::kSpriteGraphicsSlot, [] { return zo::SpriteGraphics::GetInstance(); }),
        // The batch lives in the context's holder, made by the first draw.
        Owned("debug lines", zo::debug::kLineGraphicsSlot,
              [] {
                  zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(16);
                  zo::debug::LineGraphicsHolder* holder =
                      zo::ProcessContext::GetCurrent().Find(zo::debug::kLineGraphicsSlot);
                  return holder && holder->lines.get() == lines ? holder : nullptr;
              }),
        // What IApplication::GetApplication, GameHost::Current and Application::Current read.
        Owned("engine application", zo::kApplicationSlot,
              [] { return zo::ProcessContext::GetCurrent().Get(zo::kApplicationSlot); }),
        Owned("profiler", kProfilerSlot, [] { return Profiler::GetProfiler(); }),
        Owned("type editors", velmor::debug::kDebugMenuManagerSlot,
              [] { return velmor::debug::DebugMenuManager::GetDebugMenuManager(); }),
        // What RaycastDriver::SetDebugEditors and GetDebugEditors reach.
        Owned("drivers' editor maker", velmor::car::kDriverDebugEditorsSlot,
              [] { return zo::ProcessContext::GetCurrent().Get(velmor::car::kDriverDebugEditorsSlot); }),
        Owned("developer options", velmor::debug::kDebugOptionsSlot,
              [] { return velmor::debug::DebugOptions::GetInstance(); }),
        Owned("cheats", velmor::debug::kCheatsSlot, [] { return velmor::debug::Cheats::GetInstance(); }),
        Owned("career menu's settings", velmor::debug::kCareerMenuSettingsSlot,
              [] { return velmor::debug::CareerMenuSettings::Get(); }),
        Owned("connection manager", multiplayer::kConnectionManagerSlot,
              [] { return multiplayer::ConnectionManager::GetConnectionManager(); }),
        Owned("application's generator", zo::app::kRandomFastSlot,
              [] { return zo::app::Application::GetRandomFast(); }),
        Owned("AI's generators", velmor::car::kAIRandomSlot, [] { return &velmor::car::GetAIRandomGenerators(); }),
        Owned("two-device tuning", velmor::multiplayer::kSettingsSlot,
              [] { return &velmor::multiplayer::Settings::GetInstance(); }),
        Owned("special objects", velmor::track::kSpecialObjectManagerSlot,
              [] { return &velmor::track::SpecialObjectManager::Get(); }),
        Owned("race view makers", velmor::event::kRaceViewMakersSlot,
              [] { return &velmor::event::RaceViewMakers::Get(); }),
        Owned("UI event listeners", general::ui::kUIEventListenersSlot,
              [] { return &general::ui::UIEventListeners::Get(); }),
    };
}

TEST(ProcessParts, EachIsMadeAndDestroyedWithItsContextAndNoTwoContextsShareOne)
{
    for (const Part& part : Parts())
    {
        SCOPED_TRACE(part.name);
        const void* outer = part.access(); // the tools' and tests' context makes it on first use
        ASSERT_NE(outer, nullptr);
        {
            zo::ScopedProcessContext program(zo::ProcessContext::kOnlyWhatIsMade);
            EXPECT_EQ(part.find(program.Get()), nullptr); // nobody made it
            part.make(program.Get());
            const void* made = part.find(program.Get());
            ASSERT_NE(made, nullptr);
            EXPECT_NE(made, outer);
            EXPECT_EQ(part.access(), made);
            {
                zo::ScopedProcessContext test;
                const void* own = part.access();
                EXPECT_NE(own, nullptr);
                EXPECT_NE(own, made);
                EXPECT_NE(own, outer);
                EXPECT_EQ(part.access(), own);
            }
            EXPECT_EQ(part.access(), made);
            program.Get().DestroyParts();
            EXPECT_EQ(part.find(program.Get()), nullptr);
            EXPECT_TRUE(program.Get().GetOwnedPartNames().empty());
        }
        EXPECT_EQ(part.access(), outer);
    }
}

// The accessors that answer a pointer answer null once the program's context has destroyed its
// parts: what runs after the engine's end finds nothing rather than a freed object, and nothing
// makes the part again.
TEST(ProcessParts, APointerAccessorAnswersNullOnceTheProgramsContextDestroyedItsParts)
{
    zo::ScopedProcessContext program(zo::ProcessContext::kOnlyWhatIsMade);
    for (const Part& part : Parts())
        part.make(program.Get());
    program.Get().DestroyParts();
    EXPECT_EQ(zo::VFS::GetVFS(), nullptr);
    EXPECT_EQ(zo::SpriteGraphics::GetInstance(), nullptr);
    EXPECT_EQ(zo::debug::LineGraphics::GetLineGraphics(16), nullptr);
    EXPECT_EQ(zo::IApplication::GetApplication(), nullptr);
    EXPECT_EQ(Profiler::GetProfiler(), nullptr);
    EXPECT_EQ(velmor::debug::DebugMenuManager::GetDebugMenuManager(), nullptr);
    EXPECT_EQ(velmor::debug::DebugOptions::GetInstance(), nullptr);
    EXPECT_EQ(velmor::debug::Cheats::GetInstance(), nullptr);
    EXPECT_EQ(velmor::debug::CareerMenuSettings::Get(), nullptr);
    EXPECT_EQ(velmor::car::RaycastDriver::GetDebugEditors(), nullptr);
    EXPECT_EQ(multiplayer::ConnectionManager::GetConnectionManager(), nullptr);
    EXPECT_EQ(zo::app::Application::GetRandomFast(), nullptr);
    EXPECT_TRUE(program.Get().GetOwnedPartNames().empty());
}

// What the application installs in the libraries below it (hooks, makers, sources) is the
// context's too: each library makes its parts into the program's context, they go with it, and
// what one context was told is not what another answers.
TEST(ProcessParts, TheApplicationsHooksAreMadeWithTheProgramsContextAndNotSharedWithAnother)
{
    const struct
    {
        const char* name;
        void (*make)(zo::ProcessContext&);
    } libraries[] = {
        {"screen context", velmor::ui::ScreenContext::MakeProcessParts},
        {"front end", velmor::ui::FrontEnd::MakeProcessParts},
        {"options screen", velmor::ui::OptionsLayoutLayer::MakeProcessParts},
        {"upsell screen", velmor::ui::UpsellLayoutLayer::MakeProcessParts},
        {"help screen", velmor::ui::HelpLegalLayoutLayer::MakeProcessParts},
        {"career stats screen", velmor::ui::CareerStatsLayoutLayer::MakeProcessParts},
        {"post-race screens", velmor::ui::PostRaceLayoutLayer::MakeProcessParts},
        {"showroom loader", velmor::showroom::ShowroomLoaderTask::MakeProcessParts},
        {"intro splash", velmor::layers::IntroSplashLayer::MakeProcessParts},
        {"loading screen", velmor::layers::LoadingScreenLayer::MakeProcessParts},
        {"race layer", velmor::layers::RaceLayer::MakeProcessParts},
        {"HUD makers", velmor::layers::HUDLayer::MakeProcessParts},
        {"cutscenes' race", velmor::cameras::CutscenePlayer::MakeProcessParts},
        {"chase cameras", velmor::cameras::ChaseCameraController::MakeProcessParts},
        {"physics' ram status", velmor::physics::MakeRamStatusPart},
        {"tiers' event loading", velmor::gamedata::TierDescriptionComponent::MakeProcessPart},
        {"two-device race clock", velmor::multiplayer::RaceClock::MakeProcessPart},
        {"event loader", velmor::event::EventLoaderTask::MakeProcessParts},
    };
    zo::ScopedProcessContext program(zo::ProcessContext::kOnlyWhatIsMade);
    size_t parts = 0;
    for (const auto& library : libraries)
    {
        SCOPED_TRACE(library.name);
        library.make(program.Get());
        EXPECT_GT(program.Get().GetOwnedPartNames().size(), parts); // at least one part of its own
        parts = program.Get().GetOwnedPartNames().size();
    }

    velmor::ui::ScreenContext::SetScreenSize(100, 50);
    velmor::ui::ScreenContext::SetPlayerChoices([] { return 3; },
                                                [] { return velmor::ui::ScreenContext::kCareerRacer; });
    using velmor::ui::LobbyNetwork;
    class Installed : public LobbyNetwork
    {
    public:
        bool IsIdle() const override { return true; }
        int32_t SetAvailableConnectionType() override { return kNone; }
        bool TestConnectionType() const override { return false; }
        void Shutdown() override {}
        std::shared_ptr<velmor::ui::LobbyFacade> GetFacade() const override { return nullptr; }
        std::shared_ptr<velmor::ui::LobbyFacade> CreateFacade() override { return nullptr; }
        void ReleaseFacade() override {}
        std::unique_ptr<velmor::ui::LobbyHosting> StartHosting(const velmor::ui::LobbyHosting::Callbacks&) override
        {
            return nullptr;
        }
        std::unique_ptr<velmor::ui::LobbyJoining> StartJoining(const velmor::ui::LobbyJoining::Callbacks&) override
        {
            return nullptr;
        }
        std::unique_ptr<velmor::ui::LobbyData> CreateLobbyData() override { return nullptr; }
        bool LoadRace(const velmor::ui::LobbyRaceHandle&) override { return false; }
    } network;
    velmor::ui::SetLobbyNetwork(&network);
    velmor::multiplayer::RaceClock::Set(1234);
    auto screenSize = [] {
        int width = 0;
        int height = 0;
        velmor::ui::ScreenContext::GetScreenSize(width, height);
        return std::make_pair(width, height);
    };
    {
        zo::ScopedProcessContext test;
        EXPECT_EQ(screenSize(), std::make_pair(int(velmor::ui::ScreenContext::kDefaultWidth),
                                               int(velmor::ui::ScreenContext::kDefaultHeight)));
        EXPECT_EQ(velmor::ui::ScreenContext::GetLocaleOption(), 0);
        EXPECT_EQ(velmor::ui::ScreenContext::GetSelectedCareer(), velmor::ui::ScreenContext::kCareerCop);
        EXPECT_NE(&velmor::ui::GetLobbyNetwork(), &network);
        EXPECT_EQ(velmor::multiplayer::RaceClock::Get(), 0);
    }
    EXPECT_EQ(velmor::multiplayer::RaceClock::Get(), 1234);
    EXPECT_EQ(screenSize(), std::make_pair(100, 50));
    EXPECT_EQ(velmor::ui::ScreenContext::GetLocaleOption(), 3);
    EXPECT_EQ(velmor::ui::ScreenContext::GetSelectedCareer(), velmor::ui::ScreenContext::kCareerRacer);
    EXPECT_EQ(&velmor::ui::GetLobbyNetwork(), &network);
    velmor::ui::SetLobbyNetwork(nullptr);

    program.Get().DestroyParts();
    EXPECT_TRUE(program.Get().GetOwnedPartNames().empty());
    // Nothing told after the end is kept, and nothing asked answers what was told before it.
    velmor::ui::ScreenContext::SetScreenSize(100, 50);
    EXPECT_NE(screenSize(), std::make_pair(100, 50));
    EXPECT_EQ(velmor::ui::ScreenContext::GetRandom(), nullptr);
    velmor::multiplayer::RaceClock::Set(1234);
    EXPECT_EQ(velmor::multiplayer::RaceClock::Get(), 0);
}

// The parts a library makes with its own function (their slots lie in its files): the accessor
// answers the part of the current context, a program's context has none until it is made and
// none once its parts are destroyed.
TEST(ProcessParts, APartALibraryMakesIsItsContextsAloneAndGoesWithIt)
{
    const struct
    {
        const char* name;
        void (*make)(zo::ProcessContext&);
        std::function<const void*()> access;
    } parts[] = {
        {"sound manager", velmor::sound::SoundManager::MakeProcessPart,
         [] { return velmor::sound::SoundManager::GetSoundManager().get(); }},
        {"engine accelerometer", zo::IAccelerometer::MakeProcessPart,
         [] { return zo::IAccelerometer::GetAccelerometer(); }},
        {"game accelerometer", velmor::car::GameAccelerometer::MakeProcessPart,
         [] { return velmor::car::GameAccelerometer::GetGameAccelerometer(); }},
    };
    for (const auto& part : parts)
    {
        SCOPED_TRACE(part.name);
        const void* outer = part.access();
        ASSERT_NE(outer, nullptr);
        zo::ScopedProcessContext program(zo::ProcessContext::kOnlyWhatIsMade);
        EXPECT_EQ(part.access(), nullptr);
        part.make(program.Get());
        const void* made = part.access();
        EXPECT_NE(made, nullptr);
        EXPECT_NE(made, outer);
        program.Get().DestroyParts();
        EXPECT_EQ(part.access(), nullptr);
    }
}

// The game accelerometer asks the engine accelerometer made before it, its own context's, for
// 30 samples a second; the program makes them in that order, so that the game's goes first.
TEST(ProcessParts, TheGameAccelerometerSetsUpItsOwnContextsEngineAccelerometer)
{
    zo::ScopedProcessContext program(zo::ProcessContext::kOnlyWhatIsMade);
    zo::IAccelerometer::MakeProcessPart(program.Get());
    zo::IAccelerometer* engine = zo::IAccelerometer::GetAccelerometer();
    ASSERT_NE(engine, nullptr);
    engine->SetFrequency(1.0f);
    velmor::car::GameAccelerometer::MakeProcessPart(program.Get());
    EXPECT_EQ(engine->GetFrequency(), 30.0f);
    EXPECT_EQ(program.Get().GetOwnedPartNames().back(), std::string("the game accelerometer"));
}

// A fatal load failure reported in one context is taken there alone; after the end a report is
// only logged and nothing is taken.
TEST(ProcessParts, AFatalLoadFailureIsKeptByTheContextItWasReportedIn)
{
    zo::ScopedProcessContext program(zo::ProcessContext::kOnlyWhatIsMade);
    zo::MakeFatalLoadFailurePart(program.Get());
    zo::ReportFatalLoadFailure("the layout data does not load");
    {
        zo::ScopedProcessContext test;
        EXPECT_EQ(zo::TakeFatalLoadFailure(), "");
    }
    EXPECT_EQ(zo::TakeFatalLoadFailure(), "the layout data does not load");
    zo::ReportFatalLoadFailure("the main menu does not load");
    program.Get().DestroyParts();
    zo::ReportFatalLoadFailure("after the end");
    EXPECT_EQ(zo::TakeFatalLoadFailure(), "");
}

// The loader's default cache is the context's; the owner that goes clears it only while it is
// the default, and loads go on through a temporary cache.
TEST(ProcessParts, TheLoadersDefaultCacheIsClearedOnlyByTheCacheThatIsIt)
{
    zo::ScopedProcessContext program(zo::ProcessContext::kOnlyWhatIsMade);
    zo::m3g::Loader::MakeProcessParts(program.Get());
    zo::m3g::ObjectCache first;
    zo::m3g::ObjectCache second;
    zo::m3g::Loader::SetDefaultObjectCache(first);
    {
        zo::ScopedProcessContext test;
        EXPECT_EQ(zo::m3g::Loader::GetDefaultObjectCache(), nullptr);
    }
    zo::m3g::Loader::ClearDefaultObjectCache(second);
    EXPECT_EQ(zo::m3g::Loader::GetDefaultObjectCache(), &first);
    zo::m3g::Loader::ClearDefaultObjectCache(first);
    EXPECT_EQ(zo::m3g::Loader::GetDefaultObjectCache(), nullptr);
    program.Get().DestroyParts();
    zo::m3g::Loader::SetDefaultObjectCache(first); // after the end: kept nowhere
    EXPECT_EQ(zo::m3g::Loader::GetDefaultObjectCache(), nullptr);
}

// A context's registry holds the items made while it is current, and its end is their pass;
// the registry of the context around it keeps its own.
class CountedItem : public zo::SystemShutdownItem
{
public:
    explicit CountedItem(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    void Shutdown() override { m_Log.push_back(m_Name); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

TEST(ProcessParts, AContextsShutdownRegistryPassesOnlyTheItemsMadeInIt)
{
    std::vector<std::string> log;
    CountedItem outer(log, "outer");
    const int outerCount = zo::System::GetShutdownItemCount();
    {
        zo::ScopedProcessContext own;
        EXPECT_EQ(zo::System::GetShutdownItemCount(), 0);
        CountedItem first(log, "first");
        CountedItem second(log, "second");
        EXPECT_EQ(zo::System::GetShutdownItemCount(), 2);
        own.Get().DestroyParts(); // the registry's end is its pass, newest first
        EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    } // the items, already unlinked, leave the gone registry alone
    EXPECT_EQ(zo::System::GetShutdownItemCount(), outerCount);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

} // namespace
