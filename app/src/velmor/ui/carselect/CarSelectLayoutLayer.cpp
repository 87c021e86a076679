/*
 * Runs the cop and racer car selection, the freelook view and the paint editor as four screens of
 * one layer class. Browsing posts a car-changed event and sets m_carLoadState; until a loaded
 * event arrives in OnLayoutEvent, presses that browse, accept or go back are turned away. Going
 * back mostly sets m_returnPending, and UpdateCurrentScreen leaves once the load is idle. The
 * sliders give hue, saturation and value, which PaintColour turns into the colour that is
 * previewed by event and stored on accept. The progression and description from FrontEnd may be
 * null, so their users check first.
 */
#include "velmor/ui/carselect/CarSelectLayoutLayer.h"

#include "TesselWrapper.h"
#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/debug/Cheats.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/gamedata/RankDescriptionComponent.h"
#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/AnimatedEntity.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "general/ui/LocaleUtilities.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/Slider.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "zo/Event.h"
#include "zo/Format.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextManager.h"
#include "zo/Timer.h"
#include "zo/log/Log.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace velmor {
namespace ui {

namespace {

constexpr const char16_t* kCarSelectSound = u"ui/unique/car_selection";
// Serves both as an entity name, for the panel's rectangle and animation, and as a sub-layout
// name, for the sliders inside it.
constexpr const char16_t* kSliders = u"UI_COLOUR_SLIDER";
// UpdateLockedState and InitializeAnimations fade these as a group. CreateAnimations and
// OnTransitionIn spell the same names out again, so a part added here has to be added there too.
constexpr const char16_t* kLockEntities[] = {u"LOCKED", u"LOCKED_BG", u"TEXT_LOCKED"};
constexpr const char16_t* kStatEntities[] = {u"BAR_ACC",
                                             u"BAR_HDL",
                                             u"BAR_SPD",
                                             u"UI_CAR_STATS_BAR_BG_1",
                                             u"UI_CAR_STATS_BAR_BG_2",
                                             u"UI_CAR_STATS_BAR_BG_3",
                                             u"UI_CAR_SELECT_STATS_BG",
                                             u"TXT_SPD",
                                             u"TXT_HDL",
                                             u"TXT_ACC"};
// The browse buttons stand still (the page arrows' nudge would push them off the screen's
// edges) and fade with the screen.
constexpr const char16_t* kBrowseEntities[] = {u"BROWSE_LEFT", u"BROWSE_RIGHT"};
constexpr float kTwoPi = 6.283185307f;

// Looks a text up by its id. Without a text manager the id itself is returned, so a label shows
// its id rather than nothing.
zo::String Text(const zo::String& id)
{
    const zo::TextManager* texts = zo::TextManager::GetInstance();
    return texts ? texts->GetString(id) : id;
}

void Post(const zo::Event& event)
{
    LayoutLayerFactory::GetInstance()->PostEvent(event);
}

// Tells whether the cheat that lifts car locks is on. A missing Cheats instance counts as off, so
// locks hold by default.
bool IgnoreLocked()
{
    const debug::Cheats* cheats = debug::Cheats::GetInstance();
    return cheats && cheats->ProgressionIgnoreLocked;
}

zo::BaseRectangle<float> ViewRect()
{
    return ScreenContext::GetScreenRect();
}

} // namespace

// Gives the factory one maker for all four ids. Each call builds a fresh layer that starts on the
// id asked for, and the constructor reads the career then, not at registration.
void CarSelectLayoutLayer::RegisterScreens()
{
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    for (int32_t id : {kCopScreen, kRacerScreen, kFreelookScreen, kPaintScreen})
        factory.SetScreenMaker(id, [](int32_t screenId) { return std::make_shared<CarSelectLayoutLayer>(screenId); });
}

// Converts hue in degrees and saturation and value in percent to an opaque colour, in integers
// throughout. A hue outside 0 to 359 counts as 0, so the slider's far end at 360 gives the same
// red as its start. Saturation and value are not clamped here; callers keep them within 0 to 100.
zo::Color CarSelectLayoutLayer::PaintColour(int32_t hue, int32_t saturation, int32_t value)
{
    const int32_t h = hue <= 359 && hue >= 0 ? hue : 0;
    int32_t r = 0, g = 0, b = 0;
    if (saturation == 0)
    {
        // Without saturation the hue has no say and all channels are equal: value 50 gives 255 *
        // 50 / 100 = 127 for each.
        r = g = b = 255 * value / 100;
    }
    else
    {
        // The hue circle has six sectors of 60 degrees, and f is the way into the sector. Hue 90
        // at full saturation and value gives sector 1 and f 30, so q = (6000 - 3000) * 25500 /
        // 600000 = 127 and the colour is 127, 255, 0.
        const int32_t sector = h / 60;
        const int32_t f = h % 60;
        const int32_t m = 255 * value;
        const int32_t v = m / 100;
        const int32_t p = m * (100 - saturation) / 10000;
        // The percent scales are divided out in one step at the end, so rounding down happens
        // once. The largest product is 6000 * 25500 = 153000000, which still fits in 32 bits.
        const int32_t q = (6000 - saturation * f) * m / 600000;
        const int32_t t = (6000 - saturation * (60 - f)) * m / 600000;
        switch (sector)
        {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        // Sector 5, from magenta back to red; h is at most 359, so no higher sector reaches this
        // case.
        default: r = v, g = p, b = q; break;
        }
    }
    // The rule speaks 0xAARRGGBB; the colour's constructor puts each channel in its byte.
    const uint32_t argb = 0xFF000000u | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
    return zo::Color(argb);
}

// ---- construction -----------------------------------------------------------------------------

CarSelectLayoutLayer::CarSelectLayoutLayer(int32_t screenId)
    : LayoutLayer(screenId), m_hueSlider(std::make_shared<Slider>()),
      m_saturationSlider(std::make_shared<Slider>()), m_valueSlider(std::make_shared<Slider>())
{
    // Without progression or description the layer is still built, but with no cars: HasCars and
    // GetCar then guard the handlers that would need one.
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    if (!progression || !description)
        return;
    const gamedata::CareerType career = progression->GetSelectedCareer();
    m_isCopCareer = career == gamedata::kCareerCop;
    m_cars = description->GetCarDescriptions(career);
    const int32_t index = description->GetCarDescriptionIndex(progression->GetSelectedCar(career), career);
    m_carCount = int32_t(m_cars.size());
    // Three indices start out equal. m_currentCarIndex is the car being shown, m_requestedCarIndex
    // the one last asked of the backdrop, and m_selectedCarIndex the one that counts as unchanged
    // when going back.
    m_currentCarIndex = m_requestedCarIndex = m_selectedCarIndex = index;
    if (progression->HasNewUnlocks(gamedata::kProgressionCars) && !m_cars.empty())
    {
        // The loop doesn't stop at the first match, so the last unlocked car in list order wins.
        // With cars 0, 1 and 3 unlocked and car 1 selected, m_selectedCarIndex becomes 3 and the
        // flag below is set.
        for (int32_t i = 0; i < m_carCount; ++i)
        {
            if (m_cars[i] && progression->IsCarUnlocked(m_cars[i]->CarIdentifier))
                m_selectedCarIndex = i;
        }
    }
    // Stays false when the last unlocked car is already the current one. OnTransitionIn consumes
    // the flag when it moves to the new car.
    m_newCarUnlocked = m_selectedCarIndex != m_currentCarIndex;
    // Must come after the check above, which reads the marks that this call clears.
    progression->ResetNewUnlocks(gamedata::kProgressionAll);
}

CarSelectLayoutLayer::~CarSelectLayoutLayer()
{
    m_cars.clear();
    m_hueSlider.reset();
    m_saturationSlider.reset();
    m_valueSlider.reset();
}

// Gives the car at an index, or null for an index out of range or an empty handle, so callers can
// pass an unchecked index. The pointer leads into m_cars and holds as long as that vector isn't
// changed.
const CarSelectLayoutLayer::CarHandle* CarSelectLayoutLayer::GetCar(int32_t index) const
{
    if (index < 0 || index >= m_carCount || !m_cars[size_t(index)])
        return nullptr;
    return &m_cars[size_t(index)];
}

void CarSelectLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    // A button on the named sub-layout's own copy (made once per panel), when the layout has it.
    std::set<zo::layout::SubLayout*> cloned;
    // Returns null when the panel or the entity is missing, so a layout without a certain button
    // is no error. The shared set makes several buttons of one panel, such as BTN_OK and
    // BTN_FREELOOK, land on the same copy instead of cloning it again.
    const auto onSub = [this, &cloned](const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* subName,
                                       const char16_t* entity, bool (CarSelectLayoutLayer::*handler)(),
                                       const zo::String& sound) -> LayoutButton* {
        const auto own = ClonedSubLayout(layout, subName, cloned);
        if (!own || !own->GetEntity(entity))
            return nullptr;
        // The callback holds a bare this and a member pointer, so the button must not be pressed
        // after the layer is gone.
        auto* button = new LayoutButton(
            own, entity, [this, handler] { return (this->*handler)(); }, sound);
        AddButton(button);
        return button;
    };
    // For entities that lie directly on the screen's layout and need no copy of a panel. These are
    // the browse arrows, which share the sound that a swipe plays in OnLayoutEvent.
    const auto onLayout = [this](const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* entity,
                                 bool (CarSelectLayoutLayer::*handler)()) -> LayoutButton* {
        if (!layout || !layout->GetEntity(entity))
            return nullptr;
        auto* button =
            new LayoutButton(layout, entity, [this, handler] { return (this->*handler)(); }, kCarSelectSound);
        AddButton(button);
        return button;
    };
    const zo::String back = sound::SoundLoader::GetUISoundBack();
    const zo::String select = sound::SoundLoader::GetUISoundSelect();
    const zo::String camera = sound::SoundLoader::GetUISoundCamera();
    // Collects the buttons that make no sense without cars, for DisableCarButtons. Back and
    // freelook stay out so that the player can still leave or look around; null results are
    // skipped.
    const auto keep = [this](LayoutButton* button) {
        if (button)
            m_carButtons.push_back(button);
    };
    if (const auto racer = GetLayout(kRacerScreen))
    {
        onSub(racer, u"UI_BUTTON_BACK", u"BTN_BACK", &CarSelectLayoutLayer::OnBackPressed, back);
        keep(onSub(racer, u"UI_BUTTON_CAR_SELECT_RACER", u"BTN_OK", &CarSelectLayoutLayer::OnAcceptPressed, select));
        // Held in its own field because UpdateLockedState also switches it with the lock of the
        // car shown. It stays null if the layout has no such button, hence the checks at each use.
        m_carColourButton = onSub(racer, u"UI_BUTTON_CAR_SELECT_RACER", u"BTN_CAR_COLOUR",
                                  &CarSelectLayoutLayer::OnCarColourPressed, select);
        onSub(racer, u"UI_BUTTON_CAR_SELECT_RACER", u"BTN_FREELOOK", &CarSelectLayoutLayer::OnFreelookPressed, camera);
        keep(onLayout(racer, u"HLP_LEFT", &CarSelectLayoutLayer::OnPreviousCarPressed));
        keep(onLayout(racer, u"HLP_RIGHT", &CarSelectLayoutLayer::OnNextCarPressed));
    }
    if (const auto cop = GetLayout(kCopScreen))
    {
        onSub(cop, u"UI_BUTTON_BACK", u"BTN_BACK", &CarSelectLayoutLayer::OnBackPressed, back);
        keep(onSub(cop, u"UI_BUTTON_CAR_SELECT_COP", u"BTN_OK", &CarSelectLayoutLayer::OnAcceptPressed, select));
        onSub(cop, u"UI_BUTTON_CAR_SELECT_COP", u"BTN_FREELOOK", &CarSelectLayoutLayer::OnFreelookPressed, camera);
        keep(onLayout(cop, u"HLP_LEFT", &CarSelectLayoutLayer::OnPreviousCarPressed));
        keep(onLayout(cop, u"HLP_RIGHT", &CarSelectLayoutLayer::OnNextCarPressed));
    }
    if (const auto paint = GetLayout(kPaintScreen))
    {
        onSub(paint, u"UI_BUTTON_BACK", u"BTN_BACK", &CarSelectLayoutLayer::OnBackPressed,
              sound::SoundLoader::GetUISoundPopup());
        onSub(paint, u"UI_BUTTON_CAR_COLOUR", u"BTN_RANDOM", &CarSelectLayoutLayer::OnRandomColourPressed,
              sound::SoundLoader::GetUISoundToggle());
        onSub(paint, u"UI_BUTTON_CAR_COLOUR", u"BTN_OK", &CarSelectLayoutLayer::OnAcceptPressed, select);
    }
    if (const auto freelook = GetLayout(kFreelookScreen))
        onSub(freelook, u"UI_BUTTON_BACK", u"BTN_BACK", &CarSelectLayoutLayer::OnBackPressed, back);
    // Has to come last, as it works on the buttons gathered above.
    DisableCarButtons();
}

