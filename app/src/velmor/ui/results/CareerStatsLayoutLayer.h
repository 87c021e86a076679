#pragma once
// The career statistics (21 and 23 rank pages, 22 and 24 achievements pages, cop then racer)
// and the race results (44 the bounty earned with the rank-up sequence, 45 the achievements
// the race reached). On 44 the bar and the figure run from the points before the race to the
// points after it; every rank the race unlocked swaps the badges with its sound before the
// bar fills on; then the OK button slides in. OK leaves the results: a restart prompt after a
// career race without medal or unlock, the credits (56) or career complete (57), the showroom
// of a new car, or the front end (menu entry 2 after the tutorial, else 3).
//
// Leaving the results and confirming the showroom write nothing to the save game: the race
// saved what it earned when it ended.
//
// Main thread.

#include "general/ui/KeyframeTrack.h"
#include "velmor/ui/Interpolator.h"
#include "velmor/ui/LayoutLayer.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmor {
namespace sound {
class Sound;
}
namespace ui {

class CareerStatsLayoutLayer : public LayoutLayer
{
public:
    // What the application installs (SetRankLadderSource, SetFrontEndLoader, SetShowroomLoader)
    // is a part of the process context, which the program makes; main thread.
    static void MakeProcessParts(zo::ProcessContext& context);

    static constexpr int32_t kCopStatsScreen = 21;
    static constexpr int32_t kCopAchievementsScreen = 22;
    static constexpr int32_t kRacerStatsScreen = 23;
    static constexpr int32_t kRacerAchievementsScreen = 24;
    static constexpr int32_t kResultsScreen = 44;
    static constexpr int32_t kResultsAchievementsScreen = 45;
    static constexpr int32_t kCreditsScreen = 56;
    static constexpr int32_t kCareerCompleteScreen = 57;
    static constexpr int32_t kShowroomScreen = 27;
    static constexpr int32_t kMainMenuScreen = 16;
    static constexpr int32_t kCareerSelectScreen = 17;
    static constexpr int32_t kQuickRaceScreen = 35;
    static constexpr int32_t kAchievementCount = 24;
    static constexpr const char16_t* kMaxRank = u"MAXRANK";

    // A career's ranks in ascending order of the points they need.
    struct Rank
    {
        zo::String id;
        zo::String titleId;
        int32_t threshold = 0;
    };
    struct RankLadder
    {
        std::vector<Rank> ranks;

        // The last rank whose threshold is at most points (the first when none is); null
        // without ranks.
        const Rank* Current(float points) const;
        // The first rank whose threshold exceeds points; null at the top.
        const Rank* Next(float points) const;
        // Null for "MAXRANK" and any id that names no rank.
        const Rank* Find(const zo::String& id) const;
        // The first rank above the threshold of the rank named; null when none.
        const Rank* Above(const zo::String& id) const;
    };
    // Where the ranks come from; empty: the game description.
    using RankLadderSource = std::function<RankLadder(int32_t career)>;
    static void SetRankLadderSource(RankLadderSource source);
    // The stats pack's image of an achievement's icon in a career: "stats_screens/
    // ui_achievement_NN.tif" (careers share some icons); number 00 for an id no career has.
    static zo::String GetAchievementIconTextureFilename(int32_t achievement, int32_t career);
    // The stats pack's insignia of a rank: "stats_screens/ui_insignia_cop_NN.tif" for an id
    // naming the cop career, else the racer's, NN the id's last two characters.
    static zo::String GetRankIconTextureFilename(const zo::String& rankId);
    static RankLadder GetRankLadder(int32_t career);

    // Where leaving the results goes, decided from the race and the progression.
    enum class Exit
    {
        None,           // no race to leave
        Multiplayer,    // the two-player dialogs choose
        RestartPrompt,  // a career race without medal or unlock
        Credits,        // 56
        CareerComplete, // 57
        Showroom,       // a new car
        Menu,           // the front end at the entry
        Restart,        // the developer switch turned the way to the menu into a restart
    };
    struct ExitFacts
    {
        bool hasRace = false;
        bool multiplayer = false;
        bool ratedResult = false;
        int32_t rating = 3;
        bool tutorial = false;
        bool showCredits = false;
        bool careerComplete = false;
        bool newUnlocks = false;    // of any kind
        bool newCarUnlock = false;
        bool returnToMenu = true;   // the developer switch
    };
    struct ExitChoice
    {
        Exit exit = Exit::None;
        int32_t menuEntry = 0; // with Menu
    };
    // The first step of leaving (OK); a declined restart prompt continues with AfterPrompt.
    static ExitChoice ChooseExit(const ExitFacts& facts);
    static ExitChoice ChooseExitAfterPrompt(const ExitFacts& facts);

