/*
 * Runs the race HUD as one layer, passing steps, events and draws to its pieces: minimap,
 * countdown, health bars, power-ups, messages and markers. Create picks the HUD's class by the
 * race's component type from a locked registry; Load then makes the minimap and tutorial overlay
 * and calls Reset, which also serves restarts. The pieces share m_Context and one layout, and
 * m_hudFade both scales that layout and decides whether touches count. OnUpdate moves the clocks,
 * OnEvent turns input and game events into flashes, notices and taps, and drawing writes the
 * frame's values into the layout before measuring and painting it.
 */
#include "velmor/layers/HUDLayer.h"

#include "general/math/PerlinNoise.h"
#include "general/ui/LocaleUtilities.h"
#include "general/ui/ScreenFactory.h"
#include "general/ui/SideColours.h"
#include "general/ui/SwipeEvents.h"
#include "general/ui/TexturePackCache.h"
#include "general/ui/UIEventListeners.h"
#include "platform/tessel/TesselWrapper.h"
#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/Driver.h"
#include "velmor/car/DrivingInputEvents.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/carmarkers/CarMarker.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/driveractions/DriverActionManager.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/state/CinematicStateComponent.h"
#include "velmor/event/TimerComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/layers/DrivingPointerInputLayer.h"
#include "velmor/layers/HealthBarState.h"
#include "velmor/layers/Log.h"
#include "velmor/layers/ModeHUDLayers.h"
#include "velmor/layers/PowerUpButton.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/layers/TutorialHUD.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/minimap/Minimap.h"
#include "velmor/powerups/PowerUpEvent.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "velmor/sound/Sound.h"
#include "velmor/sound/SoundLoader.h"
#include "zo/ClipRegion.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/Event.h"
#include "zo/Format.h"
#include "zo/LayerStack.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/AbstractText.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/SubLayout.h"
#include "zo/log/LogBuffer.h"
#include "zo/math/MathFunctions.h"
#include "zo/ProcessContext.h"
#include "zo/SpriteGraphics.h"
#include "zo/TextManager.h"
#include "zo/TexturePack.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace velmor {
namespace layers {

namespace {

bool AutoAccelerate()
{
    // Missing options count as auto-accelerate on, which hides the accelerator in DrawPedals.
    const auto options = HUDContext::PlayerOptions();
    return !options || options->AutoAccelerate.GetValue();
}

// The race component's type or one of its bases has that name.
bool IsOfTypeNamed(const event::RaceComponent& race, const char16_t* name)
{
    for (const zo::componentsold::ComponentType* type = &race.GetType(); type; type = type->GetParent())
        if (type->GetName() == name)
            return true;
    return false;
}

// The numbers are those SetCurrentCameraType takes; the names go only to the tracking event.
const char* CameraName(int type)
{
    switch (type)
    {
    case 0: return "Bumper";
    case 1: return "Bonnet";
    case 2: return "Chase";
    default: return "Unknown";
    }
}

// Where a text of a layout drawn at (x, y, w, h) puts its glyphs, in the screen's pixels: the
// text's own width placed in its box by its alignment, the box's height; false for a text
// that shows nothing.
bool GlyphBox(zo::layout::AbstractText& text, float x, float y, float w, float h, zo::BaseRectangle<float>& box)
{
    // An empty or fully transparent text, or one without an anchor point, has no box; it would
    // otherwise get a plate with nothing on it.
    if (text.GetCaseTransformedString().empty() || text.GetColor().a == 0 || !text.HasVertices(1))
        return false;
    const zo::BaseRectangle<float> glyphs = text.GetTextBoundingBox();
    if (glyphs.width <= 0.0f)
        return false;
    const zo::layout::Point p = text.GetVertexPosition(0, x, y, w, h);
    if (!text.HasVertices(2))
    {
        // A text at a point: the pen on its baseline there.
        box = {p.x + glyphs.x, p.y + glyphs.y, glyphs.width, glyphs.height};
    }
    else
    {
        const zo::layout::Point q = text.GetVertexPosition(1, x, y, w, h);
        // For the plate, a text wider than its box is cut to the box, and a narrower one is placed
        // by its alignment. With a box from 100 to 200 and glyphs 40 wide, a centred text starts
        // at 130 and a right-aligned one at 160; left stays at 100.
        box = {p.x, p.y, std::min(glyphs.width, q.x - p.x), q.y - p.y};
        if (text.horizontalAlignment == zo::TextAlignment::HCenter)
            box.x = p.x + (q.x - p.x - box.width) * 0.5f;
        else if (text.horizontalAlignment == zo::TextAlignment::Right)
            box.x = q.x - box.width;
    }
    // A text at a point has no box to be aligned in, so centring moves it left by half its own
    // width and right alignment by all of it.
    if (text.horizontalAlignment == zo::TextAlignment::HCenter && !text.HasVertices(2))
        box.x -= glyphs.width * 0.5f;
    else if (text.horizontalAlignment == zo::TextAlignment::Right && !text.HasVertices(2))
        box.x -= glyphs.width;
    return true;
}

// The texts of the layout and of its sub-layouts back to their own colours.
void UntintTexts(zo::layout::Layout& layout)
{
    for (const auto& entity : layout.GetEntities())
    {
        if (zo::layout::SubLayout* sub = entity ? entity->AsSubLayout() : nullptr)
        {
            if (sub->GetReferencedLayout())
                UntintTexts(*sub->GetReferencedLayout());
        }
        else if (auto* text = dynamic_cast<zo::layout::AbstractText*>(entity.get()))
            text->modulationColor = zo::Color::WHITE;
    }
}

// A text's glyph box and how opaque it is drawn, 0 to 1.
struct TextBacking
{
    zo::BaseRectangle<float> box;
    float alpha;
};

// The texts a layout draws in (x, y, w, h), in its sub-layouts too: the visible ones only.
void CollectTexts(zo::layout::Layout& layout, float x, float y, float w, float h, std::vector<TextBacking>& texts)
{
    for (const auto& entity : layout.GetEntities())
    {
        // A hidden sub-layout takes its whole content with it: its texts get no plate even if they
        // are marked visible themselves.
        if (!entity || !entity->visible)
            continue;
        if (zo::layout::SubLayout* sub = entity->AsSubLayout())
        {
            if (sub->GetReferencedLayout() && sub->HasVertices(2))
            {
                // The sub-layout's two corners become the rectangle its own texts are placed in,
                // so boxes come out in screen pixels at any depth. One with fewer than two corners
                // gives no rectangle and is passed over.
                const zo::layout::Point p = sub->GetVertexPosition(0, x, y, w, h);
                const zo::layout::Point q = sub->GetVertexPosition(1, x, y, w, h);
                CollectTexts(*sub->GetReferencedLayout(), p.x, p.y, q.x - p.x, q.y - p.y, texts);
            }
            continue;
        }
        auto* text = dynamic_cast<zo::layout::AbstractText*>(entity.get());
        TextBacking backing{};
        if (text && GlyphBox(*text, x, y, w, h, backing.box))
        {
            backing.alpha = float(text->GetColor().a) / 255.0f;
            texts.push_back(backing);
        }
    }
}

// Boxes that touch or lie within `gap` of each other, one above the other or side by side,
// joined into one: a column of read-outs gets one plate.
std::vector<TextBacking> JoinedBackings(std::vector<TextBacking> texts, float gap)
{
    // Each join starts the search again, because the grown box may now reach one that was too far
    // away before. Every join removes a box, so the loop ends. With a gap of 6, a box ending at 10
    // joins one that starts at 16 but not one that starts at 17.
    for (bool joined = true; joined;)
    {
        joined = false;
        for (size_t i = 0; i < texts.size() && !joined; ++i)
            for (size_t j = i + 1; j < texts.size() && !joined; ++j)
            {
                const auto& a = texts[i].box;
                const auto& b = texts[j].box;
                if (a.x > b.x + b.width + gap || b.x > a.x + a.width + gap || a.y > b.y + b.height + gap ||
                    b.y > a.y + a.height + gap)
                    continue;
                const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
                const float right = std::max(a.x + a.width, b.x + b.width);
                const float bottom = std::max(a.y + a.height, b.y + b.height);
                // The joined box keeps the stronger opacity, so its plate still backs the more
                // opaque text while the other fades.
                texts[i] = {{left, top, right - left, bottom - top}, std::max(texts[i].alpha, texts[j].alpha)};
                texts.erase(texts.begin() + std::ptrdiff_t(j));
                // The references a and b point into the vector and are stale after the erase; this
                // flag ends both loops before they could be used again.
                joined = true;
            }
    }
    return texts;
}

} // namespace

// ---- construction -------------------------------------------------------------------------

HUDLayer::HUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race)
    : zo::SpriteGraphicsLayer("SpriteGraphicsLayer"),
      m_Context(*this, scene, race, [this](const zo::String& eventPath) { PlaySound(eventPath); }), m_Markers(m_Context)
{
    m_minimap = std::make_shared<minimap::Minimap>(scene);
    // The side's colour lightened for the speed's figures: the cop's blue alone reads too dark
    // on the speed's plate.
    m_speedTextColour = zo::Color::Interpolate(m_Context.sideColour, zo::Color::WHITE, 0.35f);
    // The UI listener list is locked: this may run on the event loader's thread while the main
    // thread posts UI events.
    general::ui::UIEventListeners::Get().Add(this);
}

