/*
 * Runs a two-page options screen in a front-end and a pause variant, from building its widgets to
 * storing the player's choices. Toggle presses land in members, while sliders and the language box
 * hold their own positions, so the stored settings behind them change when OnAcceptPressed copies
 * them over, saves, reports the differences and leaves. Volume sliders also drive the sound
 * manager at once, which is why OnBackPressed reapplies the stored volumes. Widgets must have
 * their layouts before BindPageButtons attaches handlers. Page flips record a direction, which
 * InitializeAnimations turns into the movement of the rows.
 */
#include "velmor/ui/options/OptionsLayoutLayer.h"

#include "general/ui/LocaleUtilities.h"
#include "TesselWrapper.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceServices.h"
#include "velmor/gamedata/Options.h"
#include "velmor/layers/GameHost.h"
#include "velmor/multiplayer/VLMMultiplayer.h"
#include "velmor/save/SaveGame.h"
#include "velmor/sound/SoundLoader.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/ArrowBox.h"
#include "velmor/ui/Button.h"
#include "velmor/ui/DialogOptions.h"
#include "velmor/ui/LayoutButton.h"
#include "velmor/ui/LayoutContainer.h"
#include "velmor/ui/LayoutLayerFactory.h"
#include "velmor/ui/Log.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "velmor/ui/ScreenContext.h"
#include "velmor/ui/Slider.h"
#include "zo/Event.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/Log.h"
#include "zo/ProcessContext.h"
#include "zo/TextManager.h"

#include <memory>

#include <algorithm>
#include <cmath>

