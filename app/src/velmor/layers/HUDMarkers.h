#pragma once
// The race HUD's car markers: one per opponent, over its car ahead of the camera or at the
// bottom edge behind it, the ranked races labelling the cars directly ahead and behind with
// their places; and the cop's spike-strip guide, which follows the car behind while the
// player's strip is armed, turns green once that car has kept in line long enough (and may
// drop the strip then), and spins the car's marker away when the strip catches it. A piece
// of HUDLayer, over the HUD's context. Main thread.

#include "velmor/car/CarForward.h"
#include "velmor/carmarkers/CarMarker.h"
#include "velmor/ui/Interpolator.h"
#include "zo/Color.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace zo {
class SpriteGraphics;
} // namespace zo

namespace velmor {
namespace layers {

class HUDContext;

class HUDMarkers
{
public:
    // A marker for every car of the race but the player's.
    explicit HUDMarkers(HUDContext& context);

    void Update(HUDContext& context, const zo::Timestep& step);
    // The markers (when the frame draws them) and the spike-strip guide.
    void Draw(HUDContext& context, zo::SpriteGraphics& graphics, bool drawMarkers);
    void OnDrawMarkers(HUDContext& context, zo::SpriteGraphics& graphics);
    void SetCameraView(const Vectormath::Aos::Matrix4& viewProjection, const Vectormath::Aos::Matrix4& cameraWorld);
    // A marker at the bottom edge reports its car (camera space); the answer styles it.
    void OnBehindCarMarkerDrawn(HUDContext& context, const Vectormath::Aos::Vector3& relative, zo::Color& colour,
                                float& rotation, float& strength, bool& hold);
    std::shared_ptr<carmarkers::CarMarker> FindMarker(const car::Driver* driver) const;
    void UpdateSpikeStripHUD(HUDContext& context);
    void DrawSpikeStripHUD(HUDContext& context, zo::SpriteGraphics& graphics);
    // The car behind spins away, holds, then shrinks out.
    void StartMarkerHitAnimation();

    const carmarkers::MarkerView& GetMarkerView() const { return m_markerView; }
    const korvstl::vector<std::shared_ptr<carmarkers::CarMarker>>& GetCarMarkers() const { return m_carMarkers; }
    const std::shared_ptr<car::Driver>& GetCarAhead() const { return m_carAhead; }
    const std::shared_ptr<car::Driver>& GetCarBehind() const { return m_carBehind; }
    int GetCarAheadRanking() const { return m_carAheadRanking; }
    int GetCarBehindRanking() const { return m_carBehindRanking; }
    bool IsSpikeGuideActive() const { return m_spikeGuideActive; }
    bool IsSpikeGuideGreen() const { return m_spikeGuideGreen; }
    bool CanSpikeGuideDrop() const { return m_spikeGuideCanDrop; }
    float GetSpikeGuideOffset() const { return m_spikeGuideOffset; }
    float GetSpikeGuideAccurateMs() const { return m_spikeGuideAccurateMs; }
    zo::Color GetSpikeGuideColour() const { return m_spikeGuideColour; }
    float GetSpikeGuideAlpha() const { return m_spikeGuideAlpha.GetValue(); }
    float GetSpikeDropRotation() const { return m_spikeDropRotation; }
    float GetSpikeDropStrength() const { return m_spikeDropScale.GetValue(); }
    bool IsSpikeDropHolding() const { return m_spikeDropSpin.mDuration > 0 && !m_spikeDropSpin.IsFinished(); }

private:
    // Road races and eliminators label the cars ahead and behind.
    bool IsRanked(const HUDContext& context) const;
    void PickCarsAheadAndBehind(const HUDContext& context);
    void UpdateSpikeGuideTiming(HUDContext& context, const zo::Timestep& step);

    korvstl::vector<std::shared_ptr<carmarkers::CarMarker>> m_carMarkers;
    carmarkers::MarkerView m_markerView;

    // The cars directly ahead and behind (road races, eliminators).
    float m_carAheadHold = 0.0f; // seconds the pick ahead is held against swaps
    std::shared_ptr<car::Driver> m_carAhead;
    std::shared_ptr<car::Driver> m_carBehind;
    int m_carAheadRanking = -1;
    int m_carBehindRanking = -1;

    // The hit animation of the car-behind marker.
    ::Interpolator<float> m_spikeDropSpin;
    ::Interpolator<float> m_spikeDropDelay;
    ::Interpolator<float> m_spikeDropScale;
    float m_spikeDropRotation = 0.0f;
    bool m_spikeDropSpinning = false;

    // The spike-strip guide.
    bool m_spikeGuideActive = false;
    bool m_spikeGuideGreen = false;
    bool m_spikeGuideCanDrop = false;
    bool m_behindMarkerDrawn = false;
    float m_spikeGuideOffset = 0.0f;     // 1 at "HUD/Spike strip accurate extent M" to the side
    float m_spikeGuideAccurateMs = 0.0f; // time the car behind has kept within the extent
    zo::Color m_spikeGuideColour = zo::Color::RED;
    ::Interpolator<float> m_spikeGuideAlpha;
};

} // namespace layers
} // namespace velmor