// Undoes the registrations made in the constructor, Load, FindOwnEntities and OnInserted, each of
// which handed out a plain this. The tap and message callbacks need no undoing: they test
// m_tapToken first, which dies with the HUD.
HUDLayer::~HUDLayer()
{
    general::ui::UIEventListeners::Get().Remove(this);
    // The driving input and the local driver may outlive the HUD (a HUD rebuilt for a restart):
    // neither may keep calling a HUD that is gone.
    if (const auto input = m_Context.drivingInput.lock())
        input->RemoveEventListener(this);
    if (const auto driver = m_listenedDriver.lock())
        driver->RemoveEventListener(this);
    // A successor may have taken the power-ups' listener already.
    if (powerups::PowerUp::GetHUDListener() == this)
        powerups::PowerUp::SetHUDListener(nullptr);
}

namespace {

// An ordered list and not a map: Create takes the first entry that fits, so position decides
// between a type and its base.
struct MakerRegistry
{
    MakerRegistry();
    std::mutex lock; // makers register at start-up; loader threads read
    std::vector<std::pair<zo::String, HUDLayer::Maker>> makers;
};

// Wraps the construction of one HUD class, so that the registry can hold different classes under
// one function type.
template <class T>
HUDLayer::Maker MakerOf()
{
    return [](const std::shared_ptr<VLMScene>& scene, const HUDLayer::RaceHandle& race) {
        return std::shared_ptr<HUDLayer>(std::make_shared<T>(scene, race));
    };
}

// The game's own mode HUDs come first, so a mode registered later cannot shadow them by a base
// type; the most specific kinds before the road race HUD they derive from.
MakerRegistry::MakerRegistry()
{
    makers.emplace_back(u"TimeAttackComponent", MakerOf<TimeAttackHUDLayer>());
    makers.emplace_back(u"InterceptorComponent", MakerOf<InterceptorHUDLayer>());
    makers.emplace_back(u"RoadRaceComponent", MakerOf<RoadRaceHUDLayer>());
    makers.emplace_back(u"SpeedTrapComponent", MakerOf<SpeedTrapHUDLayer>());
    makers.emplace_back(u"CrackdownComponent", MakerOf<CrackdownHUDLayer>());
    makers.emplace_back(u"QuorvaneComponent", MakerOf<QuorvaneHUDLayer>());
}

// A part of the process context, made with the program's (HUDLayer::MakeProcessParts). Makers
// register on the main thread; the event loader's threads read them, under the lock.
constinit const zo::ProcessSlot<MakerRegistry> kMakerRegistrySlot{"HUD makers", "any thread (locked)"};

// Can be null once the process is ending, and both callers allow for that.
MakerRegistry* GetMakerRegistry()
{
    return zo::ProcessContext::GetCurrent().Get(kMakerRegistrySlot);
}

} // namespace

