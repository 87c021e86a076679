#pragma once
// What the HUD tests share: the sample data mounted with its layout data and English strings,
// a race whose answers the test sets (wrong way, rankings, intro, kind), drivers that are a
// placed actor with a speed, and a HUD that records the sounds, tracking records and screens
// it asks for instead of making them.

#include "velmor/car/Driver.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RaceStateComponent.h"
#include "velmor/layers/ModeHUDLayers.h"
#include "velmor/ui/LayoutLayerFactory.h"

#include "general/ui/TexturePackCache.h"

#include "zo/tests/2d/RecordingRenderer.h"
#include "zo/FreeTypeFont.h"
#include "zo/Orientation.h"
#include "zo/PosixFileSystem.h"
#include "zo/SpriteGraphicsLayer.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/VFS.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include <gtest/gtest.h>
#include <memory>

#include <map>
#include <string>
#include <vector>

namespace velmor::layers::hudtest {

using zo::componentsold::component_ptr;

// A car that is an actor at a position, with a speed in metres per second.
class StubDriver : public car::Driver
{
public:
    explicit StubDriver(const char16_t* name)
    {
        auto actor = std::make_shared<zo::componentsold::Actor>(zo::String(name));
        actor->AddRequiredComponent<zo::componentsold::transforms::TransformComponent>();
        SetVehicleActor(actor);
    }
    float GetSpeed() const override { return speed; }
    float GetScaledSpeed() const override { return speed; }
    void OnUpdate(const zo::Timestep&) override {}
    void PlaceAt(float x, float z)
    {
        GetVehicleActor()->GetTransformComponent()->SetLocalPosition(Vectormath::Aos::Vector3(x, 0.5f, z));
    }

    float speed = 0.0f;
};

// A race of the kind its type name says, answering what the test sets.
class StubRace : public event::RaceComponent
{
public:
    explicit StubRace(const zo::componentsold::ComponentType* type = nullptr) : m_type(type)
    {
        SetInRaceState(component_ptr<event::RaceStateComponent>(new event::RaceStateComponent()));
        m_States.SetCurrent(GetInRaceState());
    }
    const zo::componentsold::ComponentType& GetType() const override
    {
        return m_type ? *m_type : RaceComponent::Type();
    }
    bool DriverGoingWrongWay(const car::Driver&) const override { return wrongWay; }
    int GetRanking(const car::Driver& driver) const override
    {
        const auto found = rankings.find(&driver);
        return found == rankings.end() ? -1 : found->second;
    }
    // Always racing: the HUD shows (the stub's state is no real in-race state).
    bool ShouldDrawHUD() const override { return true; }
    bool IsInIntro() const override { return introLeft >= 0; }
    int GetIntroMillisecondsLeft() const override { return introLeft; }
    bool IsInTutorial() const override { return tutorial; }
    zo::String GetTimeOfDayStringID() const override { return timeOfDay; }
    // Into no state: out of the race (an outro, the results).
    void LeaveRace() { m_States.SetCurrent({}); }

    bool wrongWay = false;
    bool tutorial = false;
    zo::String timeOfDay; // "UI_DUSK", "UI_NIGHT"; empty by day
    int introLeft = -1;   // no intro
    std::map<const car::Driver*, int> rankings;

private:
    const zo::componentsold::ComponentType* m_type;
};

// A race kind by its type name, below the race component's type.
inline const zo::componentsold::ComponentType* KindNamed(const char16_t* name)
{
    static std::map<std::u16string, std::unique_ptr<zo::componentsold::ComponentType>> kinds;
    auto& kind = kinds[name];
    if (!kind)
        kind = std::make_unique<zo::componentsold::ComponentType>(zo::String(name), &event::RaceComponent::Type(),
                                                                  nullptr, nullptr, false);
    return kind.get();
}

// The base mode HUD with its effects recorded.
class RecordingHUD : public RaceHUDLayer
{
public:
    using RaceHUDLayer::RaceHUDLayer;
    using RaceHUDLayer::GetTexturePack;

    std::vector<std::string> sounds;
    std::vector<std::string> tracking;
    std::vector<int32_t> screens;

protected:
    void PlaySound(const zo::String& path) override { sounds.push_back(zo::StringToStdString(path)); }
    void LogCameraChange(const char* name) override { tracking.push_back(name); }
    void PushScreen(int32_t id) override { screens.push_back(id); }
};

// The sample data, a race with its local driver and the HUD over them: what every HUD test
// fixture holds, whatever else it draws with.
class HUDSandbox
{
protected:
    static constexpr int kHUDWidth = 480;
    static constexpr int kHUDHeight = 320;

