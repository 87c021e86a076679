#pragma once
// Career event selection: one preloaded layer for the tier select page (5), the details page
// (7) and the event pages of both careers' tiers (8-11 cop, 12-15 racer). The tier select page
// sums the selected career up: rank, bounty and a bar to the next rank, a small marker per
// event with its stars or lock, and a button per tier that opens the tier's page. An event page shows its tier's events as
// markers on a map (environment tint, stars, locks), the tier strip, the description of the
// selected event, and back, home, career, car and OK buttons; the details page shows the
// chosen event with the bounty and requirement of each star and starts it. After a race the
// tiers and events it unlocked flip from locked to unlocked, one after another.
//
// Built on the main-menu loader thread (constructor only); everything else on the main
// thread. The unlocks and ratings of the last race are taken over (and cleared in the
// progression) on the main thread, at the first construction step.

#include "velmor/event/Rating.h"
#include "velmor/ui/Interpolator.h"
#include "velmor/ui/LayoutLayer.h"
#include "zo/componentsold/ComponentPtr.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace gamedata {
class UnlockInfo;
}
namespace ui {

class Button;

class EventSelectLayoutLayer : public LayoutLayer
{
public:
    using RaceHandle = zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>;

    static constexpr int32_t kTierSelectScreen = 5;
    static constexpr int32_t kDetailsScreen = 7;
    static constexpr int32_t kFirstEventScreen = 8;
    static constexpr int32_t kLastEventScreen = 15;
    static constexpr int32_t kMarkersPerTier = 6;
    static constexpr int32_t kTierButtons = 4;
    // Milliseconds of the tier select page's rank bar move.
    static constexpr int32_t kBarMoveTime = 500;
    // The layout of the tier select page.
    static constexpr const char16_t* kTierSelectLayout = u"UI_TIER_SELECT";

    // One pending unlock animation of an event marker or a tier strip button.
    struct EventUnlock
    {
        std::shared_ptr<AnimatedEntity> m_Entity;
        int32_t m_State = 0; // 0 waiting, 1 shrinking, 2 growing back, 3 done
        zo::String m_EntityId;
        RaceHandle m_RaceDescription; // empty for a tier
        int32_t m_TierIndex = -1;     // -1 for an event
    };

    // What the automatic choice of the selected event reads.
    struct AutoSelection
    {
        bool tierUnlocked = false;
        bool hasUnfinishedEvent = false;
        int32_t selectedEvent = -1;     // the progression's selected event, in this tier
        bool firstCompletion = false;   // the last race completed its event for the first time
        int32_t firstNew = -1;          // the first newly unlocked event of the page
        int32_t rememberedInTier = -1;  // the tier's remembered event
        std::vector<bool> unplayed;     // per event: unlocked and without a rating
    };

    explicit EventSelectLayoutLayer(int32_t screenId);
    ~EventSelectLayoutLayer() override;

    // 8 + tier for the cop, 12 + tier for the racer; a tier outside 0-3 counts as the first.
    static int32_t GetEventSelectScreen(int32_t tierIndex, int32_t career);
    static bool IsEventSelectScreen(int32_t screenId) { return (screenId & ~7) == 8; }
    // The tier of an event page (8 and 12 are 0); 0 for any other id.
    static int32_t GetTierIndexOfScreen(int32_t screenId);
    // The event chosen on entering a page; -1 for none.
    static int32_t ChooseEvent(const AutoSelection& in);
    static int32_t FindAutoSelectedEventAfterFirstTimeCompleted(int32_t index, const std::vector<bool>& unplayed);
    // The map's vertical anchor offset that shows tier t: each tier a third of the part of the
    // map that does not fit the view higher, less a hundredth of the view; 0 for tier 0 and
    // for a map exactly as tall as the view.
    static float GetEventMapAnchorYOffset(float mapHeight, float viewHeight, int32_t tierIndex);
    // The tier select page's small marker of the event at position c (0-5) of tier t (0-3):
    // "BTN_T1_C1" for the first event of the first tier; columns C1 C2 M1 M2 D1 D2.
    static zo::String SmallMarkerName(int32_t tierIndex, int32_t eventIndex);
    // The localised requirement of one star of the event (empty when none applies).
    static zo::String GetStarRequirementsString(const RaceHandle& race, int32_t career, event::Rating rating);

    bool IsOpaque() const override { return false; }
    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    void OnTransitionIn() override;
    void OnTransitionOut() override;
    void OnFinishedTransitionIn() override;
    void OnPointerRelease(const zo::PointerReleaseEvent* event) override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void UpdateCurrentScreen(const zo::Timestep& step) override;
    void ClearAnimatedEntities() override {}

    bool OnTierPressed(int32_t tierIndex);
    bool OnEventPressed(int32_t eventIndex);
    bool OnAcceptPressed();
    bool OnCarPressed();
    bool OnBackPressed();
    bool OnHomePressed();
    bool OnCareerPressed();
    // A tier button of the tier select page: an unlocked tier opens its page, a locked one
    // plays the locked sound.
    bool OnTierSelectPressed(int32_t tierIndex);