// Create and RegisterMaker reach the registry through this slot, so it has to be made before
// either can do its work.
void HUDLayer::MakeProcessParts(zo::ProcessContext& context)
{
    context.Make(kMakerRegistrySlot);
}

// Falls back to the plain HUDLayer when there is no race, no registry or no matching maker, and
// also when the maker returns null, so callers get a HUD in each of these cases.
std::shared_ptr<HUDLayer> HUDLayer::Create(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race)
{
    Maker maker;
    if (MakerRegistry* registry = race ? GetMakerRegistry() : nullptr)
    {
        // The lock covers only the search. The maker is copied out and called after the release,
        // so building a HUD does not hold up other threads, and a HUD that registers a maker while
        // being built does not wait on a lock its own thread holds.
        std::lock_guard<std::mutex> guard(registry->lock);
        // The name test accepts base types too, so a race deriving from one of the built-in kinds
        // gets that kind's HUD before a maker registered later is even looked at.
        for (const auto& [name, make] : registry->makers)
            if (IsOfTypeNamed(*race, name.c_str()))
            {
                maker = make;
                break;
            }
    }
    std::shared_ptr<HUDLayer> hud = maker ? maker(scene, race) : nullptr;
    return hud ? hud : std::make_shared<HUDLayer>(scene, race);
}

// New entries go to the end, so a second maker under a name already present is never reached.
void HUDLayer::RegisterMaker(const zo::String& raceTypeName, Maker maker)
{
    MakerRegistry* registry = GetMakerRegistry();
    if (!registry)
        return; // after the engine's end
    std::lock_guard<std::mutex> guard(registry->lock);
    registry->makers.emplace_back(raceTypeName, std::move(maker));
}

void HUDLayer::RegisterMaker(const zo::componentsold::ComponentType& raceType, Maker maker)
{
    RegisterMaker(raceType.GetName(), std::move(maker));
}

void HUDLayer::SetPlayerOptions(const std::shared_ptr<gamedata::Options>& options)
{
    HUDContext::SetPlayerOptions(options);
}

void HUDLayer::Load(const std::shared_ptr<DrivingPointerInputLayer>& drivingInput)
{
    // The HUD can be built before it has a size, and 480 by 320 stands in until then; OnEvent
    // gives the tutorial overlay the real size later.
    const int width = GetWidth() > 0 ? GetWidth() : 480;
    const int height = GetHeight() > 0 ? GetHeight() : 320;
    if (!m_minimap->IsCreated())
        m_minimap->Create(GetRace(), GetTexturePack(), width, height);
    // Has to exist before the Reset below, which resets it too. A further Load replaces it, and
    // pointers from GetTutorialPrompts then no longer hold.
    m_tutorialHUD = std::make_unique<TutorialHUD>(width, height);
    if (drivingInput && HasDisplay())
    {
        drivingInput->AddEventListener(this);
        m_Context.drivingInput = drivingInput;
    }
    Reset();
    m_resetCount = 0; // restarts are counted from here
    // Comes after Reset, so chase wins over the camera Reset took from the options; the call also
    // writes 2 into the options.
    SetCurrentCameraType(2);
}

std::shared_ptr<zo::layout::Layout> HUDLayer::GetHUDLayout()
{
    return HUDContext::Layout();
}

// ---- reset ----------------------------------------------------------------------------------

void HUDLayer::ResetEntities(const std::shared_ptr<zo::layout::Layout>& layout)
{
    // The layout is shared, so texts and visibility from an earlier race may still be in it. It is
    // cleared first, and the values below are then set on the cleared state.
    layout->Reset();
    layout->SetMutableText(u"TEXT_BOUNTY_TITLE", HUDContext::Localised(u"UI_BOUNTY"));
    layout->SetMutableText(u"TEXT_BOUNTY", general::ui::LocaleUtilities::GetBountyString(0));
    for (const char16_t* name : {u"TIMER_GETAWAY", u"TEXT_INFO_TITLE", u"TEXT_INFO"})
        layout->SetMutableText(name, u"[uninitialised]");
    layout->SetEntityVisible(u"TEXT_INFO_2", false);
    layout->SetEntityVisible(u"TEXT_INFO_TITLE_2", false);
    // Taken from the state again, because SetPlayerHealthBar may have run when there was no layout
    // to set it on.
    layout->SetEntityVisible(u"HUD_HEALTH_BAR", m_HealthBars.GetState() != nullptr);
}

// The count rises and the tutorial text is cleared even without a display. With one, the order
// matters: ResetEntities clears the layout first, and only then do the pieces look up their
// entities and set values on them, which a later clearing could wipe out.
void HUDLayer::Reset()
{
    ++m_resetCount;
    m_tutorialText.clear();
    if (!HasDisplay())
        return;
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    if (!layout)
    {
        m_Context.MissingEntity(kLayoutName);
        return;
    }
    ResetEntities(layout);
    m_Messages.Reset(m_Context, layout);
    if (m_tutorialHUD)
        m_tutorialHUD->ResetTutorial();
    ColourLayout(*layout);
    m_PowerUps.Reset(m_Context, layout);
    m_HealthBars.Reset(m_Context, layout);
    m_Countdown.Reset(m_Context, layout);
    // The fade starts from nothing again; OnUpdate brings the HUD back within a second of it being
    // due.
    m_hudFade = 0.0f;
    FindOwnEntities(layout);
    const auto options = HUDContext::PlayerOptions();
    // Restores the camera stored in the options, or chase (2) without options.
    SetCurrentCameraType(options ? options->CameraMode.GetValue() : 2);
    ApplyTimeOfDayColor();
}