namespace velmor {
namespace ui {

namespace {

// Extra delay per row, so the rows move one after another: from a base of 0.15, four rows start at
// 0.15, 0.20, 0.25 and 0.30.
constexpr float kRowStagger = 0.05f;
// Handed to InitializeCommonAnimations for the title, frame and page buttons; the rows take their
// base from mCommonDelay instead.
constexpr float kCommonDelay = 0.15f;

// The rows of each page, top first: the entities that move together.
using Row = std::vector<const char16_t*>;
// The names must match entities in the page layouts, since CreateAnimations and
// InitializeAnimations look them up there. The tables are function-local statics, so the returned
// reference stays valid after the call.
const std::vector<Row>& PageRows(int32_t page)
{
    static const std::vector<Row> frontEnd1 = {
        {u"UI_BUTTON_LEFT_RIGHT", u"TXT_LANGUAGE", u"BG_BTN_1"},
        {u"UI_BUTTON_LEFT_RIGHT_FILL_1", u"TXT_SOUND_FX", u"BG_BTN_2"},
        {u"UI_BUTTON_LEFT_RIGHT_FILL_2", u"TXT_MUSIC", u"BG_BTN_3"},
        {u"UI_BUTTON_LEFT_RIGHT_FILL_3", u"TXT_MASTER", u"BG_BTN_4"},
    };
    // Without a language row the background plates shift up by one: BG_BTN_1 belongs to the sound
    // row here and to the language row in the front end.
    static const std::vector<Row> pause1 = {
        {u"UI_BUTTON_LEFT_RIGHT_FILL_1", u"TXT_SOUND_FX", u"BG_BTN_1"},
        {u"UI_BUTTON_LEFT_RIGHT_FILL_2", u"TXT_MUSIC", u"BG_BTN_2"},
        {u"UI_BUTTON_LEFT_RIGHT_FILL_3", u"TXT_MASTER", u"BG_BTN_3"},
    };
    static const std::vector<Row> page2 = {
        {u"UI_BUTTON_LEFT_RIGHT_FILL", u"TXT_SENSITIVITY", u"BG_BTN_1"},
        {u"UI_BUTTON_ROUNDED_LARGE_1", u"TXT_HORIZON_TILT", u"TEXT_ON", u"TEXT_OFF", u"BG_BTN_2"},
        {u"UI_BUTTON_ROUNDED_LARGE_2", u"TXT_ACCELERATION", u"TEXT_MANUAL", u"TEXT_AUTO", u"BG_BTN_3"},
        {u"UI_BUTTON_ROUNDED_LARGE_3", u"TXT_SPEED_UNITS", u"TEXT_MPH", u"TEXT_KPH", u"BG_BTN_4"},
    };
    // Both second pages share one table through the default case, and so would an id that is not
    // an options page.
    switch (page)
    {
    case OptionsLayoutLayer::kFrontEndPage1: return frontEnd1;
    case OptionsLayoutLayer::kPausePage1: return pause1;
    default: return page2;
    }
}

// Lets InitializeAnimations tell a flip between the two pages from entering or leaving the options
// altogether.
bool IsOptionsPage(int32_t id)
{
    return id == OptionsLayoutLayer::kFrontEndPage1 || id == OptionsLayoutLayer::kFrontEndPage2 ||
           id == OptionsLayoutLayer::kPausePage1 || id == OptionsLayoutLayer::kPausePage2;
}

// Replacements for the screen's outside calls. Each is tested before use; when one is empty, the
// code falls back to TesselWrapper for tracking, GameHost for the tutorial and the save game for
// the reset.
struct Hooks
{
    OptionsLayoutLayer::TrackingSink tracking;
    OptionsLayoutLayer::TutorialStarter tutorial;
    OptionsLayoutLayer::DataReset reset;
};

// The slot is just a key, initialised at compile time and so independent of static initialisation
// order. The Hooks object itself belongs to the process context.
constinit const zo::ProcessSlot<Hooks> kOptionsHooksSlot{"options screen's hooks", "main thread"};

// The result is dereferenced straight away, so MakeProcessParts must have run for the current
// context before a hook is set or used.
Hooks& GetHooks()
{
    return *zo::ProcessContext::GetCurrent().Get(kOptionsHooksSlot);
}

// Read from the tweaks on each call, so two calls may differ. Code that needs one consistent
// range, such as OnAcceptPressed, keeps the values in locals.
float MinTilt()
{
    return debug::Tweaks::GetInstance()->ControlsMinTiltSensitivity;
}

float MaxTilt()
{
    return debug::Tweaks::GetInstance()->ControlsMaxTiltSensitivity;
}

// Without a sound manager the volume is dropped silently, which lets the screen work with no sound
// running.
void SetVolume(const char* category, float volume)
{
    if (const auto manager = sound::SoundManager::GetSoundManager())
        manager->SetCategoryVolume(category, volume);
}

// A missing sound manager counts as music on, so the music slider stays usable and its value is
// still stored on accept.
bool MusicOn()
{
    const auto manager = sound::SoundManager::GetSoundManager();
    return !manager || manager->IsMusicOn();
}

// The sub-layout's own copy of its layout (LayoutLayer::ClonedSubLayout), with the listed parts
// of that copy given copies of their own too: the halves of a toggle and the steps of a slider
// light up one at a time.
std::shared_ptr<zo::layout::Layout> OwnWidgetLayout(const std::shared_ptr<zo::layout::Layout>& page,
                                                    const char16_t* name, std::initializer_list<const char16_t*> parts)
{
    // The order matters: the parts are cloned inside the widget's own copy, not inside the page,
    // so lighting one half or step leaves other widgets built from the same sub-layout alone.
    // Callers check the result for null.
    const auto own = LayoutLayer::ClonedSubLayout(page, name);
    for (const char16_t* part : parts)
        LayoutLayer::ClonedSubLayout(own, part);
    return own;
}

// Places the entity against the full screen with its origin at 0, 0. A null layout gives a default
// rectangle, so callers may pass GetCurrentLayout() or GetLayout() unchecked.
zo::BaseRectangle<float> EntityRect(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name)
{
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    return layout ? layout->GetEntityRect(name, 0, 0, screen.width, screen.height) : zo::BaseRectangle<float>();
}

} // namespace

// ---- rules ---------------------------------------------------------------------------------

const std::vector<const char16_t*>& OptionsLayoutLayer::GetLanguageItems()
{
    // The order is part of the stored data: Options::Locale holds the index plus one, so Japanese
    // at index 4 is stored as 5. Inserting or reordering entries would change what existing saves
    // mean.
    static const std::vector<const char16_t*> items = {u"UI_ENGLISH",  u"UI_FRENCH",  u"UI_GERMAN",
                                                       u"UI_ITALIAN",  u"UI_JAPANESE", u"UI_SPANISH",
                                                       u"UI_CHINESE", u"UI_KOREAN"};
    return items;
}

// Compares two snapshots and yields one string per setting that changed, in a fixed order, without
// touching the options or the widgets. Sliders are compared against kReportThreshold because
// converting a value to a slider position and back can shift a float slightly without the player
// moving anything.
std::vector<std::string> OptionsLayoutLayer::ChangeReports(const Values& before, const Values& after,
                                                           bool musicWritten, float minTilt, float maxTilt)
{
    std::vector<std::string> reports;
    if (before.horizonTilt != after.horizonTilt)
        reports.push_back(after.horizonTilt ? "HorizonTilt:On" : "HorizonTilt:Off");
    if (before.autoAccelerate != after.autoAccelerate)
        reports.push_back(after.autoAccelerate ? "Acceleration:Auto" : "Acceleration:Manual");
    if (before.useKph != after.useKph)
        reports.push_back(after.useKph ? "Units:KpH" : "Units:MpH");
    if (std::fabs(before.tiltSensitivity - after.tiltSensitivity) > kReportThreshold)
    {
        // The range is cut into equal thirds. From 1 to 4 a third is 1, so values below 2 are Low,
        // values above 3 are High, and 2 to 3 inclusive is Med.
        const float third = (maxTilt - minTilt) / 3.0f;
        const float t = after.tiltSensitivity;
        reports.push_back(t < minTilt + third   ? "TiltSensitivity:Low"
                          : t > maxTilt - third ? "TiltSensitivity:High"
                                                : "TiltSensitivity:Med");
    }
    if (std::fabs(before.soundVolume - after.soundVolume) > kReportThreshold)
        reports.push_back("Sound Vol. Changed");
    // While music is off its slider is held at 0, which would look like a change from the stored
    // volume although nothing was written. musicWritten suppresses that report.
    if (musicWritten && std::fabs(before.musicVolume - after.musicVolume) > kReportThreshold)
        reports.push_back("Music Vol. Changed");
    if (std::fabs(before.masterVolume - after.masterVolume) > kReportThreshold)
        reports.push_back("Master Vol. Changed");
    return reports;
}

// Chooses how a page's rows move from the direction of the flip and the phase, and gives each row
// its start delay. Rightward rows enter from the left and leave to the right; leftward rows enter
// from the right and leave to the left. It reads no member state, so the caller passes in both
// directions and the base delay.
OptionsLayoutLayer::RowAnimation OptionsLayoutLayer::GetRowAnimation(int32_t page, int32_t pageDirection,
                                                                     int32_t previousDirection, ScreenState state,
                                                                     float baseDelay)
{
    RowAnimation animation;
    const bool out = state == ScreenState::TransitionOut;
    // Stays false on the way in. On the way out it is set when the player turns back, that is,
    // when this flip runs opposite to the one before.
    bool reversed = false;
    if (pageDirection == kDirectionRightward && out)
    {
        animation.type = TransitionType::OutToRight;
        reversed = previousDirection == kDirectionLeftward;
    }
    else if (pageDirection == kDirectionLeftward && state == ScreenState::TransitionIn)
        animation.type = TransitionType::InFromRight;
    else if (pageDirection == kDirectionLeftward && out)
    {
        animation.type = TransitionType::OutToLeft;
        reversed = previousDirection == kDirectionRightward;
    }
    else
        animation.type = TransitionType::InFromLeft;
    animation.flags = out ? kTransitionFadeOut : kTransitionFadeIn;
    // The pause's first page has three rows, always top first.
    const size_t rows = PageRows(page).size();
    if (page == kPausePage1)
        reversed = false;
    // One delay per row in table order, which InitializeAnimations relies on when it pairs delays
    // with entities.
    for (size_t row = 0; row < rows; ++row)
    {
        // With four rows and a base of 0.1, top first gives 0.10, 0.15, 0.20, 0.25. Reversed, the
        // top row has step 3 and waits until 0.25 while the bottom row starts at 0.10.
        const size_t step = reversed ? rows - 1 - row : row;
        animation.delays.push_back(baseDelay + kRowStagger * float(step));
    }
    return animation;
}

// Maps a stored tilt sensitivity to a slider position from 0 to 1. With a range of 2 to 6, a value
// of 3 gives 0.25, and 9 is first clamped to 6 and gives 1.
float OptionsLayoutLayer::TiltToSlider(float value, float minTilt, float maxTilt)
{
    // An empty range would divide by zero below, so the slider is shown full.
    if (minTilt == maxTilt)
        return 1.0f;
    // std::clamp needs its lower bound first, hence the min and max: the tweaks may run downwards.
    // With a range from 6 to 2, a value of 3 gives (3 - 6) / (2 - 6) = 0.75.
    const float v = std::clamp(value, std::min(minTilt, maxTilt), std::max(minTilt, maxTilt));
    return (v - minTilt) / (maxTilt - minTilt);
}

// Inverse of TiltToSlider: in a range of 2 to 6, position 0.25 gives 3. The position is not
// clamped, so it must already lie between 0 and 1.
float OptionsLayoutLayer::SliderToTilt(float position, float minTilt, float maxTilt)
{
    return minTilt + position * (maxTilt - minTilt);
}

// ---- hooks and registration ---------------------------------------------------------------

void OptionsLayoutLayer::SetTrackingSink(TrackingSink sink)
{
    // Replaces any earlier sink; setting an empty one brings back the TesselWrapper route in
    // Track.
    GetHooks().tracking = std::move(sink);
}

void OptionsLayoutLayer::SetTutorialStarter(TutorialStarter starter)
{
    GetHooks().tutorial = std::move(starter);
}

void OptionsLayoutLayer::SetDataReset(DataReset reset)
{
    GetHooks().reset = std::move(reset);
}

// The hook takes precedence over TesselWrapper, and with neither the event is dropped. Callers in
// this class pass -1 as the key type of an unused pair. The value pointers may come from temporary
// strings, so a sink that keeps them must copy the text before returning.
void OptionsLayoutLayer::Track(int32_t eventType, int32_t keyType1, const char* value1, int32_t keyType2,
                               const char* value2, int32_t keyType3, const char* value3)
{
    if (GetHooks().tracking)
        GetHooks().tracking(eventType, keyType1, value1, keyType2, value2, keyType3, value3);
    else if (TesselWrapper* tracking = TesselWrapper::GetInstance())
        tracking->LogEvent(eventType, keyType1, value1, keyType2, value2, keyType3, value3);
}

// One maker serves both variants because the constructor derives the variant from the screen id.
void OptionsLayoutLayer::RegisterScreens()
{
    // Either page may be asked for by its own id; the layer then opens on it.
    for (int32_t id : {kFrontEndPage1, kFrontEndPage2, kPausePage1, kPausePage2})
        LayoutLayerFactory::GetInstance()->SetScreenMaker(
            id, [](int32_t screenId) { return std::make_shared<OptionsLayoutLayer>(screenId); });
}

// ---- construction -------------------------------------------------------------------------

OptionsLayoutLayer::OptionsLayoutLayer(int32_t screenId)
    : LayoutLayer(screenId), m_LanguageBox(std::make_shared<ArrowBox>()),
      m_HorizonToggle(std::make_shared<ToggleButton>()), m_AccelToggle(std::make_shared<ToggleButton>()),
      m_SpeedToggle(std::make_shared<ToggleButton>()), m_SoundSlider(std::make_shared<SliderArrowBox>()),
      m_MusicSlider(std::make_shared<SliderArrowBox>()), m_MasterSlider(std::make_shared<SliderArrowBox>()),
      m_TiltSlider(std::make_shared<SliderArrowBox>()),
      mFirstPage(screenId == kPausePage1 || screenId == kPausePage2 ? kPausePage1 : kFrontEndPage1)
{
    // The members are working copies for the toggles, edited freely until accept. The sense is
    // inverted for two of them, since the options store automatic and KPH while the toggles' left
    // halves stand for manual and MPH.
    if (const gamedata::Options* options = FrontEnd::Options())
    {
        m_ManualAcceleration = !options->AutoAccelerate.GetValue();
        m_MilesPerHour = !options->UseKPH.GetValue();
        m_HorizonTilt = options->HorizonTilt.GetValue();
    }
    // These callbacks make a volume audible while its slider is dragged. They capture a bare this,
    // so they may run only while the layer exists. The tilt slider gets none, as its position is
    // read on accept.
    m_SoundSlider->mOnChanged = [this](float) { SoundsVolumeChanged(); };
    m_MusicSlider->mOnChanged = [this](float) { MusicVolumeChanged(); };
    m_MasterSlider->mOnChanged = [this](float) { MasterVolumeChanged(); };
}

OptionsLayoutLayer::~OptionsLayoutLayer() = default;

// Relies on each variant's second page having the id of its first page plus one, as do the other
// uses of mFirstPage + 1. A layer opened on its second page therefore still flips back to the
// first.
int32_t OptionsLayoutLayer::GetOtherPage() const
{
    return mCurrentScreenId == mFirstPage ? mFirstPage + 1 : mFirstPage;
}

void OptionsLayoutLayer::OnConstruction()
{
    // The career colour has to be set first, because both Initialise methods and
    // UpdateMusicAvailability read it back through GetCurrentLayoutEntityColour to tint their
    // widgets.
    if (IsPauseVariant())
        SetCurrentLayoutEntityColour(ScreenContext::GetSelectedCareer() == ScreenContext::kCareerCop
                                         ? LayoutLayerFactory::GetInstance()->GetCopUIEntityColour()
                                         : LayoutLayerFactory::GetInstance()->GetRacerUIEntityColour());
    // Gives the widgets their layouts. BindPageButtons skips a toggle that has none, so running it
    // before this would leave the halves without handlers.
    InitialiseOptionsPage1();
    InitialiseOptionsPage2();
    LayoutLayer::OnConstruction();
    // Remembered once, at construction, so flipping between the pages does not change where Leave
    // returns to.
    m_ReturnScreen = mPreviousScreenId;
    // Completes the music slider, whose colour and value InitialiseOptionsPage1 leaves open.
    UpdateMusicAvailability();
}

// Fills the language box and the three volume sliders from the stored options. Each widget is set
// up only if its sub-layout is found, so a page without the language row just leaves that box
// unfilled.
void OptionsLayoutLayer::InitialiseOptionsPage1()
{
    const auto layout = GetLayout(mFirstPage);
    if (!layout)
        return;
    const gamedata::Options* options = FrontEnd::Options();
    const zo::Color tint = GetCurrentLayoutEntityColour();
    if (const auto own = ClonedSubLayout(layout, u"UI_BUTTON_LEFT_RIGHT"))
    {
        m_LanguageBox->SetLayout(own);
        for (const char16_t* item : GetLanguageItems())
            m_LanguageBox->AddItem(zo::String(item));
        m_LanguageBox->SetUpUIEntityColour(tint);
        m_LanguageBox->SetParentLayoutRect(EntityRect(layout, u"UI_BUTTON_LEFT_RIGHT"));
        // A stored locale outside 1 to 8 leaves the first entry (English) showing.
        m_LanguageBox->SetCurrentItem((options ? options->Locale.GetValue() : 0) - 1);
    }
    // Without player options the sound and master sliders show full volume. The 0 in the music row
    // is never applied, because the loop skips that slider before setting a position.
    const struct
    {
        const char16_t* name;
        SliderArrowBox* slider;
        float value;
    } sliders[] = {
        {u"UI_BUTTON_LEFT_RIGHT_FILL_1", m_SoundSlider.get(), options ? options->SoundVolume.GetValue() : 1.0f},
        {u"UI_BUTTON_LEFT_RIGHT_FILL_2", m_MusicSlider.get(), 0.0f},
        {u"UI_BUTTON_LEFT_RIGHT_FILL_3", m_MasterSlider.get(), options ? options->MasterVolume.GetValue() : 1.0f},
    };
    for (const auto& row : sliders)
    {
        const auto own = OwnWidgetLayout(layout, row.name, {u"BTN_MINUS", u"BTN_PLUS"});
        if (!own)
            continue;
        row.slider->SetLayout(own);
        row.slider->SetParentLayoutRect(EntityRect(layout, row.name));
        // The music row's look and value follow whether music may play.
        if (row.slider == m_MusicSlider.get())
            continue;
        row.slider->SetUpUIEntityColour(tint);
        row.slider->SetNormalisedSliderPosition(row.value, true);
    }
}

// Sets up the three toggles and the tilt slider from the stored options. Without player options it
// shows horizon tilt off, manual acceleration and MPH.
void OptionsLayoutLayer::InitialiseOptionsPage2()
{
    const auto layout = GetLayout(mFirstPage + 1);
    if (!layout)
        return;
    const gamedata::Options* options = FrontEnd::Options();
    const struct
    {
        const char16_t* name;
        ToggleButton* toggle;
        const char16_t* left;
        const char16_t* right;
        // States which half is lit at the start. The last two rows negate the stored flag because
        // their left captions, MANUAL and MPH, are the opposite of AutoAccelerate and UseKPH.
        bool leftSelected;
    } toggles[] = {
        {u"UI_BUTTON_ROUNDED_LARGE_1", m_HorizonToggle.get(), u"TEXT_ON", u"TEXT_OFF",
         options && options->HorizonTilt.GetValue()},
        {u"UI_BUTTON_ROUNDED_LARGE_2", m_AccelToggle.get(), u"TEXT_MANUAL", u"TEXT_AUTO",
         !(options && options->AutoAccelerate.GetValue())},
        {u"UI_BUTTON_ROUNDED_LARGE_3", m_SpeedToggle.get(), u"TEXT_MPH", u"TEXT_KPH",
         !(options && options->UseKPH.GetValue())},
    };
    for (const auto& row : toggles)
    {
        const auto own =
            OwnWidgetLayout(layout, row.name, {u"UI_BUTTON_ROUNDED_ANGLE_LARGE_L", u"UI_BUTTON_ROUNDED_ANGLE_LARGE_R"});
        if (!own)
            continue;
        row.toggle->SetLayout(own);
        row.toggle->SetUpUIEntityColour(zo::Color::WHITE);
        row.toggle->SetParentLayoutRect(EntityRect(layout, row.name));
        // The captions are the page's own texts, lying over the halves.
        row.toggle->mLeft->SetDownEntity(layout->GetColoredEntity(row.left));
        row.toggle->mRight->SetDownEntity(layout->GetColoredEntity(row.right));
        // Both halves are set explicitly from one flag, so exactly one of them starts out
        // selected.
        row.toggle->SetLeftSelected(row.leftSelected);
        row.toggle->SetRightSelected(!row.leftSelected);
    }
    if (const auto own = OwnWidgetLayout(layout, u"UI_BUTTON_LEFT_RIGHT_FILL", {u"BTN_MINUS", u"BTN_PLUS"}))
    {
        m_TiltSlider->SetLayout(own);
        m_TiltSlider->SetUpUIEntityColour(GetCurrentLayoutEntityColour());
        m_TiltSlider->SetParentLayoutRect(EntityRect(layout, u"UI_BUTTON_LEFT_RIGHT_FILL"));
        // The 0 used without options need not lie within the tilt range; TiltToSlider clamps it.
        // With a range of 2 to 6 it becomes 2, so the slider stands at 0.
        const float stored = options ? options->TiltSensitivity.GetValue() : 0.0f;
        m_TiltSlider->SetNormalisedSliderPosition(TiltToSlider(stored, MinTilt(), MaxTilt()), true);
    }
}

// Runs at construction and again when the game resumes. It always sets the position afresh, so on
// resume a music volume dragged but not yet accepted gives way to the stored one.
void OptionsLayoutLayer::UpdateMusicAvailability()
{
    const gamedata::Options* options = FrontEnd::Options();
    if (MusicOn())
    {
        m_MusicSlider->SetEnabled(true);
        m_MusicSlider->SetUpUIEntityColour(GetCurrentLayoutEntityColour());
        m_MusicSlider->SetNormalisedSliderPosition(options ? options->MusicVolume.GetValue() : 0.75f, true);
    }
    else
    {
        m_MusicSlider->SetEnabled(false);
        m_MusicSlider->SetUpUIEntityColour(zo::Color::LIGHT_GRAY);
        // The 0 is for display; the stored music volume stays as it is, and OnAcceptPressed skips
        // writing it while music is off.
        m_MusicSlider->SetNormalisedSliderPosition(0.0f, true);
    }
}

// ---- buttons ------------------------------------------------------------------------------

void OptionsLayoutLayer::InitializeInputCallbacksOnLayouts()
{
    BindPageButtons(mFirstPage);
    InitializeInputCallbacksOnLayouts2();
}

void OptionsLayoutLayer::InitializeInputCallbacksOnLayouts2()
{
    BindPageButtons(mFirstPage + 1);
}

// Attaches handlers to one page's buttons and is called once per page, so the shared buttons exist
// on both. A missing layout or sub-layout just leaves out its buttons.
void OptionsLayoutLayer::BindPageButtons(int32_t page)
{
    const auto layout = GetLayout(page);
    if (!layout)
        return;
    const zo::String& back = sound::SoundLoader::GetUISoundBack();
    const zo::String& select = sound::SoundLoader::GetUISoundSelect();
    const zo::String& toggle = sound::SoundLoader::GetUISoundToggle();
    const zo::String& navigate = sound::SoundLoader::GetUISoundNavigate();
    if (const auto own = ClonedSubLayout(layout, u"UI_BUTTON_BACK"))
        AddButton(new LayoutButton(own, u"BTN_BACK", [this] { return OnBackPressed(); }, back));
    // The corner buttons depend on which sub-layout the page contains, not on the variant:
    // UI_BUTTON_OPTIONS brings reset, tutorial and OK, while UI_BUTTON_PAUSE_OPTIONS brings OK
    // alone.
    if (const auto own = ClonedSubLayout(layout, u"UI_BUTTON_OPTIONS"))
    {
        AddButton(new LayoutButton(own, u"BTN_RESET_DATA", [this] { return OnResetPressed(); }, u"ui/unique/reset"));
        AddButton(new LayoutButton(own, u"BTN_TUTORIAL", [this] { return OnTutorialPressed(); },
                                   sound::SoundLoader::GetUISoundPopup()));
        AddButton(new LayoutButton(own, u"BTN_OK", [this] { return OnAcceptPressed(); }, select));
    }
    else if (const auto pauseOwn = ClonedSubLayout(layout, u"UI_BUTTON_PAUSE_OPTIONS"))
        AddButton(new LayoutButton(pauseOwn, u"BTN_OK", [this] { return OnAcceptPressed(); }, select));
    if (page == mFirstPage + 1)
    {
        const struct
        {
            const char16_t* row;
            ToggleButton* toggle;
            // Called with true for the left half and false for the right, so true means ON, MANUAL
            // or MPH depending on the row.
            bool (OptionsLayoutLayer::*handler)(bool);
        } rows[] = {
            {u"UI_BUTTON_ROUNDED_LARGE_1", m_HorizonToggle.get(), &OptionsLayoutLayer::OnHorizonTiltPressed},
            {u"UI_BUTTON_ROUNDED_LARGE_2", m_AccelToggle.get(), &OptionsLayoutLayer::OnAccelPressed},
            {u"UI_BUTTON_ROUNDED_LARGE_3", m_SpeedToggle.get(), &OptionsLayoutLayer::OnSpeedPressed},
        };
        for (const auto& row : rows)
        {
            // The toggle already holds the row's own copy (InitialiseOptionsPage2).
            const auto& own = row.toggle->mLayout;
            if (!own)
                continue;
            // Copied into a local so that the lambdas capture the pointer by value. The rows table
            // ends with this block, while the button callbacks run much later.
            const auto handler = row.handler;
            AddButton(new LayoutButton(own, u"UI_BUTTON_ROUNDED_ANGLE_LARGE_L",
                                       [this, handler] { return (this->*handler)(true); }, toggle));
            AddButton(new LayoutButton(own, u"UI_BUTTON_ROUNDED_ANGLE_LARGE_R",
                                       [this, handler] { return (this->*handler)(false); }, toggle));
        }
    }
    // With two pages both arrows lead to the same one; they differ in the direction the rows
    // travel.
    AddButton(new LayoutButton(layout, u"HLP_LEFT", [this] { return OnArrowPressed(kDirectionLeftward); }, navigate));
    AddButton(new LayoutButton(layout, u"HLP_RIGHT", [this] { return OnArrowPressed(kDirectionRightward); }, navigate));
}

// Sets the sound manager back to what the options hold, undoing the sliders' live changes. Music
// is scaled by kMusicShare just as in MusicVolumeChanged, so a stored 0.5 plays at half of that
// share.
void OptionsLayoutLayer::ApplyStoredVolumes()
{
    const gamedata::Options* options = FrontEnd::Options();
    if (!options)
        return;
    SetVolume(sound::kCategorySounds, options->SoundVolume.GetValue());
    if (MusicOn())
        SetVolume(sound::kCategoryMusic, kMusicShare * options->MusicVolume.GetValue());
    SetVolume(sound::kCategoryMaster, options->MasterVolume.GetValue());
}

void OptionsLayoutLayer::Leave()
{
    // m_ReturnScreen counts for the front end alone. The pause variant always goes back to a pause
    // screen, chosen by whether a multiplayer instance exists at this moment.
    int32_t target = m_ReturnScreen;
    if (IsPauseVariant())
        target = multiplayer::VLMMultiplayer::GetInstance() ? kTwoPlayerPauseScreen : kPauseScreen;
    TransitionToScreen(target);
}

// Volumes are all that needs undoing: toggles, language and tilt have not reached the options yet
// and are simply abandoned.
bool OptionsLayoutLayer::OnBackPressed()
{
    // What the sliders played is discarded.
    ApplyStoredVolumes();
    // Both directions are set before Leave because the exit animation reads them: rightward with
    // no previous direction sends the rows out to the right, top row first.
    m_PageDirection = kDirectionRightward;
    m_PreviousPageDirection = kDirectionNone;
    Leave();
    return true;
}

// Stores the choices in a fixed sequence: snapshot the old values, write the new ones, save,
// report the differences, then leave. The snapshot has to come before the first SetValue, or
// ChangeReports would find nothing changed.
bool OptionsLayoutLayer::OnAcceptPressed()
{
    m_PageDirection = kDirectionRightward;
    m_PreviousPageDirection = kDirectionNone;
    gamedata::Options* options = FrontEnd::Options();
    if (!options)
    {
        if (logWarning.enabled)
            logWarning.stream << "ui: options screen without player options; nothing stored\n";
        Leave();
        return true;
    }
    // Read once, so the stored sensitivity and the Low, Med or High report are based on the same
    // range.
    const float minTilt = MinTilt();
    const float maxTilt = MaxTilt();
    Values before;
    before.horizonTilt = options->HorizonTilt.GetValue();
    before.autoAccelerate = options->AutoAccelerate.GetValue();
    before.useKph = options->UseKPH.GetValue();
    before.soundVolume = options->SoundVolume.GetValue();
    before.musicVolume = options->MusicVolume.GetValue();
    before.masterVolume = options->MasterVolume.GetValue();
    before.tiltSensitivity = options->TiltSensitivity.GetValue();

    options->HorizonTilt.SetValue(m_HorizonTilt);
    options->AutoAccelerate.SetValue(!m_ManualAcceleration);
    options->UseKPH.SetValue(!m_MilesPerHour);

    Values after = before;
    after.horizonTilt = m_HorizonTilt;
    after.autoAccelerate = !m_ManualAcceleration;
    after.useKph = !m_MilesPerHour;
    after.soundVolume = m_SoundSlider->GetNormalisedSliderPosition();
    after.musicVolume = m_MusicSlider->GetNormalisedSliderPosition();
    after.masterVolume = m_MasterSlider->GetNormalisedSliderPosition();
    options->SoundVolume.SetValue(after.soundVolume);
    // Asked once and reused, so the write and the report agree on whether the music volume was
    // stored.
    const bool musicWritten = MusicOn();
    if (musicWritten)
        options->MusicVolume.SetValue(after.musicVolume);
    options->MasterVolume.SetValue(after.masterVolume);

    // The pause variant has no language row, so its box says nothing about the locale and must not
    // be stored.
    if (IsFrontEnd())
    {
        const int32_t locale = m_LanguageBox->GetCurrentIndex() + 1;
        // The strings are reloaded and the language event sent only on a real change; accepting
        // with the same language skips both.
        if (locale != options->Locale.GetValue())
        {
            options->Locale.SetValue(locale);
            // Cached layout strings are dropped before the new locale's strings load. Without a
            // LayoutData instance just this step is skipped.
            if (zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance())
                data->ClearCachedStrings();
            general::ui::LocaleUtilities::ReloadStrings(locale);
            Track(kTrackingLanguage, kTrackingKeyText, zo::StringToStdString(general::ui::LocaleUtilities::GetLocaleCode(locale)).c_str(),
                  -1, "", -1, nullptr);
        }
    }

    // The range is read now: a tuning change made while the screen was open counts.
    after.tiltSensitivity = SliderToTilt(m_TiltSlider->GetNormalisedSliderPosition(), minTilt, maxTilt);
    options->TiltSensitivity.SetValue(after.tiltSensitivity);

    // The order of the conditions matters: Save runs only if something is unsaved, and it must
    // come before the check of logWarning.enabled, or disabling warnings would also stop the
    // saving.
    if (options->AreAnyValuesUnsaved() && !FrontEnd::Save() && logWarning.enabled)
        logWarning.stream << "ui: the options were not saved\n";

    // Reports go out whether or not the save succeeded, one event per change. The event type tells
    // a change made in the pause from one made in the front end.
    const int32_t event = IsPauseVariant() ? kTrackingPauseChange : kTrackingFrontEndChange;
    for (const std::string& change : ChangeReports(before, after, musicWritten, minTilt, maxTilt))
        Track(event, kTrackingKeyText, "Options Menu", kTrackingKeyText, change.c_str(), -1, nullptr);
    Leave();
    return true;
}

// Shared by the reset and tutorial prompts, which differ in their text and in the method run on
// confirm. Without a text manager the dialog shows the text id itself. The callbacks capture a
// bare this, so the layer must outlive the dialog's use of them.
void OptionsLayoutLayer::OpenPrompt(const char16_t* textId, void (OptionsLayoutLayer::*confirm)())
{
    const zo::TextManager* texts = zo::TextManager::GetInstance();
    auto prompt = std::make_shared<DialogOptions>(texts ? texts->GetString(textId) : zo::String(textId), false);
    prompt->mConfirmCallback = [this, confirm] { (this->*confirm)(); };
    prompt->mDeclineCallback = [this] { OnDialogDecline(); };
    TransitionToDialog(prompt);
}

// Nothing is erased here; the work waits for OnResetConfirm.
bool OptionsLayoutLayer::OnResetPressed()
{
    m_PageDirection = kDirectionRightward;
    m_PreviousPageDirection = kDirectionNone;
    OpenPrompt(u"UI_RESET_DATA_PROMPT", &OptionsLayoutLayer::OnResetConfirm);
    return true;
}

bool OptionsLayoutLayer::OnTutorialPressed()
{
    m_PageDirection = kDirectionRightward;
    OpenPrompt(u"UI_TUTORIAL_PROMPT", &OptionsLayoutLayer::OnTutorialConfirm);
    return true;
}

void OptionsLayoutLayer::OnResetConfirm()
{
    // The hook comes first, then the save game; with neither, a warning is logged if enabled and
    // the method carries on with the flags and the tutorial.
    if (GetHooks().reset)
        GetHooks().reset();
    else if (const auto& save = event::RaceServices::Get().saveGame)
        save->Reset(true, false);
    else if (logWarning.enabled)
        logWarning.stream << "ui: no save game to reset\n";
    // Set after the reset, so a reset that also clears the options cannot undo these flags.
    if (gamedata::Options* options = FrontEnd::Options())
    {
        options->CareerChoicePending = true;
        options->TutorialActive = true;
    }
    if (GetHooks().tutorial)
        GetHooks().tutorial(gamedata::kCareerCop, true);
    else if (layers::GameHost* application = layers::GameHost::Current())
        application->StartTutorial(gamedata::kCareerCop, true);
}

// Unlike OnResetConfirm, this leaves the save game and CareerChoicePending alone: it marks the
// tutorial active, starts it with the cop career and removes the screen.
void OptionsLayoutLayer::OnTutorialConfirm()
{
    if (gamedata::Options* options = FrontEnd::Options())
        options->TutorialActive = true;
    if (GetHooks().tutorial)
        GetHooks().tutorial(gamedata::kCareerCop, true);
    else if (layers::GameHost* application = layers::GameHost::Current())
        application->StartTutorial(gamedata::kCareerCop, true);
    TransitionAndRemove();
}

// This and the next two handlers just record the choice. It reaches the options in
// OnAcceptPressed, so leaving by Back drops it.
bool OptionsLayoutLayer::OnHorizonTiltPressed(bool on)
{
    m_HorizonTilt = on;
    return true;
}

bool OptionsLayoutLayer::OnAccelPressed(bool manual)
{
    m_ManualAcceleration = manual;
    return true;
}

bool OptionsLayoutLayer::OnSpeedPressed(bool milesPerHour)
{
    m_MilesPerHour = milesPerHour;
    return true;
}

bool OptionsLayoutLayer::OnArrowPressed(int32_t press)
{
    // The old direction must be saved before it is overwritten. Pressing left and then right gives
    // previous leftward and current rightward, which makes GetRowAnimation send the four-row pages
    // out bottom row first.
    m_PreviousPageDirection = m_PageDirection;
    m_PageDirection = press;
    TransitionToScreen(GetOtherPage());
    return true;
}

// Plays the dragged volume at once and leaves the options untouched, as do the two methods below.
void OptionsLayoutLayer::SoundsVolumeChanged()
{
    SetVolume(sound::kCategorySounds, m_SoundSlider->GetNormalisedSliderPosition());
}

void OptionsLayoutLayer::MusicVolumeChanged()
{
    // Uses the same kMusicShare factor as ApplyStoredVolumes; if the two differed, the music would
    // jump in loudness when the stored volumes are reapplied.
    SetVolume(sound::kCategoryMusic, kMusicShare * m_MusicSlider->GetNormalisedSliderPosition());
}

void OptionsLayoutLayer::MasterVolumeChanged()
{
    SetVolume(sound::kCategoryMaster, m_MasterSlider->GetNormalisedSliderPosition());
}

// ---- events and frames --------------------------------------------------------------------

bool OptionsLayoutLayer::OnEvent(const zo::Event& event)
{
    // Whether music is on may have changed while the game was suspended, so the slider is enabled
    // or greyed out again.
    if (event.GetId() == zo::app::ResumedGameEvent::kId)
        UpdateMusicAvailability();
    return LayoutLayer::OnEvent(event);
}

bool OptionsLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    // Widgets and swipes are ignored during transitions, so a flip cannot begin while another is
    // still running.
    if (mScreenState == ScreenState::Active)
    {
        // Only the visible page's widgets get the event; otherwise a touch could move a control at
        // the same spot on the hidden page.
        if (OnPage1())
        {
            m_LanguageBox->OnEvent(event);
            m_SoundSlider->OnEvent(event);
            m_MusicSlider->OnEvent(event);
            m_MasterSlider->OnEvent(event);
        }
        else
        {
            m_TiltSlider->OnEvent(event);
            m_HorizonToggle->OnEvent(event);
            m_AccelToggle->OnEvent(event);
            m_SpeedToggle->OnEvent(event);
        }
        const int id = event.GetId();
        // A swipe counts only if OnPointerPress armed it. Disarming it here means one press flips
        // the page at most once, even if more swipe events follow before the release.
        if ((id == kSwipeRightStartedEventId || id == kSwipeLeftStartedEventId) && m_SwipeArmed)
        {
            m_PageDirection = id == kSwipeRightStartedEventId ? kDirectionRightward : kDirectionLeftward;
            m_SwipeArmed = false;
            TransitionToScreen(GetOtherPage());
        }
    }
    // Nothing below the pause variant (the paused race) sees an event.
    return IsPauseVariant();
}

bool OptionsLayoutLayer::OnLayoutUpdate(const zo::Timestep&)
{
    return IsPauseVariant();
}

void OptionsLayoutLayer::OnTransitionIn()
{
    LayoutLayer::OnTransitionIn();
    UpdateTitle(u"UI_OPTIONS");
    if (IsPauseVariant())
        UpdateColourForCareer(ScreenContext::GetSelectedCareer());
}

// Runs each frame. The row rectangles are refreshed before the sliders update, so a slider never
// works with its row's position from the frame before.
void OptionsLayoutLayer::UpdateCurrentScreen(const zo::Timestep& step)
{
    const auto layout = GetCurrentLayout();
    const struct
    {
        SliderArrowBox* slider;
        const char16_t* entity;
    } rows[] = {
        {m_SoundSlider.get(), u"UI_BUTTON_LEFT_RIGHT_FILL_1"},
        {m_MusicSlider.get(), u"UI_BUTTON_LEFT_RIGHT_FILL_2"},
        {m_MasterSlider.get(), u"UI_BUTTON_LEFT_RIGHT_FILL_3"},
        {m_TiltSlider.get(), u"UI_BUTTON_LEFT_RIGHT_FILL"},
    };
    // The bars follow their rows while the rows slide.
    for (const auto& row : rows)
        row.slider->SetParentLayoutRect(EntityRect(layout, row.entity));
    for (const auto& row : rows)
        row.slider->OnUpdate(step);
    LayoutLayer::UpdateCurrentScreen(step);
}

void OptionsLayoutLayer::OnPointerPress(const zo::PointerPressEvent* event)
{
    const auto layout = GetCurrentLayout();
    const auto panel = layout ? layout->GetEntity(u"BG") : nullptr;
    // Without an event or a BG panel the flag keeps its value, so no swipe gets armed.
    if (!event || !panel)
        return;
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    // Only a press outside the panel arms a swipe, so dragging a slider inside it cannot turn the
    // page.
    if (!panel->ContainsPoint(0, 0, screen.width, screen.height, float(event->GetX()), float(event->GetY())))
        m_SwipeArmed = true;
}

void OptionsLayoutLayer::OnPointerMove(const zo::PointerMoveEvent*) {}

void OptionsLayoutLayer::OnPointerRelease(const zo::PointerReleaseEvent*)
{
    // Ends the chance to swipe: the swipe event has to arrive between press and release.
    m_SwipeArmed = false;
}

// ---- animations ---------------------------------------------------------------------------

void OptionsLayoutLayer::CreateAnimations()
{
    LayoutLayer::CreateAnimations();
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    // Both pages are prepared up front, each entity under its own page id, because a flip stays
    // within this layer and needs the other page's rows ready. A page without a layout is skipped.
    for (const int32_t page : {mFirstPage, mFirstPage + 1})
    {
        const auto layout = GetLayout(page);
        if (!layout)
            continue;
        for (const Row& row : PageRows(page))
            for (const char16_t* name : row)
                CreateAnimatedEntity(layout->GetEntity(name), screen, page);
        // The button names mirror those bound in BindPageButtons: three in the front end, OK alone
        // in the pause.
        if (IsFrontEnd())
            for (const char16_t* name : {u"BTN_RESET_DATA", u"BTN_TUTORIAL", u"BTN_OK"})
                AddBottomRightPageButton(u"UI_BUTTON_OPTIONS", name, screen, page);
        else
            AddBottomRightPageButton(u"UI_BUTTON_PAUSE_OPTIONS", u"BTN_OK", screen, page);
    }
}

void OptionsLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    const ScreenState state = mScreenState;
    // A flip leaves the title, frame and page buttons still; coming, going and dialogs move them.
    bool animate = false;
    // Coming from the other options page animates the common parts only if a dialog was involved;
    // coming from elsewhere always does. The TransitionOut case applies the same test to the
    // target screen.
    if (state == ScreenState::TransitionIn)
        animate = IsOptionsPage(LayoutLayerFactory::GetInstance()->mPreviousScreen) ? IsDialogTransition() : true;
    else if (state == ScreenState::TransitionOut)
        animate = !(IsOptionsPage(mTargetScreenId) && !IsDialogTransition());
    InitializeCommonAnimations(animate, state, kCommonDelay);
    const auto layout = GetCurrentLayout();
    if (!layout)
        return;
    const RowAnimation rows =
        GetRowAnimation(mCurrentScreenId, m_PageDirection, m_PreviousPageDirection, state, mCommonDelay);
    const std::vector<Row>& entities = PageRows(mCurrentScreenId);
    // The two lists have equal length, as both come from PageRows for the current page; the double
    // bound keeps the indexing valid should they ever differ.
    for (size_t row = 0; row < entities.size() && row < rows.delays.size(); ++row)
        for (const char16_t* name : entities[row])
            AnimateEntity(layout->GetEntity(name), rows.type, rows.flags, rows.delays[row], 0.0f);

