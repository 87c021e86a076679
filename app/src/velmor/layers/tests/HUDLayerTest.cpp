// The in-race HUD on the sample layout "HUD_MINIMAP": countdown and timer sounds, the dial,
// health colours, units, message priorities, marker ranking, the mode HUD by race kind, the
// wrong-way warning, the pause and camera taps, the minimap's reach, what the HUD leaves
// behind when it goes, and a layout that lacks an entity.

#include "HUDTestSupport.h"

#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/carmarkers/CarMarker.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/floatymessages/FloatyMessageManager.h"
#include "velmor/layers/DrivingPointerInputLayer.h"
#include "velmor/layers/HealthBarState.h"
#include "velmor/layers/PowerUpButton.h"
#include "velmor/layers/TutorialHUD.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/minimap/Minimap.h"
#include "velmor/powerups/PowerUpEvent.h"

#include "RecordingRenderer.h"
#include "zo/ClipRegion.h"
#include "zo/IFont.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"
#include "zo/layout/TextRecord.h"
#include "zo/SpriteGraphics.h"
#include "zo/SpriteGraphicsLayer.h"
#include "zo/StringTable.h"
#include "zo/TexturePack.h"

#include <cmath>
#include <set>
#include <utility>

namespace velmor::layers::hudtest {
namespace {

// Single-precision pi. The countdown test measures the dial in quarter turns, pi / 2 for each step
// of the count.
constexpr float kPi = 3.14159265358979f;

// Draws the HUD into a renderer that keeps nothing on screen.
// ---- countdown and timer -------------------------------------------------------------------

TEST_F(HUDTest, CountdownPlaysOneSoundPerCallForTheHighestCrossing)
{
    // A row is one HUD's life: the times passed to it in order and the sounds it must have asked
    // for, in order. The calls must not be empty, because the failure text reads the last of them.
    struct Case
    {
        std::vector<int> calls; // time left of each call, after a fresh HUD
        std::vector<std::string> sounds;
    };
    // The eight-call row makes seven steps down and expects four sounds, so three of its steps
    // must stay silent. That catches a sound repeated while the count stays between two crossings,
    // and the row's end shows that the last crossing has a sound of its own.
    const std::vector<Case> cases = {
        {{3300, 3200}, {"ui/unique/countdown"}},
        {{3300, 2200}, {"ui/unique/countdown"}}, // two crossings, one sound
        {{3300, 3200, 2300, 2250, 1300, 1250, 300, 250}, {"ui/unique/countdown", "ui/unique/countdown",
                                                          "ui/unique/countdown", "ui/unique/go"}},
        {{3000}, {}}, // a fresh HUD's previous value is 0: no crossing
        {{400, 100}, {"ui/unique/go"}},
    };
    for (const Case& c : cases)
    {
        // A new HUD for each row, since both the list of sounds and the previous time live in the
        // HUD. Carried over, the last row's 250 ms would be the previous time of the next row and
        // its sounds would still be in the list.
        MakeHUD();
        hud->SetCountdownLayout(zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_COUNTER_RACER"));
        for (int ms : c.calls)
            hud->SetCountdownTimeLeftMillis(ms, HUDLayer::CountdownDigits);
        EXPECT_EQ(hud->sounds, c.sounds) << "after " << c.calls.back();
    }
}

// Checks the dial's angle as a plain function first, then the digits on the layout, then how long
// GO stays. The digits are read from the layout object handed to the HUD, so the HUD's changes
// must show in that same object.
TEST_F(HUDTest, CountdownDigitsDialAndGoHold)
{
    // One quarter turn, the unit of the dial's angles: three whole seconds left stand at 3 * q.
    const float q = kPi / 2.0f;
    struct Case
    {
        int ms;
        float angle;
    };
    // The expected angles fit one rule: whole seconds times q, plus q times the cube of the
    // remaining milliseconds over 250, held at 1. For 3200 that is 3q and (200 / 250)³ = 0.512 of
    // a q. For 2600 the remainder of 600 is held at 1, so the dial rests at 2q + q = 3q, the same
    // angle as at 3000.
    for (const Case& c : std::vector<Case>{{3200, 3 * q + 0.8f * 0.8f * 0.8f * q}, {3000, 3 * q}, {2600, 3 * q},
                                            {200, 0.8f * 0.8f * 0.8f * q}, {1250, 2 * q}, {0, 0.0f}})
        EXPECT_NEAR(HUDLayer::CountdownDialAngle(c.ms), c.angle, 1e-5f) << c.ms;

    MakeHUD();
    const auto counter = zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_COUNTER_RACER");
    hud->SetCountdownLayout(counter);
    const auto visible = [&](const char16_t* name) { return counter->GetEntity(zo::String(name))->visible; };
    // At 2200 ms the 3 and the 2 are both visible, so the outgoing digit is still there while the
    // next one comes in. The same overlap is checked at 200 ms with the 1 and GO.
    hud->SetCountdownTimeLeftMillis(2200, HUDLayer::CountdownDigits);
    EXPECT_TRUE(visible(u"count_3") && visible(u"count_2"));
    EXPECT_FALSE(visible(u"count_1") || visible(u"count_go"));
    hud->SetCountdownTimeLeftMillis(200, HUDLayer::CountdownDigits);
    EXPECT_TRUE(visible(u"count_go") && visible(u"count_1"));
    EXPECT_NEAR(hud->GetHudFade(), 0.05f, 1e-6f);

    // GO holds upright for two seconds after the intro, then the countdown is gone.
    hud->EndCountdown();
    hud->EndCountdown(); // every frame after the intro: the hold starts once
    RunFor(1750);
    EXPECT_NEAR(counter->GetEntity(zo::String(u"count_go"))->GetAnchorOffsetY(), -0.2f, 0.01f);
    EXPECT_NEAR(counter->GetEntity(zo::String(u"DISC_RACER"))->GetAnchorOffsetY(), -0.2f, 0.01f) << "the disc goes with GO";
    // 1750 + 260 = 2010 ms, just past the two seconds of the hold. The first stretch ends 250 ms
    // short of it, so the pair of runs brackets the moment at which the HUD lets go of its
    // countdown layout.
    RunFor(260);
    EXPECT_FALSE(hud->GetCountdownLayout());
}

// Unlike the countdown, one call here can make several sounds: a step from 12.0 to 7.5 seconds
// passes 10, 9 and 8 and beeps three times.
TEST_F(HUDTest, RaceTimerBeepsOncePerWholeSecondCrossedInTheLastTen)
{
    struct Case
    {
        std::vector<float> seconds;
        int beeps;
    };
    // A whole second counts when the time goes from above it to it or below. From 8.0 to 7.9 is
    // silent because the time began on 8, not above it; from 8.0 to 6.9 passes 7 and beeps once.
    // The step from 0.5 to -0.1 passes zero, which also counts, while 30 to 11 stays above the
    // last ten. The first call of a row sets the starting time and makes no sound.
    for (const Case& c : std::vector<Case>{{{10.2f, 9.8f, 9.3f, 8.9f}, 2}, {{12.0f, 7.5f}, 3}, {{8.0f, 7.9f}, 0}, {{8.0f, 6.9f}, 1},
                                            {{30.0f, 11.0f}, 0}, {{0.5f, -0.1f}, 1}})
    {
        MakeHUD();
        for (float s : c.seconds)
            hud->UpdateRaceTimerSound(s);
        // The check compares the number of sounds, not their names, so any other sound the HUD
        // made on the way would also fail the row.
        EXPECT_EQ(hud->sounds.size(), size_t(c.beeps)) << c.seconds.front() << " to " << c.seconds.back();
    }
}

// ---- health --------------------------------------------------------------------------------

TEST(HealthBar, ColourRunsGreenYellowRed)
{
    struct Case
    {
        float fraction;
        uint32_t stored; // 0xAABBGGRR
    };
    // The stored word has red in its lowest byte and green in the next. Above one half green stays
    // full and red falls: at 0.75 red is 2 × 0.25 × 255 = 127.5, cut to 0x7F. At one half both are
    // full, which gives yellow, and at zero green is gone.
    for (const Case& c : std::vector<Case>{{0.0f, 0xFF0000FFu}, {0.5f, 0xFF00FFFFu}, {1.0f, 0xFF00FF00u}, {0.75f, 0xFF00FF7Fu}})
        EXPECT_EQ(HealthBarState::HealthColour(c.fraction).GetStoredWord(), c.stored) << c.fraction;
}

TEST(HealthBar, DamageFlashBlinksAndLingersOneSecond)
{
    // The raw pointer is kept beside the component_ptr so that the test can change the health
    // while the bar's state watches the same component.
    auto* component = new car::HealthComponent();
    component->SetMaxHealth(100.0f);
    HealthBarState state{component_ptr<car::HealthComponent>(component)};
    zo::Timestep step;
    step.m_Milliseconds = 50;
    // The first update has no earlier health to compare with, so it takes the present value as its
    // starting point. Without it the drop to 80 would itself be the first value seen and no flash
    // would start.
    state.Update(step);
    EXPECT_FALSE(state.IsFlashing()) << "the first update starts no flash";
    component->SetHealth(80.0f);
    state.Update(step);
    EXPECT_TRUE(state.IsFlashOn());
    // The loss is a fraction of the maximum, not points: (100 - 80) / 100 = 0.2.
    EXPECT_FLOAT_EQ(state.GetFlashLost(), 0.2f);
    state.Update(step);
    state.Update(step); // 0.1 s into the flash: the off half
    EXPECT_TRUE(state.IsFlashing());
    EXPECT_FALSE(state.IsFlashOn());
    // With the two updates above, these nineteen make 21 × 50 = 1050 ms since the flash began,
    // just past its one second. The health does not change meanwhile, so nothing starts the flash
    // again.
    for (int i = 0; i < 19; ++i)
        state.Update(step);
    EXPECT_FALSE(state.IsFlashing()) << "a second after the last damage";
    component->SetHealth(70.0f);
    state.Update(step);
    // The health is compared with that of the last update, not with the maximum: 75 is still below
    // the earlier 80, yet the rise from 70 counts as healing and cuts the new flash short.
    component->SetHealth(75.0f);
    state.Update(step);
    EXPECT_FALSE(state.IsFlashing()) << "healing ends it at once";
}

// Sets the health to half and checks two separate results: the bar's colour after a frame, and the
// clip polygon worked out for a given span of fractions. The clip is asked for directly, so it
// does not depend on what was drawn.
TEST_F(HUDTest, PlayerHealthBarClipsItsWedgeToTheHealthLeft)
{
    MakeHUD();
    auto* component = new car::HealthComponent();
    component->SetMaxHealth(100.0f);
    hud->SetPlayerHealthBar(component_ptr<car::HealthComponent>(component));
    component->SetHealth(50.0f);
    Frame();
    Draw(*hud);
    EXPECT_EQ(hud->GetHealthBars().GetColour().GetStoredWord(), 0xFF00FFFFu);
    // The wedge from fraction 0 to 0.5: from the centre towards the bar's low end and round.
    zo::ClipPolygon clip{korvstl::vector<Vectormath::Aos::Vector2>()};
    // The call fills the polygon passed in, which starts empty. Three points are expected: the
    // centre at (56, 56), then the arc's points for fractions 0 and 0.5. Y grows downwards, so a
    // point with a y above 56 lies below the centre.
    hud->GetHealthBarClip(&clip, 0.0f, 0.5f);
    ASSERT_EQ(clip.GetVertices().size(), 3u);
    EXPECT_FLOAT_EQ(clip.GetVertices()[0].getX(), 56.0f);
    EXPECT_FLOAT_EQ(clip.GetVertices()[0].getY(), 56.0f);
    EXPECT_GT(clip.GetVertices()[1].getY(), 56.0f) << "fraction 0 lies low";
    EXPECT_LT(clip.GetVertices()[2].getX(), 56.0f) << "half way round lies left";
}

// ---- units ---------------------------------------------------------------------------------

TEST_F(HUDTest, SpeedsFollowTheUnitOption)
{
    // Without player options the HUD reads miles per hour (the option's default).
    struct Case
    {
        float metresPerSecond;
        int mph;
    };
    // One metre per second is about 2.237 miles per hour, so 27.8 gives 62.2 and is shown as 62,
    // and 30 gives 67.1 and is shown as 67.
    for (const Case& c : std::vector<Case>{{27.8f, 62}, {30.0f, 67}, {0.0f, 0}})
        EXPECT_EQ(HUDLayer::MetersPerSecToCurrentUnit(c.metresPerSecond), c.mph) << c.metresPerSecond;
    // A speed already in miles per hour must come through unchanged while that unit is in use; a
    // second conversion would show here.
    EXPECT_EQ(HUDLayer::MphToCurrentUnit(60.0f), 60);
    EXPECT_EQ(zo::StringToStdString(HUDLayer::GetCurrentUnitsString()), "mph");
}

// ---- messages ------------------------------------------------------------------------------

TEST(HUDMessages, AddMessageHonoursPriorities)
{
    // Only the text and the priority differ between messages. The other options are the same for
    // all of them, so the order in the queue can depend on nothing but the priority, the append
    // flag and the order of adding.
    const auto message = [](const char16_t* text, int priority) {
        return HUDMessage(HUDMessageOptions(text, 0, false, 0.6f, priority, true));
    };
    struct Case
    {
        const char* what;
        std::vector<std::pair<HUDMessage, bool>> adds; // message, append
        std::vector<std::string> queue;
    };
    // Two rules meet here. A priority below that of the waiting message is refused, and the append
    // flag decides between waiting behind and replacing. The last row matters for two warnings
    // raised in the same frame: both are appended, so neither may push out the other.
    const std::vector<Case> cases = {
        {"a lower priority is refused while a higher one shows",
         {{message(u"warning", 1), true}, {message(u"notice", 0), false}},
         {"warning"}},
        {"a higher priority appended waits behind",
         {{message(u"notice", 0), false}, {message(u"warning", 1), true}},
         {"notice", "warning"}},
        {"the same priority without append replaces",
         {{message(u"first", 0), false}, {message(u"second", 0), false}},
         {"second"}},
        {"two warnings in one frame both wait", {{message(u"a", 1), true}, {message(u"b", 1), true}}, {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        HUDMessageQueue queue;
        for (const auto& [m, append] : c.adds)
            queue.AddMessage(m, append);
        std::vector<std::string> texts;
        // Empties the queue from the front and notes each text as it comes up, so the list
        // compared at the end is the order in which a player would see the messages.
        while (!queue.IsEmpty())
        {
            texts.push_back(zo::StringToStdString(queue.GetActiveMessage().m_text));
            zo::Timestep step;
            step.m_Milliseconds = 2000;
            // Three long steps take the shown message through its fade in, its hold and its fade
            // out, one phase a step. With fewer the same message would still be at the front and
            // its text would be noted twice.
            for (int i = 0; i < 3; ++i)
                queue.Update(step);
        }
        EXPECT_EQ(texts, c.queue) << c.what;
    }
}

// Steps a lone message in 10 ms frames until the queue is empty and counts the frames. The phases
// are not checked one by one: the total time and the fact that full opacity is reached stand for
// them.
TEST(HUDMessages, AMessageFadesInHoldsAndFadesOutInOneSecond)
{
    HUDMessageQueue queue;
    queue.AddMessage(HUDMessage(HUDMessageOptions(u"PU_PLAYER_ACTIVATED_EMP", 0)), false);
    zo::Timestep step;
    step.m_Milliseconds = 10;
    int frames = 0;
    float lowest = 1.0f, highest = 0.0f;
    // The limit of 500 frames, 5 seconds, ends the loop if the message never leaves; the duration
    // check then fails instead of the test hanging.
    while (!queue.IsEmpty() && frames < 500)
    {
        queue.Update(step);
        ++frames;
        // On the last pass the update has just emptied the queue, so GetActiveMessage is asked
        // here with nothing waiting and must still return a message to read.
        const float a = queue.GetActiveMessage().GetAlphaFactor();
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
    }
    // The 40 ms of tolerance is four frames, room for a phase that ends part of the way through a
    // frame.
    EXPECT_NEAR(frames * 10, 1000, 40) << "0.2 s in, 0.6 s held, 0.2 s out";
    EXPECT_FLOAT_EQ(highest, 1.0f);
}

TEST_F(HUDTest, PowerUpAndRaceWarningEventsBecomeMessages)
{
    MakeHUD();
    EXPECT_FALSE(hud->OnEvent(powerups::ActivatedPowerUpEvent(powerups::PowerUpID(3), true))) << "nitro: nothing";
    EXPECT_TRUE(hud->GetMessages().GetEventMessages().IsEmpty());
    // The second argument says whether the local player is the one who activated it. With false
    // the text is the opponent's, and m_text holds a string id here, not the translated words.
    hud->OnEvent(powerups::ActivatedPowerUpEvent(powerups::PowerUpID(6), false));
    EXPECT_EQ(zo::StringToStdString(hud->GetMessages().GetEventMessages().GetActiveMessage().m_text),
              "PU_OPPONENT_ACTIVATED_EMP");
    // A race warning appended behind the notice; a later notice is refused while it shows.
    EXPECT_TRUE(hud->OnEvent(zo::BaseEvent<1139, zo::_BaseEventName>()));
    // The notice still shows and the warning waits behind it, hence two. The higher priority does
    // not cut the notice short, because the warning is appended.
    EXPECT_EQ(hud->GetMessages().GetEventMessages().GetCount(), 2u);
    // A notice lasts one second, so after 1100 ms it has gone and the warning has come to the
    // front, with a little under a second of its own still to run.
    RunFor(1100);
    const HUDMessage warning = hud->GetMessages().GetEventMessages().GetActiveMessage();
    EXPECT_TRUE(warning.m_isLiteral);
    EXPECT_EQ(zo::StringToStdString(warning.m_text), "1 mi to go");
    hud->OnEvent(powerups::PowerupFailureEvent(powerups::PowerUpID(1), true));
    EXPECT_EQ(hud->GetMessages().GetEventMessages().GetCount(), 1u)
        << "a power-up notice does not displace a race warning";
}

// ---- markers -------------------------------------------------------------------------------

class MarkerTest : public HUDTest
{
protected:
    void SetUp() override
    {
        // The race kind is chosen before the base SetUp runs so that it is already in place for
        // whatever the base builds from it.
        kind = KindNamed(u"RoadRaceComponent");
        HUDTest::SetUp();
    }
};

// Runs one HUD through five finishing orders in turn. The rows depend on their sequence: the last
// one expects the picks of the row before it to be still there, so it cannot be moved or run
// alone.
TEST_F(MarkerTest, TheCarsDirectlyAheadAndBehindAreLabelledWhileThePlayerIsInTheFirstFour)
{
    std::vector<std::shared_ptr<StubDriver>> others = {AddOpponent(u"a"), AddOpponent(u"b"), AddOpponent(u"c"),
                                                       AddOpponent(u"d"), AddOpponent(u"e")};
    MakeHUD();
    struct Case
    {
        // Rankings count from 0, so a player at 1 is second. With the player at 1 the others take
        // 0, 2, 3, 4 and 5: the car ahead is index 0 with rank 0, the one behind is index 1 with
        // rank 2.
        int player;       // the player's ranking; the others take the rest in order
        int ahead, behind; // index into others, -1 none
        int aheadRank, behindRank;
    };
    const std::vector<Case> cases = {
        {0, -1, 0, -1, 1}, // leading: only the car behind
        {1, 0, 1, 0, 2},   // second: leader labelled 1, third labelled 3
        {3, 2, -1, 2, -1}, // fourth: only the car ahead
        {4, 2, -1, 2, -1}, // fifth: nothing recomputed, the last picks stay
    };
    for (const Case& c : cases)
    {
        race->rankings.clear();
        race->rankings[local.get()] = c.player;
        int rank = 0;
        for (const auto& other : others)
        {
            // Steps over the player's own place so that no two cars share a ranking. With the
            // player at 1 the first car gets 0, then the rank has become 1 and is moved on to 2
            // for the next.
            rank += rank == c.player ? 1 : 0;
            race->rankings[other.get()] = rank++;
        }
        // Longer than the half second for which a picked car is held; without the wait the pick of
        // the row before could still stand when this row is checked.
        RunFor(600); // past the hold
        Draw(*hud);
        EXPECT_EQ(hud->GetMarkers().GetCarAhead(), c.ahead < 0 ? nullptr : others[size_t(c.ahead)])
            << "player " << c.player;
        EXPECT_EQ(hud->GetMarkers().GetCarBehind(), c.behind < 0 ? nullptr : others[size_t(c.behind)])
            << "player " << c.player;
        EXPECT_EQ(hud->GetMarkers().GetCarAheadRanking(), c.aheadRank) << "player " << c.player;
        EXPECT_EQ(hud->GetMarkers().GetCarBehindRanking(), c.behindRank) << "player " << c.player;
        // A marker without a label has a negative ranking index. Counting the labels shows that a
        // car which was picked in an earlier row has lost its label and that no third car carries
        // one.
        int labelled = 0;
        for (const auto& marker : hud->GetMarkers().GetCarMarkers())
            labelled += marker->m_rankingIndex >= 0 ? 1 : 0;
        EXPECT_EQ(labelled, (c.ahead >= 0) + (c.behind >= 0)) << "player " << c.player;
    }
}

// Two cars swap places right after one has been picked. The first check after the swap comes at
// 100 ms, inside the hold, the second at 600 ms, past it.
TEST_F(MarkerTest, TheCarAheadIsHeldHalfASecondAgainstSwaps)
{
    auto a = AddOpponent(u"a"), b = AddOpponent(u"b");
    MakeHUD();
    race->rankings = {{local.get(), 2}, {a.get(), 1}, {b.get(), 0}};
    // The rankings are set after the HUD was made, and this draw alone is enough to pick the car
    // ahead. That is why the later checks draw again after letting time pass.
    Draw(*hud);
    EXPECT_EQ(hud->GetMarkers().GetCarAhead(), a);
    race->rankings = {{local.get(), 2}, {a.get(), 0}, {b.get(), 1}};
    Frame(100);
    Draw(*hud);
    EXPECT_EQ(hud->GetMarkers().GetCarAhead(), a) << "held";
    RunFor(500);
    Draw(*hud);
    EXPECT_EQ(hud->GetMarkers().GetCarAhead(), b);
}

// ---- power-up buttons ----------------------------------------------------------------------

// Slots that hold the power-ups the test names, each at the level the test sets.
class StubPowerUps : public powerups::PowerUpManager
{
public:
    bool IsPowerUpAvailable(powerups::PowerUpID id) const override { return levels.count(int(id)) > 0; }
    bool IsPowerUpReady(powerups::PowerUpID id) const override
    {
        // The availability test must come first: at() throws for an id that is not in the map.
        return IsPowerUpAvailable(id) && levels.at(int(id)) <= 0.0f;
    }
    bool GetDisplayLevel(powerups::PowerUpID id, float& level) const override
    {
        // For a power-up the player does not have, the caller's level is left as it was and the
        // false result is the sign not to use it.
        if (!IsPowerUpAvailable(id))
            return false;
        level = levels.at(int(id));
        return true;
    }

    std::map<int, float> levels; // power-up id: display level (0 ready)
};

TEST_F(HUDTest, PowerUpButtonsTakeTheirPlacesByHowManyThePlayerHas)
{
    struct Case
    {
        std::vector<int> available;
        std::vector<std::pair<int, std::string>> buttons; // power-up, place
    };
    // The places spread round the middle: three buttons use 1, 3 and 5, two use 2 and 4, and a
    // single one uses 3. The pairs are compared in the order the HUD lists its buttons, which goes
    // by place and not by id: power-up 2 comes before power-up 1.
    const std::vector<Case> cases = {
        {{0, 1, 2}, {{0, "PU_1"}, {2, "PU_3"}, {1, "PU_5"}}}, // overdrive, jammer, oil slick
        {{0, 1}, {{0, "PU_2"}, {1, "PU_4"}}},
        {{1}, {{1, "PU_3"}}},
        {{3}, {}}, // nitro never gets a button
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        auto manager = std::make_shared<StubPowerUps>();
        for (int id : c.available)
            manager->levels[id] = 1.0f;
        // The manager is handed over before the HUD is made, so the buttons built with the HUD
        // already see what the player has.
        local->SetPowerUpManager(manager);
        MakeHUD();
        std::vector<std::pair<int, std::string>> buttons;
        for (const auto& button : hud->GetPowerUps().GetPowerUpButtons())
            buttons.emplace_back(int(button->GetPowerUpId()), zo::StringToStdString(button->GetSubLayout()->GetId()));
        EXPECT_EQ(buttons, c.buttons) << c.available.size() << " available";
    }
}

TEST_F(HUDTest, APowerUpButtonGlowsWhenReadyAndFadesRedWhileJammed)
{
    auto manager = std::make_shared<StubPowerUps>();
    // A single power-up, so that there is exactly one button and index 0 below is certain to be
    // the one for id 2.
    manager->levels[2] = 0.5f;
    local->SetPowerUpManager(manager);
    MakeHUD();
    ASSERT_EQ(hud->GetPowerUps().GetPowerUpButtons().size(), 1u);
    const auto& layout = hud->GetPowerUps().GetPowerUpButtons()[0]->GetSubLayout()->GetReferencedLayout();
    const auto glow = layout->GetImageRegion(u"PU_GLOW");
    const auto icon = layout->GetImageRegion(u"PU_JAMMER_ICON");
    const auto jammed = layout->GetImageRegion(u"PU_JAMMED");
    Frame();
    EXPECT_FALSE(glow->visible) << "half charged";
    // The level is changed in the stub behind the HUD's back. One frame is enough for the button
    // to follow, so it must read the level anew and not keep the one it was made with.
    manager->levels[2] = 0.0f;
    Frame();
    EXPECT_TRUE(glow->visible) << "ready";
    EXPECT_TRUE(icon->visible);

    // While jammed the power-up's own level stays at 0, that is, ready. What changes on the button
    // therefore comes from the event alone, and the second event below has to undo it.
    hud->OnEvent(powerups::PowerUpDisablePowerUpsEvent(powerups::PowerUpID(2), false));
    RunFor(400); // the effect builds up in 0.3 s
    EXPECT_EQ(icon->color.a, 0) << "the icon fades out";
    EXPECT_EQ(jammed->color.a, 255) << "the jammed overlay is up";
    EXPECT_EQ(layout->GetImageRegion(u"PU_FRAME")->color, zo::Color(0xFFFF0000u)) << "the frame is red";
    hud->OnEvent(powerups::StoppedBeingPowerUpTargetEvent(powerups::PowerUpID(2), true));
    RunFor(400);
    EXPECT_EQ(jammed->color.a, 0);
    EXPECT_EQ(icon->color.a, 255);
}

// Every power-up's button shows a picture of its own, from the in-game pack, apart from the
// button's frame and charge; a player tells the three buttons apart by them.
TEST_F(HUDTest, EachPowerUpButtonShowsAPictureOfItsOwn)
{
    MakeHUD();
    const auto& pack = hud->GetTexturePack();
    ASSERT_TRUE(pack);
    const auto button = zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_POWERUP_BUTTON");
    ASSERT_TRUE(button);
    // The set holds the corner of each picture's box on its texture page. Frame and fill go in
    // first, so an icon that reuses either of them is caught in the same way as one that repeats
    // another icon.
    std::set<std::pair<float, float>> places; // of the pictures on their pages
    for (const auto* part : {u"PU_FRAME", u"PU_FILL"})
        if (const auto image = pack->GetImage(button->GetImageRegion(part)->imageName))
            places.emplace(image->textureBox[0], image->textureBox[1]);
    // Id 3 is left out because nitro gets no button.
    for (int id : {0, 1, 2, 4, 5, 6})
    {
        const auto icon = button->GetImageRegion(PowerUpButton::GetIconImageName(powerups::PowerUpID(id)));
        ASSERT_TRUE(icon) << id;
        const auto image = pack->GetImage(icon->imageName);
        ASSERT_TRUE(image) << zo::StringToStdString(icon->imageName);
        EXPECT_GE(image->width, 16) << "big enough to read";
        // emplace reports false when the place is already in the set, which means an earlier
        // picture has the same corner.
        EXPECT_TRUE(places.emplace(image->textureBox[0], image->textureBox[1]).second)
            << "power-up " << id << " shares " << zo::StringToStdString(icon->imageName);
    }
}

// ---- tutorial ------------------------------------------------------------------------------

TEST(TutorialHUDGestures, PhasesOfTheGestureLoop)
{
    struct Case
    {
        float animationPhase;
        bool handBrake;
        float t, o, v;
    };
    // One cycle is 1 / 0.3 of the phase; the ring takes its first o, the icon travels after.
    for (const Case& c : std::vector<Case>{{0.0f, false, 0.0f, 0.3f, 0.0f},
                                            {0.5f, false, 0.15f, 0.3f, 0.0f},
                                            {2.0f, false, 0.6f, 0.3f, 0.3f / 0.7f},
                                            {10.0f / 3.0f, false, 0.0f, 0.3f, 0.0f},
                                            {2.0f, true, 0.6f, 0.24f, 0.36f / 0.56f},
                                            {3.0f, true, 0.9f, 0.24f, 1.0f}})
    {
        // t is the fractional part of 0.3 × the phase, so 10 / 3 comes back to 0. v is how far t
        // has gone from o to the end of the travel, held between 0 and 1: (0.6 - 0.3) / 0.7
        // without the hand brake. With it the travel ends at 0.8, giving (0.6 - 0.24) / 0.56, and
        // at t = 0.9 it is already held at 1.
        const TutorialHUD::GesturePhase g = TutorialHUD::GetGesturePhase(c.animationPhase, c.handBrake);
        EXPECT_NEAR(g.t, c.t, 1e-4f) << c.animationPhase << (c.handBrake ? " hand brake" : "");
        EXPECT_FLOAT_EQ(g.o, c.o);
        EXPECT_NEAR(g.v, c.v, 1e-4f) << c.animationPhase << (c.handBrake ? " hand brake" : "");
    }
}

// Follows the one text box through its states: hidden, sliding in, shown, sliding out. The words
// may change only while the box is out of sight, so a text asked for while another rests has to
// wait for the slide out.
TEST_F(HUDTest, TutorialTextSlidesOutBeforeTheNextSlidesIn)
{
    MakeHUD();
    TutorialHUD& tutorial = *hud->GetTutorialHUD();
    const auto text = zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_TUTORIAL_BOX")->GetEntityRef<zo::layout::MutableText>(u"TXT_TUTORIAL");
    EXPECT_GT(tutorial.GetHiddenOffset(), 0.0f);
    // Two texts in one frame while hidden: the box slides in with the second.
    tutorial.ShowTutorialText(u"TUTORIAL_TILT_TO_STEER");
    tutorial.ShowTutorialText(u"TUTORIAL_PRESS_TO_BRAKE");
    // A single slide takes half a second, so 600 ms bring the box fully in. Had the second request
    // been treated as a replacement of a shown text, a slide out would have come first and the box
    // would not be at rest yet.
    RunFor(600);
    EXPECT_EQ(tutorial.GetMessageState(), TutorialHUD::MessageShown);
    EXPECT_EQ(zo::StringToStdString(text->GetText()), "Press to brake (Z)");
    EXPECT_FLOAT_EQ(tutorial.GetTextOffset(), 0.0f);

    // A text shown while another rests: out in 0.5 s, then in in 0.5 s, animating throughout.
    tutorial.ShowTutorialText(u"TUTORIAL_SWIPE_UP_TO_NITRO");
    // Time since the request: 450 ms here is still within the slide out, 550 ms is past the change
    // of words, 950 ms is near the end of the slide in and 1100 ms is at rest.
    RunFor(450);
    EXPECT_TRUE(tutorial.IsTutorialTextAnimating());
    EXPECT_EQ(zo::StringToStdString(text->GetText()), "Press to brake (Z)") << "still sliding out";
    RunFor(100);
    EXPECT_EQ(zo::StringToStdString(text->GetText()), "Swipe up for nitro (N)");
    RunFor(400);
    EXPECT_TRUE(tutorial.IsTutorialTextAnimating());
    RunFor(150);
    EXPECT_FALSE(tutorial.IsTutorialTextAnimating());

    // The countdown's last half second sends the description away.
    hud->SetCountdownLayout(zo::layout::LayoutData::GetInstance()->GetLayout(u"HUD_COUNTER_RACER"));
    hud->SetCountdownTimeLeftMillis(400, HUDLayer::CountdownDigits);
    EXPECT_EQ(tutorial.GetMessageState(), TutorialHUD::MessageSlidingOut);
    RunFor(600);
    EXPECT_EQ(tutorial.GetMessageState(), TutorialHUD::MessageHidden);
}

TEST_F(HUDTest, TutorialTextBoxRestsAtTheFootOfTheScreenTheHUDIsOn)
{
    struct Case
    {
        int width, height;
    };
    // Two screens of the same shape in different sizes and one wider. A box placed by a fixed
    // position instead of by the screen's size would fail on at least one of them.
    for (const Case& c : std::vector<Case>{{480, 320}, {960, 640}, {1136, 640}})
    {
        // Built as the race builds it, before it is on a screen; the screen's size comes after.
        hud = std::make_shared<RecordingHUD>(nullptr, raceHandle);
        hud->Load(nullptr);
        // The size comes after Load, so the box's place has to be worked out from the current
        // orientation and not fixed while loading.
        hud->SetOrientation(std::make_shared<zo::Orientation>(c.width, c.height, 0));
        TutorialHUD& tutorial = *hud->GetTutorialHUD();
        tutorial.ShowTutorialText(u"TUTORIAL_PRESS_TO_BRAKE");
        RunFor(600);
        ASSERT_EQ(tutorial.GetMessageState(), TutorialHUD::MessageShown);

        // Only the box shows: the overlay's quads are the box's.
        boost::intrusive_ptr<zo::test::RecordingRenderer> renderer(new zo::test::RecordingRenderer());
        zo::SpriteGraphics& graphics = zo::SpriteGraphics::GetSpriteGraphics();
        std::shared_ptr<zo::TexturePack> pack = hud->GetTexturePack();
        // The graphics object is shared by the whole program, so it is bound to the recorder for
        // this one draw and let go before the vertices are read.
        graphics.Bind(renderer);
        tutorial.Draw(graphics, pack);
        graphics.Unbind();
        const std::vector<zo::test::RecordingRenderer::Vertex> drawn = renderer->AllVertices();
        ASSERT_FALSE(drawn.empty()) << c.width << "x" << c.height;
        // The limits start the wrong way round, so the first vertex replaces all four of them.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const auto& v : drawn)
        {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        EXPECT_NEAR((left + right) / 2.0f, c.width / 2.0f, 2.0f) << c.width << "x" << c.height << ": centred";
        EXPECT_NEAR(bottom, float(c.height - 16), 2.0f) << c.width << "x" << c.height << ": just above the bottom edge";

        // Hidden, it waits with its top edge on the bottom edge.
        EXPECT_NEAR(tutorial.GetHiddenOffset() * float(c.height), float(c.height) - top, 2.0f)
            << c.width << "x" << c.height;
    }
}

// ---- floaty messages ----------------------------------------------------------------------

// A message that lives for a number of updates and counts its updates and draws.
class CountingMessage : public floatymessages::FloatyMessage
{
public:
    explicit CountingMessage(int life) : life(life) {}
    void Update(const zo::Timestep&) override { ++updates; }
    void Draw(zo::SpriteGraphics&, const Vectormath::Aos::Matrix4&) override { ++draws; }
    // Finished is judged by updates, not by elapsed time, so a life of 1 is over as soon as the
    // first update has run.
    bool IsFinished() const override { return updates >= life; }

    int life;
    int updates = 0;
    int draws = 0;
};

TEST_F(HUDTest, FloatyMessagesAgeAndLeaveOnTheirFirstFinishedUpdate)
{
    floatymessages::FloatyMessageManager manager;
    auto brief = std::make_shared<CountingMessage>(1); // finished by its first update
    auto lasting = std::make_shared<CountingMessage>(3);
    manager.Add(brief);
    manager.Add(lasting);
    zo::Timestep step;
    step.m_Milliseconds = 16;
    // The brief message is updated and then removed within this same call. A manager that looked
    // for finished messages before updating them would keep it for one more frame and draw it.
    manager.OnUpdate(step);
    EXPECT_EQ(brief->updates, 1);
    EXPECT_EQ(manager.GetCount(), 1u);
    zo::SpriteGraphics& graphics = zo::SpriteGraphics::GetSpriteGraphics();
    manager.OnDraw(graphics, Vectormath::Aos::Matrix4::identity());
    EXPECT_EQ(brief->draws, 0) << "gone before any draw";
    EXPECT_EQ(lasting->draws, 1);
    manager.OnUpdate(step);
    manager.OnUpdate(step);
    EXPECT_EQ(manager.GetCount(), 0u);

    // The default font is larger on the top device tier.
    debug::Tweaks::SetDeviceTier(2);
    const floatymessages::FloatyMessageManager large;
    debug::Tweaks::SetDeviceTier(1);
    ASSERT_TRUE(large.GetDefaultFont() && manager.GetDefaultFont());
    EXPECT_GT(large.GetDefaultFont()->GetLineHeight(), manager.GetDefaultFont()->GetLineHeight());
}

// ---- mode HUDs -----------------------------------------------------------------------------

TEST(ModeHUD, TheHUDFollowsTheRaceKind)
{
    struct Case
    {
        const char16_t* kind;
        bool timeAttack, speedTrap, modeHUD;
    };
    // The last column tells the kinds with a mode HUD from those that get the plain one. Time
    // attack and speed trap have it set as well, because their HUDs are also race HUD layers.
    for (const Case& c : std::vector<Case>{{u"TimeAttackComponent", true, false, true},
                                            {u"SpeedTrapComponent", false, true, true},
                                            {u"RoadRaceComponent", false, false, true},
                                            {u"CrackdownComponent", false, false, true},
                                            {u"FreeDriveComponent", false, false, false},
                                            {u"RaceComponent", false, false, false}})
    {
        const auto hud = HUDLayer::Create(nullptr, HUDLayer::RaceHandle(new StubRace(KindNamed(c.kind))));
        ASSERT_NE(hud, nullptr) << "every race kind gets a HUD";
        EXPECT_EQ(dynamic_cast<TimeAttackHUDLayer*>(hud.get()) != nullptr, c.timeAttack) << zo::StringToStdString(c.kind);
        EXPECT_EQ(dynamic_cast<SpeedTrapHUDLayer*>(hud.get()) != nullptr, c.speedTrap) << zo::StringToStdString(c.kind);
        EXPECT_EQ(dynamic_cast<RaceHUDLayer*>(hud.get()) != nullptr, c.modeHUD) << zo::StringToStdString(c.kind);
    }
    // A mode registered later gets its HUD for its kind and the kinds below it.
    const zo::componentsold::ComponentType* later = KindNamed(u"LaterModeComponent");
    // A kind whose parent is the newly registered one and that has no maker itself, so a HUD for
    // it can be found only by going up to the parent. The object is local, and the race and HUD
    // that point to it are gone by the end of the check below.
    const zo::componentsold::ComponentType below(u"BelowLaterModeComponent", later, nullptr, nullptr, false);
    // The registration is static and stays after the test. It is made for a kind that no other row
    // uses, so the results for the usual kinds do not change.
    HUDLayer::RegisterMaker(*later, [](const std::shared_ptr<VLMScene>& scene, const HUDLayer::RaceHandle& race) {
        return std::make_shared<TimeAttackHUDLayer>(scene, race);
    });
    EXPECT_NE(dynamic_cast<TimeAttackHUDLayer*>(
                  HUDLayer::Create(nullptr, HUDLayer::RaceHandle(new StubRace(&below))).get()),
              nullptr);
    // 75.25 seconds are 1 minute and 15.25 seconds, and the bonus of 5.9 is cut to 5, not rounded.
    // With the flag false there is no bonus, and below one minute the minutes are left out.
    EXPECT_EQ(zo::StringToStdString(TimeAttackHUDLayer::FormatTimer(75.25f, 5.9f, true)), "01:15.25 +5");
    EXPECT_EQ(zo::StringToStdString(TimeAttackHUDLayer::FormatTimer(5.5f, 5.0f, false)), "05.50");
    struct Medal
    {
        int score, target;
    };
    // The target is the first of the three that is not below the score: exactly 100 still aims at
    // 100, while 101 aims at 150. Beyond the last medal the target stays at 200.
    for (const Medal& m : std::vector<Medal>{{50, 100}, {100, 100}, {101, 150}, {151, 200}, {250, 200}})
        EXPECT_EQ(SpeedTrapHUDLayer::NextMedalTarget(m.score, 100, 150, 200), m.target) << m.score;
}

// A kind without a HUD of its own gets one that shows and takes nothing, but still keeps what the
// race framework asks of it.
TEST(ModeHUD, ThePlainHUDShowsAndTakesNothing)
{
    const auto hud = HUDLayer::Create(nullptr, HUDLayer::RaceHandle(new StubRace(KindNamed(u"FreeDriveComponent"))));
    hud->ShowMessage(u"UI_INTENSITY_1_LAP");
    EXPECT_TRUE(hud->GetMessages().GetEventMessages().IsEmpty());
    EXPECT_FALSE(hud->OnEvent(zo::PointerPressEvent(10, 10, 1)));
    EXPECT_FALSE(hud->OnEvent(zo::PointerReleaseEvent(10, 10, 1)));
    // The plain HUD draws no tutorial box but still remembers the text, since the caller can ask
    // for it again. Reset clears it and is counted.
    hud->ShowTutorialText(u"EVENT_DESC_RACER");
    EXPECT_EQ(hud->GetTutorialText(), u"EVENT_DESC_RACER");
    hud->Reset();
    EXPECT_TRUE(hud->GetTutorialText().empty());
    EXPECT_EQ(hud->GetResetCount(), 1);
}

// ---- wrong way -----------------------------------------------------------------------------

TEST_F(HUDTest, WrongWayShowsAfterTwoSecondsBlinksAndHidesOnTurningBack)
{
    MakeHUD();
    const auto text = HUDLayer::GetHUDLayout()->GetEntityRef<zo::layout::MutableText>(u"WRONG_WAY");
    race->wrongWay = true;
    // Stops 100 ms short of the two seconds. The single frame facing the right way that follows
    // has to start the wait again from nothing.
    RunFor(1900);
    Draw(*hud);
    EXPECT_FALSE(text->visible) << "1.9 s shows nothing";
    race->wrongWay = false;
    Frame();
    race->wrongWay = true;
    RunFor(2100);
    Draw(*hud);
    EXPECT_TRUE(text->visible) << "a new spell waits its own 2 s, then shows";
    EXPECT_EQ(zo::StringToStdString(text->GetText()), "Wrong way!");
    // A copy of the colour at this moment, to compare with after the next 200 ms; the entity's own
    // colour goes on changing as the HUD draws.
    const zo::Color first = text->color;
    RunFor(200);
    Draw(*hud);
    EXPECT_NE(text->color, first) << "it pulses";
    race->wrongWay = false;
    Frame();
    Draw(*hud);
    EXPECT_FALSE(text->visible) << "turning back hides it that frame";

    // Even 2.5 seconds the wrong way must not bring up the warning here, or the HUD would fight
    // with the tutorial over the same line of text.
    race->tutorial = true; // the tutorial drives the warning itself
    race->wrongWay = true;
    RunFor(2500);
    EXPECT_FALSE(hud->IsWarningShown());
}

// Every text the warning line shows (the wrong way, the stuck car's way out, the tutorial's
// "speed up"), in English and in German, reads on one line at the sizes the HUD is laid out at
// (960x640 for a 3:2 screen, 1136x640 for a 16:9 one): inside its box and the screen, clear of
// the HUD's other texts, and drawn no smaller than three quarters of the speed's figures.
TEST_F(HUDTest, EveryWarningReadsOnOneLineInEnglishAndGerman)
{
    MakeHUD();
    local->speed = 40.0f;
    RunFor(1200); // faded in
    // The German texts are read straight from their table, so the language of the shared text
    // manager stays as it is for the tests that follow.
    const zo::StringTable german(u"/published/stringdata/GER_DE/vlm_quor_vane_iphone.bin");
    ASSERT_GT(german.GetSize(), 0u);
    struct Size
    {
        int width, height;
    };
    const Size sizes[] = {{960, 640}, {1136, 640}};
    const char16_t* ids[] = {u"PLAYER_NOTIFY_STUCK", u"PLAYER_NOTIFY_WRONGWAY", u"PLAYER_NOTIFY_SPEED_UP"};
    namespace textrecord = zo::layout::textrecord;
    // The recorder notes the box and ink of every text drawn. It is a global switch, turned off
    // again at the end so that later tests do not collect records.
    textrecord::SetRecording(true);
    for (const Size& size : sizes)
        for (const char16_t* id : ids)
            for (const bool inGerman : {false, true})
            {
                zo::String text = zo::TextManager::GetInstance()->GetString(id);
                if (inGerman)
                {
                    ASSERT_TRUE(german.GetStringIfExists(id, text)) << zo::StringToStdString(id);
                }
                const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                                         (inGerman ? "German " : "English ") + zo::StringToStdString(text);
                hud->SetOrientation(std::make_shared<zo::Orientation>(size.width, size.height, 0));
                hud->SetWarningMessageString(text);
                hud->SetWarningMessageVisible(true);
                // The order matters: the frame takes up the new text and size, the draw makes the
                // records, and EndFrame closes them so that LastFrame returns this draw and not
                // the one before.
                Frame();
                Draw(*hud);
                textrecord::EndFrame();
                // These point into the recorded frame itself, so they hold until the next
                // EndFrame. The overlap loop further down relies on that too, as it recognises the
                // warning by its address.
                const textrecord::Record* warning = nullptr;
                const textrecord::Record* speed = nullptr;
                for (const textrecord::Record& r : textrecord::LastFrame())
                {
                    if (r.entity == u"WRONG_WAY")
                        warning = &r;
                    else if (r.entity == u"SPEED")
                        speed = &r;
                }
                ASSERT_TRUE(warning && warning->hasInk) << what << ": the warning line is not drawn";
                ASSERT_TRUE(speed) << what << ": the speed is not drawn";
                EXPECT_FALSE(warning->overflows) << what << ": runs out of its box";
                // One line: its glyphs stand no taller than a line's capitals and accents.
                EXPECT_LT(warning->inkY1 - warning->inkY0, 1.5f * warning->glyphHeight) << what << ": wraps";
                EXPECT_GE(warning->glyphHeight, 0.75f * speed->glyphHeight) << what << ": drawn too small";
                EXPECT_GE(warning->inkX0, 0.0f) << what;
                EXPECT_LE(warning->inkX1, float(size.width)) << what;
                for (const textrecord::Record& r : textrecord::LastFrame())
                {
                    if (&r == warning || !r.hasInk)
                        continue;
                    // Two boxes are apart if one ends before the other begins, either across or
                    // down. Edges that merely touch count as apart, and texts that left no ink
                    // were passed over above.
                    const bool apart = r.inkX1 <= warning->inkX0 || warning->inkX1 <= r.inkX0 ||
                                       r.inkY1 <= warning->inkY0 || warning->inkY1 <= r.inkY0;
                    EXPECT_TRUE(apart) << what << ": lies over " << zo::StringToStdString(r.entity);
                }
                hud->SetWarningMessageVisible(false);
            }
    textrecord::SetRecording(false);
}

// ---- taps ----------------------------------------------------------------------------------

TEST_F(HUDTest, PauseTapOpensThePauseScreenAndCameraTapsCycle)
{
    MakeHUD();
    RunFor(1000); // faded in
    // Taps the middle of an entity, found from the layout so that the test does not depend on its
    // position. The result is that of the release, because a control acts when the finger lifts,
    // not when it lands.
    const auto tap = [&](const char16_t* name) {
        const auto r = HUDLayer::GetHUDLayout()->GetEntityRect(name, 0, 0, kWidth, kHeight);
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        hud->OnEvent(zo::PointerPressEvent(x, y, 1));
        return hud->OnEvent(zo::PointerReleaseEvent(x, y, 1));
    };
    EXPECT_TRUE(tap(u"HLP_PAUSE"));
    EXPECT_EQ(hud->screens, std::vector<int32_t>{HUDLayer::kPauseScreen});
    EXPECT_EQ(hud->sounds, std::vector<std::string>{"ui/generic/toggle"});

    // Drops the pause tap's sound so that the list below holds the camera sounds alone.
    hud->sounds.clear();
    std::vector<int> cameras;
    for (int i = 0; i < 3; ++i)
    {
        tap(u"HLP_CAMERA");
        cameras.push_back(hud->GetCameraType());
    }
    // Three taps go once round the three cameras, so the fourth would start over. The names in the
    // tracking list stand in the same order: 1 is Bonnet, 0 is Bumper and 2 is Chase.
    EXPECT_EQ(cameras, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(hud->tracking, (std::vector<std::string>{"Bonnet", "Bumper", "Chase"}));
    EXPECT_EQ(hud->sounds, std::vector<std::string>(3, "ui/generic/camera"));
    EXPECT_TRUE(HUDLayer::GetHUDLayout()->GetEntity(zo::String(u"BTN_BACK_CAMERA"))->visible);

    // A release away from every control is not the HUD's.
    hud->OnEvent(zo::PointerPressEvent(kWidth / 2, kHeight / 2, 2));
    EXPECT_FALSE(hud->OnEvent(zo::PointerReleaseEvent(kWidth / 2, kHeight / 2, 2)));
}

// Pressing and letting go behave differently: while the brake is held its light fades over time,
// half gone after half a second, but letting go puts it out at the next draw with no fade.
TEST_F(HUDTest, PedalFlashesLightAndFade)
{
    MakeHUD();
    const auto brake = HUDLayer::GetHUDLayout()->GetColoredEntity(u"BTN_BRAKE");
    hud->OnEvent(car::StartBrakingEvent());
    Draw(*hud);
    EXPECT_EQ(brake->color.a, 255);
    RunFor(500);
    Draw(*hud);
    EXPECT_NEAR(brake->color.a, 127, 2);
    hud->OnEvent(car::StopBrakingEvent());
    Draw(*hud);
    EXPECT_EQ(brake->color.a, 0);
}

// ---- what the HUD leaves behind ------------------------------------------------------------

class TouchInput : public DrivingPointerInputLayer
{
public:
    // Empty bodies make the class one that can be created. The tests use it for nothing but the
    // listener list it inherits.
    void ManualControlSet() override {}

protected:
    void OnReset() override {}
    void OnInvalidPointer(int) override {}
};

TEST_F(HUDTest, AHUDThatGoesLeavesNoListenerBehind)
{
    auto input = std::make_shared<TouchInput>();
    hud = std::make_shared<RecordingHUD>(nullptr, raceHandle);
    hud->Load(input);
    // The pointer is taken while the HUD lives and serves afterwards as a bare address to look up
    // in the lists; it must not be followed once the HUD is gone.
    const zo::IEventListener* listener = hud.get();
    EXPECT_TRUE(input->HasEventListener(listener));
    EXPECT_TRUE(local->HasEventListener(listener));
    // Counted after Load, so this HUD's own entry is included and the number has to fall by
    // exactly one. Comparing with the count, not with zero, leaves room for listeners of others.
    const size_t uiListeners = ui::LayoutLayerFactory::GetInstance()->GetEventListenerCount();
    hud.reset();
    EXPECT_FALSE(input->HasEventListener(listener));
    EXPECT_FALSE(local->HasEventListener(listener));
    EXPECT_EQ(ui::LayoutLayerFactory::GetInstance()->GetEventListenerCount(), uiListeners - 1);
}

TEST_F(HUDTest, TapsOnTheSharedLayoutReachOnlyALiveHUD)
{
    MakeHUD();
    // Both HUDs exist at the same time and share one layout, so the successor hooks itself up
    // while the old one is still hooked up. When the old one goes it may take away its own link
    // but not the new one.
    auto successor = std::make_shared<RecordingHUD>(nullptr, raceHandle);
    successor->SetOrientation(std::make_shared<zo::Orientation>(kWidth, kHeight, 0));
    successor->Load(nullptr);
    hud.reset(); // the old HUD goes after its successor came (a restart)
    const auto layout = HUDLayer::GetHUDLayout();
    const auto r = layout->GetEntityRect(u"HLP_PAUSE", 0, 0, kWidth, kHeight);
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    EXPECT_TRUE(layout->OnPointerPressed(0, 0, kWidth, kHeight, x, y, 1));
    EXPECT_TRUE(layout->OnPointerReleased(0, 0, kWidth, kHeight, x, y, 1));
    EXPECT_EQ(successor->screens, std::vector<int32_t>{HUDLayer::kPauseScreen});
    successor.reset();
    // With every HUD gone a tap on the shared layout reaches nobody.
    layout->OnPointerPressed(0, 0, kWidth, kHeight, x, y, 1);
    // There is nothing to expect here but that the calls return: a link left behind would lead to
    // a HUD that has been destroyed.
    layout->OnPointerReleased(0, 0, kWidth, kHeight, x, y, 1);
}

TEST_F(HUDTest, ALayoutLackingAnEntitySkipsThatElement)
{
    const auto layout = HUDLayer::GetHUDLayout();
    auto& entities = layout->GetEntities();
    const auto speed = std::find_if(entities.begin(), entities.end(), [](const auto& e) { return e->GetId() == u"SPEED"; });
    ASSERT_NE(speed, entities.end());
    // The entity and its index are taken before the erase, which makes the iterator unusable. The
    // copy also keeps the entity alive while it is out of the list.
    const auto kept = *speed;
    const auto at = speed - entities.begin();
    entities.erase(speed);
    // The HUD is made after the removal, so it meets the gap both when it sets itself up and when
    // it updates and draws.
    MakeHUD();
    local->speed = 30.0f;
    Frame();
    Draw(*hud);
    Draw(*hud);
    // The layout is shared between tests, so the entity goes back to the very place it came from
    // before anything is checked; the order of the list stays as it was.
    entities.insert(entities.begin() + at, kept);
    EXPECT_EQ(zo::StringToStdString(layout->GetEntityRef<zo::layout::MutableText>(u"SPEED_UNITS")->GetText()), "mph")
        << "the rest of the HUD still draws";
}

// ---- minimap -------------------------------------------------------------------------------

TEST_F(HUDTest, MinimapShowsNearOpponentsAndPointsAtFarOnesFromTheRim)
{
    auto near = AddOpponent(u"near");
    auto far = AddOpponent(u"far");
    MakeHUD();
    const auto& map = *hud->GetMinimap();
    ASSERT_TRUE(map.IsCreated());
    // One icon for the player and one for each opponent, in the order they joined: index 0 is the
    // player, 1 the near car and 2 the far one.
    ASSERT_EQ(map.GetIcons().size(), 3u);
    EXPECT_FLOAT_EQ(map.GetDiameter(), 88.0f);

    // A straight road north; the camera looks along it (its +Z axis points back, south).
    local->PlaceAt(0.0f, 0.0f);
    // Ahead is towards negative Z. At 270 and 280 the two cars lie close to either side of the
    // map's reach, so a small change in that reach shows up in the checks.
    near->PlaceAt(0.0f, -270.0f);
    far->PlaceAt(0.0f, -280.0f);
    zo::Timestep step;
    step.m_Milliseconds = 16;
    // The view is updated directly instead of through a frame, so the camera is exactly at the
    // origin and unturned. The cast is there because the map was taken as const above.
    const_cast<minimap::Minimap&>(map).UpdateView(Vectormath::Aos::Matrix4::identity(), Vectormath::Aos::Vector3(0.0f),
                                                  step);
    const auto& nearIcon = *map.GetIcons()[1];
    const auto& farIcon = *map.GetIcons()[2];
    EXPECT_TRUE(nearIcon.IsOnMap());
    EXPECT_FALSE(nearIcon.DrawIndicator());
    EXPECT_FALSE(farIcon.IsOnMap());
    EXPECT_TRUE(farIcon.DrawIndicator());
    // The angle starts at 1 and not at 0, so the expected 0 can only come from RimArrow having
    // written it.
    float x = 0.0f, y = 0.0f, angle = 1.0f;
    map.RimArrow(farIcon, x, y, angle);
    EXPECT_NEAR(x, map.GetCentreX(), 1e-3f);
    EXPECT_NEAR(y, map.GetCentreY() - 44.8f, 1e-3f) << "straight ahead is up, 32 × 1.4 from the centre";
    EXPECT_NEAR(angle, 0.0f, 1e-6f);
    // The far car at 280 asks for 280 × 2.2 = 616, more than the limit allows. That is why it
    // falls off the map and gets an arrow instead of the view growing until it fits.
    EXPECT_FLOAT_EQ(map.GetViewHeight(), 600.1f) << "the farthest car asks for 616, held at max Fovy";
}

} // namespace
} // namespace velmor::layers::hudtest
