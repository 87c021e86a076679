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

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;

// The player options the HUD reads; none before the application sets them.
std::weak_ptr<gamedata::Options> s_options;

bool UseKPH()
{
    const auto options = s_options.lock();
    return options && options->UseKPH.GetValue();
}

bool AutoAccelerate()
{
    const auto options = s_options.lock();
    return !options || options->AutoAccelerate.GetValue();
}

zo::String Localised(const zo::String& id)
{
    return zo::TextManager::GetInstance()->GetString(id);
}

// The race component's type or one of its bases has that name.
bool IsOfTypeNamed(const event::RaceComponent& race, const char16_t* name)
{
    for (const zo::componentsold::ComponentType* type = &race.GetType(); type; type = type->GetParent())
        if (type->GetName() == name)
            return true;
    return false;
}

uint8_t AlphaOf(float fraction)
{
    return zo::layout::AbstractColoredEntity::ToAlpha(fraction * 255.0f);
}

// Starts an interpolator afresh from one value to another.
void Restart(::Interpolator<float>& value, float from, float to, int milliseconds)
{
    value.mStart = from;
    value.mTarget = to;
    value.mElapsed = 0;
    value.mDuration = milliseconds;
    value.mType = ::InterpolationType::Linear;
}

// "PU_3", "HLP_PU_3": the places of the power-up buttons and their tap areas, 1 to 5.
zo::String PowerUpPlace(const char* prefix, int n)
{
    return zo::StringFromCString((prefix + std::to_string(n)).c_str());
}

void ClearPowerUpTaps(zo::layout::Layout& layout)
{
    for (int n = 1; n <= 5; ++n)
        layout.RegisterOnTapCallback(PowerUpPlace("HLP_PU_", n), {});
}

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
        box = {p.x, p.y, std::min(glyphs.width, q.x - p.x), q.y - p.y};
        if (text.horizontalAlignment == zo::TextAlignment::HCenter)
            box.x = p.x + (q.x - p.x - box.width) * 0.5f;
        else if (text.horizontalAlignment == zo::TextAlignment::Right)
            box.x = q.x - box.width;
    }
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
        if (!entity || !entity->visible)
            continue;
        if (zo::layout::SubLayout* sub = entity->AsSubLayout())
        {
            if (sub->GetReferencedLayout() && sub->HasVertices(2))
            {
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
                texts[i] = {{left, top, right - left, bottom - top}, std::max(texts[i].alpha, texts[j].alpha)};
                texts.erase(texts.begin() + std::ptrdiff_t(j));
                joined = true;
            }
    }
    return texts;
}

} // namespace

// ---- construction -------------------------------------------------------------------------

HUDLayer::HUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race)
    : zo::SpriteGraphicsLayer("SpriteGraphicsLayer"),
      m_scene(scene),
      m_raceComponent(race),
      m_healthBarClip(std::make_shared<zo::ClipPolygon>(korvstl::vector<Vectormath::Aos::Vector2>())),
      m_healthBarFlashClip(std::make_shared<zo::ClipPolygon>(korvstl::vector<Vectormath::Aos::Vector2>()))
{
    m_spikeDropScale.mStart = m_spikeDropScale.mTarget = 1.0f;
    m_minimap = std::make_shared<minimap::Minimap>(scene);
    m_warningText = Localised(u"PLAYER_NOTIFY_WRONGWAY");
    m_nitroBarColour = zo::layout::LayoutData::GetInstance()->GetColorByID(u"NITRO_BAR_ORANGE");
    m_spikeGuideColour = zo::layout::LayoutData::GetInstance()->GetColorByID(u"UI_RED");
    m_warningDelay = T().HUDWrongWayMessageDelay;

    m_texturePack = general::ui::TexturePackCache::Get(kTexturePackPath);
    if (!m_texturePack && warn.enabled)
        warn.stream << "HUD: no pack \"" << zo::StringToStdString(kTexturePackPath) << "\"; the HUD draws no images\n";
    m_sideColour = IsLocalDriverCop() ? general::ui::CopUIEntityColour() : general::ui::RacerUIEntityColour();
    // The side's colour lightened for the speed's figures: the cop's blue alone reads too dark
    // on the speed's plate.
    m_speedTextColour = zo::Color::Interpolate(m_sideColour, zo::Color::WHITE, 0.35f);

    if (m_raceComponent)
    {
        const std::shared_ptr<car::Driver> local = GetLocalDriver();
        const std::shared_ptr<VLMScene> lockedScene = m_scene.lock();
        const car::Driver* player = lockedScene && lockedScene->GetPlayer() ? lockedScene->GetPlayer().get() : local.get();
        for (const std::shared_ptr<car::Driver>& driver : m_raceComponent->GetDrivers())
            if (driver && driver.get() != player)
                m_carMarkers.push_back(std::make_shared<CarMarker>(driver, u"hud/hud_car_marker_behind.tif",
                                                                   u"hud/hud_car_marker_behind.tif", m_texturePack));
    }
    // The UI listener list is locked: this may run on the event loader's thread while the main
    // thread posts UI events.
    general::ui::UIEventListeners::Get().Add(this);
}

HUDLayer::~HUDLayer()
{
    general::ui::UIEventListeners::Get().Remove(this);
    // The driving input and the local driver may outlive the HUD (a HUD rebuilt for a restart):
    // neither may keep calling a HUD that is gone.
    if (const auto input = m_drivingInput.lock())
        input->RemoveEventListener(this);
    if (const auto driver = m_listenedDriver.lock())
        driver->RemoveEventListener(this);
    // A successor may have taken the power-ups' listener already.
    if (powerups::PowerUp::GetHUDListener() == this)
        powerups::PowerUp::SetHUDListener(nullptr);
}

namespace {

struct MakerRegistry
{
    MakerRegistry();
    std::mutex lock; // makers register at start-up; loader threads read
    std::vector<std::pair<zo::String, HUDLayer::Maker>> makers;
};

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

MakerRegistry& GetMakerRegistry()
{
    static MakerRegistry registry;
    return registry;
}

} // namespace

std::shared_ptr<HUDLayer> HUDLayer::Create(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race)
{
    Maker maker;
    if (race)
    {
        MakerRegistry& registry = GetMakerRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        for (const auto& [name, make] : registry.makers)
            if (IsOfTypeNamed(*race, name.c_str()))
            {
                maker = make;
                break;
            }
    }
    std::shared_ptr<HUDLayer> hud = maker ? maker(scene, race) : nullptr;
    return hud ? hud : std::make_shared<HUDLayer>(scene, race);
}

void HUDLayer::RegisterMaker(const zo::String& raceTypeName, Maker maker)
{
    MakerRegistry& registry = GetMakerRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.makers.emplace_back(raceTypeName, std::move(maker));
}

void HUDLayer::RegisterMaker(const zo::componentsold::ComponentType& raceType, Maker maker)
{
    RegisterMaker(raceType.GetName(), std::move(maker));
}

void HUDLayer::SetPlayerOptions(const std::shared_ptr<gamedata::Options>& options)
{
    s_options = options;
}

void HUDLayer::Load(const std::shared_ptr<DrivingPointerInputLayer>& drivingInput)
{
    const int width = GetWidth() > 0 ? GetWidth() : 480;
    const int height = GetHeight() > 0 ? GetHeight() : 320;
    if (!m_minimap->IsCreated())
        m_minimap->Create(m_raceComponent, m_texturePack, width, height);
    m_tutorialHUD = std::make_unique<TutorialHUD>(width, height);
    if (drivingInput && HasDisplay())
    {
        drivingInput->AddEventListener(this);
        m_drivingInput = drivingInput;
    }
    Reset();
    m_resetCount = 0; // restarts are counted from here
    SetCurrentCameraType(2);
}

std::shared_ptr<car::Driver> HUDLayer::GetLocalDriver() const
{
    return m_raceComponent ? m_raceComponent->GetLocalDriver() : nullptr;
}

bool HUDLayer::IsLocalDriverCop() const
{
    const auto* driver = dynamic_cast<const car::RaycastDriver*>(GetLocalDriver().get());
    return driver && driver->IsPoliceCar();
}

std::shared_ptr<zo::layout::Layout> HUDLayer::GetHUDLayout()
{
    return zo::layout::LayoutData::GetInstance()->GetLayout(kLayoutName);
}

void HUDLayer::MissingEntity(const char16_t* name)
{
    if (m_missingEntities.insert(zo::String(name)).second && warn.enabled)
        warn.stream << "HUD: no entity \"" << zo::StringToStdString(name) << "\" in \"HUD_MINIMAP\"; its element is skipped\n";
}

template <class T>
std::shared_ptr<T> HUDLayer::Find(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name)
{
    std::shared_ptr<T> entity = layout ? layout->GetEntityRef<T>(name) : nullptr;
    if (!entity)
        MissingEntity(name);
    return entity;
}

