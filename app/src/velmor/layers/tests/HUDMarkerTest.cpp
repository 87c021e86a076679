// The HUD's pictures of the other cars: markers projected with the race camera the race layer
// hands over (above a car ahead, at the bottom edge for a car behind, fading with distance,
// none for a wreck), the drop animation holding the marker of the car behind, the spike-strip
// guide's lane measure, the power-up listener, the mode timers' colours, the progress line and
// the eliminator's car icons, the minimap's event icons.

#include "HUDTestSupport.h"

#include "velmor/car/HealthComponent.h"
#include "velmor/event/EliminatorComponent.h"
#include "velmor/event/RoadRaceComponent.h"
#include "velmor/layers/CarIconsHUD.h"
#include "velmor/layers/LineMap.h"
#include "velmor/minimap/Minimap.h"
#include "velmor/powerups/PowerUp.h"
#include "velmor/powerups/PowerUpEvent.h"

#include "RecordingRenderer.h"
#include "zo/IFont.h"
#include "zo/SpriteGraphics.h"
#include "zo/SpriteGraphicsLayer.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"
#include "zo/math/MathFunctions.h"

#include <cmath>

namespace velmor::layers::hudtest {
namespace {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;

// A camera level with the cars (their height 0.5) looking down -z, as the race layer hands
// it over: its world transform and projection x view.
Matrix4 CameraWorld()
{
    return Matrix4::translation(Vector3(0.0f, 0.5f, 0.0f));
}
Matrix4 ViewProjection()
{
    return Matrix4::perspective(1.0f, float(480) / float(320), 0.5f, 1000.0f) * Vectormath::Aos::inverse(CameraWorld());
}

class MarkerDrawTest : public HUDTest
{
protected:
    void SetUp() override
    {
        HUDTest::SetUp();
        opponent = AddOpponent(u"other");
        MakeHUD();
        hud->SetCameraView(ViewProjection(), CameraWorld());
    }
    const CarMarker& Marker() const { return *hud->GetMarkers().GetCarMarkers().front(); }

