// The interceptor on the sample circuit, loaded as the event loader loads it (sample game data,
// the sample car for both sides): ratings at the description's thresholds, the escape timer
// (30 s beyond 150 m wins, coming closer restarts it, the final minute holds it), wrecks on
// either side with their takedown event and outro, and the health and clock warnings.

#include "velmor/event/tests/PursuitTestSupport.h"

#include "velmor/event/ChaseEvents.h"
#include "velmor/event/EventStringDescription.h"
#include "velmor/event/InterceptorComponent.h"
#include "velmor/event/description/InterceptorDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "zo/Timer.h"

namespace velmor::event::test {
namespace {

using Interceptor = SampleCarsMode<InterceptorComponent>;

// Each test calls Begin once and then Run as often as it needs. Run places the cars anew, while
// health, timers and event counts carry over from one call to the next.
class InterceptorRace : public ChaseEvent
{
protected:
    void SetUp() override
    {
        ChaseEvent::SetUp();
        // A skip in ChaseEvent::SetUp returns from that function alone and leaves event null, so
        // the calls below must not be reached.
        if (IsSkipped())
            return;
        event->AddComponent(description::InterceptorDescriptionComponent::Create());
        auto* own = static_cast<description::InterceptorDescriptionComponent*>(
            event->GetComponent(description::InterceptorDescriptionComponent::Type()).get());
        // Set while the mode is still unloaded; Begin loads it later, in the test body.
        own->HasOpponent = true;
    }

    // Loaded with the player on that side, started and through the intro.
    void Begin(bool playerCop)
    {
        // The career comes before Load, because loading creates the cars and makes one of them the
        // local driver.
        Progression().SetSelectedCareer(playerCop ? gamedata::kCareerCop : gamedata::kCareerRacer);
        Load(mode);
        ASSERT_TRUE(mode.GetRacer() && mode.GetCop());
        mode.StartRace();
        mode.OnIntroComplete();
        ASSERT_TRUE(mode.IsInRaceState());
    }

    // The two cars this far apart along the straight (the cop at 10 m), then steps of 100 ms
    // for that long, or until the race ends. Answers the seconds run.
    float Run(float apart, float seconds)
    {
        // Place also puts a car at rest and refreshes its track position. The steps below update
        // the mode alone, so the gap holds for the whole call.
        Place(*mode.GetCop(), 10.0f, -2.0f);
        Place(*mode.GetRacer(), 10.0f + apart, 2.0f);
        float run = 0.0f;
        // The margin absorbs the rounding of repeated 0.1f additions. A sum a hair below the
        // target would otherwise cost one more step, which matters to tests that stop 0.1 s short
        // of a limit.
        while (run < seconds - 0.001f && !mode.IsRaceEnded())
        {
            mode.FixedUpdate(zo::Timestep{100});
            run += 0.1f;
        }
        return run;
    }

    // None stands both for no result yet and for a result that carries no rating.
    Rating LocalRating() const
    {
        const auto result = std::dynamic_pointer_cast<RatedEventResult>(mode.GetEventResult(mode.GetLocalDriver()));
        return result ? result->m_Rating : Rating::None;
    }
    int32_t LocalType() const
    {
        const auto result = mode.GetEventResult(mode.GetLocalDriver());
        return result ? result->m_ResultType : -1;
    }