// ---- reset ----------------------------------------------------------------------------------

void HUDLayer::ResetEntities(const std::shared_ptr<zo::layout::Layout>& layout)
{
    layout->Reset();
    layout->SetMutableText(u"TEXT_BOUNTY_TITLE", Localised(u"UI_BOUNTY"));
    layout->SetMutableText(u"TEXT_BOUNTY", general::ui::LocaleUtilities::GetBountyString(0));
    for (const char16_t* name : {u"TIMER_GETAWAY", u"TEXT_INFO_TITLE", u"TEXT_INFO"})
        layout->SetMutableText(name, u"[uninitialised]");
    layout->SetEntityVisible(u"TEXT_INFO_2", false);
    layout->SetEntityVisible(u"TEXT_INFO_TITLE_2", false);
    layout->SetEntityVisible(u"HUD_HEALTH_BAR", m_healthBarState != nullptr);
}

void HUDLayer::Reset()
{
    ++m_resetCount;
    m_tutorialText.clear();
    if (!HasDisplay())
        return;
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    if (!layout)
    {
        MissingEntity(kLayoutName);
        return;
    }
    ResetEntities(layout);
    const float w = float(GetWidth()), h = float(GetHeight());
    m_profileActionY = layout->GetEntityPosition(u"HUD_PA_NOTIFICATION_POS", 0, 0, w, h).y;
    m_powerUpMessageY = layout->GetEntityPosition(u"HUD_PU_NOTIFICATION_POS", 0, 0, w, h).y;
    m_powerUpNotificationBackground = Find<zo::layout::SubLayout>(layout, u"HUD_PU_NOTIFICATION_BG");
    m_profileActionBackground = Find<zo::layout::SubLayout>(layout, u"HUD_PA_NOTIFICATION_BG");
    m_profileActionCombo = Find<zo::layout::SubLayout>(layout, u"HUD_PA_NOTIFICATION_COMBO");
    if (m_profileActionCombo)
        m_profileActionCombo->visible = false;
    m_powerUpEffectActive = false;
    if (m_tutorialHUD)
        m_tutorialHUD->ResetTutorial();

    for (const char16_t* name :
         {u"TIME", u"TEXT_BOUNTY_TITLE", u"NITRO_FILL", u"TEXT_INFO_TITLE_2", u"TEXT_INFO_TITLE", u"ICON_NITRO"})
        layout->SetColoredEntityColor(name, m_nitroBarColour);
    layout->SetColoredEntityColor(u"POWERUP", m_powerUpColour);
    layout->SetColoredEntityColor(u"TIMER_GETAWAY", zo::Color::WHITE);
    // The layout is shared and may outlive this HUD (or meet its successor first): a tap
    // reaches the HUD only while it lives.
    const std::weak_ptr<int> alive = m_tapToken;
    layout->RegisterOnTapCallback(u"HLP_CAMERA", [this, alive] {
        if (alive.lock())
            OnCameraIconTapped();
    });
    layout->RegisterOnTapCallback(u"HLP_PAUSE", [this, alive] {
        if (alive.lock())
            OnPauseTapped();
    });
    layout->SetColoredEntityColors(m_sideColour, 1);
    InitPowerupHUD();
    m_effectEntities.clear();
    m_effectColouredEntities.clear();
    for (const char16_t* name : {u"MINIMAP_BASE", u"ICON_NITRO_BG", u"ICON_NITRO", u"NITRO_FILL", u"HUD_HEALTH_BAR"})
        if (const auto entity = layout->GetEntity(zo::String(name)))
            m_effectEntities.push_back(entity);
    for (const char16_t* name : {u"ICON_NITRO", u"NITRO_FILL", u"MINIMAP_BASE"})
        if (const auto entity = layout->GetColoredEntity(name))
            m_effectColouredEntities.push_back(entity);

    m_healthBarSubLayout = Find<zo::layout::SubLayout>(layout, u"HUD_HEALTH_BAR");
    m_profileActionMessages.Clear();
    m_eventMessages.Clear();
    m_hudFade = 0.0f;
    Reset2();
}

void HUDLayer::Reset2()
{
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    m_speedText = Find<zo::layout::MutableText>(layout, u"SPEED");
    m_speedUnitsText = Find<zo::layout::MutableText>(layout, u"SPEED_UNITS");
    m_bountyText = Find<zo::layout::MutableText>(layout, u"TEXT_BOUNTY");
    m_nitroIcon = Find<zo::layout::ImageRegion>(layout, u"ICON_NITRO");
    m_nitroFill = Find<zo::layout::ImageRegion>(layout, u"NITRO_FILL");
    m_acceleratorButton = Find<zo::layout::AbstractColoredEntity>(layout, u"BTN_ACCELERATOR");
    m_handBrakeButton = Find<zo::layout::AbstractColoredEntity>(layout, u"BTN_HAND_BRAKE");
    m_brakeButton = Find<zo::layout::AbstractColoredEntity>(layout, u"BTN_BRAKE");
    m_wrongWayText = Find<zo::layout::MutableText>(layout, u"WRONG_WAY");
    m_getawayTimerText = Find<zo::layout::MutableText>(layout, u"TIMER_GETAWAY");

    if (const std::shared_ptr<car::Driver> local = GetLocalDriver(); local && m_listenedDriver.lock() != local)
    {
        local->AddEventListener(this);
        m_listenedDriver = local;
    }
    const auto options = s_options.lock();
    SetCurrentCameraType(options ? options->CameraMode.GetValue() : 2);

    if (m_healthBarSubLayout && m_healthBarSubLayout->GetReferencedLayout())
    {
        const auto& bar = m_healthBarSubLayout->GetReferencedLayout();
        if (const auto flash = bar->GetEntityRef<zo::layout::Entity>(u"HEALTH_BAR_FLASH"))
            flash->SetClipRegion(m_healthBarFlashClip);
        if (const auto full = bar->GetEntityRef<zo::layout::Entity>(u"HEALTH_BAR"))
            full->SetClipRegion(m_healthBarClip);
        GetHealthBarClip(m_healthBarFlashClip.get(), 0.0f, 0.001f);
        GetHealthBarClip(m_healthBarClip.get(), 0.0f, 1.0f);
    }
    ApplyTimeOfDayColor();
}

void HUDLayer::ApplyTimeOfDayColor()
{
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    if (!layout)
        return;
    const zo::String id = m_raceComponent ? m_raceComponent->GetTimeOfDayStringID() : zo::String();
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
    const bool drawHUD = !m_raceComponent || m_raceComponent->ShouldDrawHUD();
    m_hudFade = std::clamp(m_hudFade + (drawHUD ? t : 0.0f), 0.0f, 1.0f);
    m_blinkClock += t;
    m_pulseClock += t;
    for (const auto& button : m_powerUpButtons)
    {
        button->SetJamAmount(m_powerUpEffectAmount);
        button->SetPulse(std::sin(3.0f * m_pulseClock) * 0.5f + 0.5f);
        button->Update(step);
    }
    UpdateWrongWay(t);

    const float fade = std::clamp(m_hudFade, 0.0f, 1.0f);
    if (const auto layout = GetHUDLayout())
        layout->SetAlphaFactor(fade);
    m_minimap->SetAlphaFactor((1.0f - m_powerUpEffectAmount) * fade);
    UpdateJammerOrEMPEffect(step);
    if (m_tutorialHUD)
        m_tutorialHUD->Update(step);

    m_profileActionMessages.Update(step);
    m_eventMessages.Update(step);
    m_comboPanelFade += t / T().HUDMessageTransitionTime;
    if (m_profileActionMessages.IsEmpty())
        m_comboPanelFade = 0.0f;
    else
        m_comboPanelFade = std::clamp(m_comboPanelFade, 0.0f, 1.0f);

    if (m_minimapLayerPending)
    {
        m_minimapLayerDelay -= t;
        if (m_minimapLayerDelay < 0.0f)
        {
            m_minimap->DisableLayer(4, m_minimapLayerFade);
            m_minimapLayerPending = false;
        }
    }
    if (m_healthBarState)
        m_healthBarState->Update(step);
    m_minimap->OnUpdate(step);

    m_handBrakeFlash = std::max(0.0f, m_handBrakeFlash - t);
    m_brakeFlash = std::max(0.0f, m_brakeFlash - t);
    m_acceleratorFlash = std::max(0.0f, m_acceleratorFlash - t);
    OnUpdateCountdown(step);
    m_carAheadHold -= t;
    UpdateSpikeGuideTiming(step);
    for (const auto& marker : m_carMarkers)
        marker->OnUpdate(step);
    return false;
}