    std::shared_ptr<StubDriver> opponent;
};

TEST_F(MarkerDrawTest, MarkersStandOverCarsAheadAndSitAtTheEdgeForCarsBehind)
{
    struct Case
    {
        const char* what;
        float x, z;
        bool drawn, above;
        int alpha; // -1: not checked
    };
    // With the defaults: 150 m front and behind, fading from 0.3 to 0.5 of the squared range.
    const std::vector<Case> cases = {
        {"ahead 20 m", 0.0f, -20.0f, true, true, 255},
        {"ahead 80 m, opaque", 0.0f, -80.0f, true, true, 255},
        {"ahead 95 m, half faded", 0.0f, -95.0f, true, true, 126},
        {"ahead at the front distance", 0.0f, -150.0f, true, true, 0},
        {"ahead just beyond", 0.0f, -150.5f, false, false, -1},
        {"behind 10 m to the side", 10.0f, 5.0f, true, false, 255},
        {"level with the camera counts as behind", 3.0f, 0.0f, true, false, -1},
        {"behind beyond its range", 0.0f, 151.0f, false, false, -1},
    };
    for (const Case& c : cases)
    {
        opponent->PlaceAt(c.x, c.z);
        Draw(*hud);
        EXPECT_EQ(Marker().WasDrawn(), c.drawn) << c.what;
        if (!c.drawn)
            continue;
        EXPECT_EQ(Marker().m_drawnAbove, c.above) << c.what;
        if (c.alpha >= 0)
        {
            EXPECT_NEAR(int(Marker().m_drawnColour.a), c.alpha, 2) << c.what;
        }
        if (c.above)
        {
            // It stands on the projected point 1.2 m over the car.
            const Vector3 a = zo::math::worldToScreen(Point3(c.x, 0.5f + 1.2f, c.z), 480.0f, 320.0f, ViewProjection());
            EXPECT_NEAR(Marker().m_drawnRect[3], float(a.getY()), 0.01f) << c.what;
            EXPECT_NEAR((Marker().m_drawnRect[0] + Marker().m_drawnRect[2]) * 0.5f, float(a.getX()), 0.01f) << c.what;
        }
        else
        {
            EXPECT_FLOAT_EQ(Marker().m_drawnRect[3], 319.0f) << c.what;
        }
    }
    // Ten metres to the side in camera space: 100 pixels from the centre.
    opponent->PlaceAt(10.0f, 5.0f);
    Draw(*hud);
    EXPECT_NEAR((Marker().m_drawnRect[0] + Marker().m_drawnRect[2]) * 0.5f, 340.0f, 0.01f);
}

TEST_F(MarkerDrawTest, NoMarkerForAWreckOrOutsideTheRace)
{
    opponent->PlaceAt(0.0f, -20.0f);
    auto* health = new car::HealthComponent();
    health->SetMaxHealth(100.0f);
    opponent->GetVehicleActor()->AddComponent(component_ptr<zo::componentsold::Component>(health));
    Draw(*hud);
    EXPECT_TRUE(Marker().WasDrawn()) << "alive";
    health->SetHealth(0.0f);
    Draw(*hud);
    EXPECT_FALSE(Marker().WasDrawn()) << "wrecked";
    health->SetHealth(50.0f);
    race->LeaveRace();
    Draw(*hud);
    EXPECT_FALSE(Marker().WasDrawn()) << "not racing";
}

// The car behind, hit by the player's oil slick: its marker is held at the edge while it spins
// for two seconds, its strength falling to nothing in the second one, then it is let go.
class OiledDriver : public StubDriver
{
public:
    using StubDriver::StubDriver;
    bool IsAffectedByPowerUp(powerups::PowerUpID id) override { return id == powerups::PowerUpID(1); }
};

class HitMarkerTest : public HUDTest
{
protected:
    void SetUp() override
    {
        kind = KindNamed(u"RoadRaceComponent");
        HUDTest::SetUp();
    }
};

TEST_F(HitMarkerTest, AHitCarBehindIsHeldSpinsAndFades)
{
    auto behind = std::make_shared<OiledDriver>(u"behind");
    race->AddDriver(behind);
    MakeHUD();
    hud->SetCameraView(ViewProjection(), CameraWorld());
    race->rankings = {{local.get(), 0}, {behind.get(), 1}};
    behind->PlaceAt(-4.0f, 10.0f);
    Draw(*hud);
    ASSERT_EQ(hud->GetMarkers().GetCarBehind(), behind);
    const CarMarker& marker = *hud->GetMarkers().GetCarMarkers().front();
    ASSERT_TRUE(marker.WasDrawn());
    const float left = marker.m_drawnRect[0];

    hud->OnEvent(powerups::PowerupSuccessEvent(powerups::PowerUpID(1), true));
    Frame(10);
    Draw(*hud);
    EXPECT_TRUE(marker.m_locked) << "held by the animation";
    behind->PlaceAt(0.0f, -30.0f); // now ahead: the held marker stays at the edge
    RunFor(500);
    Draw(*hud);
    EXPECT_TRUE(marker.m_locked);
    EXPECT_FALSE(marker.m_drawnAbove);
    EXPECT_FLOAT_EQ(marker.m_drawnRect[0], left);
    EXPECT_EQ(int(marker.m_drawnColour.a), 255) << "full strength in the first second";
    EXPECT_LT(hud->GetMarkers().GetSpikeDropRotation(), -6.0f) << "two turns a second";
    RunFor(1000);
    Draw(*hud);
    EXPECT_NEAR(int(marker.m_drawnColour.a), 127, 10) << "half way through the fade";
    RunFor(600);
    Draw(*hud);
    EXPECT_FALSE(marker.m_locked) << "let go once the spin has run";
    Draw(*hud);
    EXPECT_TRUE(marker.m_drawnAbove) << "back over the car";
}

TEST_F(HUDTest, TheBehindReportMeasuresTheLaneOfTheSpikeStripGuide)
{
    MakeHUD();
    struct Case
    {
        float sideways, offset;
    };
    for (const Case& c : std::vector<Case>{{6.0f, 1.2f}, {-2.5f, -0.5f}, {0.0f, 0.0f}})
    {
        zo::Color colour;
        float rotation = 1.0f, strength = 0.0f;
        bool hold = true;
        hud->OnBehindCarMarkerDrawn(Vector3(c.sideways, 0.0f, 5.0f), colour, rotation, strength, hold);
        EXPECT_FLOAT_EQ(hud->GetMarkers().GetSpikeGuideOffset(), c.offset) << c.sideways;
        EXPECT_FLOAT_EQ(hud->GetMarkers().GetSpikeGuideAccurateMs(), 0.0f) << "no active strip";
        EXPECT_FALSE(hold);
        EXPECT_FLOAT_EQ(rotation, 0.0f);
        EXPECT_FLOAT_EQ(strength, 1.0f);
        EXPECT_EQ(colour.GetStoredWord(), zo::layout::LayoutData::GetInstance()->GetColorByID(u"UI_RED").GetStoredWord());
    }
    EXPECT_FALSE(hud->GetMarkers().IsSpikeGuideActive());
    EXPECT_FALSE(hud->GetMarkers().CanSpikeGuideDrop());
}

TEST_F(HUDTest, AnInsertedHUDTakesThePowerUpNoticesUntilItGoes)
{
    MakeHUD();
    hud->OnEvent(zo::LayerInsertEvent());
    EXPECT_EQ(powerups::PowerUp::GetHUDListener(), hud.get());
    auto successor = std::make_shared<RecordingHUD>(nullptr, raceHandle);
    successor->OnEvent(zo::LayerInsertEvent());
    hud.reset(); // the old HUD goes after its successor took over
    EXPECT_EQ(powerups::PowerUp::GetHUDListener(), successor.get());
    successor.reset();
    EXPECT_EQ(powerups::PowerUp::GetHUDListener(), nullptr);
}

TEST_F(HUDTest, ColoursOfTheModeTimers)
{
    struct Blink
    {
        float seconds;
        bool red;
    };
    // A 400 ms cycle, the HUD's red in its second half.
    for (const Blink& b : std::vector<Blink>{{10.0f, false}, {9.75f, false}, {9.5f, true}, {9.25f, false}, {0.3f, true}})
        EXPECT_EQ(RaceHUDLayer::BlinkingColour(b.seconds).GetStoredWord(),
                  (b.red ? HUDLayer::WarningTextColour() : zo::Color::WHITE).GetStoredWord())
            << b.seconds;
    // Time attack: yellow down to the low-time threshold (10 s), red below it.
    TimeAttackHUDLayer timeAttack(nullptr, raceHandle);
    auto* data = zo::layout::LayoutData::GetInstance();
    EXPECT_EQ(timeAttack.TimerColour(10.0f).GetStoredWord(), data->GetColorByID(u"HUD_YELLOW").GetStoredWord());
    EXPECT_EQ(timeAttack.TimerColour(9.99f).GetStoredWord(), HUDLayer::WarningTextColour().GetStoredWord());
}

// A road race whose laps and progress the test sets.
class LapRace : public event::RoadRaceComponent
{
public:
    int GetNumLapsRequired() const override { return laps; }
    int GetLapsCompleted(const std::shared_ptr<car::Driver>&) override { return done; }
    float GetPercentCompleteForCurrentLap(const std::shared_ptr<car::Driver>&) override { return percent; }