    // Being a member of the derived class, it is destroyed before the fixture's task, scene and
    // circuit, to which it holds a pointer.
    Interceptor mode;
};

TEST_F(InterceptorRace, RatingByTimeTakenAtTheThresholds)
{
    Begin(true);
    struct Case
    {
        float elapsed;
        Rating rating;
    };
    // The description's defaults: gold within 40 s, silver within 60 s, later bronze.
    const Case cases[] = {{0.0f, Rating::Gold},     {40.0f, Rating::Gold},    {40.1f, Rating::Silver},
                          {60.0f, Rating::Silver},   {60.1f, Rating::Bronze},  {90.0f, Rating::Bronze}};
    // Both limits are inclusive: 40.0 s is still gold and 40.1 s silver, 60.0 s still silver and
    // 60.1 s bronze.
    for (const Case& c : cases)
        EXPECT_EQ(mode.RatingForElapsed(c.elapsed), c.rating) << c.elapsed << " s";
}

TEST_F(InterceptorRace, CopPlayerWrecksTheRacer)
{
    Begin(true);
    EXPECT_EQ(mode.GetLocalDriver(), mode.GetCop());
    // A cop's maximum depends on who drives it: 700 for the player here, 50 for the computer's cop
    // when the player is the racer.
    EXPECT_FLOAT_EQ(Health(mode.GetCop()).GetMaxHealth(), 700.0f);
    // At 20 m the escape timer stays out of play, so the wreck alone can end this race.
    Run(20.0f, 35.0f);
    ASSERT_FALSE(mode.IsRaceEnded());
    Health(mode.GetRacer()).SetHealth(0.0f);
    // One step lets the mode act on the empty health.
    Run(20.0f, 0.1f);
    ASSERT_TRUE(mode.IsRaceEnded());
    EXPECT_EQ(LocalType(), EventResult::kWin);
    EXPECT_EQ(LocalRating(), Rating::Gold) << "35 s is within the gold time";
    const auto racer = mode.GetEventResult(mode.GetRacer());
    ASSERT_TRUE(racer);
    EXPECT_EQ(racer->m_ResultType, EventResult::kLoss);
    EXPECT_EQ(mode.GetCurrentState().get(), mode.GetRacerCrashOutro().get());
    // The counter is registered on both cars, so 1 means a single takedown in total, not one per
    // car.
    EXPECT_EQ(mode.carEvents[InterceptorTakedownEvent::kId], 1) << "the cop's car hears the takedown";
    EXPECT_EQ(mode.GetOutroVoice(), u"vo/outro/cop_win");
    // The results screen calls a wreck a takedown and gives the clock's time left (90 s less
    // the 35 s raced).
    const auto strings = EventStringDescription::GetEventDescription(4, EventStringDescription::RaceHandle(&mode));
    EXPECT_EQ(strings.successTitleId, u"UI_TAKEDOWN");
    EXPECT_EQ(strings.secondLabelId, u"UI_TIMEREMAINING");
    // 351 steps have run by now, yet the value is 0:55.00 and not 0:54.90, so one of them is not
    // on the clock.
    EXPECT_EQ(zo::StringToStdString(strings.secondValue), "0:55.00");
}

TEST_F(InterceptorRace, RacerPlayerWrecksTheCop)
{
    Begin(false);
    EXPECT_FLOAT_EQ(Health(mode.GetRacer()).GetMaxHealth(), 75.0f);
    EXPECT_FLOAT_EQ(Health(mode.GetCop()).GetMaxHealth(), 50.0f) << "the description's opponent health";
    Health(mode.GetCop()).SetHealth(0.0f);
    Run(20.0f, 0.1f);
    ASSERT_TRUE(mode.IsRaceEnded());
    EXPECT_EQ(LocalType(), EventResult::kWin);
    EXPECT_EQ(mode.GetCurrentState().get(), mode.GetCopCrashOutro().get());
    EXPECT_EQ(mode.carEvents[InterceptorTakedownEvent::kId], 1) << "the racer's car hears the takedown";
    EXPECT_EQ(mode.GetOutroVoice(), u"vo/outro/cop_lose");
}

TEST_F(InterceptorRace, ThirtySecondsBeyondTheEscapeDistanceWins)
{
    Begin(false);
    Place(*mode.GetCop(), 10.0f, -2.0f);
    Place(*mode.GetRacer(), 170.0f, 2.0f);
    // This is the straight line between the cars, which a bend would make shorter than the 160 m
    // along the path.
    ASSERT_GT(Vectormath::Aos::length(mode.GetRacer()->GetCarPosition() - mode.GetCop()->GetCarPosition()), 150.0f);
    // The bound proves that 299 steps ran and not 300, which would return about 30.0.
    EXPECT_LT(Run(160.0f, 29.9f), 29.95f);
    EXPECT_FALSE(mode.IsRaceEnded()) << "29.9 s outside is not yet an escape";
    EXPECT_TRUE(mode.ChopperShouldLeavePatrol()) << "the helicopter follows an escaping racer";
    Run(160.0f, 0.3f);
    ASSERT_TRUE(mode.IsRaceEnded());
    EXPECT_EQ(LocalType(), EventResult::kWin);
    EXPECT_EQ(LocalRating(), Rating::Gold) << "escaped after about 30 s";
    EXPECT_EQ(mode.GetCurrentState().get(), mode.GetRacerEscapeOutro().get());
}

TEST_F(InterceptorRace, ComingCloserRestartsTheEscapeTimer)
{
    Begin(false);
    Run(160.0f, 20.0f);
    // The timer counts down, 30 less 20 s; the tolerance allows for one 100 ms step.
    EXPECT_NEAR(mode.GetEscapeTimer()->GetSeconds(), 10.0f, 0.15f);
    // A single step inside the distance is enough to refill the timer and stop it.
    Run(100.0f, 0.1f);
    EXPECT_FLOAT_EQ(mode.GetEscapeTimer()->GetSeconds(), 30.0f);
    EXPECT_FALSE(mode.GetEscapeTimer()->m_Running);
    EXPECT_FALSE(mode.ChopperShouldLeavePatrol());
    Run(160.0f, 29.5f);
    EXPECT_FALSE(mode.IsRaceEnded()) << "the full 30 s again";
}

TEST_F(InterceptorRace, WithAMinuteLeftTheEscapeTimerStopsAndTheClockDecides)
{
    Begin(false);
    EventCounter& heard = mode.heard;
    // Within the escape distance for 30.5 s, which leaves 59.5 of the 90 s, just inside the final
    // minute.
    Run(100.0f, 30.5f);
    EXPECT_EQ(heard[OneMinuteLeftEvent::kId], 1);
    EXPECT_TRUE(mode.IsItTheFinalCountdown());
    // 45 s is well over the 30 s an escape takes, and it brings the clock to 14.5 s, past the
    // thirty-second warning.
    Run(160.0f, 45.0f);
    EXPECT_FLOAT_EQ(mode.GetEscapeTimer()->GetSeconds(), 30.0f) << "held in the final countdown";
    EXPECT_FALSE(mode.IsRaceEnded());
    EXPECT_EQ(heard[ThirtySecondsLeftEvent::kId], 1);
    // The total of 91 s overshoots the clock by a second; Run stops early once the race ends.
    Run(160.0f, 15.5f);
    ASSERT_TRUE(mode.IsRaceEnded()) << "the racer outlasted the clock";
    EXPECT_EQ(LocalType(), EventResult::kWin);
    EXPECT_EQ(LocalRating(), Rating::Bronze);
    EXPECT_EQ(heard[OneMinuteLeftEvent::kId], 1);
}

TEST_F(InterceptorRace, HealthWarningsOnceEachAndAgainAfterARestart)
{
    Begin(false);
    car::HealthComponent& health = Health(mode.GetRacer());
    // A fifth of 75 is 15, below both the quarter (18.75) and the half (37.5), so both warnings
    // are due at once.
    health.SetHealth(0.2f * health.GetMaxHealth());
    Run(20.0f, 0.1f);
    EXPECT_EQ(mode.heard[HealthQuarterEvent::kId], 1) << "straight to a fifth: the critical warning first";
    EXPECT_EQ(mode.heard[HealthHalfEvent::kId], 0);
    // Two steps: the first gives the low warning, the second would show a repeat of either.
    Run(20.0f, 0.2f);
    EXPECT_EQ(mode.heard[HealthHalfEvent::kId], 1) << "and the low one on the next step";
    EXPECT_EQ(mode.heard[HealthQuarterEvent::kId], 1);
    mode.Reset();
    EXPECT_FLOAT_EQ(health.GetHealth(), health.GetMaxHealth());
    // The reset race has to pass its intro again before the steps count as racing.
    mode.OnIntroComplete();
    // 30 of 75 lies between the quarter and the half, so the low warning alone is due, and its
    // count goes from 1 to 2 only if the reset forgot the first.
    health.SetHealth(0.4f * health.GetMaxHealth());
    Run(20.0f, 0.1f);
    EXPECT_EQ(mode.heard[HealthHalfEvent::kId], 2);
}

} // namespace
} // namespace velmor::event::test
