/*
 * Runs the pages shown after a race: a result page that counts up the earned bounty and shows
 * stars, and a two-player page that sets host beside client and then leads on to the result page.
 * Race data arrives as a RaceFacts snapshot, read anew at each use and empty when there is no
 * race. InitializeInputCallbacksOnLayouts picks the continue screen that CreateAnimations relies
 * on, and InitializeAnimations lays down the star times that InitStarRating later trims.
 * UpdateCurrentScreen then takes the page from entry through the counts to the exit, while taps
 * complete the counts or ask to leave.
 */
#include "velmor/ui/PostRaceLayoutLayer.h"

#include "general/ui/LocaleUtilities.h"
#include "general/ui/TapToContinue.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/EventStringDescription.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/sound/Sound.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/Event.h"
#include "zo/Format.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/ProcessContext.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"

#include <vector>

namespace velmor {
namespace ui {

namespace {

// What a test puts in the race layer's place: a part of the process context, made by the
// program.
constinit const zo::ProcessSlot<PostRaceLayoutLayer::RaceFactsSource> kRaceFactsSourceSlot{
    "post-race screens' race facts source", "main thread"};

zo::String Text(const zo::String& id)
{
    return zo::TextManager::GetInstance()->GetString(id);
}

// The entities of a result page that enter and leave with it.
constexpr const char16_t* kTitleEntities[] = {u"TEXT_TITLE", u"TITLE_BG_1", u"TITLE_BG_2"};
constexpr const char16_t* kLogoEntities[] = {u"LOGO", u"UI_DISC_BG_HUD"};
constexpr const char16_t* kBodyEntities[] = {
    u"LINE_1",         u"TEXT_EVENT",          u"TEXT_TAKEDOWNS",          u"TAKEDOWNS",
    u"TEXT_TIME",      u"TIME",                u"TEXT_BOUNTY_EARNED",      u"BOUNTY_EARNED",
    u"TXT_BOUNTY_STARS", u"BOUNTY_STARS",      u"TXT_BOUNTY_ACTIONS",      u"BOUNTY_ACTIONS",
    u"TXT_BOUNTY_ACHIEVEMENTS", u"BOUNTY_ACHIEVEMENTS", u"TEXT_RATING", u"STAR_EMPTY_1",
    u"STAR_EMPTY_2",   u"STAR_EMPTY_3"};
// Kept apart from kBodyEntities because on entry these stars come in one after another, while the
// empty ones move with the body. Index i here and in kEmptyStars means the same place, and
// InitStarRating fills places from index 0 up.
constexpr const char16_t* kStars[] = {u"STAR_1", u"STAR_2", u"STAR_3"};
constexpr const char16_t* kEmptyStars[] = {u"STAR_EMPTY_1", u"STAR_EMPTY_2", u"STAR_EMPTY_3"};

// Copies what the pages need out of the running race, so the rest of the class never touches the
// race component itself. Gives nullopt when there is no race layer or the layer has no race
// component; callers must check for that.
std::optional<PostRaceLayoutLayer::RaceFacts> ReadRaceLayer()
{
    layers::RaceLayer* layer = layers::RaceLayer::GetCurrent();
    if (!layer || !layer->GetRaceComponent())
        return std::nullopt;
    const auto& race = layer->GetRaceComponent();
    PostRaceLayoutLayer::RaceFacts facts;
    facts.quickRace = race->IsQuickRace();
    facts.multiplayer = race->IsMultiplayer();
    facts.tutorial = race->HasTutorialState();
    // A local driver that is missing or of another type counts as a racer, since localCop is then
    // false.
    const auto local = std::dynamic_pointer_cast<car::RaycastDriver>(race->GetLocalDriver());
    facts.localCop = local && local->IsPoliceCar();
    // Without a result for the local driver hasResult keeps its default, and
    // InitialiseResultScreen puts its own fallback values in place of the type and the rating.
    if (const auto result = race->GetEventResult(race->GetLocalDriver()))
    {
        facts.hasResult = true;
        facts.resultType = result->m_ResultType;
        // A rating exists only on this kind of result. For other kinds the rating field keeps its
        // default.
        if (const auto* rated = dynamic_cast<const event::RatedEventResult*>(result.get()))
        {
            facts.ratedResult = true;
            facts.rating = int32_t(rated->m_Rating);
        }
    }
    facts.bountyEarned = race->GetReward().GetBountyEarned();
    facts.playingTime = race->GetRacePlayingTime();
    facts.showCredits = race->GetReward().GetShowCredits();
    facts.careerComplete = race->GetReward().IsCareerComplete();
    facts.multiplayerWinBounty = race->GetReward().GetMultiplayerWinBounty();
    facts.quickRaceBounty = race->GetReward().GetQuickRaceBounty();
    facts.ratingBounty = race->GetReward().GetRatingReward();
    facts.actionBounty = race->GetReward().GetDriverActionPoints();
    facts.achievementBounty = race->GetReward().GetAchievementBounty();
    const event::EventStringDescription::EventStrings strings = event::EventStringDescription::GetEventDescription(race);
    facts.typeNameId = strings.nameId;
    facts.successTitleId = strings.successTitleId;
    facts.failureTitleId = strings.failureTitleId;
    facts.statisticLabelId = strings.firstLabelId;
    facts.statisticValue = strings.firstValue;
    facts.timeLabelId = strings.secondLabelId;
    facts.timeValue = strings.secondValue;
    return facts;
}

} // namespace

// Replaces the race layer as the origin of the facts for the current process context. An empty
// source brings the race layer back, because ReadRaceFacts tests the source before calling it.
// When the context yields no slot the given source is dropped.
void PostRaceLayoutLayer::SetRaceFactsSource(RaceFactsSource source)
{
    if (RaceFactsSource* installed = zo::ProcessContext::GetCurrent().Get(kRaceFactsSourceSlot))
        *installed = std::move(source);
}

// An installed source has the last word: if it returns nullopt, that is the answer, and the race
// layer is not asked instead. The snapshot is built on each call and not cached, so two calls
// within one update may differ if the race changes between them.
std::optional<PostRaceLayoutLayer::RaceFacts> PostRaceLayoutLayer::ReadRaceFacts()
{
    RaceFactsSource* installed = zo::ProcessContext::GetCurrent().Get(kRaceFactsSourceSlot);
    return installed && *installed ? (*installed)() : ReadRaceLayer();
}

PostRaceLayoutLayer::PostRaceLayoutLayer(int32_t screenId) : LayoutLayer(screenId) {}

PostRaceLayoutLayer::~PostRaceLayoutLayer()
{
    // Count sounds play on after their screen; their ends must not call into a freed screen.
    for (sound::Sound* playing : m_CountUpSounds)
        playing->DetachEndCallback();
}

// One class serves the three ids. The id handed to the constructor, kept as the current screen id,
// decides at run time whether the two-player page or a result page is filled and animated.
void PostRaceLayoutLayer::RegisterScreens()
{
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    for (int32_t id : {kBustedScreen, kEscapedScreen, kMultiplayerResultsScreen})
        factory.SetScreenMaker(id, [](int32_t screenId) { return std::make_shared<PostRaceLayoutLayer>(screenId); });
}

bool PostRaceLayoutLayer::IsFinished() const
{
    // The container learns of a started exit only at its next update: until the exit is over
    // the state says so.
    return m_TapToContinue && m_TapToContinue->mTapped && !IsTransitioning() &&
           mScreenState != ScreenState::TransitionOut;
}

// The result page that belongs to this layer. On the two-player page this is the page to come, and
// it is 0 while no race facts have been found, so callers must treat 0 as no page.
int32_t PostRaceLayoutLayer::ResultScreenId() const
{
    return mCurrentScreenId == kMultiplayerResultsScreen ? m_ContinueScreenId : mCurrentScreenId;
}

bool PostRaceLayoutLayer::AllCountUpsFinished() const
{
    return m_RatingCountUp.IsFinished() && m_ActionCountUp.IsFinished() && m_AchievementCountUp.IsFinished();
}

// True once nothing on the page will move by itself any more. The started flags are needed beside
// the finish test, because a count still waiting for its delay has not yet shown its share of the
// bounty.
bool PostRaceLayoutLayer::IsSettled() const
{
    return mScreenState == ScreenState::Active && m_RatingCountUpStarted && m_ActionCountUpStarted &&
           m_AchievementCountUpStarted && AllCountUpsFinished() && !m_StarSequenceRunning;
}

// ---- construction and filling -------------------------------------------------------------

void PostRaceLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    const auto layout = GetCurrentLayout();
    // The layout may be missing; the tap handler is then made without an entity, so the rest of
    // the class still has an object to record taps in.
    m_TapToContinue = std::make_shared<TapToContinue>(layout ? layout->GetColoredEntity(u"TAP_TO_CONTINUE")
                                                             : std::shared_ptr<zo::layout::AbstractColoredEntity>(),
                                                      true);
    if (mCurrentScreenId == kMultiplayerResultsScreen)
    {
        // The local side decides, not who hosted: a host may have played the racer.
        if (const auto race = ReadRaceFacts())
            m_ContinueScreenId = race->localCop ? kBustedScreen : kEscapedScreen;
    }
}

// The base class goes first, then the page that is current gets its texts. InitStarRating, reached
// from here, expects the star times of this entry to be in place already.
void PostRaceLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    if (mCurrentScreenId == kMultiplayerResultsScreen)
        InitialiseMultiplayerResultScreen();
    else
        InitialiseResultScreen();
}