void CarSelectLayoutLayer::DisableCarButtons()
{
    if (HasCars())
        return;
    // Nothing to browse, accept or paint: the index arithmetic would divide by zero.
    if (logWarning.enabled)
        logWarning.stream << "ui: the selected career has no cars; browsing and accept are off\n";
    for (LayoutButton* button : m_carButtons)
        button->SetDisabled(true);
    if (m_carColourButton)
        m_carColourButton->SetDisabled(true);
}

// ---- cars -------------------------------------------------------------------------------------

void CarSelectLayoutLayer::PlayerCarChanged(int32_t index, bool force)
{
    // Asks the backdrop for another car by event, then refreshes the lock sign and the stats. It
    // leaves m_currentCarIndex alone: callers set that afterwards, since the comparison below
    // needs the old value to notice a change.
    const CarHandle* car = GetCar(index);
    if (!car)
        return;
    // A load is still running, so no second request goes out; the state just remembers that one
    // was dropped. The lock sign and stats below are updated all the same.
    if (m_carLoadState != kLoadIdle)
    {
        if (m_carLoadState != kLoadedOther)
            m_carLoadState = kLoadingPressDropped;
    }
    else if (index != m_currentCarIndex || force)
    {
        // Which event is posted depends on the career and not on the screen id. The flag says
        // whether the step went backwards.
        const zo::String& id = (*car)->CarIdentifier;
        if (m_isCopCareer)
            Post(PlayerCopCarChangedEvent(id, m_changedToPrevious));
        else
            Post(PlayerRacerCarChangedEvent(id, m_changedToPrevious));
        m_carLoadState = kLoading;
        // Kept so that the loaded event can tell whether the car that arrived is the one now
        // shown.
        m_requestedCarIndex = index;
    }
    // The old lock state has to be saved before the new one is worked out, because
    // UpdateLockedState fades the lock sign on the difference between the two. Without a
    // progression manager a car counts as unlocked.
    m_carWasLocked = m_carLocked;
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    m_carLocked = progression && !progression->IsCarUnlocked((*car)->CarIdentifier);
    UpdateLockedState(index);
    UpdateCarStats(index);
}