void HUDLayer::ColourLayout(zo::layout::Layout& layout)
{
    for (const char16_t* name :
         {u"TIME", u"TEXT_BOUNTY_TITLE", u"NITRO_FILL", u"TEXT_INFO_TITLE_2", u"TEXT_INFO_TITLE", u"ICON_NITRO"})
        layout.SetColoredEntityColor(name, m_Context.nitroBarColour);
    layout.SetColoredEntityColor(u"POWERUP", zo::Color(HUDPowerUps::kPowerUpColour));
    layout.SetColoredEntityColor(u"TIMER_GETAWAY", zo::Color::WHITE);
    // The layout is shared and may outlive this HUD (or meet its successor first): a tap
    // reaches the HUD only while it lives.
    const std::weak_ptr<int> alive = m_tapToken;
    layout.RegisterOnTapCallback(u"HLP_CAMERA", [this, alive] {
        if (alive.lock())
            OnCameraIconTapped();
    });
    layout.RegisterOnTapCallback(u"HLP_PAUSE", [this, alive] {
        if (alive.lock())
            OnPauseTapped();
    });
    layout.SetColoredEntityColors(m_Context.sideColour, 1);
}

void HUDLayer::FindOwnEntities(const std::shared_ptr<zo::layout::Layout>& layout)
{
    m_speedText = Find<zo::layout::MutableText>(layout, u"SPEED");
    m_speedUnitsText = Find<zo::layout::MutableText>(layout, u"SPEED_UNITS");
    m_acceleratorButton = Find<zo::layout::AbstractColoredEntity>(layout, u"BTN_ACCELERATOR");
    m_handBrakeButton = Find<zo::layout::AbstractColoredEntity>(layout, u"BTN_HAND_BRAKE");
    m_brakeButton = Find<zo::layout::AbstractColoredEntity>(layout, u"BTN_BRAKE");
    // The comparison keeps a restart with the same driver from adding this HUD as a listener a
    // second time. A weak pointer is enough, since the destructor needs the driver only if it is
    // still alive.
    if (const std::shared_ptr<car::Driver> local = GetLocalDriver(); local && m_listenedDriver.lock() != local)
    {
        local->AddEventListener(this);
        m_listenedDriver = local;
    }
}

void HUDLayer::ApplyTimeOfDayColor()
{
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    if (!layout)
        return;
    const zo::String id = GetRace() ? GetRace()->GetTimeOfDayStringID() : zo::String();
    // White leaves colours as they are, so an hour other than night or dusk also clears a tint
    // that an earlier race left on the shared layout.
    zo::Color tint = zo::Color::WHITE;
    if (id == u"UI_NIGHT")
        tint = zo::layout::LayoutData::GetInstance()->GetColorByID(u"HUD_NIGHT");
    else if (id == u"UI_DUSK")
        tint = zo::layout::LayoutData::GetInstance()->GetColorByID(u"HUD_DUSK");
    layout->SetModulationColor(tint);
    // The pictures take the light of the hour; the texts keep their colours, which their
    // plates are dark enough for (a tint darkens a light text towards its plate).
    UntintTexts(*layout);
}

// ---- update ---------------------------------------------------------------------------------

bool HUDLayer::OnUpdate(const zo::Timestep& step)
{
    if (!HasDisplay())
        return false;
    const float t = float(step.m_Milliseconds) * 0.001f;
    // Rises by the seconds passed while the HUD is due, so it is full after one second, and holds
    // its value otherwise. The countdown can write it as well, through the reference
    // SetCountdownTimeLeftMillis passes.
    m_hudFade = std::clamp(m_hudFade + (m_Context.ShouldDrawHUD() ? t : 0.0f), 0.0f, 1.0f);
    m_blinkClock += t;
    const float fade = std::clamp(m_hudFade, 0.0f, 1.0f);
    if (const auto layout = GetHUDLayout())
        layout->SetAlphaFactor(fade);
    // The jammer dims the minimap by as much as its effect had built up before this step.
    m_minimap->SetAlphaFactor((1.0f - m_PowerUps.GetEffectAmount()) * fade);
    m_PowerUps.Update(m_Context, step, m_HealthBars);
    m_Messages.Update(m_Context, step);
    if (m_tutorialHUD)
        m_tutorialHUD->Update(step);
    UpdateMinimap(step);
    m_HealthBars.Update(step);
    UpdateFlashes(t);
    OnUpdateCountdown(step);
    m_Markers.Update(m_Context, step);
    return false;
}

void HUDLayer::UpdateMinimap(const zo::Timestep& step)
{
    // Waits out a delay and then switches the layer off once. The comparison is strict, so a delay
    // of 0 fires on the first step that takes any time.
    if (m_minimapLayerPending)
    {
        m_minimapLayerDelay -= float(step.m_Milliseconds) * 0.001f;
        if (m_minimapLayerDelay < 0.0f)
        {
            m_minimap->DisableLayer(4, m_minimapLayerFade);
            m_minimapLayerPending = false;
        }
    }
    m_minimap->OnUpdate(step);
}

void HUDLayer::UpdateFlashes(float seconds)
{
    // An event sets a flash to 1 and it drains by one per second, so a pedal glows for at most a
    // second after it is pressed. The floor at zero matters because DrawPedals turns these values
    // into opacity.
    m_handBrakeFlash = std::max(0.0f, m_handBrakeFlash - seconds);
    m_brakeFlash = std::max(0.0f, m_brakeFlash - seconds);
    m_acceleratorFlash = std::max(0.0f, m_acceleratorFlash - seconds);
}

