#pragma once
// Turns a deserialized track scene into a race-ready track: the track's root goes to the
// origin at the scale it was built at (so that what is drawn lies where it is driven on), the
// height maps load (each database once), alpha-tested meshes stop blending by source alpha,
// and the ground and wall bodies get their collision groups.
// The result tells the caller the scene, the track, the start piece and the check lines.
//
// A second entry prepares the front-end scenes, which have no track but need a camera. The
// loaders hold no state; they run on a loader task's worker thread and touch only the scene
// being built.

#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <memory>

#include <cstdint>

namespace velmor {
namespace track {

class CheckLineComponent;
class CheckLineListComponent;

class TrackLoader
{
public:
    struct Result
    {
        using CheckLines = korvstl::vector<zo::componentsold::component_ptr<CheckLineComponent>>;
        using CheckLineLists = korvstl::vector<zo::componentsold::component_ptr<CheckLineListComponent>>;

        Result() = default;
        Result(const std::shared_ptr<zo::componentsold::Scene>& scene,
               const zo::componentsold::component_ptr<TrackComponent>& track,
               const zo::componentsold::component_ptr<TrackPieceComponent>& startPiece, const CheckLines& checkLines,
               const CheckLineLists& checkLineLists);
        ~Result();

        zo::componentsold::component_ptr<TrackComponent> track; // empty for a front-end scene
        std::shared_ptr<zo::componentsold::Scene> scene;
        zo::componentsold::component_ptr<TrackPieceComponent> startPiece;
        CheckLines checkLines;         // of root actors, in root order
        CheckLineLists checkLineLists; // of root actors, in root order
    };

    virtual ~TrackLoader() = default;
    virtual Result Load(zo::componentsold::SceneDeserializer& deserializer) = 0;
};

// Track scenes stored as object databases.
class TrackLoaderSB : public TrackLoader
{
public:
    // Collision groups of the track's own bodies; mask 63 meets every group a car, a prop or
    // the track has. The land and props drawn beyond the walls are in a group of their own that no mask
    // holds: only the chase camera's line of sight meets it (PhysicsWorld::ClearShareOfRay).
    static constexpr int16_t kGroundGroup = 8;
    static constexpr int16_t kWallGroup = 16;
    static constexpr int16_t kSightGroup = 64;
    static constexpr int16_t kTrackMask = 63;

    TrackLoaderSB() = default;

    // A scene with no root actor carrying a track component is reported on the "Track" error
    // channel and gives an empty result.
    Result Load(zo::componentsold::SceneDeserializer& deserializer) override;
    // The scene with a "Camera" root actor (far clip 300, 90 degrees) as its camera.
    Result LoadFrontEndScene(zo::componentsold::SceneDeserializer& deserializer);

    // The body of the named child: the custom contact callback, the group, the mask (63 unless
    // given), allowed to sleep; the child itself goes to the parent's origin, unrotated.
    // Nothing without the child.
    static void SetupRigidBody(const std::shared_ptr<zo::componentsold::Actor>& parent, const zo::String& name,
                               int16_t group, int16_t mask = kTrackMask);
    // Alpha-tested geometry of a piece keeps its alpha test but no longer blends by source
    // alpha (alpha blending becomes none, alpha-add becomes additive); the rest is left alone.
    static void StopAlphaTestedBlending(zo::componentsold::Actor& piece);
};

} // namespace track
} // namespace velmor
