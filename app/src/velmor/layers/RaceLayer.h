#pragma once
// The in-race layer: it owns the race scene and draws it with the track's fog as the renderer's
// fog. So far it holds what the track and its lighting need of it; the race component, the
// restart fade and the achievements' feed come with the race issues.
//
// The application has at most one race layer; while one exists, GetCurrent() answers it, which
// is how the ambient lighting finds the event's environment variant. Main thread.

#include "zo/Layer.h"

#include "microedition/midp/ReferenceCounted.h"

#include <cstdint>
#include <memory>

namespace m3g {
class World;
}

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

    // The debug lines' one batch, in vertices (made by whichever user asks first).
    static constexpr int kDebugLineCapacity = 16;

    // The track's fog (when it has one) becomes the renderer's fog, then the scene is drawn
    // through the camera the race's camera manager set on the renderer; last the debug lines
    // gathered since the previous frame are drawn over it, without fog, and the batch emptied.
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    bool IsOpaque() const override { return true; }

    const std::shared_ptr<VLMScene>& GetScene() const { return m_Scene; }
    // The world to which models outside any actor tree (effects of nitro, overdrive and gear
    // changes, animated meshes) attach their root node; drawing it with the race scene comes
    // with the race scene's own drawing.
    ::m3g::World* GetEffectWorld() const { return m_EffectWorld.get(); }

    // The race clock, milliseconds on the race's time line; the race rules advance it, and a
    // two-device race nudges it toward the peer's.
    int32_t GetRaceClock() const { return m_RaceClock; }
    void SetRaceClock(int32_t milliseconds) { m_RaceClock = milliseconds; }

    // The white flash over the race (cutscene cuts); the fade itself comes with the race
    // layer's overlays, so far it is only remembered.
    void PlayWhiteFlash(float seconds) { m_LastWhiteFlash = seconds; ++m_WhiteFlashes; }
    float GetLastWhiteFlash() const { return m_LastWhiteFlash; }
    int32_t GetWhiteFlashCount() const { return m_WhiteFlashes; }

    // While paused, the player's controller leaves the car's inputs alone.
    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }

private:
    static inline RaceLayer* s_Current = nullptr;
    std::shared_ptr<VLMScene> m_Scene;
    midp::ReferenceCountedPointer<::m3g::World> m_EffectWorld;
    bool m_Paused = false;
    int32_t m_RaceClock = 0;
    float m_LastWhiteFlash = 0.0f; // seconds
    int32_t m_WhiteFlashes = 0;
};

} // namespace layers
} // namespace velmor