// Steps to the neighbouring car and wraps at both ends. With 5 cars, next from 4 gives (4 + 1) % 5
// = 0 and previous from 0 gives 4. Returns false when there are no cars or a load is running,
// which also keeps the swipe silent.
bool CarSelectLayoutLayer::ChangeCar(int32_t direction)
{
    if (!HasCars())
        return false;
    if (m_carLoadState != kLoadIdle)
    {
        if (m_carLoadState != kLoadedOther)
            m_carLoadState = kLoadingPressDropped;
        return false;
    }
    // Set before PlayerCarChanged, which sends it along in the event.
    m_changedToPrevious = direction < 0;
    int32_t index = 0;
    if (direction > 0)
        index = (m_currentCarIndex + 1) % m_carCount;
    else
        index = m_currentCarIndex <= 0 ? m_carCount - 1 : m_currentCarIndex - 1;
    // The order matters: if m_currentCarIndex were set first, PlayerCarChanged would see no change
    // and post nothing. With a single car the index wraps onto itself, so no load starts and the
    // state stays idle.
    PlayerCarChanged(index, false);
    m_currentCarIndex = index;
    return true;
}

bool CarSelectLayoutLayer::OnNextCarPressed()
{
    return ChangeCar(1);
}

bool CarSelectLayoutLayer::OnPreviousCarPressed()
{
    return ChangeCar(-1);
}

// Shows the car's name and sends the three bars towards its ratings. A rating of 7 becomes a
// target of 0.7; the bars get there as UpdateCurrentScreen adds time to them.
void CarSelectLayoutLayer::UpdateCarStats(int32_t index)
{
    const CarHandle* car = GetCar(index);
    if (!car)
        return;
    const car::CarDescriptionComponent& description = **car;
    if (const auto layout = GetCurrentLayout())
        layout->SetMutableText(u"UI_CAR_TXT_BRANDS_MODEL",
                               Text(description.Manufacturer) + zo::String(u" ") + Text(description.Model));
    m_speedBar.SetTargetValue(description.SpeedRating / 10.0f, kBarMilliseconds, InterpolationType::SmoothStep);
    m_accelerationBar.SetTargetValue(description.AccelerationRating / 10.0f, kBarMilliseconds,
                                     InterpolationType::SmoothStep);
    m_handlingBar.SetTargetValue(description.HandlingRating / 10.0f, kBarMilliseconds, InterpolationType::SmoothStep);
}

// Writes the bars' current values into the layout. It is called once per update on the car
// screens, so the values follow the interpolators without any event.
void CarSelectLayoutLayer::UpdateCarStatBars()
{
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    UpdateSubLayoutBar(layout->GetSubLayout(u"BAR_HDL"), m_handlingBar.GetValue());
    UpdateSubLayoutBar(layout->GetSubLayout(u"BAR_ACC"), m_accelerationBar.GetValue());
    UpdateSubLayoutBar(layout->GetSubLayout(u"BAR_SPD"), m_speedBar.GetValue());
}

// Writes the unlock requirement, switches the paint button and fades the lock sign. It relies on
// m_carLocked and m_carWasLocked, so PlayerCarChanged has to set both before calling it.
void CarSelectLayoutLayer::UpdateLockedState(int32_t index)
{
    const CarHandle* car = GetCar(index);
    if (!car)
        return;
    zo::String text;
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    const gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    if (m_carLocked && progression && description)
    {
        const int32_t points = int32_t(
            progression->GetCareerPoints(m_isCopCareer ? gamedata::kCareerCop : gamedata::kCareerRacer));
        // A car whose rank can't be found is treated as needing 0 points and gets an empty title.
        // With 5000 points required and 3200 earned, the text names a gap of 1800.
        const auto rank = description->GetRankDescription((*car)->RequiredRankPrefabFilename);
        const zo::String title = rank ? Text(rank->RankTitle) : zo::String();
        const int32_t required = rank ? rank->CareerPointsRequired : 0;
        // The gap either way: a car still locked past its points shows how far past.
        text = zo::Format(zo::FormatOptions::Default, Text(u"UI_LOCKED_CAR_REQUIREMENT_FORMAT"),
                          Text(u"UI_LOCKED_CAR_REQUIREMENT"), title,
                          general::ui::LocaleUtilities::GetBountyString(std::abs(required - points)));
    }
    if (m_carColourButton)
        m_carColourButton->SetDisabled(m_carLocked || !HasCars());
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    // Set even when empty, so that the requirement of a car shown earlier doesn't linger.
    layout->SetMutableText(u"TEXT_LOCKED", text);
    // Fades on a change alone. Going from one locked car to another swaps the text without playing
    // the fade again.
    if (m_carWasLocked != m_carLocked)
    {
        for (const char16_t* name : kLockEntities)
            AnimateEntity(layout->GetEntity(name), TransitionType::None,
                          m_carLocked ? kTransitionFadeIn : kTransitionFadeOut, 0.0f, 0.0f);
    }
}

