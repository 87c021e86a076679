/*
 * Looks up the current race on each call and passes the pause on to its layer, driving controls
 * and sound categories, holding no state between calls. A missing race, input layer, sound manager
 * or options object makes the step that needs it do nothing.
 */
#include "velmor/ui/pause/PauseCommon.h"

#include "velmor/gamedata/Options.h"
#include "velmor/layers/DrivingPointerInputLayer.h"
#include "velmor/layers/RaceLayer.h"
#include "velmor/sound/SoundManager.h"
#include "velmor/ui/menus/FrontEnd.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"

namespace velmor {
namespace ui {
namespace pausecommon {

namespace {

layers::DrivingPointerInputLayer* DrivingInput()
{
    layers::RaceLayer* race = layers::RaceLayer::GetCurrent();
    return race ? dynamic_cast<layers::DrivingPointerInputLayer*>(race->GetInputLayer().get()) : nullptr;
}

} // namespace

std::shared_ptr<zo::layout::Layout> RadialButtonLayout()
{
    const zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    return data ? data->GetLayout(u"UI_RADIAL_BUTTON") : nullptr;
}

void FadeCategory(const char16_t* category, float target)
{
    if (const auto manager = sound::SoundManager::GetSoundManager())
        manager->StartCategoryFade(category, sound::SoundManager::kFadeSpeedFast, target);
}

void FreezeRace(bool paused)
{
    if (layers::RaceLayer* race = layers::RaceLayer::GetCurrent())
        race->SetPaused(paused);
    // Unpausing ends here, so the sounds faded out below stay silent until the caller fades them
    // back in itself.
    if (!paused)
        return;
    // No touch held on the driving controls survives the pause.
    if (layers::DrivingPointerInputLayer* input = DrivingInput())
        input->Reset();
    FadeCategory(kInGame, 0.0f);
    FadeCategory(kCinematic, 0.0f);
}

void RealignAccelerator()
{
    // Under automatic acceleration, or without options to tell, the throttle is left alone.
    const gamedata::Options* options = FrontEnd::Options();
    if (!options || options->AutoAccelerate.GetValue())
        return;
    if (layers::DrivingPointerInputLayer* input = DrivingInput())
        input->ManualControlSet();
}

} // namespace pausecommon
} // namespace ui
} // namespace velmor
