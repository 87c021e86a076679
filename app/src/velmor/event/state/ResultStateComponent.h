#pragma once
// The last state of every event: it parks all cars (autopilot, inactive), pushes the results
// screen (41 in a two-device race, 46 for a cop, 47 for a racer) and finishes once the player
// has dismissed it.
//
// Main thread.

#include "velmor/event/RaceStateComponent.h"
#include "zo/Forward.h"

#include <memory>

namespace velmor {
namespace event {
namespace state {

class ResultStateComponent : public RaceStateComponent
{
public:
    static constexpr int32_t kMultiplayerResultsScreen = 41;
    static constexpr int32_t kBustedScreen = 46;
    static constexpr int32_t kEscapedScreen = 47;
    // Autopilot controller, inactive: every car coasts.
    static constexpr int32_t kParkedMod = 10;

    ResultStateComponent();
    ~ResultStateComponent() override;

    // "ResultStateComponent".
    ZO_COMPONENT(ResultStateComponent);

    const std::shared_ptr<zo::Layer>& GetResultsScreen() const { return m_Screen; }

protected:
    void OnActivate() override;
    void OnFrameUpdate(const zo::Timestep& step) override;
    void OnReset() override;

private:
    void RemoveScreen();

    std::shared_ptr<zo::Layer> m_Screen;
};

} // namespace state
} // namespace event
} // namespace velmor
