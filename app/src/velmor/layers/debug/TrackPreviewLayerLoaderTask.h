#pragma once
// Builds a track preview on a loader thread: the track's race scene, the player's selected
// racer car (white) with the player's controller on tilt steering at the start of the track's
// first spline, the camera with the in-game cameras, then the preview layer. Each of the first
// four steps adds a seventh to the progress; the last activates the scene and completes.
//
// A file that is not a loadable track, a track without a piece or spline, or a selected car
// that does not load fails the load with a logged reason: the loading screen then returns to
// the front end.
//
// Constructed on the main thread; Load (and LoadNext) run on the loader thread.

#include "general/ui/LayerLoaderTask.h"
#include "velmor/car/CarForward.h"
#include "zo/String.h"

#include <memory>

namespace velmor {
namespace layers {

class DrivingPointerInputLayer;
class VLMScene;

namespace debug {

class TrackPreviewLayer;

class TrackPreviewLayerLoaderTask : public general::ui::LayerLoaderTask
{
public:
    static constexpr float kPeriodSeconds = zo::Task::kFramePeriodSeconds;
    static constexpr float kCameraFarClip = 500.0f;
    static constexpr int kSteps = 7; // the progress fraction of each of the first four steps

    explicit TrackPreviewLayerLoaderTask(const zo::String& trackPath);
    ~TrackPreviewLayerLoaderTask() override;

    // The current step; false (and the load failed) when it cannot be done.
    bool LoadNext();
    std::shared_ptr<zo::Layer> GetGameLayer() const override;

    int GetStep() const { return m_Step; }
    const std::shared_ptr<VLMScene>& GetScene() const { return m_Scene; }
    const std::shared_ptr<TrackPreviewLayer>& GetPreviewLayer() const { return m_GameLayer; }

protected:
    bool Load() override;

private:
    bool LoadTrack();
    bool LoadCar();
    void LoadCamera();
    bool Failed(const char* reason);

    zo::String m_TrackPath;
    std::shared_ptr<TrackPreviewLayer> m_GameLayer;
    int m_Step = 0;
    std::shared_ptr<VLMScene> m_Scene;
    std::shared_ptr<DrivingPointerInputLayer> m_Input;
};

} // namespace debug
} // namespace layers
} // namespace velmor