void PostRaceLayoutLayer::InitialiseResultScreen()
{
    const auto race = ReadRaceFacts();
    const auto layout = GetCurrentLayout();
    if (!race || !layout)
        return;
    InitBGColour();
    // With no result the page reads as a failure without stars: type 1 selects the failure title,
    // and rating 3 lies outside the 0 to 2 that InitStarRating turns into stars.
    const int32_t resultType = race->hasResult ? race->resultType : 1;
    const int32_t rating = race->hasResult ? race->rating : 3;

    zo::String title = race->tutorial ? Text(u"UI_RESULTS")
                                      : Text(resultType == 1 ? race->failureTitleId : race->successTitleId);
    layout->SetMutableText(u"TEXT_TITLE", title);
    // The rows are emptied first because those below are filled only when the event supplies a
    // label. A row without one would otherwise keep the text it had before.
    for (const char16_t* name : {u"TEXT_EVENT", u"TEXT_TAKEDOWNS", u"TAKEDOWNS", u"TEXT_TIME", u"TIME"})
        layout->SetMutableText(name, zo::String());
    // The tutorial has no event type to name: its box's first row says it is done rather than
    // stand empty over the line.
    if (race->tutorial)
        layout->SetMutableText(u"TEXT_EVENT", Text(u"TUTORIAL_COMPLETE"));
    else
    {
        if (!race->typeNameId.empty())
            layout->SetMutableText(u"TEXT_EVENT", Text(race->typeNameId));
        if (!race->statisticLabelId.empty())
        {
            layout->SetMutableText(u"TEXT_TAKEDOWNS", Text(race->statisticLabelId));
            layout->SetMutableText(u"TAKEDOWNS", race->statisticValue);
        }
        if (!race->timeLabelId.empty())
        {
            layout->SetMutableText(u"TEXT_TIME", Text(race->timeLabelId));
            layout->SetMutableText(u"TIME", race->timeValue);
        }
    }
    layout->SetMutableText(u"TEXT_BOUNTY_EARNED", Text(u"UI_BOUNTY_EARNED"));
    // In quick races and two-player races the first bounty row is labelled as a success bonus
    // instead of a star bonus, and the star rating is hidden further down.
    const bool winBounty = race->quickRace || race->multiplayer;
    layout->SetMutableText(u"TXT_BOUNTY_STARS", Text(winBounty ? u"UI_SUCCESS_COLON" : u"UI_STARS_COLON"));
    const zo::String zero = general::ui::LocaleUtilities::GetBountyString(0);
    for (const char16_t* name : {u"BOUNTY_EARNED", u"BOUNTY_STARS", u"BOUNTY_ACTIONS", u"BOUNTY_ACHIEVEMENTS"})
        layout->SetMutableText(name, zero);

    // Nothing to count is as good as counted; the flags are never cleared again.
    if (race->ApplicableRatingBounty() == 0)
        m_RatingCountUpStarted = true;
    if (race->actionBounty == 0)
        m_ActionCountUpStarted = true;
    if (race->achievementBounty == 0)
        m_AchievementCountUpStarted = true;
    // Seconds before the first count may start. UpdateCurrentScreen runs this down during the
    // entry as well, so a long entry uses it up and counting begins as soon as the page is active.
    m_CountUpDelay = 0.5f;

    InitStarRating(!race->tutorial && !winBounty, rating);
    layout->SetEntityVisible(u"BOUNTY_STARS", !race->tutorial);
    layout->SetEntityVisible(u"TXT_BOUNTY_STARS", !race->tutorial);
}

