#pragma once
// Screen 35, the quick race: a single race outside the career. Five arrow boxes pick the side
// (cop or racer), the event, the environment, the time of day and one of the side's unlocked
// cars; the random button draws all five. The lists cascade: the side decides the cars and,
// with the environment, the events; the environment decides the times of day, and the time of
// day is applied to the chosen event. A change upstream rebuilds the lists below it, keeps a
// choice that is still offered and takes the first entry otherwise.
//
// The choices are remembered per side in the save game: restored when the screen is built or
// the side switched, written by Back (to the main menu) and by OK, which also makes the side
// the selected career and starts the race through the game's event loading. OK with no event
// or no car chosen takes the first offered one; with none offered OK stays disabled.
//
// It reads the quick-race events through the race services (the game's start-up sets them).
// Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/ui/LayoutLayer.h"
#include "zo/componentsold/ComponentPtr.h"

#include <memory>

#include <vector>

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace ui {

class ArrowBox;
class LayoutButton;

class QuickRaceLayoutLayer : public LayoutLayer
{
public:
    using CarHandle = zo::componentsold::component_ptr<car::CarDescriptionComponent>;
    using RaceHandle = zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>;

    static constexpr int32_t kScreenId = 35;
    static constexpr int32_t kMainMenuScreen = 16;
    static constexpr int32_t kRowCount = 5;
    // The environments in box order.
    static constexpr const char16_t* kEnvironments[] = {u"UI_MOUNTAINS", u"UI_DESERT", u"UI_COASTAL"};

    // Registers the maker of screen 35 with the screen factory; again changes nothing.
    static void RegisterScreen();

    explicit QuickRaceLayoutLayer(int32_t screenId);
    ~QuickRaceLayoutLayer() override;

    using LayoutLayer::OnDraw;
    void OnConstruction() override;
    bool OnLayoutEvent(const zo::Event& event) override;
    void OnTransitionIn() override;
    void OnFinishedTransitionIn() override;
    void InitializeInputCallbacksOnLayouts() override;
    void CreateAnimations() override;
    void InitializeAnimations() override;
    void OnPointerPress(const zo::PointerPressEvent*) override {}
    void OnPointerMove(const zo::PointerMoveEvent*) override {}
    void OnPointerRelease(const zo::PointerReleaseEvent*) override {}

    // Box callbacks.
    void OnCareerItemSelected(const zo::String& key, int index);
    void OnEventItemSelected(const zo::String& key, int index);
    void OnTrackItemSelected(const zo::String& key, int index);
    void OnTimeItemSelected(const zo::String& key, int index);
    void OnCarItemSelected(const zo::String& key, int index);

    // Buttons.
    bool OnBackPressed();
    bool OnAcceptPressed();
    bool OnRandomPressed();

    // Whether OK can start a race: an event and a car are chosen or offered.
    bool CanAccept() const;

    // Queries for the game's tests and tools.
    gamedata::CareerType GetCareer() const { return m_career; }
    const RaceHandle& GetSelectedRace() const { return m_selectedRace; }
    const CarHandle& GetSelectedCar() const { return m_selectedCar; }
    const std::vector<RaceHandle>& GetRaceChoices() const { return m_raceChoices; }
    const std::vector<CarHandle>& GetCarChoices() const { return m_carChoices; }
    const gamedata::QuickRaceInfo& GetSelection(gamedata::CareerType career) const
    {
        return career == gamedata::kCareerRacer ? m_racerSelection : m_copSelection;
    }
    // Row 1 to 5; may be empty (the career row is optional).
    ArrowBox* GetBox(int row) const;

private:
    void LoadRaceChoices();
    void LoadCarChoices();
    void ResetTimeBox();
    void ResetEventBox();
    void ResetCarBox();
    void ResetOptionsFromPreviousSession();
    void StoreQuickRaceInfo();
    void KeepSelectedCarOffered();
    void UpdateUIColours();
    void UpdateAcceptButton();
    // Both selections into the progression, then the save game written.
    void SaveSelections();
    gamedata::QuickRaceInfo& CurrentSelection();

    std::shared_ptr<ArrowBox> m_careerBox;
    std::shared_ptr<ArrowBox> m_eventBox;
    std::shared_ptr<ArrowBox> m_trackBox;
    std::shared_ptr<ArrowBox> m_timeBox;
    std::shared_ptr<ArrowBox> m_carBox;
    gamedata::CareerType m_career = gamedata::kCareerCop;
    CarHandle m_selectedCar;
    RaceHandle m_selectedRace;
    std::vector<CarHandle> m_carChoices;
    std::vector<RaceHandle> m_raceChoices;
    gamedata::QuickRaceInfo m_copSelection;
    gamedata::QuickRaceInfo m_racerSelection;
    std::shared_ptr<LayoutButton> m_okButton;
};

} // namespace ui
} // namespace velmor
