/*
 * Lets the player put together a quick race from five selector rows: side, event, environment,
 * time of day and car. The side and the environment decide which races are offered, the side and
 * the unlocked cars decide which cars are, and the boxes are refilled from those lists. A box's
 * callback turns its index back into an entry of the matching list, so list and box have to be
 * rebuilt together, the list first. Each side keeps its own remembered selection, which is stored
 * on a change of side and saved on leaving through back or OK. OK hands the chosen car and race to
 * the shared quick race component and starts the event.
 */
#include "velmor/ui/quickrace/QuickRaceLayoutLayer.h"

#include "velmor/car/CarDescriptionComponent.h"
#include "velmor/event/description/RaceDescriptionComponent.h"
#include "velmor/event/EventStringDescription.h"
#include "velmor/event/RaceServices.h"
#include "velmor/gamedata/GameDescriptionComponent.h"
#include "velmor/gamedata/QuickRaceEventsDescriptionComponent.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/tips/PopUpTipManager.h"
#include "velmor/ui/ArrowBox.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/ScreenContext.h"
#include "zo/Format.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/Log.h"
#include "zo/TextManager.h"
#include <KorvStdC/Random.h>

#include <algorithm>

namespace velmor {
namespace ui {

namespace {

constexpr const char16_t* kCopKey = u"TEXT_COP";
constexpr const char16_t* kRacerKey = u"TEXT_RACER";
constexpr const char16_t* kButtons = u"UI_BUTTON_QUICKRACE";

// Rows count from 1, as in the layout: row 3 is "UI_BUTTON_LEFT_RIGHT_3".
zo::String RowBoxName(int row)
{
    return u"UI_BUTTON_LEFT_RIGHT_" + zo::StringFromCString(std::to_string(row).c_str());
}

zo::String RowBackgroundName(int row)
{
    return u"BG_BTN_" + zo::StringFromCString(std::to_string(row).c_str());
}

// Null when the race services hold no quick race component, which the callers test for.
gamedata::QuickRaceEventsDescriptionComponent* QuickRaceEvents()
{
    return event::RaceServices::Get().quickRace.get();
}

zo::String Localised(const zo::String& id)
{
    const zo::TextManager* text = zo::TextManager::GetInstance();
    return text ? text->GetString(id) : id;
}

// The last position whose key equals the remembered one, else 0.
template <class List, class KeyOf>
int LastMatch(const List& list, const zo::String& remembered, KeyOf keyOf)
{
    // Two races of one environment can carry the same event name, and then the later one wins: for
    // the keys A, B, A and a remembered A the result is 2. No match and an empty list both give 0,
    // so a caller cannot tell them from a match at the front.
    int index = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (keyOf(list[i]) == remembered)
            index = int(i);
    }
    return index;
}

// A key that is no longer offered leaves the box on the item it shows, so an old selection cannot
// empty a row.
void SelectIfOffered(const std::shared_ptr<ArrowBox>& box, const zo::String& key)
{
    if (!box)
        return;
    const int index = box->FindItem(key);
    if (index != -1)
        box->SetCurrentItem(index);
}

zo::String Key(const std::shared_ptr<ArrowBox>& box)
{
    return box ? box->GetCurrentItem() : zo::String();
}

} // namespace

void QuickRaceLayoutLayer::RegisterScreen()
{
    LayoutLayerFactory::GetInstance()->SetScreenMaker(
        kScreenId, [](int32_t screenId) { return std::make_shared<QuickRaceLayoutLayer>(screenId); });
}

// Takes both sides' selections at once, so that changing sides on the screen needs no further
// reading from the progression.
QuickRaceLayoutLayer::QuickRaceLayoutLayer(int32_t screenId) : LayoutLayer(screenId)
{
    if (const gamedata::ProgressionManager* progression = FrontEnd::Progression())
    {
        m_copSelection = progression->GetQuickRaceInfo(gamedata::kCareerCop);
        m_racerSelection = progression->GetQuickRaceInfo(gamedata::kCareerRacer);
    }
    // Set after the copies above, so the side's key is right whatever the stored record held, and
    // also when there is no progression.
    m_copSelection.Career = kCopKey;
    m_racerSelection.Career = kRacerKey;
}

QuickRaceLayoutLayer::~QuickRaceLayoutLayer() = default;

// Maps the layout's row numbers, 1 to 5, to the boxes. The result is null for a row the layout
// lacks as well as for a number outside that range.
ArrowBox* QuickRaceLayoutLayer::GetBox(int row) const
{
    switch (row)
    {
    case 1: return m_careerBox.get();
    case 2: return m_eventBox.get();
    case 3: return m_trackBox.get();
    case 4: return m_timeBox.get();
    case 5: return m_carBox.get();
    default: return nullptr;
    }
}

// Returned by reference, so writing to it changes the remembered selection of the current side.
// The reference goes on meaning the old side after m_career changes.
gamedata::QuickRaceInfo& QuickRaceLayoutLayer::CurrentSelection()
{
    return m_career == gamedata::kCareerRacer ? m_racerSelection : m_copSelection;
}

// ---- construction -------------------------------------------------------------------------

void QuickRaceLayoutLayer::OnConstruction()
{
    int width = 0;
    int height = 0;
    ScreenContext::GetScreenSize(width, height);
    const auto layout = GetLayout(kScreenId);
    using Callback = void (QuickRaceLayoutLayer::*)(const zo::String&, int);
    // Indexed by row - 1 and in step with the boxes below; a change in the order of one table
    // needs the same change in the other.
    const Callback callbacks[kRowCount] = {&QuickRaceLayoutLayer::OnCareerItemSelected,
                                           &QuickRaceLayoutLayer::OnEventItemSelected,
                                           &QuickRaceLayoutLayer::OnTrackItemSelected,
                                           &QuickRaceLayoutLayer::OnTimeItemSelected,
                                           &QuickRaceLayoutLayer::OnCarItemSelected};
    std::shared_ptr<ArrowBox>* boxes[kRowCount] = {&m_careerBox, &m_eventBox, &m_trackBox, &m_timeBox, &m_carBox};
    // Without a layout the loop does not run and all five boxes stay null, which the rest of the
    // class allows for.
    for (int row = 1; layout && row <= kRowCount; ++row)
    {
        const zo::String name = RowBoxName(row);
        const auto sub = layout->GetSubLayout(name);
        if (!sub)
            continue;
        // Copied for the lambda, which is called long after this table is gone.
        const Callback callback = callbacks[row - 1];
        *boxes[row - 1] = ArrowBox::Create(sub, GetCurrentLayoutEntityColour(), layout->GetEntityRect(name, 0, 0, width, height),
                                           [this, callback](const zo::String& key, int index) { (this->*callback)(key, index); });
        if (row == 1)
        {
            m_careerBox->AddItem(zo::String(kCopKey));
            m_careerBox->AddItem(zo::String(kRacerKey));
        }
        else if (row == 3)
        {
            // The environments are fixed and are added here once. The time, event and car rows are
            // refilled by their own Reset methods.
            for (const char16_t* environment : kEnvironments)
                m_trackBox->AddItem(zo::String(environment));
        }
    }
    if (!m_eventBox || !m_trackBox || !m_timeBox || !m_carBox)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: the quick race layout lacks a selector of rows 2 to 5; those rows stay empty\n";
    }
    // Any career other than the racer's counts as the cop's, which keeps m_career to the two
    // values the screen handles.
    if (const gamedata::ProgressionManager* progression = FrontEnd::Progression())
        m_career = progression->GetSelectedCareer() == gamedata::kCareerRacer ? gamedata::kCareerRacer : gamedata::kCareerCop;
    // The races depend on the environment shown, so the track box has to be filled by now. The
    // Reset calls that follow need both lists, and restoring the last selection needs the filled
    // boxes.
    LoadRaceChoices();
    LoadCarChoices();
    ResetTimeBox();
    ResetEventBox();
    ResetCarBox();
    ResetOptionsFromPreviousSession();
    // Chosen after the restore: OnCareerItemSelected begins by storing what the rows show, so they
    // must hold the remembered values before it can run.
    if (m_careerBox)
        m_careerBox->SetCurrentItem(m_career == gamedata::kCareerCop ? 0 : 1);
    LayoutLayer::OnConstruction();
    // UpdateAcceptButton does nothing until InitializeInputCallbacksOnLayouts has set m_okButton,
    // so the state is brought up to date once more at the end.
    UpdateAcceptButton();
}

