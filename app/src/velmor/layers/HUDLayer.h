#pragma once
// The in-race head-up display: a 2D layer above the race layer that draws the layout
// "HUD_MINIMAP" with the pack "/published/texturepacks_ui/in_game.m3g": speedometer, nitro
// gauge, pedal flashes, the warning line (wrong way among others), race timer, health bar,
// markers over the cars ahead and behind, the two message panels, the minimap and the start
// countdown. Every event mode with a HUD has its own subclass (ModeHUDLayers.h); the race
// layer builds the mode's HUD with Create, loads it, and keeps it on the layer stack above
// itself. A race kind without a HUD of its own (free drive) gets this plain base, which draws
// nothing and takes no input, so the insertion, the flashes and the restart fade always have a
// HUD to go above.
//
// SetVisible hides the drawing only: the HUD keeps updating and receiving events while paused.
//
// Threads: the constructor and Load run on the event loader thread before the HUD is on the
// layer stack (the UI listener list it joins is locked by the factory); everything else runs
// on the main thread.

#include "velmor/carmarkers/CarMarker.h"
#include "velmor/event/RaceViews.h"
#include "velmor/layers/HUDMessageQueue.h"
#include "general/ui/DiscBacking.h"
#include "velmor/ui/Interpolator.h"
#include "zo/Color.h"
#include "zo/KorvSTL.h"
#include "zo/SpriteGraphicsLayer.h"
#include "zo/String.h"
#include "zo/componentsold/ComponentPtr.h"


#include <functional>
#include <memory>
#include <set>

namespace zo {
class ClipPolygon;
class IClipRegion;
class TextureImage;
class TexturePack;
namespace componentsold {
class ComponentType;
}
namespace layout {
class AbstractColoredEntity;
class Entity;
class ImageRegion;
class Layout;
class MutableText;
class SubLayout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace car {
class Driver;
class HealthComponent;
} // namespace car
namespace event {
class RaceComponent;
}
namespace gamedata {
class Options;
}
namespace driveractions {
class DriverActionManager;
}
namespace carmarkers {
class CarMarker;
}
namespace minimap {
class Minimap;
}
namespace layers {

using carmarkers::CarMarker;
class DrivingPointerInputLayer;
class HealthBarState;
class PowerUpButton;
class TutorialHUD;
class VLMScene;

class HUDLayer : public zo::SpriteGraphicsLayer, public event::RaceHUD
{
public:
    using RaceHandle = zo::componentsold::component_ptr<event::RaceComponent>;
    using Maker = std::function<std::shared_ptr<HUDLayer>(const std::shared_ptr<VLMScene>&, const RaceHandle&)>;

    static constexpr const char16_t* kLayoutName = u"HUD_MINIMAP";
    static constexpr const char16_t* kTexturePackPath = u"/published/texturepacks_ui/in_game.m3g";
    // Seconds the race shows the event description in its intro.
    static constexpr float EVENT_DESCRIPTION_TIME_SECS = 2.0f;
    // Pause screens: the two-player one and the single-player one.
    static constexpr int32_t kTwoPlayerPauseScreen = 42;
    static constexpr int32_t kPauseScreen = 43;
    // Tracking event of a camera change and its key type.
    static constexpr int32_t kCameraChangeTrackingEvent = 1094;
    static constexpr int32_t kCameraChangeTrackingKey = 15;
    // The application's resumed-game event.
    static constexpr int kResumedGameEventId = 1141;

    enum CountdownLayoutType
    {
        CountdownDigits = 0, // the counting digits show
        CountdownHidden = 1  // every digit and both discs hidden
    };

    HUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race);
    ~HUDLayer() override;

    // The HUD of the race's kind: the first registered maker whose type the race is of (its
    // type or one of its bases); the game's modes register theirs on first use (time attack,
    // speed trap, then the road race HUD of the ranked and chase kinds). Any other kind gets
    // the plain base. Never empty.
    static std::shared_ptr<HUDLayer> Create(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race);
    // A mode's HUD for races of that type (by the type's registered name) and the types below it.
    static void RegisterMaker(const zo::String& raceTypeName, Maker maker);
    static void RegisterMaker(const zo::componentsold::ComponentType& raceType, Maker maker);

    // Once, right after construction (event loader thread): builds the minimap, joins the
    // driving input's listeners, resets, and starts in the chase camera. The input layer may
    // be empty (no touch driving).
    void Load(const std::shared_ptr<DrivingPointerInputLayer>& drivingInput);

