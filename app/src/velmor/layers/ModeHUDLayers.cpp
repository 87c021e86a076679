#include "velmor/layers/ModeHUDLayers.h"

#include "velmor/event/RaceComponent.h"
#include "zo/Format.h"
#include "zo/layout/LayoutData.h"

#include <algorithm>

namespace velmor {
namespace layers {

void RaceHUDLayer::OnUpdateCountdown(const zo::Timestep& step)
{
    HUDLayer::OnUpdateCountdown(step);
    const RaceHandle& race = GetRace();
    if (!race)
        return;
    if (!race->IsInIntro())
    {
        EndCountdown();
        return;
    }
    if (!GetCountdownLayout())
        SetCountdownLayout(zo::layout::LayoutData::GetInstance()->GetLayout(IsLocalDriverCop() ? u"HUD_COUNTER_COP"
                                                                                                 : u"HUD_COUNTER_RACER"));
    SetCountdownTimeLeftMillis(race->GetIntroMillisecondsLeft(), CountdownDigits);
}

zo::String TimeAttackHUDLayer::FormatTimer(float secondsRemaining, float secondsAdded, bool showAdded)
{
    const zo::Timespan remaining(std::max(secondsRemaining, 0.0f));
    if (showAdded)
        return zo::Format(zo::FormatOptions(), u"{0} +{1}", remaining, int(secondsAdded));
    return zo::Format(zo::FormatOptions(), u"{0}", remaining);
}

int SpeedTrapHUDLayer::NextMedalTarget(int score, int bronze, int silver, int gold)
{
    int target = bronze;
    if (score > target)
        target = silver;
    if (score > target)
        target = gold;
    return target;
}

} // namespace layers
} // namespace velmor