namespace {

// The player's spike strip while it is active and not yet on the road; else null.
powerups::SpikeStripPowerUp* ActiveSpikeStrip(const std::shared_ptr<car::Driver>& local)
{
    auto* manager = local ? powerups::PowerUpManager::Of(local->GetPowerUpManager()) : nullptr;
    auto* strip = manager ? dynamic_cast<powerups::SpikeStripPowerUp*>(manager->GetPowerUpUnsafe(powerups::PowerUpID(5)))
                          : nullptr;
    return strip && strip->IsActivated() && !strip->HasBeenDeployed() ? strip : nullptr;
}

bool IsRunning(const ::Interpolator<float>& value)
{
    return value.mDuration > 0 && !value.IsFinished();
}

} // namespace

void HUDLayer::UpdateSpikeGuideTiming(const zo::Timestep& step)
{
    const float t = float(step.m_Milliseconds) * 0.001f;
    const bool g = ActiveSpikeStrip(GetLocalDriver()) != nullptr;
    if (g != m_spikeGuideActive)
    {
        m_spikeGuideActive = g;
        if (g)
            Restart(m_spikeGuideAlpha, 1.0f, 1.0f, 0);
        else
        {
            Restart(m_spikeGuideAlpha, 1.0f, 0.0f, 1000);
            // Released on target: the car behind gets the drop animation.
            if (m_spikeGuideGreen)
                StartMarkerHitAnimation();
        }
    }
    // Two turns a second while the drop animation spins the marker.
    if (m_spikeDropSpinning)
        m_spikeDropRotation -= 4.0f * kPi * t;
    if (IsRunning(m_spikeDropDelay))
    {
        m_spikeDropDelay.AddTime(step.m_Milliseconds);
        if (m_spikeDropDelay.IsFinished())
        {
            Restart(m_spikeDropScale, 1.0f, 0.0f, 1000);
            m_spikeDropDelay = ::Interpolator<float>();
        }
    }
    m_spikeGuideAlpha.AddTime(step.m_Milliseconds);
    m_spikeDropSpin.AddTime(step.m_Milliseconds);
    m_spikeDropScale.AddTime(step.m_Milliseconds);
    if (!g)
    {
        m_spikeGuideAccurateMs = 0.0f;
        m_spikeGuideCanDrop = false;
    }
    else if (std::fabs(m_spikeGuideOffset) <= 1.0f && m_behindMarkerDrawn)
        m_spikeGuideAccurateMs += float(step.m_Milliseconds);
}

void HUDLayer::OnBehindCarMarkerDrawn(const Vectormath::Aos::Vector3& relative, zo::Color& colour, float& rotation,
                                      float& strength, bool& hold)
{
    m_behindMarkerDrawn = true;
    m_spikeGuideOffset = float(relative.getX()) / T().HUDSpikeStripAccurateExtentM;
    if (std::fabs(m_spikeGuideOffset) > 1.0f)
        m_spikeGuideAccurateMs = 0.0f; // the car left the accurate lane
    UpdateSpikeStripHUD();
    colour = m_spikeGuideColour;
    rotation = m_spikeDropRotation;
    strength = m_spikeDropScale.GetValue();
    hold = IsRunning(m_spikeDropSpin);
}

void HUDLayer::UpdateSpikeStripHUD()
{
    auto* data = zo::layout::LayoutData::GetInstance();
    if (!m_behindMarkerDrawn)
    {
        m_spikeGuideOffset = 0.0f;
        m_spikeGuideAccurateMs = 0.0f;
    }
    if (m_spikeGuideActive)
    {
        const std::shared_ptr<car::Driver> local = GetLocalDriver();
        auto* manager = local ? powerups::PowerUpManager::Of(local->GetPowerUpManager()) : nullptr;
        auto* strip = manager ? dynamic_cast<powerups::SpikeStripPowerUp*>(manager->GetPowerUpUnsafe(powerups::PowerUpID(5)))
                              : nullptr;
        const float greenMs = float(T().HUDSpikeStripGreenTimeMS);
        const bool green = strip && m_spikeGuideAccurateMs > greenMs;
        m_spikeGuideCanDrop = strip && T().HUDSpikeStripDropsWhenGreen &&
                              m_spikeGuideAccurateMs > greenMs + float(T().HUDSpikeStripDropsWhenGreenMS) &&
                              strip->TimeSinceActivation() > uint32_t(std::max(0, int(T().HUDSpikeStripDoesntDropForMS)));
        m_spikeGuideColour = data->GetColorByID(green ? u"UI_GREEN" : u"UI_RED");
        m_spikeGuideGreen = green;
        if (strip)
        {
            if (m_spikeGuideCanDrop)
                strip->RequestDrop();
            // Flashes at shrinking intervals as the automatic deployment nears.
            const uint32_t maximum = strip->MaximumTimeUntilDeployment();
            const float f = maximum > 0 ? std::min(float(strip->RemainingTimeUntilDeployment()) / float(maximum), 1.0f) : 1.0f;
            const uint32_t n = uint32_t(std::max(int(std::trunc(64.0f * f)) - 1, 0));
            if (n == zo::NextPowerOfTwo(n))
                m_spikeGuideColour = zo::Color::Interpolate(m_spikeGuideColour, zo::Color::WHITE, 0.5f);
        }
    }
    else
    {
        m_spikeGuideCanDrop = false;
        if (m_spikeDropSpin.IsFinished() && m_spikeDropDelay.IsFinished() && m_spikeDropScale.IsFinished())
        {
            m_spikeGuideGreen = false;
            m_spikeGuideColour = data->GetColorByID(u"UI_RED");
            m_spikeDropSpinning = false;
            m_spikeDropRotation = 0.0f;
            m_spikeDropSpin = ::Interpolator<float>();
            m_spikeDropDelay = ::Interpolator<float>();
        }
    }
}

void HUDLayer::DrawSpikeStripHUD(zo::SpriteGraphics& graphics)
{
    auto* data = zo::layout::LayoutData::GetInstance();
    const std::shared_ptr<zo::layout::Layout> guide = data->GetLayout(u"HUD_SPIKE_STRIP");
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    if (!guide || !layout)
        return;
    guide->SetAlphaFactor(m_spikeGuideAlpha.GetValue());
    const float k = T().HUDSpikeStripStayInsideRegion ? 0.02183f : 0.0593f;
    const float x = std::clamp(m_spikeGuideOffset * k + 0.0865f, 0.0f, 0.173f);
    if (const auto entity = guide->GetEntity(zo::String(u"SPIKE_STRIP_GUIDE")))
        entity->SetAnchorOffset(x, 0.0f);
    guide->SetEntityVisible(u"SPIKE_STRIP_GUIDE", m_behindMarkerDrawn);
    guide->SetColoredEntityColor(u"SPIKE_STRIP_GUIDE", m_spikeGuideColour);
    guide->SetColoredEntityColor(u"SPIKE_STRIP_FRAME", m_spikeGuideColour);
    const float w = float(GetWidth()), h = float(GetHeight());
    const zo::BaseRectangle<float> r = layout->GetEntityRect(u"HUD_SPIKE_STRIP", 0, 0, w, h);
    guide->Draw(graphics, m_texturePack, r.x, r.y, w, h, 255);
}

void HUDLayer::UpdateWrongWay(float seconds)
{
    if (m_raceComponent && !m_raceComponent->IsInTutorial())
    {
        const std::shared_ptr<car::Driver> local = GetLocalDriver();
        const bool wrongWay = local && m_raceComponent->DriverGoingWrongWay(*local);
        if (wrongWay && !m_warningActive && m_warningSource == 0)
        {
            m_warningActive = true;
            SetWarningMessageStringID(u"PLAYER_NOTIFY_WRONGWAY");
            m_warningSource = 1;
        }
        else if (!wrongWay && m_warningActive && m_warningSource == 1)
        {
            m_warningActive = false;
            m_warningDelay = T().HUDWrongWayMessageDelay;
            m_warningSource = 0;
        }
    }
    if (m_warningActive)
        m_warningDelay -= seconds;
}

// ---- countdown and timer -------------------------------------------------------------------

void HUDLayer::SetCountdownLayout(const std::shared_ptr<zo::layout::Layout>& layout)
{
    m_countdownLayout = layout;
    m_discBacking.SetLayout(layout);
    if (layout)
        if (const auto vignette = layout->GetSubLayout(u"HUD_VIGNETTE"))
            m_vignetteLayout = vignette->GetReferencedLayout();
}

float HUDLayer::CountdownDialAngle(int ms)
{
    const int q = ms / 1000;
    const int m = ms % 1000;
    const float turn = m > 249 ? kHalfPi : std::pow(float(m) / 250.0f, 3.0f) * kHalfPi;
    return float(q) * kHalfPi + turn;
}

