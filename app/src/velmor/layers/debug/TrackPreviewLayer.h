#pragma once
// A developer's drive round any track: the track's race scene with one player car and the
// in-game cameras, without an event, traffic, HUD or race rules. It draws as the race layer
// does (which it is, without a race) and advances the scene itself each frame, at the
// developer's slow-motion scale. Inserted, it puts its driving input on top of the stack.
//
// Made on the preview loader's thread; main thread after.

#include "velmor/layers/RaceLayer.h"

#include <memory>

namespace velmor {
namespace layers {

class DrivingPointerInputLayer;

namespace debug {

class TrackPreviewLayer : public RaceLayer
{
public:
    // The scene's physics world is in the debug menu under "Physics" while the layer lives.
    TrackPreviewLayer(std::shared_ptr<DrivingPointerInputLayer> input, std::shared_ptr<VLMScene> scene);
    ~TrackPreviewLayer() override;

    // The insertion (9) pushes the input layer; no event is consumed.
    bool OnEvent(const zo::Event& event) override;
    // The scene, with the "Slow Motion/In Event" scale; the step goes on down.
    bool OnUpdate(const zo::Timestep& step) override;
    // Drawn over the black background the fade put below it.
    bool IsOpaque() const override { return false; }

    const std::shared_ptr<DrivingPointerInputLayer>& GetInputLayer() const { return m_Input; }

private:
    std::shared_ptr<DrivingPointerInputLayer> m_Input;
};

} // namespace debug
} // namespace layers
} // namespace velmor