    // The player options the HUD reads ("UseKPH", "AutoAccelerate", "CameraMode"); none gives
    // the options' defaults. Set by the application once its game data exists.
    static void SetPlayerOptions(const std::shared_ptr<gamedata::Options>& options);

    // zo::Layer
    bool OnEvent(const zo::Event& event) override;
    bool OnUpdate(const zo::Timestep& step) override;
    // Hides the drawing only.
    void SetVisible(bool visible) override { m_hudVisible = visible; }
    // The plain HUD draws nothing; mode HUDs draw the layout.
    void OnDraw(zo::SpriteGraphics& graphics) override {}
    void OnDraw(zo::SpriteGraphics& graphics, bool drawMarkers);

    virtual void OnInsert() {}
    // A restart (and Load): read-outs, messages and the tutorial panel back to the race's start.
    void Reset() override;
    // Called by the race layer before it draws the world: the minimap renders its texture,
    // which the HUD shows later in the frame (and until the next render).
    virtual void RenderMinimapTexture(const boost::intrusive_ptr<::m3g::Renderer>& renderer);
    // The tutorial text panel (the event description of the intro) and its gesture loops.
    void ShowTutorialText(const zo::String& textId) override;
    void HideAllTutorialAnimations() override;
    // A plain event message over the HUD.
    void ShowMessage(const zo::String& textId);
    virtual void OnUpdateCountdown(const zo::Timestep& step);
    virtual void DrawTimer(const std::shared_ptr<zo::layout::Layout>& layout);
    virtual void DrawInfo(const std::shared_ptr<zo::layout::Layout>& layout) {}
    virtual void ResetEntities(const std::shared_ptr<zo::layout::Layout>& layout);

    // Countdown and race timer.
    void SetCountdownLayout(const std::shared_ptr<zo::layout::Layout>& layout);
    void SetCountdownTimeLeftMillis(int millisecondsLeft, CountdownLayoutType type);
    void EndCountdown();
    void UpdateRaceTimerSound(float secondsLeft);
    // Radians: the dial rests 750 ms of each second and turns back a quarter turn, easing with
    // the cube, over the last 250 ms.
    static float CountdownDialAngle(int millisecondsLeft);

    // Health bars.
    void SetPlayerHealthBar(const zo::componentsold::component_ptr<car::HealthComponent>& health);
    void UpdatePlayerHealthBar(const std::shared_ptr<zo::layout::Layout>& layout);
    void GetHealthBarClip(zo::ClipPolygon* clip, float from, float to);

    // Markers.
    void OnDrawMarkers(zo::SpriteGraphics& graphics);
    // The race camera of the frame, handed over by the race layer before the HUD draws: the
    // markers and the opponents' health bars project the cars with it.
    void SetCameraView(const Vectormath::Aos::Matrix4& viewProjection, const Vectormath::Aos::Matrix4& cameraWorld);
    const carmarkers::MarkerView& GetMarkerView() const { return m_markerView; }
    // A marker at the bottom edge reports its car (camera space); the answer styles it: the
    // spike-strip guide's colour, the drop animation's spin and strength, and whether it holds.
    void OnBehindCarMarkerDrawn(const Vectormath::Aos::Vector3& relative, zo::Color& colour, float& rotation,
                                float& strength, bool& hold);
    // The opponent's bar over its marker (the marker must have been drawn above its car this
    // frame); nothing off screen or above the top edge. The transform stack is left as found.
    void DrawOpponentHealthBar(zo::SpriteGraphics& graphics, const std::shared_ptr<zo::TextureImage>& background,
                               const std::shared_ptr<zo::TextureImage>& fill, float alpha, float scale,
                               const CarMarker& marker, const HealthBarState& state);
    // The marker that follows that car, or null.
    std::shared_ptr<CarMarker> FindMarker(const car::Driver* driver) const;