// ---- buttons ----------------------------------------------------------------------------------

bool CarSelectLayoutLayer::OnAcceptPressed()
{
    // Waits for the backdrop, so that a car can't be accepted while it is still being loaded.
    if (m_carLoadState != kLoadIdle || !HasCars())
        return false;
    // A locked car can be looked at but not taken: the press ends here with nothing stored, unless
    // the cheat is on.
    if (m_carLocked && !IgnoreLocked())
        return true;
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    const CarHandle* car = GetCar(m_currentCarIndex);
    if (IsCarScreen())
    {
        // Browsing itself never writes the selection; it reaches the progression here, or in
        // OnTransitionIn for a newly unlocked car.
        if (car && progression)
            progression->SetSelectedCar((*car)->CarIdentifier);
        Post(TransitionFromCarSelectEvent());
        TransitionToScreen(mPreviousScreenId);
    }
    else if (mCurrentScreenId == kPaintScreen)
    {
        if (car && progression)
        {
            const zo::String& id = (*car)->CarIdentifier;
            // Has to be compared before SetCarColor overwrites the old paint. Accepting an
            // unchanged colour is not tracked.
            if (progression->GetCarColor(id) != m_colour)
            {
                if (TesselWrapper* tracking = TesselWrapper::GetInstance())
                    tracking->LogEvent(kTrackingPaintChanged);
            }
            // Both forms are stored because a colour alone can't seat the sliders again: a grey,
            // for one, has lost its hue. OnTransitionIn reads both back.
            progression->SetCarColor(id, m_colour);
            progression->SetCarColorHSV(id, m_hue, m_saturation, m_value);
        }
        Post(TransitionFromFreelookEvent());
        TransitionToScreen(mPreviousScreenId);
    }
    // Save stands left of the && so that it runs whether or not warnings are enabled. A failed
    // save is logged and doesn't hold up the transition.
    if (!FrontEnd::Save() && logWarning.enabled)
        logWarning.stream << "ui: the save game was not written after accepting the car\n";
    return true;
}

// Opens a dialog that asks before changes are thrown away. Confirm runs the given handler and
// decline runs OnBackDecline. Both callbacks capture a bare this, so the layer has to outlive the
// dialog.
void CarSelectLayoutLayer::OpenPrompt(const char16_t* textId, void (CarSelectLayoutLayer::*confirm)())
{
    auto options = std::make_shared<DialogOptions>(Text(textId), false);
    options->mConfirmCallback = [this, confirm] { (this->*confirm)(); };
    options->mDeclineCallback = [this] { OnBackDecline(); };
    TransitionToDialog(options);
}

// Starts the way back but doesn't leave at once: m_returnPending lets UpdateCurrentScreen do so
// when no load is running. The flag also blocks a second press, which would post the leaving
// events twice.
bool CarSelectLayoutLayer::OnBackPressed()
{
    if (m_carLoadState != kLoadIdle || m_returnPending)
        return false;
    if (IsCarScreen())
    {
        // Compares with the car that counted as selected on entry. Browsing away and back again
        // therefore leaves without a prompt.
        if (m_currentCarIndex == m_selectedCarIndex || !HasCars())
        {
            m_returnPending = true;
            Post(TransitionFromCarSelectEvent());
        }
        else
            OpenPrompt(u"UI_UNSAVED_CAR_PROMPT", &CarSelectLayoutLayer::OnCarBackConfirm);
    }
    else if (mCurrentScreenId == kFreelookScreen)
    {
        // No event is posted here, because OnTransitionOut announces the end of freelook. The
        // paint screen below posts its own.
        m_returnPending = true;
    }
    else if (mCurrentScreenId == kPaintScreen)
    {
        // The edited colour is compared, not the sliders, so different slider positions that give
        // the same colour count as unchanged.
        if (m_colour.GetARGB() == m_storedColour.GetARGB())
        {
            Post(TransitionFromFreelookEvent());
            m_returnPending = true;
        }
        else
            OpenPrompt(u"UI_UNSAVED_COLOR_PROMPT", &CarSelectLayoutLayer::OnCarColorBackConfirm);
    }
    return true;
}

// Discards the browsing. Having gone from car 2 to car 4, the backdrop is asked for car 2 again,
// and m_returnPending then holds the exit until that car has loaded. As above, PlayerCarChanged
// must run before the index is set.
void CarSelectLayoutLayer::OnCarBackConfirm()
{
    PlayerCarChanged(m_selectedCarIndex, false);
    m_currentCarIndex = m_selectedCarIndex;
    Post(TransitionFromCarSelectEvent());
    m_returnPending = true;
}

// Discards the edited paint. The HSV values in the progression need no reset, since they are
// written on accept alone.
void CarSelectLayoutLayer::OnCarColorBackConfirm()
{
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    if (const CarHandle* car = GetCar(m_currentCarIndex); car && progression)
        progression->SetCarColor((*car)->CarIdentifier, m_storedColour);
    // The backdrop's car goes back to its stored paint.
    Post(RacerCarColourChangedEvent(m_storedColour));
    Post(TransitionFromFreelookEvent());
    m_returnPending = true;
}

// Opens the paint screen for a car that is loaded and unlocked. The lock is tested here as well as
// on the button, and the cheat lifts it.
bool CarSelectLayoutLayer::OnCarColourPressed()
{
    if (m_carLoadState != kLoadIdle || !HasCars())
        return false;
    if (m_carLocked && !IgnoreLocked())
        return false;
    TransitionToScreen(kPaintScreen);
    return true;
}

// Looking around needs neither an unlocked car nor any car at all, so the running load is the one
// thing that blocks it.
bool CarSelectLayoutLayer::OnFreelookPressed()
{
    if (m_carLoadState != kLoadIdle)
        return false;
    if (TesselWrapper* tracking = TesselWrapper::GetInstance())
        tracking->LogEvent(kTrackingFreelook, 15, "Car Select Menu", 15, "Freelook", -1, nullptr);
    TransitionToScreen(kFreelookScreen);
    return true;
}

