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
// The HUD is composed of its pieces over one shared HUDContext: the countdown and race timer
// (HUDCountdown), the health bars (HUDHealthBars), the car markers with the spike-strip guide
// (HUDMarkers), the power-ups with the nitro gauge (HUDPowerUps) and the messages with the
// warning line (HUDMessages). The HUD itself keeps the speed, the pedals' flashes, the camera
// and pause buttons, the minimap and the tutorial panel, routes the events to its pieces and
// calls each piece's update and draw in a fixed order.
//
// SetVisible hides the drawing only: the HUD keeps updating and receiving events while paused.
//
// Threads: the constructor and Load run on the event loader thread before the HUD is on the
// layer stack (the UI listener list it joins is locked by the factory); everything else runs
// on the main thread.

#include "velmor/car/CarForward.h"
#include "velmor/carmarkers/CarMarker.h"
#include "velmor/event/EventForward.h"
#include "velmor/event/RaceViews.h"
#include "velmor/gamedata/GamedataForward.h"
#include "velmor/layers/HUDContext.h"
#include "velmor/layers/HUDCountdown.h"
#include "velmor/layers/HUDHealthBars.h"
#include "velmor/layers/HUDMarkers.h"
#include "velmor/layers/HUDMessageQueue.h"
#include "velmor/layers/HUDMessages.h"
#include "velmor/layers/HUDPowerUps.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/SpriteGraphicsLayer.h"
#include "zo/String.h"

#include <functional>
#include <memory>

namespace zo {
class ClipPolygon;
class TextureImage;
class TexturePack;
namespace layout {
class AbstractColoredEntity;
class Layout;
class MutableText;
} // namespace layout
} // namespace zo

namespace velmor {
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
    using RaceHandle = HUDContext::RaceHandle;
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
    // The makers are a part of the process context, which the program makes with the others.
    static void MakeProcessParts(zo::ProcessContext& context);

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
    void EndCountdown() { m_Countdown.End(); }
    void UpdateRaceTimerSound(float secondsLeft) { m_Countdown.UpdateRaceTimerSound(m_Context, secondsLeft); }
    // Radians: the dial rests 750 ms of each second and turns back a quarter turn, easing with
    // the cube, over the last 250 ms.
    static float CountdownDialAngle(int millisecondsLeft) { return HUDCountdown::DialAngle(millisecondsLeft); }

    // Health bars.
    void SetPlayerHealthBar(const zo::componentsold::component_ptr<car::HealthComponent>& health);
    void UpdatePlayerHealthBar(const std::shared_ptr<zo::layout::Layout>& layout)
    {
        m_HealthBars.UpdatePlayerHealthBar(m_Context, layout);
    }
    void GetHealthBarClip(zo::ClipPolygon* clip, float from, float to)
    {
        m_HealthBars.GetHealthBarClip(m_Context, clip, from, to);
    }

    // Markers.
    void OnDrawMarkers(zo::SpriteGraphics& graphics) { m_Markers.OnDrawMarkers(m_Context, graphics); }
    // The race camera of the frame, handed over by the race layer before the HUD draws: the
    // markers and the opponents' health bars project the cars with it.
    void SetCameraView(const Vectormath::Aos::Matrix4& viewProjection, const Vectormath::Aos::Matrix4& cameraWorld)
    {
        m_Markers.SetCameraView(viewProjection, cameraWorld);
    }
    // A marker at the bottom edge reports its car (camera space); the answer styles it: the
    // spike-strip guide's colour, the drop animation's spin and strength, and whether it holds.
    void OnBehindCarMarkerDrawn(const Vectormath::Aos::Vector3& relative, zo::Color& colour, float& rotation,
                                float& strength, bool& hold)
    {
        m_Markers.OnBehindCarMarkerDrawn(m_Context, relative, colour, rotation, strength, hold);
    }
    // The opponent's bar over its marker (the marker must have been drawn above its car this
    // frame); nothing off screen or above the top edge. The transform stack is left as found.
    void DrawOpponentHealthBar(zo::SpriteGraphics& graphics, const std::shared_ptr<zo::TextureImage>& background,
                               const std::shared_ptr<zo::TextureImage>& fill, float alpha, float scale,
                               const CarMarker& marker, const HealthBarState& state)
    {
        HUDHealthBars::DrawOpponentHealthBar(m_Context, graphics, background, fill, alpha, scale, marker, state);
    }