// ---- countdown and timer -------------------------------------------------------------------

void HUDLayer::SetCountdownLayout(const std::shared_ptr<zo::layout::Layout>& layout)
{
    m_Countdown.SetLayout(layout);
}

void HUDLayer::SetCountdownTimeLeftMillis(int ms, CountdownLayoutType type)
{
    // The overlay is null until Load has run. m_hudFade goes by reference so that the countdown
    // can bring the HUD in along with GO.
    m_Countdown.SetTimeLeftMillis(m_Context, ms, type == CountdownHidden, m_tutorialHUD.get(), m_hudFade);
}

void HUDLayer::OnUpdateCountdown(const zo::Timestep& step)
{
    m_Countdown.Update(step);
}

void HUDLayer::DrawTimer(const std::shared_ptr<zo::layout::Layout>&)
{
    // The countdown writes to the text it found in its own Reset, so the layout passed in is not
    // needed.
    m_Countdown.DrawTimer(m_Context);
}

// ---- health bars ---------------------------------------------------------------------------

void HUDLayer::SetPlayerHealthBar(const zo::componentsold::component_ptr<car::HealthComponent>& health)
{
    m_HealthBars.SetPlayerHealthBar(health);
}

// ---- power-ups -----------------------------------------------------------------------------

void HUDLayer::OnNitroTapped()
{
    // Nitro answers only in the race state or the tutorial; in any other state a swipe does
    // nothing, not even to the gauge's blink.
    const auto& race = GetRace();
    if (!race || !(race->IsInRaceState() || race->IsInTutorial()))
        return;
    if (const auto input = m_Context.drivingInput.lock())
        input->ToggleNitro();
    m_blinkClock = 0.0f; // the gauge's blink restarts
}

// The answer says whether the event was a power-up event, not whether a notice was posted; OnEvent
// stops on true without claiming the event. An activation whose id has no text is the exception
// and comes back false, so OnEvent goes on to its other checks.
bool HUDLayer::ProcessPowerUpEvent(const zo::Event& event)
{
    using namespace powerups;
    const auto notice = [this](const char16_t* id) { m_Messages.PostNotice(id); };
    if (const auto* activated = dynamic_cast<const ActivatedPowerUpEvent*>(&event))
    {
        // Indexed by the power-up's id, 0 to 6, with no text for 3. This table, kOpponent and
        // kFailed have to keep the order of the ids, because nothing but the position ties a text
        // to its power-up.
        static const char16_t* const kPlayer[7] = {
            u"PU_PLAYER_ACTIVATED_OVERDRIVE", u"PU_PLAYER_ACTIVATED_OILSLICK",   u"PU_PLAYER_ACTIVATED_JAMMER", nullptr,
            u"PU_PLAYER_ACTIVATED_ROADBLOCK", u"PU_PLAYER_ACTIVATED_SPIKESTRIP", u"PU_PLAYER_ACTIVATED_EMP"};
        static const char16_t* const kOpponent[7] = {
            u"PU_OPPONENT_ACTIVATED_OVERDRIVE", u"PU_OPPONENT_ACTIVATED_OILSLICK",
            u"PU_OPPONENT_ACTIVATED_JAMMER",    nullptr,
            u"PU_OPPONENT_ACTIVATED_ROADBLOCK", u"PU_OPPONENT_ACTIVATED_SPIKESTRIP",
            u"PU_OPPONENT_ACTIVATED_EMP"};
        const int type = int(activated->powerUpId);
        if (type < 0 || type > 6 || !kPlayer[type])
            return false;
        notice(activated->playerFlag ? kPlayer[type] : kOpponent[type]);
        return true;
    }
    if (const auto* evaded = dynamic_cast<const EvadedPowerupEvent*>(&event))
    {
        // Ids other than 5 and 6 are taken without a notice. Evading the EMP also ends the effect
        // on the HUD, which would otherwise run on although the player got away.
        if (evaded->powerUpId == PowerUpID(5))
            notice(u"RACER_ACTION_SPIKESTRIP_DODGED");
        else if (evaded->powerUpId == PowerUpID(6))
        {
            notice(u"RACER_ACTION_EMP_EVADED");
            m_PowerUps.SetEffectActive(false);
        }
        return true;
    }
    if (const auto* success = dynamic_cast<const PowerupSuccessEvent*>(&event))
    {
        // Id 1 is the oil slick, as the tables above show. The marker's hit animation needs all
        // three: the player's own slick, a car behind, and that very car being affected.
        if (success->playerFlag && success->powerUpId == PowerUpID(1) && m_Markers.GetCarBehind() &&
            m_Markers.GetCarBehind()->IsAffectedByPowerUp(PowerUpID(1)))
            m_Markers.StartMarkerHitAnimation();
        return true;
    }
    if (const auto* failure = dynamic_cast<const PowerupFailureEvent*>(&event))
    {
        static const char16_t* const kFailed[7] = {nullptr,
                                                   u"PU_PLAYER_FAILED_OILSLICK",
                                                   u"PU_PLAYER_FAILED_JAMMER",
                                                   nullptr,
                                                   u"PU_PLAYER_FAILED_ROADBLOCK",
                                                   u"PU_PLAYER_FAILED_SPIKESTRIP",
                                                   u"PU_PLAYER_FAILED_EMP"};
        const int type = int(failure->powerUpId);
        // Only the player's own failures are told. Ids 0 and 3 have no text and pass silently, and
        // the range test comes before the table is read.
        if (failure->playerFlag && type >= 0 && type <= 6 && kFailed[type])
            notice(kFailed[type]);
        return true;
    }
    if (const auto* stopped = dynamic_cast<const StoppedBeingPowerUpTargetEvent*>(&event))
    {
        // The effect ends when the jammer (2) or the EMP (6) lets go of its target; other
        // power-ups leave it as it is.
        if (stopped->powerUpId == PowerUpID(2) || stopped->powerUpId == PowerUpID(6))
            m_PowerUps.SetEffectActive(false);
        return true;
    }
    if (dynamic_cast<const PowerUpDisablePowerUpsEvent*>(&event))
    {
        m_PowerUps.SetEffectActive(true);
        return true;
    }
    return false;
}