bool CarSelectLayoutLayer::OnRandomColourPressed()
{
    m_hue = int32_t(m_random.RandomUint32Uniform(361));
    m_saturation = int32_t(m_random.RandomUint32Uniform(101));
    m_value = int32_t(m_random.RandomUint32Uniform(101));
    // The sliders have to follow the new values. ReadSliders compares their positions with the
    // fields at the next event and would otherwise replace the random colour with the old one. A
    // hue of 90 puts its slider at 90 / 360 = 0.25.
    m_hueSlider->SetNormalisedPosition(float(m_hue) / 360.0f);
    m_saturationSlider->SetNormalisedPosition(float(m_saturation) / 100.0f);
    m_valueSlider->SetNormalisedPosition(float(m_value) / 100.0f);
    m_colour = PaintColour(m_hue, m_saturation, m_value);
    Post(RacerCarColourChangedEvent(m_colour));
    return true;
}

// After a confirmed prompt the screen is about to leave, so its content is hidden instead of
// showing once more behind the closed dialog. A declined prompt leaves the flag unset and the
// content visible.
void CarSelectLayoutLayer::ReturnFromDialog()
{
    LayoutLayer::ReturnFromDialog();
    if (m_returnPending)
        m_contentVisible = false;
}

// ---- events and frames ------------------------------------------------------------------------

void CarSelectLayoutLayer::ReadSliders()
{
    // Positions from 0 to 1 are cut down to whole degrees and percents: 0.5 on the hue slider is
    // 180, 0.75 on the value slider is 75. Movement too small to change a whole number posts
    // nothing, which spares the backdrop needless repaints.
    const int32_t h = int32_t(m_hueSlider->GetNormalisedPosition() * 360.0f);
    const int32_t s = int32_t(m_saturationSlider->GetNormalisedPosition() * 100.0f);
    const int32_t v = int32_t(m_valueSlider->GetNormalisedPosition() * 100.0f);
    if (h == m_hue && s == m_saturation && v == m_value)
        return;
    m_hue = h;
    m_saturation = s;
    m_value = v;
    m_colour = PaintColour(m_hue, m_saturation, m_value);
    Post(RacerCarColourChangedEvent(m_colour));
}

bool CarSelectLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    const int id = event.GetId();
    // ReadSliders posts the colour event itself; letting that event in here would start another
    // read from within the first.
    if (mCurrentScreenId == kPaintScreen && id != RacerCarColourChangedEvent::kId)
    {
        m_hueSlider->OnEvent(event);
        m_valueSlider->OnEvent(event);
        m_saturationSlider->OnEvent(event);
        ReadSliders();
        const auto layout = GetCurrentLayout();
        const auto* press = dynamic_cast<const zo::PointerPressEvent*>(&event);
        if (press && layout)
        {
            if (const auto sliders = layout->GetSubLayout(kSliders); sliders && sliders->referencedLayout)
            {
                const zo::BaseRectangle<float> view = ViewRect();
                // Two steps are needed: first the panel's rectangle on the screen, then the hue
                // helper's rectangle inside it. The top edge of the latter is where the slider
                // area begins.
                const zo::BaseRectangle<float> r = layout->GetEntityRect(kSliders, 0.0f, 0.0f, view.width, view.height);
                const zo::BaseRectangle<float> helper =
                    sliders->referencedLayout->GetEntityRect(u"HLP_H", r.x, r.y, r.width, r.height);
                // The slider area and below belong to the sliders.
                if (float(press->GetY()) >= helper.y)
                    return true;
            }
        }
    }
    // Either loaded event ends the load, whatever car it was for. If a request was dropped
    // meanwhile and the car asked for is not the one shown, kLoadedOther keeps presses blocked
    // until the next OnLayoutUpdate; otherwise the state is idle at once.
    if (id == PlayerCopCarLoadedEvent::kId || id == PlayerRacerCarLoadedEvent::kId)
    {
        m_carLoadState = m_carLoadState == kLoadingPressDropped && m_requestedCarIndex != m_currentCarIndex
                             ? kLoadedOther
                             : kLoadIdle;
    }
    else if ((id == kSwipeLeftStartedEventId || id == kSwipeRightStartedEventId) &&
             mScreenState == ScreenState::Active && IsCarScreen())
    {
        // A swipe to the left brings the next car, as if pushing the current one away. The sound
        // plays here because no button is involved, and not when ChangeCar refuses.
        if (ChangeCar(id == kSwipeLeftStartedEventId ? 1 : -1))
            sound::Sound::PlayFireAndForget(kCarSelectSound);
    }
    return false;
}

// Keeps the discs turning and releases the kLoadedOther state, which therefore lasts no longer
// than the next update.
bool CarSelectLayoutLayer::OnLayoutUpdate(const zo::Timestep& step)
{
    if (m_discRotation.IsFinished())
    {
        // A full turn ends at the angle it began with, so starting again from 0 shows no jump. For
        // parts with a speed factor that holds if the factor is whole: 2 gives two turns, while
        // 1.5 would end half a turn off.
        m_discRotation.mStart = 0.0f;
        m_discRotation.mTarget = -kTwoPi;
        m_discRotation.mType = InterpolationType::Linear;
        m_discRotation.mElapsed = 0;
        m_discRotation.mDuration = kDiscMilliseconds;
    }
    m_discRotation.AddTime(int(step.m_Milliseconds));
    const float angle = m_discRotation.GetValue();
    const auto container = GetCurrentContainer();
    const auto layout = GetCurrentLayout();
    if (container && layout)
    {
        // Does nothing when the disc, the part or its animated entity is missing. That is why the
        // cop and racer discs can both be tried without asking which screen is shown.
        const auto turn = [&](const char16_t* discName, const char16_t* partName, float value) {
            const auto disc = layout->GetSubLayout(discName);
            const auto part = disc && disc->referencedLayout ? disc->referencedLayout->GetEntity(partName) : nullptr;
            if (const auto animated = part ? container->GetAnimatedEntity(part) : nullptr)
                animated->SetAngle(value);
        };
        turn(u"DISC_COP", u"DISC_STARS", angle * m_discStarsSpeed);
        turn(u"DISC_COP", u"DISC_BG", angle);
        turn(u"DISC_RACER", u"DISC_NUMBERS", angle * m_discNumbersSpeed);
        turn(u"DISC_RACER", u"DISC_BG", angle);
    }
    if (m_carLoadState == kLoadedOther)
        m_carLoadState = kLoadIdle;
    return false;
}