    void SetUpRace()
    {
        static const bool loaded = [] {
            EXPECT_EQ(zo::InitFreeType(), 0);
            zo::m3g::Loader::SetDefaultObjectCache(SharedCache());
            zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(), zo::StringFromCString(VELMOR_DATA_DIR),
                                     u"/");
            zo::TextManager::GetInstance()->LoadStringTable(u"/published/stringdata/ENG_US/vlm_quor_vane_iphone.bin");
            return ui::LayoutLayerFactory::GetInstance()->LoadLayoutData(u"/published/layoutdata/layouts.xml.sb");
        }();
        ASSERT_TRUE(loaded);
        local = std::make_shared<StubDriver>(u"player");
        race = new StubRace(kind);
        race->AddDriver(local);
        race->SetLocalDriver(local);
        raceHandle = HUDLayer::RaceHandle(race);
    }

    // For a fixture with a GL context of its own, after SetUpRace and before the HUD is made.
    // An image read from a file keeps its pixels only until the renderer has its copy, and
    // that copy goes with the context: the HUD's pack read while another test's context lived
    // would draw nothing in this one. So the packs are read afresh into a cache of this
    // context, as the game reads them once into the cache of its one context.
    void ReadPacksForThisContext()
    {
        general::ui::TexturePackCache::Clear(HUDLayer::kTexturePackPath); // an earlier test's
        m_ContextCache = std::make_unique<zo::m3g::ObjectCache>();
        zo::m3g::Loader::SetDefaultObjectCache(*m_ContextCache);
    }
    // After the HUD is gone and before the context goes: the context's images are let go while
    // their renderer can still delete their textures, and later tests read from the shared cache.
    void DropPacksOfThisContext()
    {
        if (!m_ContextCache)
            return;
        general::ui::TexturePackCache::Clear(HUDLayer::kTexturePackPath);
        zo::m3g::Loader::SetDefaultObjectCache(SharedCache());
        m_ContextCache.reset();
    }

    // Opponents join before the HUD is made (it makes their markers then).
    std::shared_ptr<StubDriver> AddOpponent(const char16_t* name)
    {
        auto driver = std::make_shared<StubDriver>(name);
        race->AddDriver(driver);
        return driver;
    }
    void MakeHUD()
    {
        hud = std::make_shared<RecordingHUD>(nullptr, raceHandle);
        hud->SetOrientation(std::make_shared<zo::Orientation>(kHUDWidth, kHUDHeight, 0));
        hud->Load(nullptr);
        hud->sounds.clear();
        hud->tracking.clear();
    }
    void Frame(int milliseconds = 16)
    {
        zo::Timestep step;
        step.m_Milliseconds = milliseconds;
        hud->OnUpdate(step);
    }
    void RunFor(int milliseconds)
    {
        for (int done = 0; done < milliseconds; done += 10)
            Frame(10);
    }

    const zo::componentsold::ComponentType* kind = nullptr; // set before SetUp for another kind
    std::shared_ptr<StubDriver> local;
    StubRace* race = nullptr; // owned by raceHandle
    HUDLayer::RaceHandle raceHandle;
    std::shared_ptr<RecordingHUD> hud;

private:
    // The sample data's models and packs, read once for the tests that draw into no GL context.
    static zo::m3g::ObjectCache& SharedCache()
    {
        static zo::m3g::ObjectCache cache;
        return cache;
    }

    std::unique_ptr<zo::m3g::ObjectCache> m_ContextCache; // while a GL context reads its own
};

class HUDTest : public ::testing::Test, protected HUDSandbox
{
protected:
    static constexpr int kWidth = kHUDWidth;
    static constexpr int kHeight = kHUDHeight;

    void SetUp() override { SetUpRace(); }
    void TearDown() override { hud.reset(); }
};

// Draws the layer's sprites once into a renderer that only records.
inline void Draw(HUDLayer& layer)
{
    boost::intrusive_ptr<zo::test::RecordingRenderer> renderer(new zo::test::RecordingRenderer());
    layer.zo::SpriteGraphicsLayer::OnDraw(renderer);
}

} // namespace velmor::layers::hudtest