    // The cop's spike-strip guide: its state from the player's strip and the car behind, and
    // its drawing ("HUD_SPIKE_STRIP" at "HUD_SPIKE_STRIP" of "HUD_MINIMAP").
    void UpdateSpikeStripHUD() { m_Markers.UpdateSpikeStripHUD(m_Context); }
    void DrawSpikeStripHUD(zo::SpriteGraphics& graphics) { m_Markers.DrawSpikeStripHUD(m_Context, graphics); }

    // Power-up buttons and the jammer's screen effect.
    void InitPowerupHUD() { m_PowerUps.InitPowerupHUD(m_Context); }
    void OnNitroTapped();
    void UpdateJammerOrEMPEffect(const zo::Timestep& step)
    {
        m_PowerUps.UpdateJammerOrEMPEffect(m_Context, step, m_HealthBars);
    }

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
    void PostProfileActionMessage(const zo::String& text, int points)
    {
        m_Messages.PostProfileActionMessage(text, points);
    }
    void PostEventMessage(const HUDMessageOptions& options) override { m_Messages.PostEventMessage(options); }
    // The power-ups' notices and effects on the HUD's pieces; false for any other event.
    bool ProcessPowerUpEvent(const zo::Event& event);
    bool ProcessIntensityEvent(const zo::Event& event) { return m_Messages.ProcessIntensityEvent(m_Context, event); }
    void DrawMessages(zo::SpriteGraphics& graphics)
    {
        m_Messages.DrawMessages(m_Context, graphics, GetDriverActions());
    }
    void SetWarningMessageStringID(const zo::String& textId) override { m_Messages.SetWarningMessageStringID(textId); }
    void SetWarningMessageString(const zo::String& text) override { m_Messages.SetWarningMessageString(text); }
    void SetWarningMessageVisible(bool visible) override { m_Messages.SetWarningMessageVisible(visible); }

    void ApplyTimeOfDayColor();
    // The red of the HUD's warning texts ("HUD_RED"): light enough to read on their plates.
    static zo::Color WarningTextColour();

    // Read by the tests and the mode HUDs.
    bool IsWarningShown() const override { return m_Messages.IsWarningShown(); }
    const zo::String& GetWarningText() const override { return m_Messages.GetWarningText(); }
    int GetCameraType() const { return m_cameraType; }
    float GetHudFade() const { return m_hudFade; }
    // The HUD's pieces, read-only: what each shows (markers and spike-strip guide, messages,
    // health bars, power-up buttons, countdown).
    const HUDMarkers& GetMarkers() const { return m_Markers; }
    const HUDMessages& GetMessages() const { return m_Messages; }
    const HUDHealthBars& GetHealthBars() const { return m_HealthBars; }
    const HUDPowerUps& GetPowerUps() const { return m_PowerUps; }
    const std::shared_ptr<minimap::Minimap>& GetMinimap() const { return m_minimap; }
    // The prompt box and gesture hints; made by Load for the HUD's screen.
    TutorialHUD* GetTutorialHUD() const { return m_tutorialHUD.get(); }
    event::TutorialPrompts* GetTutorialPrompts() const override;
    const std::shared_ptr<zo::layout::Layout>& GetCountdownLayout() const { return m_Countdown.GetLayout(); }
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