void HUDLayer::SetCountdownTimeLeftMillis(int ms, CountdownLayoutType type)
{
    if (!m_countdownLayout)
        return;
    const auto& layout = m_countdownLayout;
    m_countdownLayoutType = type;
    if (type == CountdownHidden)
    {
        for (const char16_t* name : {u"count_go", u"count_1", u"count_2", u"count_3", u"DISC_COP", u"DISC_RACER"})
            layout->SetEntityVisible(name, false);
    }
    else if (type == CountdownDigits)
    {
        // One sound a call, for the highest threshold crossed since the previous call.
        const float p = m_countdownPreviousMs;
        const float now = float(ms);
        if ((now <= 3250.0f && 3250.0f < p) || (now <= 2250.0f && 2250.0f < p) || (now <= 1250.0f && 1250.0f < p))
            PlaySound(u"ui/unique/countdown");
        else if (now <= 250.0f && 250.0f < p)
            PlaySound(u"ui/unique/go");
        m_countdownPreviousMs = now;

        layout->SetEntityVisible(u"count_go", ms < 250);
        layout->SetEntityVisible(u"count_1", ms < 1250);
        layout->SetEntityVisible(u"count_2", ms >= 1001 && ms <= 2249);
        layout->SetEntityVisible(u"count_3", ms >= 2001 && ms <= 3249);
        layout->SetEntityVisible(u"DISC_COP", ms < 3250);
        layout->SetEntityVisible(u"DISC_RACER", ms < 3250);
        if (ms < 250)
            m_hudFade = std::clamp(float(250 - ms) / 1000.0f, 0.0f, 1.0f);

        const float r = CountdownDialAngle(ms);
        layout->SetImageRotation(u"count_go", r);
        layout->SetImageRotation(u"count_1", r + 3.0f * kHalfPi);
        layout->SetImageRotation(u"count_2", r + kPi);
        layout->SetImageRotation(u"count_3", r + kHalfPi);
        m_discBacking.SetCountdownRotation(r);

        const float w = float(GetWidth()), h = float(GetHeight());
        const zo::layout::Point tick = layout->GetHelperPointPosition(u"tick_offset", 0, 0, w, h);
        const zo::layout::Point pivot = layout->GetHelperPointPosition(u"back_pivot", 0, 0, w, h);
        const float u = w > 0.0f ? (tick.x - pivot.x) / w : 0.0f;
        const float v = h > 0.0f ? (tick.y - pivot.y) / h : 0.0f;
        const float c = std::cos(r), s = std::sin(r);
        const float x = c * u + s * v, y = -s * u + c * v;
        const auto offset = [&](const char16_t* name, float ox, float oy) {
            if (const auto entity = layout->GetEntity(zo::String(name)))
                entity->SetAnchorOffset(ox, oy);
        };
        offset(u"count_go", x - u, y - v);
        offset(u"count_1", -y - u, x - v);
        offset(u"count_2", -x - u, -y - v);
        offset(u"count_3", y - u, -x - v);
        m_discBacking.SetLayoutOffset(0.0f, 0.0f);
        // The event's description slides away just before GO.
        if (m_tutorialHUD && float(ms) < TutorialHUD::TEXT_TRANSITION_DURATION_SECS * 1000.0f &&
            !m_tutorialHUD->IsTutorialTextAnimating() && m_tutorialHUD->GetMessageState() != TutorialHUD::MessageHidden)
            m_tutorialHUD->HideTutorialText();
    }
    m_goShown = 0.0f;
}

void HUDLayer::EndCountdown()
{
    if (!m_countdownLayout || m_goShown != 0.0f || m_countdownLayoutType != CountdownDigits)
        return;
    const auto& layout = m_countdownLayout;
    layout->SetEntityVisible(u"count_go", true);
    for (const char16_t* name : {u"count_1", u"count_2", u"count_3"})
        layout->SetEntityVisible(name, false);
    layout->SetEntityVisible(u"DISC_COP", true);
    layout->SetEntityVisible(u"DISC_RACER", true);
    layout->SetImageRotation(u"count_go", 0.0f);
    for (const char16_t* name : {u"count_go", u"DISC_COP", u"DISC_RACER"})
        if (const auto entity = layout->GetEntity(zo::String(name)))
            entity->SetAnchorOffset(0.0f, 0.0f);
    m_discBacking.SetCountdownRotation(0.0f);
    m_goShown = 1.0f;
    m_goSecondsLeft = 2.0f;
}

void HUDLayer::OnUpdateCountdown(const zo::Timestep& step)
{
    if (!m_countdownLayout || m_goShown == 0.0f)
        return;
    m_goSecondsLeft -= float(step.m_Milliseconds) * 0.001f;
    if (m_goSecondsLeft <= 0.0f)
    {
        m_goSecondsLeft = 0.0f;
        m_discBacking.SetLayoutOffset(0.0f, 0.0f);
        m_countdownLayout.reset();
        m_discBacking.SetLayout(nullptr);
    }
    else if (m_goSecondsLeft <= 0.5f)
    {
        // GO and the disc slide up by up to 0.4 of the screen in the last half second. The
        // disc's own offset is a share of its small box, so it is the disc's place in the
        // countdown layout that moves with GO.
        const float d = (1.0f - 2.0f * m_goSecondsLeft) * -0.4f;
        for (const char16_t* name : {u"count_go", u"DISC_COP", u"DISC_RACER"})
            if (const auto entity = m_countdownLayout->GetEntity(zo::String(name)))
                entity->SetAnchorOffset(0.0f, d);
    }
}

bool HUDLayer::GetRaceTimerSeconds(float& seconds) const
{
    if (!m_raceComponent)
        return false;
    if (m_raceComponent->HasRaceTimer())
    {
        seconds = m_raceComponent->GetRaceTimerSeconds();
        return true;
    }
    if (const auto& timer = m_raceComponent->GetRaceTimer())
    {
        seconds = timer->GetSeconds();
        return true;
    }
    return false;
}

int HUDLayer::GetCountdownMillisecondsLeft() const
{
    if (!m_raceComponent)
        return 0;
    if (const auto* cinematic = dynamic_cast<const event::state::CinematicStateComponent*>(m_raceComponent->GetCurrentState().get()))
        return int((cinematic->GetDuration() - cinematic->GetElapsed()) * 1000.0f);
    return m_raceComponent->GetIntroMillisecondsLeft();
}

void HUDLayer::DrawTimer(const std::shared_ptr<zo::layout::Layout>&)
{
    float raw = 0.0f;
    if (!GetRaceTimerSeconds(raw) || !m_getawayTimerText)
        return;
    const float seconds = std::max(raw, 0.0f);
    m_formatText = zo::Format(zo::FormatOptions(), u"{0}", zo::Timespan(seconds));
    m_getawayTimerText->SetText(m_formatText);
}

void HUDLayer::UpdateRaceTimerSound(float secondsLeft)
{
    if (secondsLeft <= 10.0f)
        for (int k = 10; k >= 0; --k)
            if (secondsLeft <= float(k) && float(k) < m_raceTimerPreviousSeconds)
                PlaySound(u"ui/unique/racetimer_beep");
    m_raceTimerPreviousSeconds = secondsLeft;
}

// ---- health bars ---------------------------------------------------------------------------

void HUDLayer::SetPlayerHealthBar(const zo::componentsold::component_ptr<car::HealthComponent>& health)
{
    const auto layout = GetHUDLayout();
    if (health)
        m_healthBarState = std::make_unique<HealthBarState>(health);
    else
        m_healthBarState.reset();
    if (layout)
        layout->SetEntityVisible(u"HUD_HEALTH_BAR", m_healthBarState != nullptr);
}

void HUDLayer::UpdatePlayerHealthBar(const std::shared_ptr<zo::layout::Layout>& layout)
{
    if (!m_healthBarState || !layout)
        return;
    const float f = m_healthBarState->GetFraction();
    const float lost = m_healthBarState->IsFlashing() && m_healthBarState->IsFlashOn()
                           ? m_healthBarState->GetFlashStartFraction() * 100.0f - f * 100.0f
                           : 0.0f;
    m_healthBarColour = HealthBarState::HealthColour(f);
    GetHealthBarClip(m_healthBarClip.get(), 0.0f, float(double(f * 100.0f) * 0.01));
    layout->SetColoredEntityAlpha(u"HEALTH_BAR_FLASH", 255);
    layout->SetColoredEntityColor(u"HEALTH_BAR_BG", m_healthBarColour);
    layout->SetColoredEntityColor(u"HEALTH_BAR", m_healthBarColour);
    if (m_healthBarState->IsFlashOn())
    {
        layout->SetEntityVisible(u"HEALTH_BAR_FLASH", true);
        GetHealthBarClip(m_healthBarFlashClip.get(), float(double(f * 100.0f) * 0.01),
                         float(double(f * 100.0f + lost) * 0.01));
    }
    else
    {
        layout->SetEntityVisible(u"HEALTH_BAR_FLASH", false);
    }
}