// Drives the screen's states each frame: entrance to active once the animations settle, active to
// exit when a return is pending, and exit to the actual change of screen. The bars gain time in
// every state, so they can still empty during the exit.
void CarSelectLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    const ScreenState state = mScreenState;
    const int milliseconds = int(step.m_Milliseconds);
    m_accelerationBar.AddTime(milliseconds);
    m_handlingBar.AddTime(milliseconds);
    m_speedBar.AddTime(milliseconds);
    if (IsCarScreen())
        UpdateCarStatBars();
    switch (state)
    {
    case ScreenState::TransitionOut:
        // Leaves only once the backdrop has the car it was asked for.
        if (m_carLoadState == kLoadIdle && !IsTransitioning())
            ScreenTransition();
        break;
    case ScreenState::Active:
        // After OnCarBackConfirm the load of the old car may still run; the exit begins in the
        // first frame that finds it done. The flag is cleared so that the next visit accepts back
        // presses again.
        if (m_carLoadState == kLoadIdle && m_returnPending)
        {
            TransitionToScreen(mPreviousScreenId);
            m_returnPending = false;
        }
        break;
    case ScreenState::TransitionIn:
        if (!IsTransitioning())
            TransitionToScreenState(int32_t(ScreenState::Active));
        break;
    default: break;
    }
    UpdateFade();
}

// ---- transitions ------------------------------------------------------------------------------

void CarSelectLayoutLayer::SetUpSliders()
{
    // Ties each slider to its entities on the current layout and seats it at the stored hue,
    // saturation or value. Those fields must be loaded first; OnTransitionIn sees to that.
    const auto layout = GetCurrentLayout();
    const auto sub = layout ? layout->GetSubLayout(kSliders) : nullptr;
    const auto sliders = sub ? sub->referencedLayout : nullptr;
    if (!sliders)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: the paint screen has no colour sliders\n";
        return;
    }
    const float width = ViewRect().width;
    // Takes the x of an entity's first vertex, with its anchor as a share of the view's width: x
    // 20 with anchor 0.5 on a width of 1136 gives 588. A missing entity gives 0.
    const auto vertexX = [&](const char16_t* name) {
        const auto entity = sliders->GetEntity(name);
        const zo::layout::Vertex* v = entity ? entity->GetVertex(0) : nullptr;
        return v ? v->x + v->anchorX * width : 0.0f;
    };
    // The divisors mirror the factors in ReadSliders. A change to one range has to be made in both
    // places and in OnRandomColourPressed.
    const struct
    {
        Slider* slider;
        const char16_t* helper;
        const char16_t* knob;
        const char16_t* end;
        float position;
    } rows[] = {
        {m_hueSlider.get(), u"HLP_H", u"COLOUR_SLIDER_H", u"COLOUR_H_MAX", float(m_hue) / 360.0f},
        {m_saturationSlider.get(), u"HLP_S", u"COLOUR_SLIDER_S", u"COLOUR_S_MAX", float(m_saturation) / 100.0f},
        {m_valueSlider.get(), u"HLP_B", u"COLOUR_SLIDER_B", u"COLOUR_B_MAX", float(m_value) / 100.0f},
    };
    for (const auto& row : rows)
    {
        row.slider->SetHelperRectEntity(sliders->GetEntity(row.helper));
        row.slider->SetSliderButtonEntity(sliders->GetEntity(row.knob));
        row.slider->SetSliderType(Slider::Horizontal);
        row.slider->SetExtents(vertexX(row.knob), vertexX(row.end));
        row.slider->SetNormalisedPosition(row.position);
    }
}

void CarSelectLayoutLayer::OnTransitionIn()
{
    // Content is hidden in one case alone: coming back from a dialog with the return already
    // decided.
    m_contentVisible = !IsDialogTransition() || !m_returnPending;
    if (IsCarScreen())
    {
        // Used up once, on the first entry to a car screen after an unlock. The new car is loaded,
        // shown and stored as the selection without the player accepting it.
        if (m_newCarUnlocked)
        {
            PlayerCarChanged(m_selectedCarIndex, false);
            m_currentCarIndex = m_selectedCarIndex;
            gamedata::ProgressionManager* progression = FrontEnd::Progression();
            if (const CarHandle* car = GetCar(m_currentCarIndex); car && progression)
                progression->SetSelectedCar((*car)->CarIdentifier);
            m_newCarUnlocked = false;
        }
        else
            PlayerCarChanged(m_currentCarIndex, false);
        // The lock sign starts out invisible, and InitializeAnimations fades it in for a locked
        // car alone. Without this reset an unlocked car could show the sign left from the layout
        // or an earlier visit. LOCKED_BG is a sub-layout, so its alpha is set on the layout it
        // refers to.
        if (const auto layout = GetCurrentLayout())
        {
            for (const char16_t* name : {u"LOCKED", u"TEXT_LOCKED"})
                if (const auto entity = layout->GetColoredEntity(name))
                    entity->alphaFactor = 0.0f;
            if (const auto bg = layout->GetSubLayout(u"LOCKED_BG"); bg && bg->referencedLayout)
                bg->referencedLayout->SetAlphaFactor(0.0f);
        }
    }
    LayoutLayer::OnTransitionIn();
    if (IsCarScreen())
    {
        // An exit sends the bars' targets to zero, so they need their ratings again to fill up on
        // entry.
        UpdateCarStats(m_currentCarIndex);
        UpdateTitle(u"UI_TITLE_SELECT_CAR");
        Post(TransitionToCarSelectEvent());
    }
    else if (mCurrentScreenId == kPaintScreen)
    {
        // Back from its own prompt the paint keeps the edited values.
        if (LayoutLayerFactory::GetInstance()->mPreviousScreen != kPaintScreen)
        {
            gamedata::ProgressionManager* progression = FrontEnd::Progression();
            if (const CarHandle* car = GetCar(m_currentCarIndex); car && progression)
            {
                const zo::String& id = (*car)->CarIdentifier;
                // m_storedColour is the reference for OnBackPressed and the colour that
                // OnCarColorBackConfirm restores; the edits go to m_colour.
                m_storedColour = progression->GetCarColor(id);
                int32_t hsv[3] = {0, 0, 0};
                progression->GetCarColorHSV(id, hsv);
                m_hue = hsv[0];
                m_saturation = hsv[1];
                m_value = hsv[2];
                m_colour = m_storedColour;
            }
            // Comes after the values are loaded. Sliders left at other positions would make the
            // next ReadSliders post a colour the player never chose.
            SetUpSliders();
            UpdateTitle(u"UI_TITLE_CAR_COLOUR");
            // The paint screen announces itself with the freelook events, on entry and on leaving,
            // so listeners can't tell the two screens apart by these events.
            Post(TransitionToFreelookEvent());
        }
    }
    else if (mCurrentScreenId == kFreelookScreen)
    {
        UpdateColourForCareer(m_isCopCareer);
        Post(TransitionToFreelookEvent());
    }
}

