#pragma once
// Fixes the drawing order of the visible track every frame by writing rendering layers into the
// track meshes' appearances (the renderer sorts by layer first, lower first): every road mesh
// gets a layer of its own from -99 upward in list order, then the opaque scenery one layer per
// piece from -20 upward, and blended scenery stays at 0 with the rest of the scene. Roads
// therefore draw before the scenery they sit in, near pieces (the culler's order) before far.
// The cars' opaque parts come before all of it (kCarLayer, set when a car loads): the road and
// the scenery a car hides then fail the depth test before they are shaded, which a software
// renderer pays for pixel by pixel.
// Layers are not clamped: past 79 roads they meet the scenery, past 20 pieces the scenery
// meets layer 0. No state; main thread, right after the culler.

#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/KorvSTL.h"

namespace velmor {
namespace rendering {

class TrackLayerer
{
public:
    static constexpr int kCarLayer = -100;
    static constexpr int kFirstRoadLayer = -99;
    static constexpr int kFirstSceneryLayer = -20;
    static constexpr int kBlendedLayer = 0;

    static void Update(const korvstl::vector<zo::componentsold::component_ptr<track::TrackPieceComponent>>& visiblePieces);
};

} // namespace rendering
} // namespace velmor
