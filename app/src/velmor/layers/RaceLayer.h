#pragma once
// The in-race layer: it owns the race scene and draws it with the track's fog as the renderer's
// fog. So far it holds what the track and its lighting need of it; the race component, the
// restart fade and the achievements' feed come with the race issues.
//
// The application has at most one race layer; while one exists, GetCurrent() answers it, which
// is how the ambient lighting finds the event's environment variant. Main thread.

#include "zo/Layer.h"

#include <memory>

namespace velmor {
namespace layers {

class VLMScene;

class RaceLayer : public zo::Layer
{
public:
    explicit RaceLayer(std::shared_ptr<VLMScene> scene);
    ~RaceLayer() override;

    // The race layer in play; null when there is none.
    static RaceLayer* GetCurrent() { return s_Current; }

    // The track's fog (when it has one) becomes the renderer's fog, then the scene is drawn
    // through the camera the race's camera manager set on the renderer.
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    bool IsOpaque() const override { return true; }

    const std::shared_ptr<VLMScene>& GetScene() const { return m_Scene; }

private:
    static inline RaceLayer* s_Current = nullptr;
    std::shared_ptr<VLMScene> m_Scene;
};

} // namespace layers
} // namespace velmor
