#pragma once
// The result screen over the race when an event ends: 46 (the local driver a cop, busted),
// 47 (a racer, escaped) and 41 (after a two-device race, a page with both players that goes on
// to 46 or 47 in the same layer). It shows the event's title, type, statistic and time, the
// star rating with a sound per star, and counts the three parts of the bounty (rating or win,
// driver actions, achievements) up one after another with a count sound while the total
// follows. The first tap completes the count, the next leaves; the result state polls
// IsFinished. When the two-player session ends under it (the opponent left or was lost) the
// pages go on by themselves to the notice that says so.
//
// Main thread.

#include "general/ui/ScreenFactory.h"
#include "velmor/ui/Interpolator.h"
#include "velmor/ui/LayoutLayer.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace general {
namespace ui {
class TapToContinue;
}
} // namespace general

namespace velmor {
namespace sound {
class Sound;
}
namespace ui {

using general::ui::TapToContinue;

class PostRaceLayoutLayer : public LayoutLayer, public general::ui::FinishingScreen
{
public:
    // The race facts source (SetRaceFactsSource) is a part of the process context, which the
    // program makes; main thread.
    static void MakeProcessParts(zo::ProcessContext& context);

    static constexpr int32_t kMultiplayerResultsScreen = 41;
    static constexpr int32_t kRaceResultsScreen = 44;
    static constexpr int32_t kBustedScreen = 46;
    static constexpr int32_t kEscapedScreen = 47;
    static constexpr const char16_t* kCountUpSound = u"ui/unique/count_up";
    static constexpr const char16_t* kStarSound = u"ui/unique/results/star";
    static constexpr const char16_t* kHideSound = u"ui/unique/results/hide";

    // What the screen reads of the race that has just ended (0 gold .. 3 no rating).
    struct RaceFacts
    {
        bool quickRace = false;
        bool multiplayer = false;
        bool tutorial = false;
        bool localCop = false;
        bool hasResult = false;
        int32_t resultType = 1; // 0 won, 1 lost
        int32_t rating = 3;
        bool ratedResult = false;
        int32_t bountyEarned = 0; // the race's whole award
        float playingTime = 0.0f; // seconds
        bool showCredits = false;
        bool careerComplete = false;
        int32_t multiplayerWinBounty = 0;
        int32_t quickRaceBounty = 0;
        int32_t ratingBounty = 0;
        int32_t actionBounty = 0;
        int32_t achievementBounty = 0;
        // Text ids, except the two values, which are ready-made text.
        zo::String typeNameId, successTitleId, failureTitleId;
        zo::String statisticLabelId, statisticValue, timeLabelId, timeValue;

        // The bounty the first count-up shows.
        int32_t ApplicableRatingBounty() const
        {
            return quickRace ? quickRaceBounty : multiplayer ? multiplayerWinBounty : ratingBounty;
        }
    };
    // Where the facts come from; empty: the application's race layer (none without a race).
    using RaceFactsSource = std::function<std::optional<RaceFacts>()>;
    static void SetRaceFactsSource(RaceFactsSource source);
    static std::optional<RaceFacts> ReadRaceFacts();

    explicit PostRaceLayoutLayer(int32_t screenId);
    ~PostRaceLayoutLayer() override;

    // The player has tapped to leave and no animation of the current screen runs.
    bool IsFinished() const override;

    bool OnEvent(const zo::Event& event) override;
    bool OnLayoutEvent(const zo::Event& event) override;
    void OnTransitionIn() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;

    void InitialiseResultScreen();
    void InitialiseMultiplayerResultScreen();
    void InitialiseOpponentPanel(const std::shared_ptr<zo::layout::Layout>& layout, const zo::Color& colour,
                                 const zo::String& rankEntity, const zo::String& rankTextId,
                                 const zo::String& resultEntity, const zo::String& loseEntity, bool won, int32_t wins,
                                 int32_t losses);
    void InitBGColour();
    void InitStarRating(bool show, int32_t rating);
    void UpdateBountyString(const RaceFacts& race);
    void CountUpSoundStart();
    void CountUpSoundEnded(const sound::Sound* sound);

    // Registers this class for 41, 46 and 47 with the screen factory (and a stand-in for the
    // race results, 44, while none is registered).
    static void RegisterScreens();

    // The screen shows its final figures: it is taking input, every count-up has run to its
    // end and every star has landed. A headless run waits for this before it ends.
    bool IsSettled() const;
    // The bounty total the screen shows now (it counts up to the race's award).
    int32_t GetShownBounty() const { return m_ShownBounty; }

    // For tests and the debug overlay.
    const std::vector<float>& GetStarTimes() const { return m_StarTimes; }
    const sound::Sound* GetCountUpSound() const { return m_CountUpSound; }
    int32_t GetContinueScreenId() const { return m_ContinueScreenId; }

private:
    // Completes all three amounts at once (a tap during the count).
    void SkipCountUp();
    // Starts the next count-up that is due (the active state's step).
    void StepCountUp();
    bool AllCountUpsFinished() const;
    // A two-player race whose session has ended, its notice waiting.
    bool SessionEnded() const;
    // On to that notice, as the player's taps would go.
    void MoveOnToTheNotice();
    // The layout the result entities live in: the continue screen's on 41.
    int32_t ResultScreenId() const;

    std::shared_ptr<TapToContinue> m_TapToContinue;
    Interpolator<float> m_RatingCountUp;
    Interpolator<float> m_ActionCountUp;
    Interpolator<float> m_AchievementCountUp;
    bool m_RatingCountUpStarted = false;
    bool m_ActionCountUpStarted = false;
    bool m_AchievementCountUpStarted = false;
    float m_CountUpDelay = 0.0f;            // seconds before the next count-up may start
    sound::Sound* m_CountUpSound = nullptr; // not owned: the count sound started last
    std::vector<sound::Sound*> m_CountUpSounds; // not owned: every count sound still playing
    std::vector<float> m_StarTimes;         // seconds, earliest first: star sounds still due
    float m_StarClock = 0.0f;
    bool m_StarSequenceRunning = false;
    int32_t m_ContinueScreenId = 0;
    int32_t m_ShownBounty = 0;
};

} // namespace ui
} // namespace velmor