    int laps = 3, done = 0;
    float percent = 0.0f;
};

TEST_F(HUDTest, TheLineMapMarksLapsAndFollowsTheProgress)
{
    auto* lapRace = new LapRace();
    lapRace->AddDriver(local);
    lapRace->SetLocalDriver(local);
    const HUDLayer::RaceHandle handle(lapRace);
    const auto line = zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_SPEEDTRAP");
    ASSERT_TRUE(line);
    struct Case
    {
        int laps, markers;
    };
    for (const Case& c : std::vector<Case>{{3, 2}, {1, 0}, {15, 10}})
    {
        lapRace->laps = c.laps;
        LineMap map(handle, nullptr);
        int shown = 0;
        for (const auto& marker : map.GetMarkers())
            if (marker && marker->visible)
            {
                EXPECT_NEAR(marker->GetVertices()[0].anchorOffsetX, float(shown + 1) / float(c.laps), 1e-5f) << c.laps;
                ++shown;
            }
        EXPECT_EQ(shown, c.markers) << c.laps << " laps";
    }
    lapRace->laps = 3;
    LineMap map(handle, nullptr);
    struct Progress
    {
        int done;
        float percent, expected;
    };
    for (const Progress& p : std::vector<Progress>{{1, 50.0f, 0.5f}, {0, -20.0f, 0.0f}, {3, 40.0f, 1.0f}})
    {
        lapRace->done = p.done;
        lapRace->percent = p.percent;
        EXPECT_FLOAT_EQ(map.GetPlayerRelativePosition(), p.expected) << p.done << " laps, " << p.percent;
    }
    lapRace->done = 1;
    lapRace->percent = 50.0f;
    zo::SpriteGraphics& graphics = zo::SpriteGraphics::GetSpriteGraphics();
    map.OnDraw(graphics);
    EXPECT_FLOAT_EQ(line->GetEntity(zo::String(u"CAR"))->GetVertices()[0].anchorOffsetX, 0.5f);
    EXPECT_FLOAT_EQ(line->GetEntity(zo::String(u"ARROW"))->GetVertices()[0].anchorOffsetX, 0.5f);
    // A race of no kind with progress: nothing shown, the car at the start.
    LineMap none(HUDLayer::RaceHandle(), nullptr);
    EXPECT_FLOAT_EQ(none.GetPlayerRelativePosition(), 0.0f);
}

TEST_F(HUDTest, TheMinimapMarksARoadRacesLinesAndPulsesItsRings)
{
    auto* lapRace = new LapRace();
    lapRace->AddDriver(local);
    lapRace->SetLocalDriver(local);
    minimap::Minimap map(nullptr);
    ASSERT_TRUE(map.Create(HUDLayer::RaceHandle(lapRace), ui::LayoutLayerFactory::GetInstance()->GetTexturePack(
                                                              HUDLayer::kTexturePackPath),
                           kWidth, kHeight));
    // The player's arrow, then the start and the finish in yellow over the track.
    ASSERT_EQ(map.GetIcons().size(), 3u);
    zo::Timestep step;
    step.m_Milliseconds = 16;
    for (size_t i = 1; i < 3; ++i)
    {
        auto& line = *map.GetIcons()[i];
        EXPECT_EQ(line.GetType(), minimap::MinimapIconType::CheckLine);
        EXPECT_EQ(line.GetLayer(), 2);
        EXPECT_EQ(line.GetColour().GetStoredWord(), zo::Color::YELLOW.GetStoredWord());
        line.SetEnabled(false);
        line.OnUpdate(step);
        EXPECT_TRUE(line.IsOnMap()) << "a check line is back on after its update";
    }

    minimap::MinimapIcon ring(minimap::MinimapIconType::CopRing, zo::Color::BLUE, 1, false);
    struct Pulse
    {
        int milliseconds;
        zo::Color colour;
    };
    // Red at once, blue a quarter second later, red again at half a second.
    for (const Pulse& p : std::vector<Pulse>{{0, zo::Color::RED}, {250, zo::Color::BLUE}, {250, zo::Color::RED}})
    {
        step.m_Milliseconds = p.milliseconds;
        ring.OnUpdate(step);
        EXPECT_EQ(ring.GetColour().GetStoredWord(), p.colour.GetStoredWord()) << p.milliseconds;
    }
    EXPECT_FLOAT_EQ(ring.GetHalfSize(), 150.0f) << "the escape distance";
}

// An eliminator whose count of racers still in it the test sets.
class SixCarEliminator : public event::EliminatorComponent
{
public:
    int GetActiveRacerCount() const override { return active; }
    int active = 6;
};

TEST_F(HUDTest, EliminatorIconsShowTheRacersByRankingAndTheOutPlacesFromTheBack)
{
    auto* eliminator = new SixCarEliminator();
    const HUDLayer::RaceHandle handle(eliminator);
    std::vector<std::shared_ptr<StubDriver>> drivers = {local};
    for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"})
        drivers.push_back(std::make_shared<StubDriver>(name));
    for (const auto& driver : drivers)
        eliminator->AddDriver(driver);
    eliminator->SetLocalDriver(local);
    const int ranks[6] = {2, 0, 1, 3, 4, 5}; // the player third
    for (size_t i = 0; i < drivers.size(); ++i)
        eliminator->GetInfoForDriver(drivers[i])->rank = ranks[i];
    event::RaceComponent::SetRaceInProgress(eliminator);

    CarIconsHUD icons(handle);
    ASSERT_EQ(icons.GetIcons().size(), 6u);
    const auto place = [&](int i) { return icons.GetIcons()[size_t(i)]->GetReferencedLayout(); };
    const auto number = [&](int i) {
        return zo::StringToStdString(place(i)->GetEntityRef<zo::layout::MutableText>(u"CAR_NUMBER_1")->GetText());
    };
    auto* data = zo::layout::LayoutData::GetInstance();
    // Colours without alpha: the HUD's fade reaches the shared layouts' alpha.
    const auto rgb = [](zo::Color c) { return c.GetStoredWord() & 0x00FFFFFFu; };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(icons.GetIcons()[size_t(i)]->visible) << i;
        EXPECT_EQ(number(i), std::to_string(i + 1)) << i;
        EXPECT_EQ(place(i)->GetEntity(zo::String(u"CAR_ARROW_1"))->visible, i == 2) << "the player's place " << i;
    }
    EXPECT_NE(place(0), place(1)) << "each place draws its own copy";

