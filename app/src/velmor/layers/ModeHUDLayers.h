#pragma once
// The HUD of each kind of race (HUDLayer::Create picks one by the race component's type, in
// this order): time attack, interceptor, road race (eliminators too), speed trap, crackdown,
// Quorvane. Kinds without a HUD of their own get the plain base. What differs between them:
// the countdown layout of the intro (by the player's side), the timer read-out, the info panel
// (position, lap, checkpoints, speed score), the progress line, the car icons and the health
// bar over the opponent's car.
//
// Each mode HUD binds its own kind of race component when it is inserted into the layer stack
// (the race it was made with, cast to the mode's type; empty when the race is of another class)
// and builds its health bars, line map and car icons then; every later reset rebuilds the line
// map. Built on the event loader thread; everything else on the main thread.

#include "velmor/layers/CarIconsHUD.h"
#include "velmor/layers/HUDLayer.h"
#include "velmor/layers/HealthBarState.h"
#include "velmor/layers/LineMap.h"

namespace velmor {
namespace event {
class CrackdownComponent;
class EliminatorComponent;
class InterceptorBaseComponent;
class InterceptorComponent;
class QuorvaneComponent;
class RoadRaceComponent;
class SpeedTrapComponent;
class TimeAttackComponent;
} // namespace event
namespace layers {

// What every mode HUD shares: it draws (markers included), runs the countdown of the intro on
// the side's counter, and can keep and draw a health bar over one opponent's car.
class RaceHUDLayer : public HUDLayer
{
public:
    RaceHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race);
    ~RaceHUDLayer() override;
    using HUDLayer::OnDraw;

    void OnDraw(zo::SpriteGraphics& graphics) override { OnDraw(graphics, true); }
    // The side's counter while the intro runs, GO when it has ended.
    void OnUpdateCountdown(const zo::Timestep& step) override;

    // "{0}" with the seconds; blinking red/white in a 400 ms cycle, red in its second half.
    static zo::Color BlinkingColour(float seconds);
    const HealthBarState* GetOpponentHealthBarState() const { return m_opponentHealthBarState.get(); }

protected:
    bool HasDisplay() const override { return true; }
    // The counter layout the intro shows.
    virtual const char16_t* CountdownLayoutName() const;
    // Whether the countdown runs and with which digits; false ends it.
    virtual bool CountdownRuns(CountdownLayoutType& type) const;

    // The bar over an opponent's car: needs a held state, the car in front of the camera within
    // "HUD/Car Marker/Visible Distance Front", and its marker drawn above it this frame.
    void DrawOpponentBar(zo::SpriteGraphics& graphics, const car::Driver* opponent);
    // The race timer, blinking under 10 s, with the beeps of the last ten seconds.
    void DrawWarningTimer(const std::shared_ptr<zo::layout::Layout>& layout);
    void LoadOpponentBarImages();
    void SetOpponentHealth(const zo::componentsold::component_ptr<car::HealthComponent>& health);
    void UpdateOpponentHealth(const zo::Timestep& step);

    std::unique_ptr<HealthBarState> m_opponentHealthBarState;
    std::shared_ptr<zo::TextureImage> m_healthBarEmptyImage;
    std::shared_ptr<zo::TextureImage> m_healthBarFullImage;
};

class RoadRaceHUDLayer : public RaceHUDLayer
{
public:
    using RaceHUDLayer::RaceHUDLayer;
    using RaceHUDLayer::OnDraw;

    void OnDraw(zo::SpriteGraphics& graphics) override;
    void OnInsert() override;
    void Reset() override;
    void ResetEntities(const std::shared_ptr<zo::layout::Layout>& layout) override;
    // Position "{0}/{1}" under "RACE_POSITION"; an eliminator's lap under "RACE_LAP" in the
    // second slot; then the car icons.
    void DrawInfo(const std::shared_ptr<zo::layout::Layout>& layout) override;

    const LineMap& GetLineMap() const { return m_lineMap; }
    const CarIconsHUD& GetCarIcons() const { return m_carIconsHUD; }

private:
    event::RoadRaceComponent* m_roadRaceComponent = nullptr;
    event::EliminatorComponent* m_eliminatorComponent = nullptr;
    CarIconsHUD m_carIconsHUD;
    LineMap m_lineMap;
};

class TimeAttackHUDLayer : public RaceHUDLayer
{
public:
    TimeAttackHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race);
    using RaceHUDLayer::OnDraw;

    // "{0}" with the remaining time, or "{0} +{1}" with the seconds a check line adds while the
    // addition shows.
    static zo::String FormatTimer(float secondsRemaining, float secondsAdded, bool showAdded);