    const RaceHandle& GetRace() const { return m_Context.Race(); }
    // The race clock: the race's timer component's seconds (or what the race answers itself);
    // false when the race has neither.
    bool GetRaceTimerSeconds(float& seconds) const { return m_Countdown.GetRaceTimerSeconds(m_Context, seconds); }
    // Milliseconds left of the running cinematic state (the intro), else what the race answers.
    int GetCountdownMillisecondsLeft() const { return m_Countdown.GetMillisecondsLeft(m_Context); }
    // The race timer's text entity ("TIMER_GETAWAY"); empty when the layout lacks it.
    const std::shared_ptr<zo::layout::MutableText>& GetTimerText() const { return m_Countdown.GetTimerText(); }
    // The HUD's own switch (SetVisible), not the layer's.
    bool IsHUDShown() const { return m_hudVisible; }
    // The minimap's stand-in draw on frames without a HUD.
    void DrawMinimapStandIn(zo::SpriteGraphics& graphics);
    std::shared_ptr<car::Driver> GetLocalDriver() const { return m_Context.LocalDriver(); }
    bool IsLocalDriverCop() const { return m_Context.IsLocalDriverCop(); }
    const std::shared_ptr<zo::TexturePack>& GetTexturePack() const { return m_Context.texturePack; }
    // The first entity of that class and name in "HUD_MINIMAP"; a miss is logged once per
    // name and the caller skips its element.
    template <class T>
    std::shared_ptr<T> Find(const std::shared_ptr<zo::layout::Layout>& layout, const char16_t* name)
    {
        return m_Context.Find<T>(layout, name);
    }

    float m_blinkClock = 0.0f;      // seconds, every frame
    zo::String m_formatText;         // scratch for the speed and the timer

private:
    // The layout's colours, its camera and pause taps, and the side's colour on its entities.
    void ColourLayout(zo::layout::Layout& layout);
    // The HUD's own texts and pedal buttons found afresh, the local driver's events joined.
    void FindOwnEntities(const std::shared_ptr<zo::layout::Layout>& layout);
    void UpdateFlashes(float seconds);
    void UpdateMinimap(const zo::Timestep& step);
    void DrawSpeedometer();
    void DrawPedals();
    void OnDraw2(zo::SpriteGraphics& graphics, const std::shared_ptr<zo::layout::Layout>& layout, bool drawMarkers);
    void DrawPowerUpHUD(zo::SpriteGraphics& graphics);
    // A dark plate ("HUD_PLATE") behind each group of the layout's texts shown this frame.
    void DrawTextPlates(zo::SpriteGraphics& graphics, zo::layout::Layout& layout);
    // The pointer and swipe events on the HUD's controls (taken: the event is the HUD's alone);
    // false for any other event.
    bool ProcessPointerEvent(const zo::Event& event, bool& taken);
    void OnInserted();
    // The race's driver-action scorer (combo, total), through the race layer; may be null.
    driveractions::DriverActionManager* GetDriverActions() const;

    HUDContext m_Context; // first: the pieces are made over it
    HUDCountdown m_Countdown;
    HUDHealthBars m_HealthBars;
    HUDMarkers m_Markers;
    HUDPowerUps m_PowerUps;
    HUDMessages m_Messages;

    std::weak_ptr<car::Driver> m_listenedDriver; // joined by Reset, left by the destructor
    std::unique_ptr<TutorialHUD> m_tutorialHUD;
    zo::String m_tutorialText; // the last text shown in the tutorial panel, empty after a reset
    int m_resetCount = 0;
    int m_cameraType = 2; // chase
    bool m_hudVisible = true;
    float m_hudFade = 0.0f; // clamped to 0..1 where read

    std::shared_ptr<minimap::Minimap> m_minimap;
    float m_minimapLayerFade = 0.0f;  // seconds minimap layer 4 stays off
    float m_minimapLayerDelay = 0.0f; // seconds before it goes off
    bool m_minimapLayerPending = true;

    // The speed and the pedals' flashes.
    std::shared_ptr<zo::layout::MutableText> m_speedText;
    std::shared_ptr<zo::layout::MutableText> m_speedUnitsText;
    zo::Color m_speedTextColour = zo::Color::WHITE;
    std::shared_ptr<zo::layout::AbstractColoredEntity> m_acceleratorButton;
    std::shared_ptr<zo::layout::AbstractColoredEntity> m_handBrakeButton;
    std::shared_ptr<zo::layout::AbstractColoredEntity> m_brakeButton;
    float m_brakeFlash = 0.0f; // 0..1, fades out over a second
    float m_acceleratorFlash = 0.0f;
    float m_handBrakeFlash = 0.0f;

    // Held only by this HUD: the taps it puts on the shared layout act while it lives.
    std::shared_ptr<int> m_tapToken = std::make_shared<int>(0);
};

} // namespace layers
} // namespace velmor