// Queues the tutorial tips once the entrance is over. The first is checked on both car screens,
// the paint tip on the racer screen alone, the one whose buttons include BTN_CAR_COLOUR.
void CarSelectLayoutLayer::OnFinishedTransitionIn()
{
    LayoutLayer::OnFinishedTransitionIn();
    if (!IsCarScreen())
        return;
    tips::PopUpTipManager* tips = tips::PopUpTipManager::GetInstance();
    if (!tips)
        return;
    if (tips->TUTORIAL_CAR_SELECT_COP.ShouldCheck())
        tips->TUTORIAL_CAR_SELECT_COP.Enqueue();
    if (mCurrentScreenId == kRacerScreen && tips->TUTORIAL_CAR_CUSTOMIZE_RACER.ShouldCheck())
        tips->TUTORIAL_CAR_CUSTOMIZE_RACER.Enqueue();
}

// Covers every way out of freelook. The paint screen isn't included because its accept and back
// handlers have already posted the event.
void CarSelectLayoutLayer::OnTransitionOut()
{
    LayoutLayer::OnTransitionOut();
    if (mCurrentScreenId == kFreelookScreen)
        Post(TransitionFromFreelookEvent());
}

// ---- animations -------------------------------------------------------------------------------

void CarSelectLayoutLayer::CreateAnimations()
{
    // Registers the entities that InitializeAnimations moves and OnLayoutUpdate turns. A new
    // animated part needs an entry here under its screen's id. Freelook gets none in this class.
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> rect = ViewRect();
    // The disc is registered as a whole, to slide in and out, and so are its parts, so that marks
    // and background can turn at their own speeds.
    const auto discParts = [&](const std::shared_ptr<zo::layout::Layout>& layout, int32_t id, const char16_t* disc,
                               const char16_t* marks) {
        CreateAnimatedEntity(layout->GetEntity(disc), rect, id);
        const auto sub = layout->GetSubLayout(disc);
        if (!sub || !sub->referencedLayout)
            return;
        for (const char16_t* part : {marks, u"DISC_LOGO", u"DISC_BG", u"UI_DISC_BG"})
            CreateAnimatedEntity(sub->referencedLayout->GetEntity(part), rect, id);
    };
    // Shared by both car screens. The panel checks choose the right buttons, as each layout brings
    // its own button panel.
    const auto listC = [&](const std::shared_ptr<zo::layout::Layout>& layout, int32_t id) {
        if (layout->GetSubLayout(u"UI_BUTTON_CAR_SELECT_COP"))
        {
            for (const char16_t* button : {u"BTN_FREELOOK", u"BTN_OK"})
                AddBottomRightPageButton(u"UI_BUTTON_CAR_SELECT_COP", button, rect, id);
        }
        if (layout->GetSubLayout(u"UI_BUTTON_CAR_SELECT_RACER"))
        {
            for (const char16_t* button : {u"BTN_CAR_COLOUR", u"BTN_FREELOOK", u"BTN_OK"})
                AddBottomRightPageButton(u"UI_BUTTON_CAR_SELECT_RACER", button, rect, id);
        }
        for (const char16_t* name : kStatEntities)
            CreateAnimatedEntity(layout->GetEntity(name), rect, id);
        for (const char16_t* name : kBrowseEntities)
            CreateAnimatedEntity(layout->GetEntity(name), rect, id);
        for (const char16_t* name : {u"UI_CAR_TXT_BRANDS_MODEL", u"LOCKED", u"LOCKED_BG", u"TEXT_LOCKED"})
            CreateAnimatedEntity(layout->GetEntity(name), rect, id);
    };
    if (const auto cop = GetLayout(kCopScreen))
    {
        discParts(cop, kCopScreen, u"DISC_COP", u"DISC_STARS");
        listC(cop, kCopScreen);
    }
    if (const auto racer = GetLayout(kRacerScreen))
    {
        listC(racer, kRacerScreen);
        discParts(racer, kRacerScreen, u"DISC_RACER", u"DISC_NUMBERS");
    }
    if (const auto paint = GetLayout(kPaintScreen))
    {
        if (paint->GetSubLayout(u"UI_BUTTON_CAR_COLOUR"))
        {
            for (const char16_t* button : {u"BTN_RANDOM", u"BTN_OK"})
                AddBottomRightPageButton(u"UI_BUTTON_CAR_COLOUR", button, rect, kPaintScreen);
        }
        CreateAnimatedEntity(paint->GetEntity(kSliders), rect, kPaintScreen);
        discParts(paint, kPaintScreen, u"DISC_RACER", u"DISC_NUMBERS");
    }
}

// Starts the entrance or exit animations for the current state. Hidden content gets none of those
// below, since OnDraw wouldn't show them.
void CarSelectLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    if (!m_contentVisible)
        return;
    const ScreenState state = mScreenState;
    InitializeCommonAnimations(true, state, 0.4f);
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const bool out = state == ScreenState::TransitionOut;
    const int32_t fade = out ? kTransitionFadeOut : kTransitionFadeIn;
    // Moves in the two transition states alone, while the animations that test just the out flag
    // treat any other state as an entrance.
    const auto disc = [&](const char16_t* name) {
        if (state == ScreenState::TransitionIn)
            AnimateEntity(layout->GetEntity(name), TransitionType::InFromLeft, kTransitionFadeIn, 0.0f, 0.0f);
        else if (out)
            AnimateEntity(layout->GetEntity(name), TransitionType::OutToLeft, kTransitionFadeOut, 0.0f, 0.0f);
    };
    if (mCurrentScreenId == kPaintScreen)
    {
        AnimateEntity(layout->GetEntity(kSliders), out ? TransitionType::OutToBottom : TransitionType::InFromBottom,
                      fade, out ? 0.4f : 0.0f, 0.0f);
        disc(u"DISC_RACER");
        return;
    }
    if (!IsCarScreen())
        return;
    if (mCurrentScreenId == kCopScreen)
        disc(u"DISC_COP");
    for (const char16_t* name : kStatEntities)
        AnimateEntity(layout->GetEntity(name), out ? TransitionType::OutToBottom : TransitionType::InFromBottom, fade,
                      0.0f, 0.0f);
    for (const char16_t* name : kBrowseEntities)
        AnimateEntity(layout->GetEntity(name), TransitionType::None, fade, 0.0f, 0.0f);
    // For an unlocked car the sign is left out, so the zero alpha set in OnTransitionIn stays.
    if (m_carLocked)
    {
        for (const char16_t* name : kLockEntities)
            AnimateEntity(layout->GetEntity(name), TransitionType::None, fade, 0.0f, 0.0f);
    }
    if (out)
    {
        // The bars empty while the screen leaves.
        for (Interpolator<float>* bar : {&m_accelerationBar, &m_handlingBar, &m_speedBar})
        {
            // A bar already heading for zero is left alone, so that its movement doesn't start
            // over.
            if (bar->mTarget != 0.0f)
                bar->SetTargetValue(0.0f, kBarMilliseconds, InterpolationType::SmoothStep);
        }
    }
    AnimateEntity(layout->GetEntity(u"UI_CAR_TXT_BRANDS_MODEL"), out ? TransitionType::OutToLeft : TransitionType::InFromLeft,
                  fade, 0.0f, 0.0f);
    if (mCurrentScreenId == kRacerScreen)
        disc(u"DISC_RACER");
}