// ---- lists --------------------------------------------------------------------------------

void QuickRaceLayoutLayer::LoadRaceChoices()
{
    gamedata::QuickRaceEventsDescriptionComponent* events = QuickRaceEvents();
    m_raceChoices = events ? events->GetRaceDescriptions(m_career, Key(m_trackBox)) : std::vector<RaceHandle>();
    // An environment without events for the side: no race stays chosen that the screen does
    // not show (OK would start an event of another environment, or of the other side).
    if (m_raceChoices.empty())
        m_selectedRace = RaceHandle();
}

// Clearing first means that a missing description or progression leaves no cars instead of the
// other side's. Empty handles are left out, and ResetCarBox relies on that when it reads the
// entries without a test.
void QuickRaceLayoutLayer::LoadCarChoices()
{
    m_carChoices.clear();
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    if (!description || !progression)
        return;
    for (const CarHandle& car : description->GetCarDescriptions(m_career))
    {
        if (car && progression->IsCarUnlocked(car->CarIdentifier))
            m_carChoices.push_back(car);
    }
}

void QuickRaceLayoutLayer::ResetTimeBox()
{
    if (!m_timeBox)
        return;
    // Read before the items are cleared, so that the choice survives the refill if it is still
    // offered.
    const zo::String remembered = m_timeBox->GetCurrentItem();
    m_timeBox->ClearItems();
    gamedata::QuickRaceEventsDescriptionComponent* events = QuickRaceEvents();
    // Without the component daytime is the one time offered, so the row is not left empty.
    const std::vector<zo::String> times = events ? events->GetTimesOfDay() : std::vector<zo::String>{u"UI_DAY"};
    for (const zo::String& time : times)
        m_timeBox->AddItem(time);
    m_timeBox->SetCurrentItem(LastMatch(times, remembered, [](const zo::String& key) { return key; }));
}