// Fills both halves of the two-player page from the session's host and client records. The title
// is set before the checks, so it appears even when there is no session or race to report.
void PostRaceLayoutLayer::InitialiseMultiplayerResultScreen()
{
    UpdateTitle(u"UI_RESULTS");
    const auto layout = GetCurrentLayout();
    multiplayer::VLMMultiplayer* facade = multiplayer::VLMMultiplayer::GetInstance();
    multiplayer::VLMSessionData* session = facade ? facade->GetSessionData() : nullptr;
    const auto race = ReadRaceFacts();
    if (!layout)
        return;
    if (!session || !race)
    {
        // No race to tell of: neither "won" nor "lost", rather than both over each other.
        for (const char16_t* name :
             {u"PLAYER1_RESULT", u"PLAYER1_RESULT_LOSE", u"PLAYER2_RESULT", u"PLAYER2_RESULT_LOSE"})
            layout->SetEntityVisible(name, false);
        return;
    }
    layout->SetMutableText(u"TEXT_TIME", zo::Format(zo::FormatOptions::Default, zo::String(u"{0} {1:0m}"),
                                                    Text(u"UI_TIME"), race->playingTime));
    for (const char16_t* name : {u"PLAYER1_RESULT", u"PLAYER2_RESULT"})
        layout->SetMutableText(name, Text(u"UI_WON"));
    for (const char16_t* name : {u"PLAYER1_RESULT_LOSE", u"PLAYER2_RESULT_LOSE"})
        layout->SetMutableText(name, Text(u"UI_LOST"));
    const LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    auto colour = [&](const multiplayer::Opponent& player) {
        return player.isCop ? factory.GetCopUIEntityColour() : factory.GetRacerUIEntityColour();
    };
    auto rank = [](const multiplayer::Opponent& player) {
        return player.isCop ? player.copRankName : player.racerRankName;
    };
    // A peer whose car did not arrive names no car.
    auto model = [](const multiplayer::Opponent& player) {
        return player.car ? Text(player.car->Model) : zo::String();
    };
    const multiplayer::Opponent& host = session->GetHostOpponentData();
    const multiplayer::Opponent& client = session->GetClientOpponentData();
    // The client's panel gets its own copy first: the host's colouring reaches into it.
    const auto second = layout->GetSubLayout(u"UI_MULTIPLAYER_RESULTS_PLAYER2");
    if (second && second->referencedLayout)
        second->CloneReferencedLayout();
    // A lastResult of 0 is a win and any other value a loss. Each side is judged by its own
    // record, not as the opposite of the other.
    InitialiseOpponentPanel(layout, colour(host), u"RANK_PLAYER1", rank(host), u"PLAYER1_RESULT",
                            u"PLAYER1_RESULT_LOSE", host.lastResult == 0, host.wins, host.losses);
    layout->SetMutableText(u"CAR_PLAYER1", model(host));
    if (second && second->referencedLayout)
    {
        // Must come after the host's panel: the host's colour has reached into this copy by now,
        // and the client's own colour has to be laid over it. In the reverse order both halves
        // would end in the host's colour.
        InitialiseOpponentPanel(second->referencedLayout, colour(client), u"RANK_PLAYER2", rank(client),
                                u"PLAYER2_RESULT", u"PLAYER2_RESULT_LOSE", client.lastResult == 0, client.wins,
                                client.losses);
    }
    layout->SetMutableText(u"CAR_PLAYER2", model(client));
}