// ---- pause, camera, units ------------------------------------------------------------------

void HUDLayer::SetCurrentCameraType(int type)
{
    // The choice is stored in the options, which is where Reset finds it again after a restart.
    // The number is cast to cameras::CameraType below without a check, so it has to be one of that
    // enum's values.
    if (const auto options = HUDContext::PlayerOptions())
        options->CameraMode.SetValue(type);
    m_cameraType = type;
    if (const auto layout = GetHUDLayout())
        layout->SetEntityVisible(u"BTN_BACK_CAMERA", type == 2);
    if (const auto scene = m_Context.Scene())
        scene->SwitchInGameCamera(static_cast<cameras::CameraType>(type));
}

void HUDLayer::OnCameraIconTapped()
{
    // Chase, bonnet, bumper, chase.
    const int type = (m_cameraType + 2) % 3;
    SetCurrentCameraType(type);
    PlaySound(sound::SoundLoader::GetUISoundCamera());
    LogCameraChange(CameraName(type));
}

void HUDLayer::OnPauseTapped()
{
    // The two-player race's facade is not in the game yet: every race pauses alone.
    PushScreen(kPauseScreen);
    PlaySound(sound::SoundLoader::GetUISoundToggle());
}

int HUDLayer::MetersPerSecToCurrentUnit(float v)
{
    // The cast drops the fraction and does not round: 10 metres per second show as 36 in
    // kilometres and as 22, from 22.37, in miles.
    return HUDContext::UseKPH() ? int(v * 3.6f) : int(v * 2.23693f);
}

int HUDLayer::MphToCurrentUnit(float v)
{
    return gamedata::Options::MphInUnit(v, HUDContext::UseKPH());
}

event::TutorialPrompts* HUDLayer::GetTutorialPrompts() const
{
    // The HUD keeps ownership: null before Load, and not to be held beyond the HUD's life.
    return m_tutorialHUD.get();
}

zo::String HUDLayer::GetCurrentUnitsString()
{
    return HUDContext::Localised(HUDContext::UseKPH() ? u"UI_KPH" : u"UI_MPH");
}

void HUDLayer::PlaySound(const zo::String& eventPath)
{
    // The callback handed to m_Context in the constructor leads here too, so sounds the pieces ask
    // for through the context take the same path.
    sound::Sound::PlayFireAndForget(eventPath);
}

void HUDLayer::LogCameraChange(const char* cameraName)
{
    if (TesselWrapper* tracking = TesselWrapper::GetInstance())
        tracking->LogEvent(kCameraChangeTrackingEvent, kCameraChangeTrackingKey, cameraName, -1, "", -1, nullptr);
}

void HUDLayer::PushScreen(int32_t screenId)
{
    general::ui::ScreenFactory* screens = general::ui::ScreenFactory::Get();
    // With no factory, no screen for the id or no stack to push on, the HUD stays as it is and the
    // failed id goes to the log if warnings are on.
    const std::shared_ptr<zo::Layer> screen = screens ? screens->MakeScreen(screenId) : nullptr;
    if (screen && GetStack())
        GetStack()->Push(screen);
    else if (warn.enabled)
        warn.stream << "HUD: screen " << screenId << " could not be opened\n";
}

// ---- events --------------------------------------------------------------------------------

bool HUDLayer::OnEvent(const zo::Event& event)
{
    // The race builds its HUD before the HUD is on the screen, so the overlay learns the
    // screen's size here.
    if (event.GetId() == zo::LayerResizeEvent::kId && m_tutorialHUD && GetWidth() > 0 && GetHeight() > 0)
        m_tutorialHUD->SetScreenSize(GetWidth(), GetHeight());
    // The resize above is handled even without a display; everything from here on needs one.
    if (!HasDisplay())
        return false;
    if (event.GetId() == zo::LayerInsertEvent::kId && dynamic_cast<const zo::LayerInsertEvent*>(&event))
    {
        OnInserted();
        return false;
    }
    if (bool taken = false; ProcessPointerEvent(event, taken))
        return taken;
    // Coming back to the game opens the pause screen, so the player does not land in the middle of
    // a running race. A completed race is left alone.
    if (event.GetId() == kResumedGameEventId && m_hudVisible)
    {
        if (GetRace() && !GetRace()->HasCompletedRace())
            OnPauseTapped();
        return false;
    }
    if (ProcessPowerUpEvent(event))
        return false;
    if (ProcessIntensityEvent(event))
        return true;
    // A start sets the pedal's flash to full, and a stop puts it out at once without letting it
    // drain in UpdateFlashes.
    switch (event.GetId())
    {
    case car::StartAcceleratingEvent::kId: m_acceleratorFlash = 1.0f; break;
    case car::StopAcceleratingEvent::kId: m_acceleratorFlash = 0.0f; break;
    case car::StartBrakingEvent::kId: m_brakeFlash = 1.0f; break;
    case car::StopBrakingEvent::kId: m_brakeFlash = 0.0f; break;
    case car::StartHandBrakingEvent::kId: m_handBrakeFlash = 1.0f; break;
    case car::StopHandBrakingEvent::kId: m_handBrakeFlash = 0.0f; break;
    default: break;
    }
    return false;
}

void HUDLayer::OnInserted()
{
    // On the stack (main thread): power-up activations and the scored driver actions come to
    // this HUD from now on.
    powerups::PowerUp::SetHUDListener(this);
    // Null when the current race layer runs a different race, and then no listener is set. The
    // callback carries the token weakly because the manager may outlive this HUD.
    if (driveractions::DriverActionManager* actions = GetDriverActions())
    {
        const std::weak_ptr<int> alive = m_tapToken;
        actions->SetMessageListener([this, alive](const zo::String& text, int points) {
            if (alive.lock())
                PostProfileActionMessage(text, points);
        });
    }
    OnInsert();
}