void QuickRaceLayoutLayer::ResetEventBox()
{
    if (!m_eventBox)
        return;
    const zo::String remembered = m_eventBox->GetCurrentItem();
    m_eventBox->ClearItems();
    std::vector<zo::String> keys;
    for (const RaceHandle& race : m_raceChoices)
    {
        // An empty handle still gets an item with an empty name. Leaving it out would shift the
        // later items, and OnEventItemSelected would pick the wrong race by index.
        keys.push_back(race ? event::EventStringDescription::GetEventTypeName(race->RaceTypeFilename, m_career)
                            : zo::String());
        m_eventBox->AddItem(keys.back());
    }
    m_eventBox->SetCurrentItem(LastMatch(keys, remembered, [](const zo::String& key) { return key; }));
}

void QuickRaceLayoutLayer::ResetCarBox()
{
    if (!m_carBox)
        return;
    const zo::String remembered = m_carBox->GetCurrentItem();
    m_carBox->ClearItems();
    for (const CarHandle& car : m_carChoices)
    {
        zo::String text = u"{0} {1}";
        zo::_internal::Replace(zo::FormatOptions::Default, text, 0, Localised(car->Manufacturer));
        zo::_internal::Replace(zo::FormatOptions::Default, text, 1, Localised(car->Model));
        // The identifier is the item's key and the localised text is what the player reads, so the
        // remembered car is found again in any language.
        m_carBox->AddItem(ArrowBoxItem(car->CarIdentifier, text));
    }
    m_carBox->SetCurrentItem(
        LastMatch(m_carChoices, remembered, [](const CarHandle& car) { return car->CarIdentifier; }));
}