    eliminator->active = 4; // two eliminated
    icons.DrawCarIcons();
    for (int i = 0; i < 6; ++i)
    {
        const bool out = i >= 4;
        EXPECT_EQ(number(i), out ? "X" : std::to_string(i + 1)) << i;
        EXPECT_EQ(rgb(place(i)->GetColoredEntity(u"CAR_NUMBER_1")->GetColor()),
                  rgb(data->GetColorByID(out ? u"HUD_RED" : u"NITRO_BAR_ORANGE")))
            << i;
        if (out)
        {
            EXPECT_EQ(rgb(place(i)->GetColoredEntity(u"CAR_1")->GetColor()), rgb(data->GetColorByID(u"HUD_GREY2")))
                << i;
        }
    }
    event::RaceComponent::SetRaceInProgress(nullptr);
}

// The eliminator's position and lap each keep a slot of their own, frame after frame: a slot
// that turns from one to the other in place is misread at speed.
TEST_F(HUDTest, EliminatorShowsPositionAndLapEachInItsOwnSlot)
{
    auto* eliminator = new SixCarEliminator();
    const HUDLayer::RaceHandle handle(eliminator);
    eliminator->AddDriver(local);
    eliminator->AddDriver(std::make_shared<StubDriver>(u"ahead"));
    eliminator->SetLocalDriver(local);
    eliminator->GetInfoForDriver(local)->rank = 1;
    RoadRaceHUDLayer roadRace(nullptr, handle);
    roadRace.SetOrientation(std::make_shared<zo::Orientation>(kWidth, kHeight, 0));
    roadRace.Load(nullptr);
    roadRace.OnInsert();
    const auto layout = HUDLayer::GetHUDLayout();
    ASSERT_TRUE(layout);
    const auto text = [&](const char16_t* name) {
        return zo::StringToStdString(layout->GetEntityRef<zo::layout::MutableText>(name)->GetText());
    };
    const auto title = [&](const char16_t* id) { return zo::StringToStdString(zo::TextManager::GetInstance()->GetString(id)); };
    zo::Timestep step;
    step.m_Milliseconds = 100;
    for (int frame = 0; frame < 50; ++frame) // five seconds
    {
        roadRace.OnUpdate(step);
        roadRace.DrawInfo(layout);
        ASSERT_EQ(text(u"TEXT_INFO_TITLE"), title(u"RACE_POSITION")) << frame;
        ASSERT_EQ(text(u"TEXT_INFO_TITLE_2"), title(u"RACE_LAP")) << frame;
        ASSERT_TRUE(layout->GetEntity(zo::String(u"TEXT_INFO_2"))->visible) << frame;
    }
    EXPECT_EQ(text(u"TEXT_INFO"), "2/2");
    EXPECT_EQ(text(u"TEXT_INFO_2"), "1/" + std::to_string(eliminator->GetNumLapsRequired()));
}

// The line of event and power-up messages under the timer lies clear of what the HUD keeps
// showing there at every laid-out size: the position and info read-outs above it, and the row
// of car icons of an eliminator or a crackdown (a message drawn over the icons, "1 mi to go"
// over the places, left neither readable).
TEST_F(HUDTest, TheMessageLineLiesClearOfTheReadOutsAndTheCarIcons)
{
    auto* data = zo::layout::LayoutData::GetInstance();
    const auto hud = data->GetLayout(u"HUD_MINIMAP");
    const auto panel = data->GetLayout(u"HUD_PU_NOTIFICATION");
    const auto row = data->GetLayout(u"HUD_ELIMINATOR");
    ASSERT_TRUE(hud && panel && row);
    struct Span
    {
        float top, bottom;
        bool Meets(const Span& o) const { return top < o.bottom && o.top < bottom; }
    };
    const auto textSpan = [](const zo::layout::Layout& layout, const char16_t* name, float x, float y, float w,
                             float h) {
        const auto text = layout.GetTextEntity(name);
        const float top = layout.GetEntityPosition(name, x, y, w, h).y;
        return Span{top, top + (text && text->GetFont() ? text->GetFont()->GetLineHeight() : 0.0f)};
    };
    for (const auto& [w, h] : {std::pair{960.0f, 640.0f}, std::pair{1136.0f, 640.0f}})
    {
        SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)));
        // The message's panel, as the HUD draws it: at the helper point's height, its own height.
        const float y = hud->GetEntityPosition(u"HUD_PU_NOTIFICATION_POS", 0.0f, 0.0f, w, h).y;
        const auto background = panel->GetEntityRect(u"PU_NOTIFICATION_BG", 0.0f, y, 200.0f, 0.0f);
        ASSERT_GT(background.height, 0.0f);
        const Span message{background.y, background.y + background.height};

        for (const char16_t* readOut : {u"TIME", u"TEXT_INFO_TITLE", u"TEXT_INFO", u"TEXT_INFO_TITLE_2", u"TEXT_INFO_2"})
        {
            const Span above = textSpan(*hud, readOut, 0.0f, 0.0f, w, h);
            EXPECT_FALSE(above.Meets(message)) << zo::StringToStdString(readOut) << " " << above.top << "-"
                                               << above.bottom << " against the message " << message.top << "-"
                                               << message.bottom;
        }
        // Each place of the row: its car picture and its number under it.
        const zo::layout::Point at = hud->GetEntityPosition(u"HUD_ELIMINATOR", 0.0f, 0.0f, w, h);
        for (int n = 1; n <= 6; ++n)
        {
            const zo::String name = u"HUD_CAR_" + zo::StringFromCString(std::to_string(n).c_str());
            const auto place = row->GetSubLayout(name);
            ASSERT_TRUE(place && place->GetReferencedLayout());
            const zo::layout::Point p = row->GetEntityPosition(name, at.x, at.y, 0.0f, 0.0f);
            const auto& icon = *place->GetReferencedLayout();
            const auto car = icon.GetEntityRect(u"CAR_1", p.x, p.y, 0.0f, 0.0f);
            const Span picture{car.y, car.y + car.height};
            const Span number = textSpan(icon, u"CAR_NUMBER_1", p.x, p.y, 0.0f, 0.0f);
            EXPECT_FALSE(picture.Meets(message)) << "place " << n << "'s car " << picture.top << "-" << picture.bottom
                                                 << " against the message " << message.top << "-" << message.bottom;
            EXPECT_FALSE(number.Meets(message)) << "place " << n << "'s number " << number.top << "-"
                                                << number.bottom << " against the message " << message.top << "-"
                                                << message.bottom;
        }
    }
}

} // namespace
} // namespace velmor::layers::hudtest
