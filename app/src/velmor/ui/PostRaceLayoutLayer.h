#pragma once
// The screens that close a race: the results a state shows (41 two-device, 46 busted, 47
// escaped) and the race results the race layer brings up (44). Whoever showed one polls
// IsFinished: the player has tapped to continue and no transition runs. The result screens
// of their own build on it; until they register, the ids get this plain form, a stand-in that
// takes any pointer release as the tap.
//
// Main thread.

#include "velmor/ui/LayoutLayer.h"

namespace velmor {
namespace ui {

class PostRaceLayoutLayer : public LayoutLayer
{
public:
    static constexpr int32_t kRaceResultsScreen = 44;

    explicit PostRaceLayoutLayer(int32_t screenId);
    ~PostRaceLayoutLayer() override;

    virtual bool IsFinished() const { return mTapped && !IsTransitioning(); }

    bool OnEvent(const zo::Event& event) override;
    // The plain form for 41, 44, 46 and 47 where no screen class has registered.
    static void RegisterStandInScreens();

protected:
    bool mTapped = false;
};

} // namespace ui
} // namespace velmor