// Brings the rows back to what the current side had last time, or fills a first selection from the
// rows as they stand and the car chosen in the progression. Which of the two applies is decided by
// whether a race type has been stored.
void QuickRaceLayoutLayer::ResetOptionsFromPreviousSession()
{
    gamedata::QuickRaceInfo& selection = CurrentSelection();
    gamedata::QuickRaceEventsDescriptionComponent* events = QuickRaceEvents();
    if (!selection.RaceType.empty())
    {
        m_selectedCar = events ? events->SelectedCar : CarHandle();
        // Copies: each step below rebuilds and may rewrite the selection through the callbacks.
        const gamedata::QuickRaceInfo remembered = selection;
        SelectIfOffered(m_carBox, remembered.Car);
        // The environment goes before the event and the time, because choosing it reloads the
        // races and refills both of those rows. Set the other way round, the remembered event
        // could be looked up among another environment's races.
        SelectIfOffered(m_trackBox, remembered.Environment);
        SelectIfOffered(m_eventBox, remembered.RaceType);
        SelectIfOffered(m_timeBox, remembered.Condition);
        // Drops the race of the last start from the shared component; this screen tracks its own
        // choice in m_selectedRace until OK is pressed.
        if (events)
            events->SelectedRace = RaceHandle();
        KeepSelectedCarOffered();
        return;
    }
    gamedata::GameDescriptionComponent* description = FrontEnd::Description();
    const gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // The car lookup needs both managers; without them the handle is empty and
    // KeepSelectedCarOffered falls back on the car shown.
    const CarHandle car = description && progression
                              ? description->GetCarDescription(progression->GetSelectedCar(m_career), m_career)
                              : CarHandle();
    m_selectedCar = car;
    const zo::String carId = car ? car->CarIdentifier : zo::String();
    SelectIfOffered(m_carBox, carId);
    selection.Car = carId;
    selection.Environment = Key(m_trackBox);
    selection.Condition = Key(m_timeBox);
    selection.RaceType = Key(m_eventBox);
    KeepSelectedCarOffered();
}

void QuickRaceLayoutLayer::KeepSelectedCarOffered()
{
    // The kept car of the last quick race may be locked now, or of the other side: the car
    // raced is the one the car box shows.
    if (std::find(m_carChoices.begin(), m_carChoices.end(), m_selectedCar) != m_carChoices.end())
        return;
    // A missing car box counts as showing the first car. The range check also covers an empty
    // list, where index 0 is already outside and the handle is left empty.
    const int shown = m_carBox ? m_carBox->GetCurrentIndex() : 0;
    m_selectedCar = shown >= 0 && size_t(shown) < m_carChoices.size() ? m_carChoices[size_t(shown)] : CarHandle();
}

// Writes the rows to the current side's selection and leaves its Career alone. A missing box
// stores an empty key; for the event row that makes ResetOptionsFromPreviousSession treat the side
// as having no stored selection.
void QuickRaceLayoutLayer::StoreQuickRaceInfo()
{
    gamedata::QuickRaceInfo& selection = CurrentSelection();
    selection.Car = Key(m_carBox);
    selection.RaceType = Key(m_eventBox);
    selection.Environment = Key(m_trackBox);
    selection.Condition = Key(m_timeBox);
}

void QuickRaceLayoutLayer::UpdateUIColours()
{
    // Has to come before the colour is read, since the boxes are to take the colour of the new
    // side.
    UpdateColourForCareer(int32_t(m_career));
    const zo::Color colour = GetCurrentLayoutEntityColour();
    for (const auto* box : {&m_careerBox, &m_eventBox, &m_trackBox, &m_timeBox, &m_carBox})
    {
        if (*box)
            (*box)->SetUpUIEntityColour(colour);
    }
}

// ---- callbacks ----------------------------------------------------------------------------

void QuickRaceLayoutLayer::OnCareerItemSelected(const zo::String&, int index)
{
    // Stored while m_career still names the old side. After the next line the same rows would be
    // written over the other side's selection.
    StoreQuickRaceInfo();
    // Index 0 is the cop, following the order in which OnConstruction adds the two items.
    m_career = index != 0 ? gamedata::kCareerRacer : gamedata::kCareerCop;
    LoadCarChoices();
    LoadRaceChoices();
    UpdateUIColours();
    // Both rows show entries of the lists just loaded. The time row is left alone, as the times of
    // day are asked for without a career.
    ResetEventBox();
    ResetCarBox();
    ResetOptionsFromPreviousSession();
    UpdateAcceptButton();
}

void QuickRaceLayoutLayer::OnTrackItemSelected(const zo::String&, int)
{
    // Reads the environment from the track box and not from the arguments, so the box must already
    // show the new item when this is called.
    LoadRaceChoices();
    ResetTimeBox();
    ResetEventBox();
    UpdateAcceptButton();
}

void QuickRaceLayoutLayer::OnEventItemSelected(const zo::String&, int index)
{
    // The box can report an index while no races are offered; the choice is then left as it is and
    // no entry is read.
    if (index < 0 || size_t(index) >= m_raceChoices.size())
        return;
    m_selectedRace = m_raceChoices[size_t(index)];
    // The time row is applied to the newly chosen race too, since an earlier change of time went
    // to the race chosen before it.
    if (gamedata::QuickRaceEventsDescriptionComponent* events = QuickRaceEvents())
        events->ChangeTimeOfDay(m_selectedRace, Key(m_timeBox));
}