    void InitializeEventSelect();
    void InitializeEventInfo();
    void UpdateTierButtonSelection();
    void InitializeTierSelect();

    int32_t GetTierIndex() const { return m_TierIndex; }
    int32_t GetEventIndex() const { return m_EventIndex; }
    bool IsEventLoading() const { return m_EventLoading; }
    const std::vector<zo::String>& GetTierIds() const { return m_TierIds; }
    const std::vector<zo::String>& GetEventIds() const { return m_EventIds; }
    const std::vector<EventUnlock>& GetEventUnlocks() const { return m_EventUnlocks; }
    const std::vector<EventUnlock>& GetTierUnlocks() const { return m_TierUnlocks; }
    const Interpolator<float>& GetProgressBarFill() const { return m_ProgressBarFill; }
    const std::vector<std::shared_ptr<Button>>& GetTierSelectButtons() const { return m_TierButtons; }

private:
    // Takes over the last race's new ratings, event and tier unlocks, once per instance.
    void TakeOverNewUnlocks();
    int32_t SelectedCareer() const;
    bool HasTier() const { return m_TierIndex >= 0 && size_t(m_TierIndex) < m_TierIds.size(); }
    bool HasEvent() const { return m_EventIndex >= 0 && size_t(m_EventIndex) < m_EventIds.size(); }
    bool IsSelectedTierUnlocked() const;
    void SelectTier(int32_t career);
    RaceHandle EventDescription(int32_t eventIndex) const;
    static zo::String MarkerName(int32_t tierIndex, int32_t eventIndex);
    void InitialiseLargeEventMarker(const zo::String& markerName, bool unlocked, bool isNew, const RaceHandle& race);
    void UpdateMarkerSelected(const zo::String& markerName, bool selected);
    void HighlightMarkers();
    void SetButtonSelected(const zo::String& subLayoutName, const zo::String& buttonName, const zo::String& iconName,
                           bool selected);
    void InitialiseEventMap();
    void InitialiseSmallEventMarker(const zo::String& subLayoutName, const RaceHandle& race);
    void InitialiseTierButton(const std::shared_ptr<Button>& button, const zo::String& subLayoutName,
                              const zo::String& buttonName, const zo::String& tierId);
    // The tier select page's container, made here: the factory's table has none for it.
    void AttachTierSelectPage();
    void CreateTierSelectAnimations(const std::shared_ptr<zo::layout::Layout>& layout, zo::BaseRectangle<float> home);
    void CreateEventPageAnimations(int32_t screenId, const std::shared_ptr<zo::layout::Layout>& layout,
                                   zo::BaseRectangle<float> home);
    void InitializeTierSelectAnimations(const zo::layout::Layout& layout, const float* tierDelays, float d0, bool in);
    void InitializeDetailsAnimations(const zo::layout::Layout& layout, float d0, bool in);
    void InitializeEventPageAnimations(const zo::layout::Layout& layout, const float* d, const float* tierDelays,
                                       bool in);
    // Pins the map at the anchor of the current tier, or scrolls it from the previous tier's.
    void PlaceEventMap(const zo::layout::Layout& layout, bool scroll);
    void ShowPageButtons();
    zo::Color MarkerTint(const RaceHandle& race) const;
    void StartUnlockEvents();
    void UpdateUnlockTiers();
    void UpdateUnlockEvents();
    void StartScale(const std::shared_ptr<AnimatedEntity>& entity, bool grow);
    void PlayTierSound() const;

    std::vector<zo::String> m_TierIds;
    std::vector<zo::String> m_EventIds;
    bool m_IsCop = true;
    int32_t m_TierIndex = 0;
    int32_t m_EventIndex = 0;
    int32_t m_PreviousTierIndex = 0; // the tier shown before the last tier or career change
    zo::Color m_CoastMarkerColour{0xFFFFEA00u};
    zo::Color m_MountainMarkerColour{0xFF10E27Fu};
    zo::Color m_DesertMarkerColour{0xFF0170ECu};
    zo::Color m_SelectedMarkerColour{0xFF28CEFDu};
    std::vector<std::pair<event::Rating, event::Rating>> m_NewRatings;
    std::vector<std::shared_ptr<gamedata::UnlockInfo>> m_NewEventUnlocks;
    std::vector<std::shared_ptr<gamedata::UnlockInfo>> m_NewTierUnlocks;
    std::vector<EventUnlock> m_EventUnlocks;
    std::vector<EventUnlock> m_TierUnlocks;
    std::vector<std::shared_ptr<Button>> m_TierButtons;    // the tier select page's, one per tier
    std::vector<const Button*> m_FilledTierButtons;        // those given their selected fill
    Interpolator<float> m_ProgressBarFill;                 // the tier select page's rank bar, 0 to 1
    bool m_TierUnlockPending = false;
    bool m_HasNewUnlocks = false;
    bool m_CareerChanged = false;
    bool m_EventLoading = false;
    bool m_ButtonsCreated = false;
    bool m_UnlocksTaken = false;
};

} // namespace ui
} // namespace velmor