// ---- drawing ----------------------------------------------------------------------------------

void CarSelectLayoutLayer::FillGradient(zo::SpriteGraphics& graphics, int32_t x, int32_t y, int32_t width,
                                        int32_t height, bool vertical, const zo::Color& from, const zo::Color& to)
{
    // Corners top-left, bottom-left, bottom-right, top-right.
    if (vertical)
        graphics.SetColorArray({from, to, to, from});
    else
        graphics.SetColorArray({from, from, to, to});
    // Vertical fills run from top to bottom, others from left to right. The callers wrap the fill
    // in PushAppearance and PopAppearance, so the corner colours don't reach later drawing.
    graphics.FillRect(zo::BaseRectangle<int>{x, y, width, height});
}

void CarSelectLayoutLayer::DrawHueSlider(zo::SpriteGraphics& graphics, float x, float y, float width, float height,
                                         int32_t sliderType)
{
    // Seven colours bound six bands, 60 degrees of hue apart, matching the sectors in PaintColour
    // at full saturation and value. Red stands at both ends because the hue circle closes.
    static const zo::Color kBands[] = {zo::Color(0xFFFF0000u), zo::Color(0xFFFFFF00u), zo::Color(0xFF00FF00u),
                                       zo::Color(0xFF00FFFFu), zo::Color(0xFF0000FFu), zo::Color(0xFFFF00FFu),
                                       zo::Color(0xFFFF0000u)};
    const bool vertical = sliderType == Slider::Vertical;
    // The band size is the length divided by six, rounded up. A length of 500 gives 505 / 6 = 84,
    // and six bands cover 504, four pixels past the end.
    const int32_t length = int32_t(vertical ? height : width);
    // Six whole bands; the last may run past the end rather than leave a gap.
    const int32_t band = (length + 5) / 6;
    graphics.PushAppearance();
    for (int32_t k = 0; k < 6; ++k)
    {
        if (vertical)
            FillGradient(graphics, int32_t(x), int32_t(y) + k * band, int32_t(width), band, true, kBands[k],
                         kBands[k + 1]);
        else
            FillGradient(graphics, int32_t(x) + k * band, int32_t(y), band, int32_t(height), false, kBands[k],
                         kBands[k + 1]);
    }
    graphics.PopAppearance();
}

// Runs from white to the colour of the current hue, so the bar changes along with the hue slider.
// The value isn't passed in and doesn't darken it.
void CarSelectLayoutLayer::DrawSatSlider(zo::SpriteGraphics& graphics, float x, float y, float width, float height,
                                         int32_t sliderType)
{
    graphics.PushAppearance();
    FillGradient(graphics, int32_t(x), int32_t(y), int32_t(width), int32_t(height), sliderType == Slider::Vertical,
                 zo::Color(0xFFFFFFFFu), HueColour(m_hue));
    graphics.PopAppearance();
}

// Runs from black to white whatever the hue and saturation are, so it shows brightness alone.
void CarSelectLayoutLayer::DrawValueSlider(zo::SpriteGraphics& graphics, float x, float y, float width, float height,
                                           int32_t sliderType)
{
    graphics.PushAppearance();
    FillGradient(graphics, int32_t(x), int32_t(y), int32_t(width), int32_t(height), sliderType == Slider::Vertical,
                 zo::Color(0xFF000000u), zo::Color(0xFFFFFFFFu));
    graphics.PopAppearance();
}

// Draws the colour bars first and the layout afterwards, so that knobs and frames lie on top of
// the gradients.
void CarSelectLayoutLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    const auto layout = GetCurrentLayout();
    if (mAnimationsCreated && mCurrentScreenId == kPaintScreen && layout)
    {
        const zo::BaseRectangle<float> view = ViewRect();
        const zo::BaseRectangle<float> r = layout->GetEntityRect(kSliders, 0.0f, 0.0f, view.width, view.height);
        const auto sub = layout->GetSubLayout(kSliders);
        const auto sliders = sub ? sub->referencedLayout : nullptr;
        const struct
        {
            const char16_t* fill;
            void (CarSelectLayoutLayer::*draw)(zo::SpriteGraphics&, float, float, float, float, int32_t);
        } bars[] = {{u"COLOUR_FILL_H", &CarSelectLayoutLayer::DrawHueSlider},
                    {u"COLOUR_FILL_S", &CarSelectLayoutLayer::DrawSatSlider},
                    {u"COLOUR_FILL_B", &CarSelectLayoutLayer::DrawValueSlider}};
        for (const auto& bar : bars)
        {
            const auto fill = sliders ? sliders->GetEntity(bar.fill) : nullptr;
            const zo::layout::Vertex* v = fill ? fill->GetVertex(0) : nullptr;
            // A bar whose fill entity is missing is skipped and the others are still drawn.
            if (!v)
                continue;
            // Offset plus anchor share of the panel, cut to whole pixels. With the panel at 100
            // and 400 wide, x 12.5 and anchor 0.5 give 312.5, so the bar starts at 312.
            const float x = float(int32_t(r.x + v->x + (v->anchorX + v->anchorOffsetX) * r.width));
            const float y = float(int32_t(r.y + v->y + (v->anchorY + v->anchorOffsetY) * r.height));
            const float width = fill->GetSpanWidth(r.x, r.width);
            const float height = fill->GetSpanHeight(r.y, r.height);
            // The paint sliders are set up horizontal.
            (this->*bar.draw)(graphics, x, y, width, height, Slider::Horizontal);
        }
    }
    if (m_contentVisible)
        LayoutLayer::OnDraw(graphics);
}

} // namespace ui
} // namespace velmor