void QuickRaceLayoutLayer::OnTimeItemSelected(const zo::String& key, int)
{
    gamedata::QuickRaceEventsDescriptionComponent* events = QuickRaceEvents();
    // With no race chosen nothing is lost: OnEventItemSelected reads the time row when a race is
    // picked.
    if (m_selectedRace && events)
        events->ChangeTimeOfDay(m_selectedRace, key);
}

void QuickRaceLayoutLayer::OnCarItemSelected(const zo::String&, int index)
{
    if (index < 0 || size_t(index) >= m_carChoices.size())
        return;
    m_selectedCar = m_carChoices[size_t(index)];
}

// ---- buttons ------------------------------------------------------------------------------

void QuickRaceLayoutLayer::SaveSelections()
{
    // Brings the current side up to date first. Both sides are then written, because the player
    // may have changed either one during this visit.
    StoreQuickRaceInfo();
    if (gamedata::ProgressionManager* progression = FrontEnd::Progression())
    {
        progression->SetQuickRaceInfo(m_copSelection, gamedata::kCareerCop);
        progression->SetQuickRaceInfo(m_racerSelection, gamedata::kCareerRacer);
    }
    FrontEnd::Save();
}

bool QuickRaceLayoutLayer::OnBackPressed()
{
    SaveSelections();
    TransitionToScreen(kMainMenuScreen);
    return true;
}

// True also when nothing is chosen but the lists have entries, because OnAcceptPressed falls back
// on the first of them. The two have to agree, or OK would be enabled with nothing to start.
bool QuickRaceLayoutLayer::CanAccept() const
{
    return (m_selectedRace || !m_raceChoices.empty()) && (m_selectedCar || !m_carChoices.empty());
}

bool QuickRaceLayoutLayer::OnAcceptPressed()
{
    // An environment without events for the side leaves no race chosen, and a remembered car
    // that is locked now leaves no car: the race set-up needs both, so the first offered entry
    // stands in; with nothing offered there is nothing to start.
    if (!m_selectedRace && !m_raceChoices.empty())
        m_selectedRace = m_raceChoices.front();
    if (!m_selectedCar && !m_carChoices.empty())
        m_selectedCar = m_carChoices.front();
    // Reached with an empty handle when there was no entry to stand in. The warning names the
    // event first, so it mentions the car only when a race is there.
    if (!m_selectedRace || !m_selectedCar)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: quick race without " << (m_selectedRace ? "a car" : "an event")
                              << " to start; OK does nothing\n";
        return false;
    }
    gamedata::ProgressionManager* progression = FrontEnd::Progression();
    // An event still loading reads the chosen car: a second start waits until it has.
    if (progression && progression->IsCarChoiceHeld())
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: an event is still loading; the quick race does not start\n";
        return false;
    }
    SaveSelections();
    if (progression)
        progression->SetSelectedCareer(m_career);
    if (gamedata::QuickRaceEventsDescriptionComponent* events = QuickRaceEvents())
    {
        // Handed over before the event starts. The car is also read back by
        // ResetOptionsFromPreviousSession on the next visit, where the race is cleared.
        events->SelectedCar = m_selectedCar;
        events->SelectedRace = m_selectedRace;
    }
    return FrontEnd::StartEvent(m_selectedRace);
}

bool QuickRaceLayoutLayer::OnRandomPressed()
{
    Korv::StdC::RandomLinearCongruential* random = ScreenContext::GetRandom();
    // The side and the environment come before the event and the car, because choosing them
    // refills those rows. An event drawn earlier would be lost or would belong to another list.
    for (const auto* box : {&m_careerBox, &m_trackBox, &m_eventBox, &m_timeBox, &m_carBox})
    {
        if (!*box || !(*box)->IsEnabled())
            continue;
        // Counted inside the loop, after the earlier rows may have changed this box's items.
        const uint32_t count = uint32_t((*box)->GetItemCount());
        // Falls back on the first item when there is no generator or the box is empty, so no
        // number is drawn from a range of zero.
        const uint32_t index = random && count > 0 ? random->RandomUint32Uniform(count) : 0;
        (*box)->SetCurrentItem(int(index));
    }
    UpdateAcceptButton();
    return true;
}