    // The cop's spike-strip guide: its state from the player's strip and the car behind, and
    // its drawing ("HUD_SPIKE_STRIP" at "HUD_SPIKE_STRIP" of "HUD_MINIMAP").
    void UpdateSpikeStripHUD();
    void DrawSpikeStripHUD(zo::SpriteGraphics& graphics);
    bool IsSpikeGuideActive() const { return m_spikeGuideActive; }
    bool IsSpikeGuideGreen() const { return m_spikeGuideGreen; }
    bool CanSpikeGuideDrop() const { return m_spikeGuideCanDrop; }
    float GetSpikeGuideOffset() const { return m_spikeGuideOffset; }
    float GetSpikeGuideAccurateMs() const { return m_spikeGuideAccurateMs; }
    zo::Color GetSpikeGuideColour() const { return m_spikeGuideColour; }
    float GetSpikeGuideAlpha() const { return m_spikeGuideAlpha.GetValue(); }
    float GetSpikeDropRotation() const { return m_spikeDropRotation; }
    float GetSpikeDropStrength() const { return m_spikeDropScale.GetValue(); }
    bool IsSpikeDropHolding() const { return m_spikeDropSpin.mDuration > 0 && !m_spikeDropSpin.IsFinished(); }

    // Power-up buttons and the jammer's screen effect.
    void InitPowerupHUD();
    void OnNitroTapped();
    void UpdateJammerOrEMPEffect(const zo::Timestep& step);
    const korvstl::vector<std::shared_ptr<PowerUpButton>>& GetPowerUpButtons() const { return m_powerUpButtons; }

    // Pause, camera cycle, units.
    void SetCurrentCameraType(int type);
    void OnCameraIconTapped();
    void OnPauseTapped();
    static int MetersPerSecToCurrentUnit(float metresPerSecond);
    static int MphToCurrentUnit(float milesPerHour);
    static zo::String GetCurrentUnitsString();
    int SpeedInShownUnits(float milesPerHour) const override { return MphToCurrentUnit(milesPerHour); }
    zo::String ShownSpeedUnits() const override { return GetCurrentUnitsString(); }

    // Messages and the warning line.
    void PostProfileActionMessage(const zo::String& text, int points);
    void PostEventMessage(const HUDMessageOptions& options) override;
    bool ProcessPowerUpEvent(const zo::Event& event);
    bool ProcessIntensityEvent(const zo::Event& event);
    void DrawMessages(zo::SpriteGraphics& graphics);
    void SetWarningMessageStringID(const zo::String& textId) override;
    void SetWarningMessageString(const zo::String& text) override;
    void SetWarningMessageVisible(bool visible) override;

    void ApplyTimeOfDayColor();
    // The red of the HUD's warning texts ("HUD_RED"): light enough to read on their plates.
    static zo::Color WarningTextColour();

    // Read by the tests and the mode HUDs.
    bool IsWarningShown() const override { return m_warningActive && m_warningDelay <= 0.0f; }
    const zo::String& GetWarningText() const override { return m_warningText; }
    int GetCameraType() const { return m_cameraType; }
    float GetHudFade() const { return m_hudFade; }
    const HUDMessageQueue& GetEventMessages() const { return m_eventMessages; }
    const HUDMessageQueue& GetProfileActionMessages() const { return m_profileActionMessages; }
    const std::shared_ptr<car::Driver>& GetCarAhead() const { return m_carAhead; }
    const std::shared_ptr<car::Driver>& GetCarBehind() const { return m_carBehind; }
    int GetCarAheadRanking() const { return m_carAheadRanking; }
    int GetCarBehindRanking() const { return m_carBehindRanking; }
    const korvstl::vector<std::shared_ptr<CarMarker>>& GetCarMarkers() const { return m_carMarkers; }
    const std::shared_ptr<minimap::Minimap>& GetMinimap() const { return m_minimap; }
    // The prompt box and gesture hints; made by Load for the HUD's screen.
    TutorialHUD* GetTutorialHUD() const { return m_tutorialHUD.get(); }
    event::TutorialPrompts* GetTutorialPrompts() const override;
    const HealthBarState* GetPlayerHealthBarState() const { return m_healthBarState.get(); }
    zo::Color GetPlayerHealthBarColour() const { return m_healthBarColour; }
    const std::shared_ptr<zo::layout::Layout>& GetCountdownLayout() const { return m_countdownLayout; }
    // The shared "HUD_MINIMAP" of the layout data; empty when the data lacks it.
    static std::shared_ptr<zo::layout::Layout> GetHUDLayout();
    const zo::String& GetTutorialText() const { return m_tutorialText; }
    // Restarts since Load.
    int GetResetCount() const { return m_resetCount; }

protected:
    // False for the plain HUD of kinds without one: it then updates, draws and takes nothing.
    virtual bool HasDisplay() const { return false; }
    // Where the HUD's effects leave it; tests replace them to record. Interface sounds are
    // fire-and-forget; the camera change goes to usage tracking; the pause screen is built by
    // the screen factory and pushed on the HUD's own stack.
    virtual void PlaySound(const zo::String& eventPath);
    virtual void LogCameraChange(const char* cameraName);
    virtual void PushScreen(int32_t screenId);

