#pragma once
// The HUD of each kind of race (HUDLayer::Create picks one by the race component's type):
// the time-attack and speed-trap HUDs add their timer and score read-outs; the ranked and chase
// kinds show the road race HUD with its countdown; kinds without a HUD get the plain base. Each mode HUD draws the markers and feeds the
// countdown from the race's intro. Main thread, built on the event loader thread.

#include "velmor/layers/HUDLayer.h"

namespace velmor {
namespace layers {

// The HUD of road races, eliminators and chases, and the base of every mode's HUD.
class RaceHUDLayer : public HUDLayer
{
public:
    using HUDLayer::HUDLayer;
    using HUDLayer::OnDraw;

    void OnDraw(zo::SpriteGraphics& graphics) override { OnDraw(graphics, true); }
    // The side's counter while the intro runs, GO when it has ended.
    void OnUpdateCountdown(const zo::Timestep& step) override;

protected:
    bool HasDisplay() const override { return true; }
};

class TimeAttackHUDLayer : public RaceHUDLayer
{
public:
    using RaceHUDLayer::RaceHUDLayer;

    // "{0}" with the remaining time, or "{0} +{1}" with the seconds a check line adds while the
    // addition shows.
    static zo::String FormatTimer(float secondsRemaining, float secondsAdded, bool showAdded);
};

class SpeedTrapHUDLayer : public RaceHUDLayer
{
public:
    using RaceHUDLayer::RaceHUDLayer;

    // The next medal score not yet beaten (every score in the display unit); gold once all are.
    static int NextMedalTarget(int score, int bronze, int silver, int gold);
};

} // namespace layers
} // namespace velmor
