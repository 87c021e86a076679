/*
 * Presents a new car and turns the player's answer into the selected car. SetCarDescription fills
 * the texts, OnTransitionIn starts the music, the unlock sound and the career's colour, and the
 * two buttons lead to OnConfirmPressed or OnDeclinePressed. Both pass through TakeAnswer, which
 * accepts an answer in the Active state only and ends the sound, and then through ReturnToMenu.
 * Whether an event counts as consumed rests on m_buttonTaken, which OnButtonPressed sets while
 * OnEvent runs.
 */
#include "velmor/ui/results/ShowroomLayoutLayer.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/ProgressionManager.h"
#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/results/CareerStatsLayoutLayer.h"
#include "zo/TextManager.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

namespace velmor {
namespace ui {

namespace {

// CreateAnimations and InitializeAnimations both walk this list, so an entity named here is first
// created as animated and then given its fade in every state.
constexpr const char16_t* kAnimated[] = {u"BTN_OK_GREEN", u"BTN_CANCEL", u"NOTIFICATION", u"UI_CAR_TXT_BRANDS_MODEL"};

// Falls back to 1 when there is no progression; OnTransitionIn reads 1 as the cop career, so the
// cop sound and colour are the default.
int32_t SelectedCareer()
{
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    return progression ? int32_t(progression->GetSelectedCareer()) : 1;
}

} // namespace

ShowroomLayoutLayer::ShowroomLayoutLayer(int32_t screenId) : LayoutLayer(screenId) {}

ShowroomLayoutLayer::~ShowroomLayoutLayer() = default;

void ShowroomLayoutLayer::SetCarDescription(const CarHandle& car)
{
    m_car = car;
    UpdateText();
}

// Does nothing until both a car and a current layout exist. Manufacturer and Model are text ids,
// looked up one by one and joined with a space.
void ShowroomLayoutLayer::UpdateText()
{
    const auto layout = GetCurrentLayout();
    if (!m_car || !layout)
        return;
    const zo::TextManager& texts = *zo::TextManager::GetInstance();
    layout->SetMutableText(u"UI_CAR_TXT_BRANDS_MODEL",
                           texts.GetString(m_car->Manufacturer) + zo::String(u" ") + texts.GetString(m_car->Model));
    layout->SetMutableText(u"NOTIFICATION", texts.GetString(u"UI_USE_UNLOCKED_CAR"));
    UpdateTitle(u"UI_TITLE_NEW_CAR");
}

// A button is added only where the layout has its sub-layout, so a layout without one of them
// still works. The callbacks hold a plain pointer to this layer and must not outlive it.
void ShowroomLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    const auto layout = GetLayout(kScreenId);
    if (!layout)
        return;
    if (layout->GetSubLayout(u"BTN_OK_GREEN"))
        AddButton(new LayoutButton(
            layout, u"BTN_OK_GREEN", [this] { return OnConfirmPressed(); }, sound::SoundLoader::GetUISoundPopupYes()));
    if (layout->GetSubLayout(u"BTN_CANCEL"))
        AddButton(new LayoutButton(
            layout, u"BTN_CANCEL", [this] { return OnDeclinePressed(); }, sound::SoundLoader::GetUISoundPopupNo()));
}

bool ShowroomLayoutLayer::OnEvent(const zo::Event& event)
{
    // Cleared before the base class handles the event; otherwise a button pressed by an earlier
    // touch would make this one count as taken as well. The base class's own result is dropped.
    m_buttonTaken = false;
    LayoutLayer::OnEvent(event);
    // What no button took goes on to the showroom's camera below.
    return m_buttonTaken;
}

bool ShowroomLayoutLayer::OnLayoutEvent(const zo::Event&)
{
    return true;
}

void ShowroomLayoutLayer::OnButtonPressed()
{
    m_buttonTaken = true;
}

void ShowroomLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    if (const auto manager = sound::SoundManager::GetSoundManager())
        manager->StartMusic(sound::SoundLoader::kMainMenuMusic, false);
    const bool cop = SelectedCareer() == 1;
    // Kept in a member so that the sound can be stopped by an early answer; UpdateCurrentScreen
    // lets go of it once it has played out.
    m_unlockSound = std::make_shared<sound::Sound>(cop ? u"ui/unique/car_unlock/cop" : u"ui/unique/car_unlock/racer");
    LayoutLayerFactory& factory = *LayoutLayerFactory::GetInstance();
    SetCurrentLayoutEntityColour(cop ? factory.GetCopUIEntityColour() : factory.GetRacerUIEntityColour());
    UpdateCurrentLayoutEntityColour();
    m_unlockSound->Start();
}

void ShowroomLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    LayoutLayer::UpdateCurrentScreen(step);
    if (m_unlockSound && !m_unlockSound->IsPlaying())
        m_unlockSound.reset();
}

// The state test comes first, so a tap during a fade changes nothing, not even the sound.
bool ShowroomLayoutLayer::TakeAnswer()
{
    if (mScreenState != ScreenState::Active)
        return false;
    if (m_unlockSound)
    {
        m_unlockSound->Stop();
        m_unlockSound.reset();
    }
    return true;
}

bool ShowroomLayoutLayer::OnConfirmPressed()
{
    if (!TakeAnswer())
        return false;
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    if (progression && m_car)
    {
        const auto career = progression->GetSelectedCareer();
        // A quick race under way takes the new car too.
        gamedata::QuickRaceInfo info = progression->GetQuickRaceInfo(career);
        // An empty RaceType means that no quick race is set up, and then its info is left alone.
        // The selected car is set in both cases.
        if (!info.RaceType.empty())
        {
            info.Car = m_car->CarIdentifier;
            progression->SetQuickRaceInfo(info, career);
        }
        progression->SetSelectedCar(m_car->CarIdentifier);
    }
    ReturnToMenu();
    return true;
}

bool ShowroomLayoutLayer::OnDeclinePressed()
{
    if (!TakeAnswer())
        return false;
    ReturnToMenu();
    return true;
}

void ShowroomLayoutLayer::ReturnToMenu()
{
    TransitionToScreenState(int32_t(ScreenState::TransitionOut));
    CareerStatsLayoutLayer::LoadFrontEnd(kMenuEntry);
}

void ShowroomLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const auto layout = GetLayout(kScreenId);
    if (!layout)
        return;
    for (const char16_t* name : kAnimated)
        CreateAnimatedEntity(layout->GetEntity(name), ScreenContext::GetScreenRect(), kScreenId);
}

void ShowroomLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, mScreenState, 0.0f);
    // The entities only fade, with TransitionType::None: in on the way in, out on the way out, and
    // without any flag in the other states.
    const int32_t flags = mScreenState == ScreenState::TransitionIn    ? kTransitionFadeIn
                          : mScreenState == ScreenState::TransitionOut ? kTransitionFadeOut
                                                                       : kTransitionNoFlags;
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    for (const char16_t* name : kAnimated)
        AnimateEntity(layout->GetEntity(name), TransitionType::None, flags, mCommonDelay, 0.0f);
}

} // namespace ui
} // namespace velmor