void HUDLayer::GetHealthBarClip(zo::ClipPolygon* clip, float from, float to)
{
    const auto layout = GetHUDLayout();
    if (!clip || !layout)
        return;
    const float w = float(GetWidth()), h = float(GetHeight());
    const zo::layout::Point c = layout->GetHelperPointPosition(u"HUD_MINIMAP_CENTRE", 0, 0, w, h);
    const zo::BaseRectangle<float> r = layout->GetEntityRect(u"HUD_HEALTH_BAR", 0, 0, w, h);
    const zo::layout::Point e = layout->GetHelperPointPosition(u"HELP_HEALTH_END", r.x, r.y, r.width, r.height);
    const zo::layout::Point s = layout->GetHelperPointPosition(u"HELP_HEALTH", r.x, r.y, r.width, r.height);
    const float radius = std::hypot(e.x - c.x, e.y - c.y);
    if (radius <= 0.0f)
        return;
    const float theta0 = std::acos(std::clamp((e.y - c.y) / radius, -1.0f, 1.0f));
    const float theta =
        std::acos(std::clamp(((e.x - c.x) * (s.x - c.x) + (e.y - c.y) * (s.y - c.y)) / (radius * radius), -1.0f, 1.0f));
    const auto far = [&](float g) {
        const float phi = theta0 + theta * g;
        return Vectormath::Aos::Vector2(c.x - 10.0f * radius * std::sin(phi), c.y + 10.0f * radius * std::cos(phi));
    };
    clip->SetVertices({Vectormath::Aos::Vector2(c.x, c.y), far(from), far(to)});
}

// ---- markers -------------------------------------------------------------------------------

bool HUDLayer::IsRanked() const
{
    return m_raceComponent &&
           (IsOfTypeNamed(*m_raceComponent, u"RoadRaceComponent") || IsOfTypeNamed(*m_raceComponent, u"EliminatorComponent"));
}

void HUDLayer::OnDrawMarkers(zo::SpriteGraphics& graphics)
{
    const std::shared_ptr<car::Driver> local = GetLocalDriver();
    const int r = local ? m_raceComponent->GetRanking(*local) : -1;
    const bool ranked = IsRanked();
    if (r >= 0 && r <= 3)
    {
        if (ranked)
        {
            bool aheadFound = false, behindFound = false;
            for (const std::shared_ptr<car::Driver>& d : m_raceComponent->GetDrivers())
            {
                if (!d || d == local)
                    continue;
                const int h = m_raceComponent->GetRanking(*d);
                if (r >= 1 && h == r - 1)
                {
                    aheadFound = true;
                    // The hold keeps the marker from jumping between two cars swapping ahead.
                    if (m_carAheadHold <= 0.0f)
                    {
                        m_carAhead = d;
                        m_carAheadRanking = r - 1;
                        m_carAheadHold = 0.5f;
                    }
                }
                else if (r <= 2 && h == r + 1)
                {
                    m_carBehind = d;
                    m_carBehindRanking = r + 1;
                    behindFound = true;
                }
            }
            if (!aheadFound)
            {
                m_carAhead.reset();
                m_carAheadRanking = -1;
            }
            if (!behindFound)
            {
                m_carBehind.reset();
                m_carBehindRanking = -1;
            }
        }
        else
        {
            m_carAhead.reset();
            m_carBehind.reset();
        }
    }
    m_markerView.width = float(GetWidth());
    m_markerView.height = float(GetHeight());
    m_markerView.racing = m_raceComponent && m_raceComponent->IsInRaceState();
    m_markerView.tilt = 0.0f;
    if (const auto options = s_options.lock(); options && options->HorizonTilt.GetValue())
        if (const auto scene = m_scene.lock(); scene && scene->GetCameraControllerManager())
            m_markerView.tilt = scene->GetCameraControllerManager()->GetTiltRadians();
    const CarMarker::BehindReport report = [this](const Vectormath::Aos::Vector3& relative, zo::Color& colour,
                                                  float& rotation, float& strength, bool& hold) {
        OnBehindCarMarkerDrawn(relative, colour, rotation, strength, hold);
    };
    for (const auto& marker : m_carMarkers)
    {
        marker->ClearDrawn();
        marker->m_drawnAbove = false;
        if (!marker->m_locked)
            marker->m_rankingIndex = -1;
        if (!ranked)
        {
            marker->OnDraw(graphics, m_markerView, report);
            continue;
        }
        if (m_carAhead && marker->Follows(m_carAhead.get()))
        {
            if (!marker->m_locked)
                marker->m_rankingIndex = m_carAheadRanking;
            marker->OnDraw(graphics, m_markerView, report);
        }
        else if (m_carBehind && marker->Follows(m_carBehind.get()))
        {
            if (!marker->m_locked)
                marker->m_rankingIndex = m_carBehindRanking;
            marker->OnDraw(graphics, m_markerView, report);
        }
    }
}

void HUDLayer::SetCameraView(const Vectormath::Aos::Matrix4& viewProjection, const Vectormath::Aos::Matrix4& cameraWorld)
{
    m_markerView.viewProjection = viewProjection;
    m_markerView.cameraWorld = cameraWorld;
}

std::shared_ptr<CarMarker> HUDLayer::FindMarker(const car::Driver* driver) const
{
    for (const auto& marker : m_carMarkers)
        if (marker->Follows(driver))
            return marker;
    return nullptr;
}

void HUDLayer::DrawOpponentHealthBar(zo::SpriteGraphics& graphics, const std::shared_ptr<zo::TextureImage>& background,
                                     const std::shared_ptr<zo::TextureImage>& fill, float alpha, float scale,
                                     const CarMarker& marker, const HealthBarState& state)
{
    const float f = state.GetFraction();
    const bool flashOn = state.IsFlashing() && state.IsFlashOn();
    const float lost = flashOn ? state.GetFlashStartFraction() - f : 0.0f;
    zo::Color colour = HealthBarState::HealthColour(f);
    colour.a = uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    graphics.Push();
    graphics.PushAppearance();
    graphics.SetBlending(64);
    graphics.SetColor(colour);
    const float tilt = marker.GetHorizonTiltRadians();
    const float x = marker.m_screenTop[0];
    const float y = marker.m_screenTop[1] - T().HUDOpponentCarHealthBarHeightOffset * scale;
    const float w = float(GetWidth()), h = float(GetHeight());
    if (x >= 0.0f && y < h && y >= 0.0f && x < w && background && fill)
    {
        graphics.Translate(x, y, 0.0f);
        if (tilt != 0.0f)
            graphics.Rotate(-tilt);
        const float bw = float(background->width) * scale * T().HUDOpponentCarHealthBarWidthScale;
        const float bh = float(background->height) * scale * T().HUDOpponentCarHealthBarHeightScale;
        graphics.DrawImage(background, -bw * 0.5f, -bh * 0.5f, bw * 0.5f, bh * 0.5f);
        const float fw = float(fill->width) * scale * T().HUDOpponentCarHealthBarWidthScale;
        const float fh = float(fill->height) * scale * T().HUDOpponentCarHealthBarHeightScale;
        graphics.PushAppearance();
        graphics.SetColor(colour);
        graphics.DrawImage(fill, -fw * 0.5f, -fh * 0.5f, -fw * 0.5f + f * fw, fh * 0.5f);
        graphics.PopAppearance();
        if (flashOn)
        {
            zo::Color white = zo::Color::WHITE;
            white.a = colour.a;
            graphics.PushAppearance();
            graphics.SetColor(white);
            const float from = -fw * 0.5f + f * fw;
            graphics.DrawImage(fill, from, -fh * 0.5f, from + lost * fw, fh * 0.5f);
            graphics.PopAppearance();
        }
    }
    graphics.PopAppearance();
    graphics.Pop();
}

void HUDLayer::StartMarkerHitAnimation()
{
    Restart(m_spikeDropSpin, 0.0f, 1.0f, 2000);
    Restart(m_spikeDropDelay, 0.0f, 1.0f, 1000);
    Restart(m_spikeDropScale, 1.0f, 1.0f, 0);
    m_spikeDropRotation = 0.0f;
    m_spikeDropSpinning = true;
}

// ---- power-ups -----------------------------------------------------------------------------

