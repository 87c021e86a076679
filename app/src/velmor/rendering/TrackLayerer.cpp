/*
 * Walks the visible pieces once, numbering road meshes and each piece's opaque scenery from two
 * counters that restart with every call. Only the appearance at index 0 of a mesh is written.
 */
#include "velmor/rendering/TrackLayerer.h"

#include "velmor/track/TrackPieceComponent.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"

#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Mesh.h"

namespace velmor {
namespace rendering {

namespace {
// Registered with the others at start-up; the layerer has nothing to warn about yet.
zo::log::LogBuffer warn(u"Track/TrackLayerer", &zo::log::warn, true, false);
} // namespace

void TrackLayerer::Update(const korvstl::vector<zo::componentsold::component_ptr<track::TrackPieceComponent>>& visiblePieces)
{
    int road = kFirstRoadLayer;
    int scenery = kFirstSceneryLayer;
    for (const auto& entry : visiblePieces)
    {
        // Skipped entries use up no layer number.
        if (!entry || !entry->GetOwner())
            continue;
        track::TrackPieceComponent& piece = *entry;
        if (piece.GetMesh() && piece.GetMesh()->GetMesh())
        {
            if (::m3g::AppearanceBase* appearance = piece.GetMesh()->GetMesh()->GetAppearance(0))
                appearance->SetLayer(road);
            ++road;
        }
        for (const auto& component : piece.GetSceneryMeshes())
        {
            ::m3g::Mesh* mesh = component ? component->GetMesh() : nullptr;
            ::m3g::AppearanceBase* appearance = mesh ? mesh->GetAppearance(0) : nullptr;
            if (!appearance)
                continue;
            const ::m3g::CompositingMode* mode = appearance->GetCompositingMode();
            // A mesh without a compositing mode counts as opaque, because M3G then defaults to
            // REPLACE.
            const bool opaque = !mode || mode->GetBlending() == ::m3g::CompositingMode::REPLACE;
            appearance->SetLayer(opaque ? scenery : kBlendedLayer);
        }
        // Advances even when the piece has no scenery: the third valid piece gets -18 whether or
        // not the first two had any.
        ++scenery;
    }
}

} // namespace rendering
} // namespace velmor