// Fills one half of the two-player page. The layout passed in decides whose half it is, since the
// win and loss counts have the same entity names in both. Exactly one of the result and lose
// entities is left visible.
void PostRaceLayoutLayer::InitialiseOpponentPanel(const std::shared_ptr<zo::layout::Layout>& layout,
                                                  const zo::Color& colour, const zo::String& rankEntity,
                                                  const zo::String& rankTextId, const zo::String& resultEntity,
                                                  const zo::String& loseEntity, bool won, int32_t wins, int32_t losses)
{
    layout->SetColoredEntityColors(colour, 1);
    layout->SetMutableText(rankEntity, Text(rankTextId));
    layout->SetEntityVisible(resultEntity, won);
    layout->SetEntityVisible(loseEntity, !won);
    // Both panels name their counts alike.
    layout->SetMutableText(u"PLAYER1_WINS", zo::Format(zo::FormatOptions::Default, zo::String(u"{0}"), wins));
    layout->SetMutableText(u"PLAYER1_LOSSES", zo::Format(zo::FormatOptions::Default, zo::String(u"{0}"), losses));
}

// Shows the row of stars for a rating, or hides all of it, and cuts the star sounds down to the
// stars that are seen. InitializeAnimations must have run for this entry first: it stores three
// times whatever the rating, and filling them after this call would bring back sounds for hidden
// stars.
void PostRaceLayoutLayer::InitStarRating(bool show, int32_t rating)
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    if (!show)
    {
        layout->SetEntityVisible(u"TEXT_RATING", false);
        for (int i = 0; i < 3; ++i)
        {
            layout->SetEntityVisible(kStars[i], false);
            layout->SetEntityVisible(kEmptyStars[i], false);
        }
        // With no times left, UpdateCurrentScreen ends a star sequence that was still running, so
        // hidden stars make no sound.
        m_StarTimes.clear();
        return;
    }
    layout->SetEntityVisible(u"TEXT_RATING", true);
    layout->SetMutableText(u"TEXT_RATING", Text(u"UI_RATING"));
    // Gold three stars, silver two, bronze one, anything else none.
    const size_t stars = rating >= 0 && rating <= 2 ? size_t(3 - rating) : 0;
    for (size_t i = 0; i < 3; ++i)
    {
        layout->SetEntityVisible(kEmptyStars[i], true);
        layout->SetEntityVisible(kStars[i], i < stars);
    }
    // Rating 1 gives two stars, so three stored times become two and the third star's sound is
    // dropped. Resizing only when there are too many keeps an empty list empty; growing it would
    // add times of 0 that sound at once.
    if (m_StarTimes.size() > stars)
        m_StarTimes.resize(stars);
    // The star clock starts with the entry alone. Filling the page in another state shows the
    // stars without playing their sounds.
    if (!m_StarTimes.empty() && mScreenState == ScreenState::TransitionIn)
    {
        m_StarClock = 0.0f;
        m_StarSequenceRunning = true;
    }
}