void HUDLayer::InitPowerupHUD()
{
    m_powerUpButtons.clear();
    const auto layout = GetHUDLayout();
    // The layout is shared: a tap area left from an earlier HUD must not reach its button.
    if (layout)
        ClearPowerUpTaps(*layout);
    const std::shared_ptr<car::Driver> local = GetLocalDriver();
    const std::shared_ptr<car::DriverPowerUps> manager = local ? local->GetPowerUpManager() : nullptr;
    if (!layout || !manager)
        return;
    const bool cop = IsLocalDriverCop();
    const int order[3] = {cop ? 5 : 0, cop ? 4 : 2, cop ? 6 : 1};
    korvstl::vector<powerups::PowerUpID> available;
    for (int id : order)
        if (manager->IsPowerUpAvailable(powerups::PowerUpID(id)))
            available.push_back(powerups::PowerUpID(id));
    // The places of one, two and three buttons: centred, then spread over the five places.
    static const int kPlaces[4][3] = {{0, 0, 0}, {3, 0, 0}, {2, 4, 0}, {1, 3, 5}};
    const std::weak_ptr<DrivingPointerInputLayer> input = m_drivingInput;
    for (size_t i = 0; i < available.size(); ++i)
    {
        const int n = kPlaces[available.size()][i];
        const zo::String place = PowerUpPlace("PU_", n);
        const zo::String help = PowerUpPlace("HLP_PU_", n);
        const auto subLayout = Find<zo::layout::SubLayout>(layout, place.c_str());
        const auto helpEntity = Find<zo::layout::Entity>(layout, help.c_str());
        m_powerUpButtons.push_back(std::make_shared<PowerUpButton>(
            available[i], subLayout, helpEntity, manager, [input](powerups::PowerUpID id) {
                if (const auto layer = input.lock())
                    layer->StartPowerUp(id);
            }));
    }
}

void HUDLayer::OnNitroTapped()
{
    if (!m_raceComponent || !(m_raceComponent->IsInRaceState() || m_raceComponent->IsInTutorial()))
        return;
    if (const auto input = m_drivingInput.lock())
        input->ToggleNitro();
    m_blinkClock = 0.0f; // the gauge's blink restarts
}

void HUDLayer::UpdateJammerOrEMPEffect(const zo::Timestep& step)
{
    const float s = float(step.m_Milliseconds) * 0.001f;
    const float before = m_powerUpEffectAmount;
    // The effect builds up and dies away in 0.3 s.
    m_powerUpEffectAmount = std::clamp(before + (m_powerUpEffectActive ? s : -s) / 0.3f, 0.0f, 1.0f);
    m_powerUpEffectTime += s * 400.0f;
    if (before == 0.0f && m_powerUpEffectAmount == 0.0f)
        return; // nothing shaken, nothing reddened
    const float amount = m_powerUpEffectAmount;
    const zo::Color nitro = zo::Color::Interpolate(m_nitroBarColour, zo::Color::RED, amount);
    const zo::Color side = zo::Color::Interpolate(m_sideColour, zo::Color::RED, amount);
    const float amp = before * 0.013f;
    const auto shake = [&](zo::layout::Entity& entity, float seed, size_t vertices) {
        const float n = amp * general::math::PerlinNoise::Noise1(m_powerUpEffectTime + seed);
        for (size_t i = 0; i < std::min(vertices, entity.GetVertices().size()); ++i)
        {
            entity.GetVertices()[i].anchorOffsetX = n;
            entity.GetVertices()[i].anchorOffsetY = n;
        }
    };
    for (const auto& entity : m_effectEntities)
        shake(*entity, 20.0f, entity->GetVertices().size());
    if (m_healthBarSubLayout)
        shake(*m_healthBarSubLayout, 40.0f, 2);
    const float n = amp * general::math::PerlinNoise::Noise1(m_powerUpEffectTime + 60.0f);
    for (const auto& button : m_powerUpButtons)
        button->SetPositionOffset(n, n);
    for (size_t i = 0; i < m_effectColouredEntities.size(); ++i)
        m_effectColouredEntities[i]->SetColor(i < 2 ? nitro : side);
    if (m_healthBarSubLayout && m_healthBarSubLayout->GetReferencedLayout())
    {
        const zo::Color bar = zo::Color::Interpolate(m_healthBarColour, zo::Color::RED, amount);
        m_healthBarSubLayout->GetReferencedLayout()->SetColoredEntityColor(u"HEALTH_BAR_BG", bar);
        m_healthBarSubLayout->GetReferencedLayout()->SetColoredEntityColor(u"HEALTH_BAR", bar);
    }
}

// ---- pause, camera, units ------------------------------------------------------------------

void HUDLayer::SetCurrentCameraType(int type)
{
    if (const auto options = s_options.lock())
        options->CameraMode.SetValue(type);
    m_cameraType = type;
    if (const auto layout = GetHUDLayout())
        layout->SetEntityVisible(u"BTN_BACK_CAMERA", type == 2);
    if (const auto scene = m_scene.lock())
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
    return UseKPH() ? int(v * 3.6f) : int(v * 2.23693f);
}

int HUDLayer::MphToCurrentUnit(float v)
{
    return gamedata::Options::MphInUnit(v, UseKPH());
}

event::TutorialPrompts* HUDLayer::GetTutorialPrompts() const
{
    return m_tutorialHUD.get();
}

zo::String HUDLayer::GetCurrentUnitsString()
{
    return Localised(UseKPH() ? u"UI_KPH" : u"UI_MPH");
}