// Two answers: the return value says the event was dealt with here, and taken is what OnEvent then
// returns for it. A press on a control is dealt with but not taken; only a release sets taken. On
// false, OnEvent goes on to its other checks.
bool HUDLayer::ProcessPointerEvent(const zo::Event& event, bool& taken)
{
    const float w = float(GetWidth()), h = float(GetHeight());
    // Until the fade has begun, the HUD accepts no presses or releases. The swipes further down do
    // not ask for this.
    const bool visible = m_hudVisible && std::clamp(m_hudFade, 0.0f, 1.0f) > 0.0f;
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    const std::shared_ptr<DrivingPointerInputLayer> input = m_Context.drivingInput.lock();
    const auto& race = GetRace();
    if (const auto* press = dynamic_cast<const zo::PointerPressEvent*>(&event))
    {
        if (event.GetId() != zo::PointerPressEvent::kId || !visible || !layout)
            return false;
        // A touch on a HUD control is not also a pedal press or steering.
        const bool hit =
            layout->OnPointerPressed(0, 0, w, h, float(press->GetX()), float(press->GetY()), press->GetPointer());
        // The mark makes the driving input ignore this pointer. A press elsewhere clears it, since
        // an earlier touch with the same id may have left one behind, for instance when its
        // release came outside the race state and was not handled below.
        if (input)
        {
            if (hit)
                input->SetInvalidPointerId(press->GetPointer());
            else
                input->ClearInvalidPointerId(press->GetPointer());
        }
        return true;
    }
    if (const auto* release = dynamic_cast<const zo::PointerReleaseEvent*>(&event))
    {
        // Outside the race state and the tutorial the layout does not hear of releases at all.
        if (event.GetId() != zo::PointerReleaseEvent::kId || !visible || !layout || !race ||
            !(race->IsInRaceState() || race->IsInTutorial()))
            return false;
        if (input)
            input->ClearInvalidPointerId(release->GetPointer());
        // A release on a HUD control is the HUD's.
        taken = layout->OnPointerReleased(0, 0, w, h, float(release->GetX()), float(release->GetY()),
                                          release->GetPointer());
        return true;
    }
    if (const auto* swipe = dynamic_cast<const general::ui::SwipeUpStartedEvent*>(&event);
        swipe && event.GetId() == general::ui::kSwipeUpStartedEventId)
    {
        // A swipe made while the race is paused must not fire the nitro. Without a current race
        // layer the race counts as not paused, and OnNitroTapped still checks the race's state.
        const RaceLayer* raceLayer = RaceLayer::GetCurrent();
        if (!(raceLayer && raceLayer->IsPaused()))
            OnNitroTapped();
        // The touch has become a swipe, so what the layout kept of this pointer is reset and its
        // end is not to be read as a tap on a control.
        if (layout)
            layout->ResetPointerState(swipe->mPointerId);
        return true;
    }
    if (const auto* swipe = dynamic_cast<const general::ui::SwipeDownStartedEvent*>(&event);
        swipe && event.GetId() == general::ui::kSwipeDownStartedEventId)
    {
        if (layout)
            layout->ResetPointerState(swipe->mPointerId);
        // Only lights the pedal; the flash then drains like the others.
        m_handBrakeFlash = 1.0f;
        return true;
    }
    return false;
}

driveractions::DriverActionManager* HUDLayer::GetDriverActions() const
{
    const RaceLayer* race = RaceLayer::GetCurrent();
    // Gives out only the manager of the race this HUD belongs to. The current race layer may run
    // another race, whose messages are not for this HUD.
    return race && race->GetRaceComponent().get() == GetRace().get() ? race->GetDriverActionManager().get() : nullptr;
}

// ---- drawing -------------------------------------------------------------------------------

void HUDLayer::OnDraw(zo::SpriteGraphics& graphics, bool drawMarkers)
{
    // Three reduced forms come before the full draw: messages alone in an outro that asks for
    // them, nothing at all when the HUD is switched off, and just the countdown and tutorial while
    // the HUD is not due.
    const bool drawHUD = m_Context.ShouldDrawHUD();
    if (GetRace() && GetRace()->ShouldDrawHUDMessagesInOutro() && !drawHUD)
    {
        DrawMessages(graphics);
        // Called in place of the minimap's OnDraw on each of the three reduced paths.
        m_minimap->UglyFixForSamsungI9000GalaxyS(graphics);
        return;
    }
    const debug::DebugOptions* developer = debug::DebugOptions::GetInstance();
    if ((developer && developer->HUDHideRaceHud) || !m_hudVisible)
    {
        m_minimap->UglyFixForSamsungI9000GalaxyS(graphics);
        return;
    }
    // Comes before the drawHUD test, so the countdown can show while the rest of the HUD is still
    // held back.
    m_Countdown.Draw(m_Context, graphics, m_hudFade);
    if (m_tutorialHUD)
        m_tutorialHUD->Draw(graphics, m_Context.texturePack);
    if (!drawHUD)
    {
        m_minimap->UglyFixForSamsungI9000GalaxyS(graphics);
        return;
    }
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    if (!layout)
        return;
    m_minimap->OnDraw(graphics);
    // Writes the speed into the layout's texts, so it has to come before OnDraw2, which measures
    // and paints them.
    DrawSpeedometer();
    OnDraw2(graphics, layout, drawMarkers);
}

void HUDLayer::RenderMinimapTexture(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (HasDisplay() && m_minimap)
        m_minimap->RenderMinimapTexture(renderer);
}

void HUDLayer::DrawMinimapStandIn(zo::SpriteGraphics& graphics)
{
    m_minimap->UglyFixForSamsungI9000GalaxyS(graphics);
}