    // Loading the front end at a menu entry, and the showroom, each behind a fade and a loading
    // screen; set by the application. Without one the request is logged and dropped.
    using FrontEndLoader = std::function<void(int32_t menuEntry)>;
    using ShowroomLoader = std::function<void()>;
    static void SetFrontEndLoader(FrontEndLoader loader);
    static void SetShowroomLoader(ShowroomLoader loader);
    static void LoadFrontEnd(int32_t menuEntry);

    explicit CareerStatsLayoutLayer(int32_t screenId);
    ~CareerStatsLayoutLayer() override;

    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    void OnTransitionIn() override;
    void OnFinishedTransitionIn() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    void OnPointerRelease(const zo::PointerReleaseEvent* event) override;
    void OnRemovedTransition() override;
    // Continues a two-player dialog chain: the next prepared dialog, or off the stack.
    void ReturnFromDialog() override;

    bool OnBackPressed();
    bool OnOKPressed();
    bool OnNextScreenPressed();
    bool OnPrevScreenPressed();
    bool OnAchievementPressed(int32_t id);

    void UpdateRankID();
    // Lowest rank first; equal ranks keep their order.
    void SortUnlockVector();
    void InitialiseCareerStats(bool afterRace);
    void InitializePostRaceTitle();
    void InitialiseAchievements();
    void UpdateNewAchievements();
    void UpdateRankAnim();
    void UpdateBountyString();
    void UpdateRankBadges();
    void AnimateButtonOKOn();
    void AnimateRankUpReset();
    void AnimateRankUpTransitionOut();
    void AnimateRankUpTransitionIn();
    void AnimateAchievement(int32_t achievement, int32_t flags, float delay, bool isNew);
    void BountySoundEnded(const sound::Sound* sound);

    // Leaving (OK on 45, or on 44 without new achievements).
    void ResultsFinished();
    void CheckCarUnlocked();
    void ReturnToMenu(int32_t menuEntry);
    void OnRestartRaceChosen();
    // After a two-player race: the session's post-race dialogs choose between a rematch and
    // the lobby (without a session's helper, straight back to the front end).
    void MultiplayerInitRestartRace();
    // Rebuilds the screen stack for the event played (main menu, career select or quick race,
    // its tier's event page, the showroom's confirmation) and loads the showroom.
    static void ReturnToShowroom();

    // For tests and the debug overlay.
    int32_t GetRankAnimStage() const { return m_rankAnimStage; }
    const zo::String& GetCurrentRankId() const { return m_currentRankId; }
    const zo::String& GetNextRankId() const { return m_nextRankId; }
    float GetBarFill() const { return m_barFill.GetValue(); }
    bool IsRestartChosen() const { return m_restartChosen; }
    // The rank ids the race unlocked, as the progression gives them.
    void SetRankUnlocks(std::vector<zo::String> ids)
    {
        m_rankUnlocks = std::move(ids);
        SortUnlockVector();
    }
    int32_t GetCareer() const { return m_career; }

private:
    bool IsRankPage() const;
    bool IsAchievementsPage() const;
    ExitFacts ReadExitFacts() const;
    void Leave(const ExitChoice& choice);
    void StartBountySound();
    void QueueRankTips();
    // The badges back in place: scaled from fromScale with their flags, the names with theirs.
    void AnimateBadgesBack(float fromScale, int32_t insigniaFlags, int32_t nameFlags);
    // The ids of the pages the layer holds whose layout carries the page's entities.
    std::shared_ptr<zo::layout::Layout> Pages(int32_t screenId) const;

    int32_t m_backScreenId = 0;
    bool m_restartChosen = false;
    bool m_postRaceDialogPending = false; // a two-player dialog chain is running
    bool m_postRaceCallbacksSet = false;  // the session's post-race helper calls this screen
    bool m_restartTipPending = false;
    int32_t m_rankAnimStage = 0;
    KeyframeTrack m_pulseTrack;
    KeyframeTrack m_blinkTrack;
    int32_t m_pageDirection = 0; // 1 after Previous, 2 after Next
    Interpolator<float> m_barFill;
    Interpolator<float> m_flashBarFill;
    int32_t m_career = 1;
    RankLadder m_ranks;
    std::vector<zo::String> m_rankUnlocks; // rank ids the race unlocked, lowest first
    int32_t m_shownRankUnlock = -1;
    zo::String m_currentRankId;
    zo::String m_nextRankId;
    sound::Sound* m_bountySound = nullptr; // not owned; forgotten at its end
    float m_achievementSoundClock = 0.0f;
    std::vector<float> m_achievementSoundTimes;
    int32_t m_selectedAchievement = 0;
    float m_achievementGridStepX = 0.0f;
    float m_achievementGridStepY = 0.0f;
    std::vector<int32_t> m_newAchievements;
    bool m_newAchievementsRevealed = false;
};

} // namespace ui
} // namespace velmor