    const RaceHandle& GetRace() const { return m_raceComponent; }
    // The race clock: the race's timer component's seconds (or what the race answers itself);
    // false when the race has neither.
    bool GetRaceTimerSeconds(float& seconds) const;
    // Milliseconds left of the running cinematic state (the intro), else what the race answers.
    int GetCountdownMillisecondsLeft() const;
    // The race timer's text entity ("TIMER_GETAWAY"); empty when the layout lacks it.
    const std::shared_ptr<zo::layout::MutableText>& GetTimerText() const { return m_getawayTimerText; }
    // The HUD's own switch (SetVisible), not the layer's.
    bool IsHUDShown() const { return m_hudVisible; }
    // The minimap's stand-in draw on frames without a HUD.
    void DrawMinimapStandIn(zo::SpriteGraphics& graphics);
    std::shared_ptr<car::Driver> GetLocalDriver() const;
    bool IsLocalDriverCop() const;
    const std::shared_ptr<zo::TexturePack>& GetTexturePack() const { return m_texturePack; }
    // The first entity of that class and name in "HUD_MINIMAP"; a miss is logged once per
    // name and the caller skips its element.
    template <class T>
    std::shared_ptr<T> Find(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name);

    float m_blinkClock = 0.0f;      // seconds, every frame
    zo::String m_formatText;         // scratch for the speed and the timer

private:
    void Reset2();
    void UpdateWrongWay(float seconds);
    void DrawSpeedometer();
    void OnDraw2(zo::SpriteGraphics& graphics, const std::shared_ptr<zo::layout::Layout>& layout, bool drawMarkers);
    void DrawNitroGauge();
    void DrawWarning();
    void DrawPowerUpHUD(zo::SpriteGraphics& graphics);
    // A dark plate ("HUD_PLATE") behind each group of the layout's texts shown this frame.
    void DrawTextPlates(zo::SpriteGraphics& graphics, zo::layout::Layout& layout);
    bool IsRanked() const; // road races and eliminators label the cars ahead and behind
    void MissingEntity(const char16_t* name);
    void StartMarkerHitAnimation();
    void UpdateSpikeGuideTiming(const zo::Timestep& step);
    // The race's driver-action scorer (combo, total), through the race layer; may be null.
    driveractions::DriverActionManager* GetDriverActions() const;

    std::weak_ptr<VLMScene> m_scene;
    RaceHandle m_raceComponent;
    std::weak_ptr<DrivingPointerInputLayer> m_drivingInput; // joined by Load, left by the destructor
    std::weak_ptr<car::Driver> m_listenedDriver;            // joined by Reset2, left by the destructor

    std::shared_ptr<zo::TexturePack> m_texturePack;
    zo::Color m_sideColour = zo::Color::WHITE;
    std::unique_ptr<HealthBarState> m_healthBarState; // none until a mode attaches one
    zo::Color m_healthBarColour = zo::Color::WHITE;
    std::shared_ptr<zo::layout::MutableText> m_getawayTimerText;
    std::shared_ptr<zo::layout::SubLayout> m_healthBarSubLayout;

    std::unique_ptr<TutorialHUD> m_tutorialHUD;
    zo::String m_tutorialText; // the last text shown in the tutorial panel, empty after a reset
    int m_resetCount = 0;

    // Countdown.
    std::shared_ptr<zo::layout::Layout> m_countdownLayout; // set only while a countdown shows
    general::ui::DiscBacking m_discBacking;
    std::shared_ptr<zo::layout::Layout> m_vignetteLayout;
    float m_goShown = 0.0f; // 0 or 1
    float m_goSecondsLeft = 0.0f;
    int m_countdownLayoutType = CountdownDigits;
    float m_countdownPreviousMs = 0.0f;
    float m_raceTimerPreviousSeconds = 0.0f;

    int m_cameraType = 2; // chase
    std::shared_ptr<minimap::Minimap> m_minimap;
    float m_minimapLayerFade = 0.0f;  // seconds minimap layer 4 stays off
    float m_minimapLayerDelay = 0.0f; // seconds before it goes off
    bool m_minimapLayerPending = true;

    // Warning line: 0 none, 1 the HUD's wrong-way warning, 2 a mode's warning.
    zo::String m_warningText;
    int m_warningSource = 0;
    float m_warningDelay = 0.0f; // counts down while active; shown at or below 0
    bool m_warningActive = false;