void HUDLayer::DrawSpeedometer()
{
    const std::shared_ptr<car::Driver> local = GetLocalDriver();
    // The sign is dropped so that a car rolling backwards shows no minus; without a local driver
    // the read-out is 0.
    const float speed = local ? std::fabs(local->GetScaledSpeed()) : 0.0f;
    if (m_speedText)
    {
        m_formatText = zo::Format(zo::FormatOptions(), u"{0}", MetersPerSecToCurrentUnit(speed));
        m_speedText->SetText(m_formatText);
        m_speedText->SetColor(m_speedTextColour);
    }
    if (m_speedUnitsText)
        m_speedUnitsText->SetText(HUDContext::Localised(HUDContext::UseKPH() ? u"UNIVERSAL_SPEEDOMETER_METRIC"
                                                                             : u"UNIVERSAL_SPEEDOMETER_IMPERIAL"));
}

void HUDLayer::OnDraw2(zo::SpriteGraphics& graphics, const std::shared_ptr<zo::layout::Layout>& layout,
                       bool drawMarkers)
{
    // The gauge, the timer and the pedals get this frame's values before the layout is painted. A
    // text changed after DrawTextPlates would stand on a plate measured for its old width.
    m_PowerUps.DrawNitroGauge(m_Context, m_blinkClock);
    DrawTimer(layout);
    DrawInfo(layout);
    DrawPedals();
    m_Messages.Draw(m_Context, graphics, GetDriverActions());
    m_Markers.Draw(m_Context, graphics, drawMarkers);
    const float w = float(GetWidth()), h = float(GetHeight());
    // The plates follow the texts' sizes, so they come after the values are set, and they go down
    // before the layout's two passes so that they lie beneath. Images are painted before texts,
    // which keeps the layout's pictures behind its words.
    DrawTextPlates(graphics, *layout);
    layout->Draw(graphics, m_Context.texturePack, 0, 0, w, h, zo::layout::kPassImages);
    layout->Draw(graphics, m_Context.texturePack, 0, 0, w, h, zo::layout::kPassTexts);
    DrawPowerUpHUD(graphics);
}

void HUDLayer::DrawPedals()
{
    // With auto-accelerate on, the accelerator stays invisible whatever its flash says. The null
    // checks here cover a layout that lacks a pedal.
    if (m_acceleratorButton)
        m_acceleratorButton->SetAlpha(AutoAccelerate() ? 0 : HUDContext::AlphaOf(m_acceleratorFlash));
    if (m_handBrakeButton)
        m_handBrakeButton->SetAlpha(HUDContext::AlphaOf(m_handBrakeFlash));
    if (m_brakeButton)
        m_brakeButton->SetAlpha(HUDContext::AlphaOf(m_brakeFlash));
}

void HUDLayer::DrawTextPlates(zo::SpriteGraphics& graphics, zo::layout::Layout& layout)
{
    // The HUD's texts lie over whatever the race shows behind them, the sky at noon as the road
    // at night: a dark plate behind each group keeps them readable on every one.
    constexpr float kJoin = 6.0f;               // pixels between boxes that share a plate
    // Twice kPadY equals kJoin: boxes one above the other that were not joined are more than 6
    // pixels apart, so their plates, each grown by 3 towards the other, do not overlap and darken
    // twice.
    constexpr float kPadX = 6.0f, kPadY = 3.0f; // the plate beyond its texts
    std::vector<TextBacking> texts;
    CollectTexts(layout, 0.0f, 0.0f, float(GetWidth()), float(GetHeight()), texts);
    const zo::Color plate = zo::layout::LayoutData::GetInstance()->GetColorByID(u"HUD_PLATE");
    graphics.PushAppearance();
    graphics.SetBlending(zo::SpriteGraphics::kBlendAlpha);
    for (const TextBacking& backing : JoinedBackings(std::move(texts), kJoin))
    {
        zo::Color colour = plate;
        // The text's opacity scales the plate's, so both fade together: a plate at 0.6 behind a
        // text at 0.5 is drawn at 0.3.
        colour.a = HUDContext::AlphaOf(float(plate.a) / 255.0f * backing.alpha);
        graphics.SetColor(colour);
        const auto& b = backing.box;
        // The arguments are two corners, not a corner and a size: a box at (100, 50) measuring 40
        // by 10 gives a plate from (94, 47) to (146, 63).
        graphics.FillRect(b.x - kPadX, b.y - kPadY, b.x + b.width + kPadX, b.y + b.height + kPadY);
    }
    graphics.PopAppearance();
}

zo::Color HUDLayer::WarningTextColour()
{
    return zo::layout::LayoutData::GetInstance()->GetColorByID(u"HUD_RED");
}

void HUDLayer::DrawPowerUpHUD(zo::SpriteGraphics&)
{
    // Needs no graphics, because the health bars' Draw only sets clips, colours and visibility on
    // the layout's entities.
    m_HealthBars.Draw(m_Context);
}

} // namespace layers
} // namespace velmor

namespace velmor {
namespace layers {

void HUDLayer::ShowTutorialText(const zo::String& textId)
{
    // The id is kept even when there is no overlay or display to show it, and stays until Reset
    // clears it.
    m_tutorialText = textId;
    if (m_tutorialHUD && HasDisplay())
        m_tutorialHUD->ShowTutorialText(textId);
}

void HUDLayer::HideAllTutorialAnimations()
{
    // Does nothing before Load has made the overlay, or without a display.
    if (m_tutorialHUD && HasDisplay())
        m_tutorialHUD->HideAllTutorialAnimations();
}

void HUDLayer::ShowMessage(const zo::String& textId)
{
    // Without a display the message is dropped and not kept for later.
    if (HasDisplay())
        PostEventMessage(HUDMessageOptions(textId));
}

} // namespace layers
} // namespace velmor