void PostRaceLayoutLayer::InitBGColour()
{
    const auto layout = GetCurrentLayout();
    const auto bg = layout ? layout->GetSubLayout(u"BG") : nullptr;
    if (!bg || !bg->referencedLayout)
        return;
    // A private copy: the shared background of other screens keeps its colour.
    bg->CloneReferencedLayout();
    const zo::Color tint = GetCurrentLayoutEntityColour();
    for (const char16_t* bar : {u"BAR_TOP_LEFT", u"BAR_TOP_RIGHT", u"BAR_BOTTOM_LEFT", u"BAR_BOTTOM_RIGHT"})
        bg->referencedLayout->SetColoredEntityColor(bar, tint);
}

// ---- input --------------------------------------------------------------------------------

bool PostRaceLayoutLayer::OnEvent(const zo::Event& event)
{
    // The base class handles the event first, and its answer is not used: what is returned depends
    // on the event's id alone. The range test needs the pointer events to have consecutive ids
    // from press to cancel.
    LayoutLayer::OnEvent(event);
    // The race below sees no touches while the results show.
    return event.GetId() >= zo::PointerPressEvent::kId && event.GetId() <= zo::PointerCancelEvent::kId;
}

// Decides what a tap means. On the two-player page it leads to the result page. On a result page
// the tap handler is not asked while a count runs, so the release falls through and completes the
// figures; a later tap then leaves.
bool PostRaceLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    if (mCurrentScreenId == kMultiplayerResultsScreen && mScreenState == ScreenState::Active && m_TapToContinue &&
        m_TapToContinue->OnEvent(event) && m_ContinueScreenId != 0)
    {
        TransitionToScreen(m_ContinueScreenId);
        // The tap has been spent on changing pages. Left set, it would make IsFinished report the
        // whole layer as done once the next page had come to rest, before the player had seen the
        // counts.
        m_TapToContinue->mTapped = false;
        return true;
    }
    // The tap is recorded before the state is looked at: a tap during the entry ends the
    // results as soon as the entry is over.
    if (AllCountUpsFinished() && m_TapToContinue && m_TapToContinue->OnEvent(event) &&
        mScreenState == ScreenState::Active)
    {
        sound::Sound::PlayFireAndForget(kHideSound);
        TransitionToScreenState(int32_t(ScreenState::TransitionOut));
        return true;
    }
    // Of the remaining events a release on a result page is the one that matters. It completes the
    // counts in whatever state the page is, so a release during the entry makes the figures stand
    // in full from the start.
    if (mCurrentScreenId == kMultiplayerResultsScreen || event.GetId() != zo::PointerReleaseEvent::kId)
        return false;
    SkipCountUp();
    return true;
}

