/*
 * Runs a race scene without a race: the base layer holds the scene, insertion brings in the
 * driving input, and each update advances the scene.
 */
#include "velmor/layers/debug/TrackPreviewLayer.h"

#include "velmor/debug/DebugOptions.h"
#include "velmor/layers/DrivingPointerInputLayer.h"
#include "velmor/layers/VLMScene.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"
#include "zo/Timer.h"

namespace velmor {
namespace layers {
namespace debug {

TrackPreviewLayer::TrackPreviewLayer(std::shared_ptr<DrivingPointerInputLayer> input, std::shared_ptr<VLMScene> scene)
    : RaceLayer(std::move(scene)), m_Input(std::move(input))
{
}

TrackPreviewLayer::~TrackPreviewLayer() = default;

bool TrackPreviewLayer::OnEvent(const zo::Event& event)
{
    // Each insertion event pushes the same input instance; with no input or no stack, the push is
    // skipped silently.
    if (event.GetId() == zo::LayerInsertEvent::kId && m_Input)
        if (zo::LayerStack* stack = GetStack())
            stack->Push(m_Input);
    return false;
}

bool TrackPreviewLayer::OnUpdate(const zo::Timestep& step)
{
    // The base class's OnUpdate is not called, and only the scene gets the scaled step.
    if (GetScene())
        GetScene()->Update(velmor::debug::DebugOptions::ApplyInEventSlowMotionScale(step));
    return false;
}

} // namespace debug
} // namespace layers
} // namespace velmor
