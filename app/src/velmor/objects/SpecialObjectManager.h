#pragma once
// The process-wide registry of the power-up objects on the road (the track's roadblocks and the
// active oil slicks, roadblocks and spike strips). So far it holds the one operation that
// needs none of its state: putting an actor's rigid bodies on the track surface, which the
// track pieces and the track-side props use for their props.

#include <boost/shared_ptr.hpp>

#include <memory>

namespace zo {
namespace componentsold {
class Actor;
}
} // namespace zo

namespace velmor {
namespace layers {
class VLMScene;
}
namespace track {

class SpecialObjectManager
{
public:
    // Gap left between a body's box and the road.
    static constexpr float kSnapClearance = 0.1f;

    // Every rigid body of the actor's tree that stands over a piece of the scene's track moves
    // so that the bottom of its swept-collision box is kSnapClearance above the ground there;
    // bodies over no piece stay. Nothing without a scene or a track.
    static void SnapToTrack(const boost::shared_ptr<zo::componentsold::Actor>& actor,
                            const std::shared_ptr<layers::VLMScene>& scene);
};

} // namespace track
} // namespace velmor