// True when the session is over and the race was a two-player one. The race is asked as well so
// that the end of a session does not cut short the results of a single-player race.
bool PostRaceLayoutLayer::SessionEnded() const
{
    const multiplayer::VLMMultiplayer* session = multiplayer::VLMMultiplayer::GetInstance();
    const auto race = ReadRaceFacts();
    return session && session->IsSessionOver() && race && race->multiplayer;
}

void PostRaceLayoutLayer::MoveOnToTheNotice()
{
    // What the player's taps would do: the two-player page goes on to its result page, which
    // completes its count and leaves.
    if (mCurrentScreenId == kMultiplayerResultsScreen && m_ContinueScreenId != 0)
    {
        TransitionToScreen(m_ContinueScreenId);
        return;
    }
    SkipCountUp();
    // IsFinished needs a recorded tap. Without this the exit would play but the layer would never
    // report that it is finished.
    if (m_TapToContinue)
        m_TapToContinue->mTapped = true;
    TransitionToScreenState(int32_t(ScreenState::TransitionOut));
}

// Jumps to the end of all three counts: each value becomes 1 with no time left to run. The started
// flags are set too, or StepCountUp would start the counts over again. The texts are refreshed at
// once, so the full sum does not wait for the next update.
void PostRaceLayoutLayer::SkipCountUp()
{
    for (Interpolator<float>* countUp : {&m_RatingCountUp, &m_ActionCountUp, &m_AchievementCountUp})
    {
        countUp->mStart = countUp->mTarget = 1.0f;
        countUp->mElapsed = countUp->mDuration = 0;
    }
    m_RatingCountUpStarted = m_ActionCountUpStarted = m_AchievementCountUpStarted = true;
    if (m_CountUpSound)
        m_CountUpSound->Stop();
    if (const auto race = ReadRaceFacts())
        UpdateBountyString(*race);
}

// ---- animations ---------------------------------------------------------------------------

void PostRaceLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> home = ScreenContext::GetScreenRect();
    if (mCurrentScreenId == kMultiplayerResultsScreen)
    {
        if (const auto layout = GetLayout(kMultiplayerResultsScreen))
            CreateAnimatedEntity(layout->GetEntity(u"PAGES"), home, kMultiplayerResultsScreen);
    }
    // The result page is prepared along with the two-player page, so its entities are ready when
    // the player goes on to it. That needs the continue screen to be known by now; if it is still
    // 0 nothing is created for the result page.
    const int32_t resultId = ResultScreenId();
    const auto layout = resultId ? GetLayout(resultId) : nullptr;
    if (!layout)
        return;
    auto create = [&](const char16_t* name) { CreateAnimatedEntity(layout->GetEntity(name), home, resultId); };
    for (const char16_t* name : kTitleEntities)
        create(name);
    for (const char16_t* name : kLogoEntities)
        create(name);
    for (const char16_t* name : kBodyEntities)
        create(name);
    for (const char16_t* name : kStars)
        create(name);
}

