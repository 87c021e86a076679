#pragma once
// The HUD's progress line: a car image and an arrow slide along the line of the layout
// "HUD_SPEEDTRAP" (shown through "HUD_SPEEDTRAP" of "HUD_MINIMAP") with the player's progress
// through the event, 0 at the start and 1 at the finish, with markers at the checkpoints of a
// checkpoint race (not the finish) or at the lap boundaries of a road race. It draws nothing
// itself: it shows, hides and moves entities of the shared layout. Main thread.

#include "velmor/event/EventForward.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/KorvSTL.h"

#include <memory>

namespace zo {
class SpriteGraphics;
class TexturePack;
namespace layout {
class ImageRegion;
class Layout;
} // namespace layout
} // namespace zo

namespace velmor {
namespace event {
class CheckpointRaceComponent;
class QuorvaneComponent;
class RoadRaceComponent;
} // namespace event
namespace layers {

class LineMap
{
public:
    static constexpr int kMarkerCount = 10;

    LineMap() = default;
    // The race may be empty or of a kind without progress: the arrow and the car then stay at 0.
    LineMap(const zo::componentsold::component_ptr<event::RaceComponent>& race,
            const std::shared_ptr<zo::TexturePack>& texturePack);

    // Takes the layout and places the markers.
    void Reset();
    // The player's progress, clamped to 0..1.
    float GetPlayerRelativePosition() const;
    // Moves the arrow and the car to the player's progress.
    void OnDraw(zo::SpriteGraphics& graphics);

    const korvstl::vector<std::shared_ptr<zo::layout::ImageRegion>>& GetMarkers() const { return m_markers; }

private:
    std::shared_ptr<zo::layout::Layout> m_layout;
    korvstl::vector<std::shared_ptr<zo::layout::ImageRegion>> m_markers;
    std::shared_ptr<zo::TexturePack> m_texturePack;
    zo::componentsold::component_ptr<event::RaceComponent> m_raceComponent;
    event::CheckpointRaceComponent* m_checkpointRace = nullptr; // the race's own kinds, or null
    event::QuorvaneComponent* m_quorvane = nullptr;
    event::RoadRaceComponent* m_roadRace = nullptr;
};

} // namespace layers
} // namespace velmor