void HUDLayer::PlaySound(const zo::String& eventPath)
{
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
    if (!HasDisplay())
        return false;
    const float w = float(GetWidth()), h = float(GetHeight());
    const bool visible = m_hudVisible && std::clamp(m_hudFade, 0.0f, 1.0f) > 0.0f;
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    const std::shared_ptr<DrivingPointerInputLayer> input = m_drivingInput.lock();
    switch (event.GetId())
    {
    case zo::LayerInsertEvent::kId:
        if (dynamic_cast<const zo::LayerInsertEvent*>(&event))
        {
            // On the stack (main thread): power-up activations and the scored driver actions
            // come to this HUD from now on.
            powerups::PowerUp::SetHUDListener(this);
            if (driveractions::DriverActionManager* actions = GetDriverActions())
            {
                const std::weak_ptr<int> alive = m_tapToken;
                actions->SetMessageListener([this, alive](const zo::String& text, int points) {
                    if (alive.lock())
                        PostProfileActionMessage(text, points);
                });
            }
            OnInsert();
            return false;
        }
        break;
    case zo::PointerPressEvent::kId:
        if (const auto* press = dynamic_cast<const zo::PointerPressEvent*>(&event); press && visible && layout)
        {
            // A touch on a HUD control is not also a pedal press or steering.
            const bool hit = layout->OnPointerPressed(0, 0, w, h, float(press->GetX()), float(press->GetY()),
                                                      press->GetPointer());
            if (input)
            {
                if (hit)
                    input->SetInvalidPointerId(press->GetPointer());
                else
                    input->ClearInvalidPointerId(press->GetPointer());
            }
            return false;
        }
        break;
    case zo::PointerReleaseEvent::kId:
        if (const auto* release = dynamic_cast<const zo::PointerReleaseEvent*>(&event);
            release && visible && layout && m_raceComponent &&
            (m_raceComponent->IsInRaceState() || m_raceComponent->IsInTutorial()))
        {
            if (input)
                input->ClearInvalidPointerId(release->GetPointer());
            return layout->OnPointerReleased(0, 0, w, h, float(release->GetX()), float(release->GetY()),
                                             release->GetPointer());
        }
        break;
    case general::ui::kSwipeUpStartedEventId:
        if (const auto* swipe = dynamic_cast<const general::ui::SwipeUpStartedEvent*>(&event))
        {
            const RaceLayer* race = RaceLayer::GetCurrent();
            if (!(race && race->IsPaused()))
                OnNitroTapped();
            if (layout)
                layout->ResetPointerState(swipe->mPointerId);
            return false;
        }
        break;
    case general::ui::kSwipeDownStartedEventId:
        if (const auto* swipe = dynamic_cast<const general::ui::SwipeDownStartedEvent*>(&event))
        {
            if (layout)
                layout->ResetPointerState(swipe->mPointerId);
            m_handBrakeFlash = 1.0f;
            return false;
        }
        break;
    case kResumedGameEventId:
        if (m_hudVisible)
        {
            if (m_raceComponent && !m_raceComponent->HasCompletedRace())
                OnPauseTapped();
            return false;
        }
        break;
    default: break;
    }
    if (ProcessPowerUpEvent(event))
        return false;
    if (ProcessIntensityEvent(event))
        return true;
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

// ---- messages ------------------------------------------------------------------------------

void HUDLayer::PostProfileActionMessage(const zo::String& text, int points)
{
    m_profileActionMessages.AddMessage(HUDMessage(HUDMessageOptions(text, points)), false);
}

void HUDLayer::PostEventMessage(const HUDMessageOptions& options)
{
    m_eventMessages.AddMessage(HUDMessage(options), true);
}

bool HUDLayer::ProcessPowerUpEvent(const zo::Event& event)
{
    using namespace powerups;
    const auto notice = [this](const char16_t* id) {
        m_eventMessages.AddMessage(HUDMessage(HUDMessageOptions(id, 0)), false);
    };
    if (const auto* activated = dynamic_cast<const ActivatedPowerUpEvent*>(&event))
    {
        static const char16_t* const kPlayer[7] = {u"PU_PLAYER_ACTIVATED_OVERDRIVE", u"PU_PLAYER_ACTIVATED_OILSLICK",
                                                   u"PU_PLAYER_ACTIVATED_JAMMER",    nullptr,
                                                   u"PU_PLAYER_ACTIVATED_ROADBLOCK", u"PU_PLAYER_ACTIVATED_SPIKESTRIP",
                                                   u"PU_PLAYER_ACTIVATED_EMP"};
        static const char16_t* const kOpponent[7] = {
            u"PU_OPPONENT_ACTIVATED_OVERDRIVE", u"PU_OPPONENT_ACTIVATED_OILSLICK",   u"PU_OPPONENT_ACTIVATED_JAMMER", nullptr,
            u"PU_OPPONENT_ACTIVATED_ROADBLOCK", u"PU_OPPONENT_ACTIVATED_SPIKESTRIP", u"PU_OPPONENT_ACTIVATED_EMP"};
        const int type = int(activated->powerUpId);
        if (type < 0 || type > 6 || !kPlayer[type])
            return false;
        notice(activated->playerFlag ? kPlayer[type] : kOpponent[type]);
        return true;
    }
    if (const auto* evaded = dynamic_cast<const EvadedPowerupEvent*>(&event))
    {
        if (evaded->powerUpId == PowerUpID(5))
            notice(u"RACER_ACTION_SPIKESTRIP_DODGED");
        else if (evaded->powerUpId == PowerUpID(6))
        {
            notice(u"RACER_ACTION_EMP_EVADED");
            m_powerUpEffectActive = false;
        }
        return true;
    }
    if (const auto* success = dynamic_cast<const PowerupSuccessEvent*>(&event))
    {
        if (success->playerFlag && success->powerUpId == PowerUpID(1) && m_carBehind &&
            m_carBehind->IsAffectedByPowerUp(PowerUpID(1)))
            StartMarkerHitAnimation();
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
        if (failure->playerFlag && type >= 0 && type <= 6 && kFailed[type])
            notice(kFailed[type]);
        return true;
    }
    if (const auto* stopped = dynamic_cast<const StoppedBeingPowerUpTargetEvent*>(&event))
    {
        if (stopped->powerUpId == PowerUpID(2) || stopped->powerUpId == PowerUpID(6))
            m_powerUpEffectActive = false;
        return true;
    }
    if (dynamic_cast<const PowerUpDisablePowerUpsEvent*>(&event))
    {
        m_powerUpEffectActive = true;
        return true;
    }
    return false;
}

bool HUDLayer::ProcessIntensityEvent(const zo::Event& event)
{
    const int id = event.GetId();
    if (id < 1132 || id > 1140)
        return false;
    const bool cop = IsLocalDriverCop();
    const bool timeAttack = m_raceComponent && IsOfTypeNamed(*m_raceComponent, u"TimeAttackComponent");
    zo::String text;
    bool literal = false;
    switch (id)
    {
    case 1132: text = u"UI_INTENSITY_1_MIN"; break;
    case 1133: text = u"UI_INTENSITY_30_SECS"; break;
    case 1134: text = cop ? u"UI_INTENSITY_50_HEALTH_RACER" : u"UI_INTENSITY_50_HEALTH"; break;
    case 1135: text = cop ? u"UI_INTENSITY_25_HEALTH_RACER" : u"UI_INTENSITY_25_HEALTH"; break;
    case 1136: text = timeAttack ? u"UI_INTENSITY_3_CHECKPOINTS" : u"UI_INTENSITY_3_SPEEDTRAPS"; break;
    case 1137: text = timeAttack ? u"UI_INTENSITY_1_CHECKPOINT" : u"UI_INTENSITY_1_SPEEDTRAP"; break;
    case 1138: text = u"UI_INTENSITY_1_TARGET"; break;
    case 1139:
        text = zo::Format(zo::FormatOptions(), Localised(u"UI_INTENSITY_1_DISTANCE"),
                          Localised(UseKPH() ? u"UI_KILOMETRE" : u"UI_MILE"));
        literal = true;
        break;
    default: text = u"UI_INTENSITY_1_LAP"; break;
    }
    PostEventMessage(HUDMessageOptions(text, 0, false, 2.0f, 1, literal));
    return true;
}

void HUDLayer::SetWarningMessageStringID(const zo::String& textId)
{
    m_warningText = Localised(textId);
    m_warningSource = 2;
}

void HUDLayer::SetWarningMessageString(const zo::String& text)
{
    m_warningText = text;
    m_warningSource = 2;
}

void HUDLayer::SetWarningMessageVisible(bool visible)
{
    m_warningActive = visible;
    m_warningDelay = 0.0f;
    if (!visible)
    {
        m_warningDelay = T().HUDWrongWayMessageDelay;
        m_warningSource = 0;
    }
}

driveractions::DriverActionManager* HUDLayer::GetDriverActions() const
{
    const RaceLayer* race = RaceLayer::GetCurrent();
    return race && race->GetRaceComponent().get() == m_raceComponent.get() ? race->GetDriverActionManager().get() : nullptr;
}

void HUDLayer::DrawMessages(zo::SpriteGraphics& graphics)
{
    if (m_profileActionCombo)
        m_profileActionCombo->visible = false;
    const float w = float(GetWidth()), h = float(GetHeight());
    const bool drawHUD = !m_raceComponent || m_raceComponent->ShouldDrawHUD();
    const driveractions::DriverActionManager* actions = GetDriverActions();
    if (m_bountyText && actions)
        m_bountyText->SetText(general::ui::LocaleUtilities::GetBountyString(actions->GetTotalPoints()));
    const float comboTimeout = T().DriverActionsComboTimeout;
    const float comboRatio = actions && comboTimeout > 0.0f ? actions->GetComboTimer() / comboTimeout : 0.0f;
    if (drawHUD && m_profileActionBackground && m_profileActionBackground->GetReferencedLayout() &&
        !m_profileActionMessages.IsEmpty())
    {
        const auto& panel = m_profileActionBackground->GetReferencedLayout();
        const zo::BaseRectangle<float> rect = m_profileActionBackground->GetRect(0, 0, w, h);
        const HUDMessage message = m_profileActionMessages.GetActiveMessage();
        // The panel fades with the combo timer, not with the message.
        panel->SetAlphaFactor(actions ? comboRatio : message.GetAlphaFactor());
        panel->SetMutableText(u"TEXT_PA", message.m_isLiteral ? message.m_text : Localised(message.m_text));
        panel->SetMutableText(u"TEXT_PA_NUMBERS", zo::Format(zo::FormatOptions(), u"+{0}", message.m_points));
        graphics.PushAppearance();
        graphics.SetClip(zo::BaseRectangle<float>{rect.x, 0.0f, rect.width * m_comboPanelFade, h});
        panel->Draw(graphics, m_texturePack, rect.x, rect.y, rect.width, rect.height, 255);
        graphics.PopAppearance();
    }
    if (drawHUD && m_profileActionCombo && m_profileActionCombo->GetReferencedLayout() && actions)
    {
        // Drawn with the HUD layout itself.
        const auto& combo = m_profileActionCombo->GetReferencedLayout();
        m_profileActionCombo->visible = true;
        combo->SetAlphaFactor(comboRatio);
        const int n = actions->GetComboMultiplier();
        if (n != 0)
            combo->SetMutableText(u"TEXT_COMBO", zo::Format(zo::FormatOptions(), u"x{0}", n));
        else
            m_profileActionCombo->visible = false;
    }
    if (m_powerUpNotificationBackground && m_powerUpNotificationBackground->GetReferencedLayout() && !m_eventMessages.IsEmpty())
    {
        const auto& panel = m_powerUpNotificationBackground->GetReferencedLayout();
        const HUDMessage message = m_eventMessages.GetActiveMessage();
        const float a = message.GetAlphaFactor();
        panel->SetAlphaFactor(a);
        panel->SetMutableText(u"TEXT_PU", message.m_isLiteral ? message.m_text : Localised(message.m_text));
        float width = 0.0f;
        if (const auto text = panel->GetTextEntity(u"TEXT_PU"); text && text->HasVertices(1))
        {
            const zo::BaseRectangle<float> box = text->GetTextBoundingBox();
            width = box.width * 1.03f + 2.0f * text->GetVertices()[0].x;
        }
        const float x = float(int(w) / 2) - width * 0.5f;
        graphics.PushAppearance();
        graphics.SetClip(zo::BaseRectangle<float>{x, 0.0f, a * width, h});
        panel->Draw(graphics, m_texturePack, x, m_powerUpMessageY, width, 0.0f, 255);
        graphics.PopAppearance();
        panel->SetEntityVisible(u"PU_NOTIFICATION_BG", !message.m_hideBackground);
        panel->SetEntityVisible(u"PROFILE_ACTIONS_BG", !message.m_hideBackground);
    }
}

// ---- drawing -------------------------------------------------------------------------------

void HUDLayer::OnDraw(zo::SpriteGraphics& graphics, bool drawMarkers)
{
    const bool drawHUD = !m_raceComponent || m_raceComponent->ShouldDrawHUD();
    if (m_raceComponent && m_raceComponent->ShouldDrawHUDMessagesInOutro() && !drawHUD)
    {
        DrawMessages(graphics);
        m_minimap->UglyFixForSamsungI9000GalaxyS(graphics);
        return;
    }
    const debug::DebugOptions* developer = debug::DebugOptions::GetInstance();
    if ((developer && developer->HUDHideRaceHud) || !m_hudVisible)
    {
        m_minimap->UglyFixForSamsungI9000GalaxyS(graphics);
        return;
    }
    const float w = float(GetWidth()), h = float(GetHeight());
    if (m_countdownLayout)
    {
        if (m_vignetteLayout)
            m_vignetteLayout->SetAlphaFactor(m_hudFade < 0.0f ? 1.0f : 1.0f - std::min(m_hudFade, 1.0f));
        m_countdownLayout->Draw(graphics, m_texturePack, 0, 0, w, h, 0xFF);
    }
    if (m_tutorialHUD)
        m_tutorialHUD->Draw(graphics, m_texturePack);
    if (!drawHUD)
    {
        m_minimap->UglyFixForSamsungI9000GalaxyS(graphics);
        return;
    }
    const std::shared_ptr<zo::layout::Layout> layout = GetHUDLayout();
    if (!layout)
        return;
    m_minimap->OnDraw(graphics);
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
    const float speed = local ? std::fabs(local->GetScaledSpeed()) : 0.0f;
    if (m_speedText)
    {
        m_formatText = zo::Format(zo::FormatOptions(), u"{0}", MetersPerSecToCurrentUnit(speed));
        m_speedText->SetText(m_formatText);
        m_speedText->SetColor(m_speedTextColour);
    }
    if (m_speedUnitsText)
        m_speedUnitsText->SetText(
            Localised(UseKPH() ? u"UNIVERSAL_SPEEDOMETER_METRIC" : u"UNIVERSAL_SPEEDOMETER_IMPERIAL"));
}

void HUDLayer::OnDraw2(zo::SpriteGraphics& graphics, const std::shared_ptr<zo::layout::Layout>& layout,
                       bool drawMarkers)
{
    DrawNitroGauge();
    DrawTimer(layout);
    DrawInfo(layout);
    if (m_acceleratorButton)
        m_acceleratorButton->SetAlpha(AutoAccelerate() ? 0 : AlphaOf(m_acceleratorFlash));
    if (m_handBrakeButton)
        m_handBrakeButton->SetAlpha(AlphaOf(m_handBrakeFlash));
    if (m_brakeButton)
        m_brakeButton->SetAlpha(AlphaOf(m_brakeFlash));
    DrawMessages(graphics);
    DrawWarning();
    m_behindMarkerDrawn = false;
    if (drawMarkers)
        OnDrawMarkers(graphics);
    if (!drawMarkers || !m_behindMarkerDrawn)
        UpdateSpikeStripHUD();
    if (m_spikeGuideActive || IsRunning(m_spikeGuideAlpha))
        DrawSpikeStripHUD(graphics);
    const float w = float(GetWidth()), h = float(GetHeight());
    DrawTextPlates(graphics, *layout);
    layout->Draw(graphics, m_texturePack, 0, 0, w, h, zo::layout::kPassImages);
    layout->Draw(graphics, m_texturePack, 0, 0, w, h, zo::layout::kPassTexts);
    DrawPowerUpHUD(graphics);
}

void HUDLayer::DrawTextPlates(zo::SpriteGraphics& graphics, zo::layout::Layout& layout)
{
    // The HUD's texts lie over whatever the race shows behind them, the sky at noon as the road
    // at night: a dark plate behind each group keeps them readable on every one.
    constexpr float kJoin = 6.0f;               // pixels between boxes that share a plate
    constexpr float kPadX = 6.0f, kPadY = 3.0f; // the plate beyond its texts
    std::vector<TextBacking> texts;
    CollectTexts(layout, 0.0f, 0.0f, float(GetWidth()), float(GetHeight()), texts);
    const zo::Color plate = zo::layout::LayoutData::GetInstance()->GetColorByID(u"HUD_PLATE");
    graphics.PushAppearance();
    graphics.SetBlending(zo::SpriteGraphics::kBlendAlpha);
    for (const TextBacking& backing : JoinedBackings(std::move(texts), kJoin))
    {
        zo::Color colour = plate;
        colour.a = AlphaOf(float(plate.a) / 255.0f * backing.alpha);
        graphics.SetColor(colour);
        const auto& b = backing.box;
        graphics.FillRect(b.x - kPadX, b.y - kPadY, b.x + b.width + kPadX, b.y + b.height + kPadY);
    }
    graphics.PopAppearance();
}

zo::Color HUDLayer::WarningTextColour()
{
    return zo::layout::LayoutData::GetInstance()->GetColorByID(u"HUD_RED");
}

void HUDLayer::DrawNitroGauge()
{
    const std::shared_ptr<car::Driver> local = GetLocalDriver();
    const auto& manager = local ? local->GetPowerUpManager() : nullptr;
    float level = 0.0f;
    const bool hasState = manager && manager->GetDisplayLevel(powerups::PowerUpID(3), level);
    if (!hasState)
        level = 0.0f;
    const bool active = hasState && manager->IsPowerUpActive(powerups::PowerUpID(3));
    const bool full = hasState && level >= 1.0f;
    bool blinkOn = false;
    if (full)
    {
        if (m_nitroSoundState == 2)
        {
            m_nitroSoundState = 3;
            PlaySound(u"effects/powerups/nitro_full");
        }
        blinkOn = (int(m_blinkClock * 1000.0f) % 200) < 100; // 5 Hz
    }
    // The ready threshold has no menu entry; both sides use 0.35.
    constexpr float kReadyThreshold = 0.35f;
    zo::Color colour = m_nitroBarColour;
    if (active)
        colour = zo::Color(0xFFFF0000u);
    else if (level < kReadyThreshold)
    {
        m_nitroSoundState = 1;
        colour = zo::Color(0xFFDCDCDCu);
    }
    if (level >= kReadyThreshold && !full)
    {
        if (m_nitroSoundState == 1)
            PlaySound(u"effects/powerups/nitro_ready");
        m_nitroSoundState = 2;
    }
    if (m_nitroIcon)
        m_nitroIcon->SetColor(full && blinkOn && !active ? zo::Color::WHITE : colour);
    if (m_nitroFill)
    {
        m_nitroFill->SetColor(colour);
        m_nitroFill->rotation = (1.0f - level) * -kHalfPi;
        m_nitroFill->transformed = true;
    }
}

void HUDLayer::DrawWarning()
{
    if (!m_wrongWayText)
        return;
    if (!IsWarningShown())
    {
        m_wrongWayText->visible = false;
        return;
    }
    // Pulses between the HUD's red and white as the delay keeps falling below 0.
    const zo::Color red = WarningTextColour();
    const float b = std::clamp(std::sin(8.0f * m_warningDelay) * 0.5f + 0.5f, 0.0f, 1.0f);
    const auto mix = [b](uint8_t channel) { return uint8_t(int(b * 255.0f + (1.0f - b) * float(channel))); };
    zo::Color colour;
    colour.r = mix(red.r);
    colour.g = mix(red.g);
    colour.b = mix(red.b);
    colour.a = red.a;
    m_wrongWayText->SetText(m_warningText);
    m_wrongWayText->SetColor(colour);
    m_wrongWayText->visible = true;
}

void HUDLayer::DrawPowerUpHUD(zo::SpriteGraphics&)
{
    if (m_healthBarSubLayout)
        UpdatePlayerHealthBar(m_healthBarSubLayout->GetReferencedLayout());
}

} // namespace layers
} // namespace velmor

namespace velmor {
namespace layers {

void HUDLayer::ShowTutorialText(const zo::String& textId)
{
    m_tutorialText = textId;
    if (m_tutorialHUD && HasDisplay())
        m_tutorialHUD->ShowTutorialText(textId);
}

void HUDLayer::HideAllTutorialAnimations()
{
    if (m_tutorialHUD && HasDisplay())
        m_tutorialHUD->HideAllTutorialAnimations();
}

void HUDLayer::ShowMessage(const zo::String& textId)
{
    if (HasDisplay())
        PostEventMessage(HUDMessageOptions(textId));
}

} // namespace layers
} // namespace velmor