    // The pause panel grows or shrinks to the other page's height while the old rows leave.
    const bool pauseFlip = (mCurrentScreenId == kPausePage2 && mTargetScreenId == kPausePage1) ||
                           (mCurrentScreenId == kPausePage1 && mTargetScreenId == kPausePage2);
    if (state != ScreenState::TransitionOut || !pauseFlip)
        return;
    const auto container = GetCurrentContainer();
    const auto panel = layout->GetEntity(u"BG");
    const auto animated = container && panel ? container->GetAnimatedEntity(panel) : nullptr;
    const float current = EntityRect(layout, u"BG").height;
    // Measured on the target page's own layout, which exists already because one layer holds both
    // pages.
    const float target = EntityRect(GetLayout(mTargetScreenId), u"BG").height;
    // A zero height would mean dividing by zero or shrinking the panel to nothing, so the scaling
    // is skipped and the panel keeps its size.
    if (!animated || current <= 0.0f || target <= 0.0f)
        return;
    AnimateEntity(panel, TransitionType::None, kTransitionScale, 0.0f, 0.0f);
    // Only the vertical scale changes. A panel 300 high turning into one of 400 scales from 1 to
    // 400 / 300, about 1.33, and so ends at the next page's height.
    animated->SetTargetScale(1.0f, 1.0f, 1.0f, target / current, InterpolationType::EaseOutQuad);
}

// Creates the Hooks object in the given context. Each context has its own set, so hooks set under
// one do not carry over to another.
void OptionsLayoutLayer::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kOptionsHooksSlot);
}

} // namespace ui
} // namespace velmor