// Gives each entity its movement for the current state: in, out, or none. On entry it also
// schedules the star sounds, so it has to run before InitStarRating trims them.
void PostRaceLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    const ScreenState state = mScreenState;
    InitializeCommonAnimations(true, state, 0.0f);
    const bool in = state == ScreenState::TransitionIn;
    const bool out = state == ScreenState::TransitionOut;
    const int32_t flags = in ? kTransitionFadeIn : out ? kTransitionFadeOut : kTransitionNoFlags;
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    if (mCurrentScreenId == kMultiplayerResultsScreen)
    {
        InitializeCommonAnimations(true, state, 0.0f);
        const TransitionType pages = in ? TransitionType::InFromLeft : out ? TransitionType::OutToRight : TransitionType::None;
        AnimateEntity(layout->GetEntity(u"PAGES"), pages, flags, mCommonDelay, 0.0f);
        return;
    }
    InitializeCommonAnimations(true, state, 0.2f);
    const TransitionType title = in ? TransitionType::InFromLeft : out ? TransitionType::OutToLeft : TransitionType::None;
    const TransitionType body = in ? TransitionType::InFromRight : out ? TransitionType::OutToRight : TransitionType::None;
    // Entering without a background to unfold, the title leads and the logo follows; in every
    // other case the title waits 0.2 for the background.
    const bool titleFirst = mCommonDelay + float(flags) == 4.0f;
    const float titleDelay = titleFirst ? 0.0f : 0.2f;
    const float logoDelay = titleFirst ? 0.2f : 0.0f;
    for (const char16_t* name : kTitleEntities)
        AnimateEntity(layout->GetEntity(name), title, flags, titleDelay, 0.0f);
    for (const char16_t* name : kLogoEntities)
        AnimateEntity(layout->GetEntity(name), title, flags, logoDelay, 0.0f);
    for (const char16_t* name : kBodyEntities)
        AnimateEntity(layout->GetEntity(name), body, flags, titleDelay, 0.0f);

    // Emptied on each call, since the entry appends three times and leftovers from an earlier run
    // would sound again.
    m_StarTimes.clear();
    const int transitionTime = int(debug::Tweaks::GetInstance()->MainMenuAnimationSpeedScale);
    const auto container = GetCurrentContainer();
    for (int i = 0; i < 3; ++i)
    {
        const auto star = layout->GetEntity(kStars[i]);
        // Outside the entry the gold stars move with the body, and no sound times are stored.
        if (!in)
        {
            AnimateEntity(star, body, flags, titleDelay, 0.0f);
            continue;
        }
        // With a title delay of 0.2 the stars come at 1.2, 1.7 and 2.2. These are multiples of the
        // transition time, not seconds.
        const float delay = titleDelay + 1.0f + 0.5f * float(i);
        if (const auto animated = container ? container->GetAnimatedEntity(star) : nullptr)
            animated->SetTargetScale(10.0f, 10.0f, 1.0f, 1.0f, InterpolationType::EaseOutCubic);
        AnimateEntity(star, TransitionType::None, flags + kTransitionScale, delay, 0.0f);
        // Turns the delay into seconds for the star clock, so that sound and star stay together.
        // With a transition time of 500 ms, delays of 1.2, 1.7 and 2.2 become 0.6, 0.85 and 1.1
        // seconds.
        m_StarTimes.push_back(delay * float(transitionTime) / 1000.0f);
    }
}

// The order matters here: star sounds, then the step for the current state, then the key-off of
// the count sound, then time for the counts, and last the texts that show them.
void PostRaceLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    const float seconds = float(step.m_Milliseconds) / 1000.0f;
    if (m_CountUpDelay > 0.0f)
        m_CountUpDelay -= seconds;

    if (m_StarSequenceRunning)
    {
        if (m_StarTimes.empty())
            m_StarSequenceRunning = false;
        else
        {
            m_StarClock += seconds;
            // At most one star sounds per update. If a long step takes the clock from 0.5 to 0.9
            // with times 0.6 and 0.85 waiting, the first sounds now and the second in the next
            // update. The times must therefore stay in rising order.
            if (m_StarClock >= m_StarTimes.front())
            {
                sound::Sound::PlayFireAndForget(kStarSound);
                m_StarTimes.erase(m_StarTimes.begin());
                if (m_StarTimes.empty())
                {
                    m_StarSequenceRunning = false;
                    m_StarClock = 0.0f;
                }
            }
        }
    }

    // One branch runs per update. The exit waits for both the interface camera and the entities.
    // The ended session is tested before the counts, so no further count starts once the page is
    // to be left.
    if (mScreenState == ScreenState::TransitionOut)
    {
        if (!LayoutLayerFactory::GetInstance()->IsUICameraAnimating() && !IsTransitioning())
            ScreenTransition();
    }
    else if (mScreenState == ScreenState::Active && SessionEnded())
        MoveOnToTheNotice();
    else if (mScreenState == ScreenState::Active)
        StepCountUp();
    else if (mScreenState == ScreenState::TransitionIn && !IsTransitioning())
        TransitionToScreenState(int32_t(ScreenState::Active));

    // Tested before the counts advance, so the sound is keyed off in the update after the one that
    // completed the last count.
    if (m_CountUpSound && AllCountUpsFinished())
        m_CountUpSound->KeyoffUserProperty("time");
    // Runs after StepCountUp, so a count started in this update already receives this step's time.
    for (Interpolator<float>* countUp : {&m_AchievementCountUp, &m_ActionCountUp, &m_RatingCountUp})
        countUp->AddTime(step.m_Milliseconds);
    // The figures after this step's count: the frame in which the count-ups finish shows
    // their full sum.
    if (mScreenState == ScreenState::Active)
        if (const auto race = ReadRaceFacts())
            UpdateBountyString(*race);
    if (m_TapToContinue)
        m_TapToContinue->Update(step);
}