void QuickRaceLayoutLayer::UpdateAcceptButton()
{
    if (m_okButton)
        m_okButton->SetDisabled(!CanAccept());
}

// ---- input and transitions ----------------------------------------------------------------

bool QuickRaceLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    // Each box sees the event, even if an earlier one has used it, and the result is false in any
    // case.
    for (const auto* box : {&m_careerBox, &m_eventBox, &m_trackBox, &m_timeBox, &m_carBox})
    {
        if (*box)
            (*box)->OnEvent(event);
    }
    return false;
}

void QuickRaceLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    UpdateTitle(u"UI_QUICKRACE");
}

void QuickRaceLayoutLayer::OnFinishedTransitionIn()
{
    LayoutLayer::OnFinishedTransitionIn();
    tips::PopUpTipManager* tips = tips::PopUpTipManager::GetInstance();
    // The tip waits until the screen has finished coming in, and ShouldCheck decides whether it is
    // queued at all.
    if (tips && tips->TUTORIAL_QUICKRACE.ShouldCheck())
        tips->TUTORIAL_QUICKRACE.Enqueue();
}

void QuickRaceLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    const auto layout = GetLayout(kScreenId);
    if (!layout)
        return;
    if (const auto back = ClonedSubLayout(layout, u"UI_BUTTON_BACK"))
        AddButton(new LayoutButton(
            back, u"BTN_BACK", [this] { return OnBackPressed(); }, sound::SoundLoader::GetUISoundBack()));
    if (const auto buttons = ClonedSubLayout(layout, kButtons))
    {
        AddButton(new LayoutButton(
            buttons, u"BTN_OK", [this] { return OnAcceptPressed(); }, sound::SoundLoader::GetUISoundSelect()));
        // Takes the button added last, so this line has to stay between the two AddButton calls;
        // after the second it would hold the random button, and UpdateAcceptButton would disable
        // that one.
        m_okButton = GetLayoutButtons().back();
        AddButton(new LayoutButton(
            buttons, u"BTN_RANDOM", [this] { return OnRandomPressed(); }, sound::SoundLoader::GetUISoundToggle()));
    }
}

void QuickRaceLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> rect = ScreenContext::GetScreenRect();
    const auto layout = GetLayout(kScreenId);
    if (!layout)
        return;
    if (layout->GetSubLayout(kButtons))
    {
        for (const char16_t* entity : {u"BTN_RANDOM", u"BTN_OK", u"LINE"})
            AddBottomRightPageButton(kButtons, entity, rect, kScreenId);
    }
    for (int row = 1; row <= kRowCount; ++row)
    {
        // Cloned before the entity is fetched for its animation in the next statement.
        if (const auto background = layout->GetSubLayout(RowBackgroundName(row)))
            background->CloneReferencedLayout();
        CreateAnimatedEntity(layout->GetEntity(RowBackgroundName(row)), rect, kScreenId);
        CreateAnimatedEntity(layout->GetEntity(RowBoxName(row)), rect, kScreenId);
    }
}

void QuickRaceLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, mScreenState, 0.2f);
    // Read after InitializeCommonAnimations, so that the rows start from the delay that goes with
    // this transition.
    const float delay = mCommonDelay;
    // These values stay for a state that is neither coming in nor going out, where the rows
    // neither move nor fade.
    TransitionType type = TransitionType::None;
    int32_t flags = 0;
    if (mScreenState == ScreenState::TransitionIn)
    {
        type = TransitionType::InFromLeft;
        flags = kTransitionFadeIn;
    }
    else if (mScreenState == ScreenState::TransitionOut)
    {
        type = TransitionType::OutToRight;
        flags = kTransitionFadeOut;
    }
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    for (int row = 1; row <= kRowCount; ++row)
    {
        // Rows follow one another from the top: row 1 starts at the common delay and row 5 starts
        // 0.2 later. A row's background and box share the delay, so they move as one.
        const float rowDelay = delay + 0.05f * float(row - 1);
        AnimateEntity(layout->GetEntity(RowBackgroundName(row)), type, flags, rowDelay, 0.0f);
        AnimateEntity(layout->GetEntity(RowBoxName(row)), type, flags, rowDelay, 0.0f);
    }
}

} // namespace ui
} // namespace velmor