    void OnDraw(zo::SpriteGraphics& graphics) override;
    bool OnUpdate(const zo::Timestep& step) override;
    void OnInsert() override;
    void Reset() override;
    void DrawTimer(const std::shared_ptr<zo::layout::Layout>& layout) override;
    void DrawInfo(const std::shared_ptr<zo::layout::Layout>& layout) override;
    // Green while the added time shows, red below "Events/Time Attack/Low Time Warning
    // Threshold", else "HUD_YELLOW".
    zo::Color TimerColour(float secondsRemaining) const;
    float GetTimeAddedDisplay() const { return m_timeAddedDisplay; }

protected:
    const char16_t* CountdownLayoutName() const override { return u"HUD_COUNTER_COP"; }

private:
    event::TimeAttackComponent* m_timeAttackComponent = nullptr;
    LineMap m_lineMap;
    std::shared_ptr<zo::layout::MutableText> m_timeAttackTimerText;
    float m_timeAddedDisplay = 0.0f;
    int m_lastCheckLinesCrossed = 0;
    zo::Color m_timeAddedColour;
    zo::Color m_timerColour;
    zo::Color m_lowTimeColour;
};

class SpeedTrapHUDLayer : public RaceHUDLayer
{
public:
    SpeedTrapHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race);
    using RaceHUDLayer::OnDraw;

    // The next medal score not yet beaten (every score in the display unit); gold once all are.
    static int NextMedalTarget(int score, int bronze, int silver, int gold);

    void OnDraw(zo::SpriteGraphics& graphics) override;
    bool OnUpdate(const zo::Timestep& step) override;
    void OnInsert() override;
    void Reset() override;
    void DrawTimer(const std::shared_ptr<zo::layout::Layout>& layout) override;
    void DrawInfo(const std::shared_ptr<zo::layout::Layout>& layout) override;

protected:
    const char16_t* CountdownLayoutName() const override { return u"HUD_COUNTER_RACER"; }

private:
    event::SpeedTrapComponent* m_speedTrapComponent = nullptr;
    LineMap m_lineMap;
};

class CrackdownHUDLayer : public RaceHUDLayer
{
public:
    CrackdownHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race);
    using RaceHUDLayer::OnDraw;

    void OnDraw(zo::SpriteGraphics& graphics) override;
    bool OnUpdate(const zo::Timestep& step) override;
    void OnInsert() override;
    void ResetEntities(const std::shared_ptr<zo::layout::Layout>& layout) override;
    void DrawTimer(const std::shared_ptr<zo::layout::Layout>& layout) override;
    void DrawInfo(const std::shared_ptr<zo::layout::Layout>& layout) override;

protected:
    const char16_t* CountdownLayoutName() const override { return u"HUD_COUNTER_COP"; }

private:
    event::CrackdownComponent* m_crackdownComponent = nullptr;
    const zo::componentsold::Actor* m_opponentActor = nullptr; // whose state is held
    CarIconsHUD m_carIconsHUD;
};

// The interceptor's and the Quorvane's HUD: the cop or racer counter by the player's side, no
// info panel, the other side's health bar and the developer read-out of the opponent.
class ChaseHUDLayer : public RaceHUDLayer
{
public:
    ChaseHUDLayer(const std::shared_ptr<VLMScene>& scene, const RaceHandle& race);
    using RaceHUDLayer::OnDraw;

    void OnDraw(zo::SpriteGraphics& graphics) override;
    bool OnUpdate(const zo::Timestep& step) override;
    void OnInsert() override;
    void ResetEntities(const std::shared_ptr<zo::layout::Layout>& layout) override;

protected:
    const char16_t* CountdownLayoutName() const override;
    virtual void BeforeDraw(zo::SpriteGraphics&) {}
    // The Quorvane draws its bar only in the race with the cop out.
    virtual bool OpponentBarShown() const { return true; }

    event::InterceptorBaseComponent* m_chaseComponent = nullptr;
};

class InterceptorHUDLayer : public ChaseHUDLayer
{
public:
    using ChaseHUDLayer::ChaseHUDLayer;
    using ChaseHUDLayer::OnDraw;

    void DrawTimer(const std::shared_ptr<zo::layout::Layout>& layout) override;

protected:
    // The tutorial intro runs the countdown with its digits hidden.
    bool CountdownRuns(CountdownLayoutType& type) const override;
};

class QuorvaneHUDLayer : public ChaseHUDLayer
{
public:
    using ChaseHUDLayer::ChaseHUDLayer;
    using ChaseHUDLayer::OnDraw;

    void OnInsert() override;
    void Reset() override;
    void DrawTimer(const std::shared_ptr<zo::layout::Layout>& layout) override;
    const LineMap& GetLineMap() const { return m_lineMap; }

protected:
    void BeforeDraw(zo::SpriteGraphics& graphics) override { m_lineMap.OnDraw(graphics); }
    bool OpponentBarShown() const override;

private:
    LineMap m_lineMap;
};

} // namespace layers
} // namespace velmor