// Starts the counts one after another: rating, actions, achievements. Each waits for the ones
// before it to finish and for the delay to run out. A bounty of 0 had its flag set when the page
// was filled, so its turn is passed over without a sound or a further pause.
void PostRaceLayoutLayer::StepCountUp()
{
    const debug::Tweaks& tweaks = *debug::Tweaks::GetInstance();
    // The speed is really a duration in milliseconds, and the return value is the same span in
    // seconds. For 800 it returns 0.8, and the callers add a pause of 0.25, so the next count may
    // start after 1.05 seconds.
    auto start = [this](Interpolator<float>& countUp, bool& started, double speed) {
        started = true;
        countUp.SetTargetValue(1.0f, int(speed), InterpolationType::SmoothStep);
        CountUpSoundStart();
        return float(speed) / 1000.0f;
    };
    // Setting the delay here also keeps the next test from passing in the same update, so two
    // counts never start together.
    if (!m_RatingCountUpStarted && m_CountUpDelay <= 0.0f)
        m_CountUpDelay = start(m_RatingCountUp, m_RatingCountUpStarted, tweaks.PostRaceRatingBountyCountSpeed) + 0.25f;
    if (m_RatingCountUp.IsFinished() && !m_ActionCountUpStarted && m_CountUpDelay <= 0.0f)
        m_CountUpDelay = start(m_ActionCountUp, m_ActionCountUpStarted, tweaks.PostRaceActionBountyCountSpeed) + 0.25f;
    else if (m_ActionCountUp.IsFinished() && m_RatingCountUp.IsFinished() && !m_AchievementCountUpStarted &&
             m_RatingCountUpStarted && m_ActionCountUpStarted && m_CountUpDelay <= 0.0f)
        start(m_AchievementCountUp, m_AchievementCountUpStarted, tweaks.PostRaceAchievementBountyCountSpeed);
}

void PostRaceLayoutLayer::CountUpSoundStart()
{
    // An earlier count sound plays out by itself; only the latest is keyed off or stopped.
    m_CountUpSound = sound::Sound::PlayFireAndForget(
        kCountUpSound, btVector3(0, 0, 0),
        [this](const sound::Sound* ended, const zo::String&) { CountUpSoundEnded(ended); });
    // The callback holds a bare pointer to this screen, so each sound started is kept in the list
    // until it ends. The destructor uses the list to detach those still playing, including earlier
    // ones that m_CountUpSound no longer points to.
    if (m_CountUpSound)
        m_CountUpSounds.push_back(m_CountUpSound);
}

void PostRaceLayoutLayer::CountUpSoundEnded(const sound::Sound* ended)
{
    // Only the end of the sound still held clears it: an earlier one ending leaves the
    // current one in place.
    if (ended == m_CountUpSound)
        m_CountUpSound = nullptr;
    std::erase(m_CountUpSounds, ended);
}

// Scales each bounty by how far its count has come, then writes the parts and their sum. A bounty
// whose count was passed over is 0, so the value of its interpolator does not matter.
void PostRaceLayoutLayer::UpdateBountyString(const RaceFacts& race)
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const float stars = float(race.ApplicableRatingBounty()) * m_RatingCountUp.GetValue();
    const float actions = float(race.actionBounty) * m_ActionCountUp.GetValue();
    const float achievements = float(race.achievementBounty) * m_AchievementCountUp.GetValue();
    // The sum is cut to a whole number after adding, the parts one by one. With 10.6 and 5.7
    // midway the total shows 16 beside 10 and 5; when the counts are complete the figures agree.
    m_ShownBounty = int32_t(actions + achievements + stars);
    layout->SetMutableText(u"BOUNTY_EARNED", general::ui::LocaleUtilities::GetBountyString(m_ShownBounty));
    layout->SetMutableText(u"BOUNTY_STARS", general::ui::LocaleUtilities::GetBountyString(int32_t(stars)));
    layout->SetMutableText(u"BOUNTY_ACTIONS", general::ui::LocaleUtilities::GetBountyString(int32_t(actions)));
    layout->SetMutableText(u"BOUNTY_ACHIEVEMENTS", general::ui::LocaleUtilities::GetBountyString(int32_t(achievements)));
}

// Creates the slot that holds a replacement source in the given context. This has to happen before
// SetRaceFactsSource, which can store a source only in a slot that exists.
void PostRaceLayoutLayer::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kRaceFactsSourceSlot);
}

} // namespace ui
} // namespace velmor