    zo::Color m_nitroBarColour = zo::Color::WHITE;
    zo::Color m_powerUpColour = zo::Color(0xFFFF7800u);
    bool m_hudVisible = true;
    korvstl::vector<std::shared_ptr<CarMarker>> m_carMarkers;
    std::shared_ptr<zo::ClipPolygon> m_healthBarClip;
    std::shared_ptr<zo::ClipPolygon> m_healthBarFlashClip;

    // Messages.
    HUDMessageQueue m_profileActionMessages;
    HUDMessageQueue m_eventMessages;
    float m_profileActionY = 0.0f;
    float m_powerUpMessageY = 0.0f;
    std::shared_ptr<zo::layout::SubLayout> m_powerUpNotificationBackground;
    std::shared_ptr<zo::layout::SubLayout> m_profileActionBackground;
    std::shared_ptr<zo::layout::SubLayout> m_profileActionCombo;
    float m_comboPanelFade = 0.0f;

    float m_pulseClock = 0.0f;
    float m_brakeFlash = 0.0f; // 0..1, fades out over a second
    float m_acceleratorFlash = 0.0f;
    float m_handBrakeFlash = 0.0f;
    float m_hudFade = 0.0f; // clamped to 0..1 where read
    bool m_powerUpEffectActive = false;
    float m_powerUpEffectAmount = 0.0f; // 0..1, builds up and dies away in 0.3 s
    float m_powerUpEffectTime = 0.0f;   // the shake's noise clock
    korvstl::vector<std::shared_ptr<PowerUpButton>> m_powerUpButtons;
    // Shaken and reddened by the jammer's effect.
    korvstl::vector<std::shared_ptr<zo::layout::Entity>> m_effectEntities;
    korvstl::vector<std::shared_ptr<zo::layout::AbstractColoredEntity>> m_effectColouredEntities;

    std::shared_ptr<zo::layout::MutableText> m_speedText;
    std::shared_ptr<zo::layout::MutableText> m_speedUnitsText;
    std::shared_ptr<zo::layout::MutableText> m_bountyText;
    std::shared_ptr<zo::layout::ImageRegion> m_nitroIcon;
    std::shared_ptr<zo::layout::ImageRegion> m_nitroFill;
    std::shared_ptr<zo::layout::AbstractColoredEntity> m_acceleratorButton;
    std::shared_ptr<zo::layout::AbstractColoredEntity> m_handBrakeButton;
    std::shared_ptr<zo::layout::AbstractColoredEntity> m_brakeButton;
    std::shared_ptr<zo::layout::MutableText> m_wrongWayText;

    // Markers over the cars directly ahead and behind (road races, eliminators).
    float m_carAheadHold = 0.0f; // seconds the pick ahead is held against swaps
    std::shared_ptr<car::Driver> m_carAhead;
    std::shared_ptr<car::Driver> m_carBehind;
    int m_carAheadRanking = -1;
    int m_carBehindRanking = -1;
    // The hit animation of the car-behind marker.
    ::Interpolator<float> m_spikeDropSpin;
    ::Interpolator<float> m_spikeDropDelay;
    ::Interpolator<float> m_spikeDropScale;
    float m_spikeDropRotation = 0.0f;
    bool m_spikeDropSpinning = false;
    // The spike-strip guide.
    bool m_spikeGuideActive = false;
    bool m_spikeGuideGreen = false;
    bool m_spikeGuideCanDrop = false;
    bool m_behindMarkerDrawn = false;
    float m_spikeGuideOffset = 0.0f;     // 1 at "HUD/Spike strip accurate extent M" to the side
    float m_spikeGuideAccurateMs = 0.0f; // time the car behind has kept within the extent
    zo::Color m_spikeGuideColour = zo::Color::RED;
    ::Interpolator<float> m_spikeGuideAlpha;
    carmarkers::MarkerView m_markerView;

    zo::Color m_speedTextColour = zo::Color::WHITE;
    int m_nitroSoundState = 0; // 0 nothing yet, 1 below ready, 2 "ready" played, 3 "full" played

    std::set<zo::String> m_missingEntities; // logged once each
    // Held only by this HUD: the taps it puts on the shared layout act while it lives.
    std::shared_ptr<int> m_tapToken = std::make_shared<int>(0);
};

} // namespace layers
} // namespace velmor
