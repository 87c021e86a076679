/*
 * Turns a race's progress into horizontal anchor offsets on shared layout entities. The
 * constructor sorts the race into at most one of three kinds and hands over to Reset, which first
 * hides the markers it finds and then shows those the race needs. OnDraw only moves the arrow and
 * the car, so a change in checkpoints or laps reaches the markers only through another Reset.
 * Without the layout, both Reset and OnDraw do nothing.
 */
#include "velmor/layers/LineMap.h"

#include "velmor/event/CheckpointRaceComponent.h"
#include "velmor/event/QuorvaneComponent.h"
#include "velmor/event/RoadRaceComponent.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"

#include <algorithm>
#include <string>

namespace velmor {
namespace layers {

namespace {

// Moves an entity along the line: the horizontal anchor offset of its first vertices.
void Place(const std::shared_ptr<zo::layout::Entity>& entity, size_t vertices, float fraction)
{
    if (!entity)
        return;
    // An entity with fewer vertices than asked for has just those moved, so the index never runs
    // past its list.
    for (size_t i = 0; i < std::min(vertices, entity->GetVertices().size()); ++i)
        entity->GetVertices()[i].anchorOffsetX = fraction;
}

} // namespace

LineMap::LineMap(const zo::componentsold::component_ptr<event::RaceComponent>& race,
                 const std::shared_ptr<zo::TexturePack>& texturePack)
    : m_texturePack(texturePack), m_raceComponent(race)
{
    // A cast gives null for another kind of race or for an empty one, and the null tests below
    // rely on that to choose the kind.
    m_checkpointRace = dynamic_cast<event::CheckpointRaceComponent*>(race.get());
    m_quorvane = dynamic_cast<event::QuorvaneComponent*>(race.get());
    m_roadRace = dynamic_cast<event::RoadRaceComponent*>(race.get());
    Reset();
}

void LineMap::Reset()
{
    auto* data = zo::layout::LayoutData::GetInstance();
    m_layout = data->GetLayout(u"HUD_SPEEDTRAP");
    m_markers.clear();
    if (!m_layout)
        return;
    for (int i = 1; i <= kMarkerCount; ++i)
    {
        auto marker = m_layout->GetEntityRef<zo::layout::ImageRegion>(
            zo::StringFromCString(("CHECKPOINT_" + std::to_string(i)).c_str()));
        if (marker)
            marker->visible = false;
        // A missing entity is stored as null rather than skipped, so that index i - 1 still
        // belongs to CHECKPOINT_i.
        m_markers.push_back(marker);
    }
    const auto hud = data->GetLayout(u"HUD_MINIMAP");
    const auto show = [&](int index, float fraction) {
        if (const auto& marker = m_markers[index])
        {
            marker->visible = true;
            Place(marker, 1, fraction);
        }
    };
    if (m_checkpointRace)
    {
        if (hud)
            hud->SetEntityVisible(u"HUD_SPEEDTRAP", true);
        // The last checkpoint is the finish: no marker.
        const int c = std::min(m_checkpointRace->GetNumCheckpoints(), kMarkerCount);
        for (int i = 0; i + 1 < c; ++i)
            show(i, m_checkpointRace->GetCheckpointLocation(i));
    }
    else if (m_quorvane || m_roadRace)
    {
        if (hud)
            hud->SetEntityVisible(u"HUD_SPEEDTRAP", true);
        if (m_roadRace)
        {
            const int laps = m_roadRace->GetNumLapsRequired();
            // Four laps put markers at 0.25, 0.5 and 0.75; a single lap has no inner boundary and
            // gets none.
            for (int k = 0; k + 1 < laps && k < kMarkerCount; ++k)
                show(k, float(k + 1) / float(laps));
        }
    }
}

float LineMap::GetPlayerRelativePosition() const
{
    float p = 0.0f;
    if (m_checkpointRace)
        p = m_checkpointRace->GetLocalDriverPercentComplete();
    else if (m_quorvane)
        p = m_quorvane->GetLocalDriverPercentComplete();
    else if (m_roadRace && m_roadRace->GetNumLapsRequired() > 0)
    {
        const auto& local = m_roadRace->GetLocalDriver();
        // The lap percentage becomes a fraction before the whole laps are added: one lap done and
        // 50 percent of the next, out of four, gives (0.5 + 1) / 4 = 0.375.
        if (local)
            p = (m_roadRace->GetPercentCompleteForCurrentLap(local) / 100.0f + float(m_roadRace->GetLapsCompleted(local))) /
                float(m_roadRace->GetNumLapsRequired());
    }
    return std::clamp(p, 0.0f, 1.0f);
}

void LineMap::OnDraw(zo::SpriteGraphics&)
{
    if (!m_layout)
        return;
    const float p = GetPlayerRelativePosition();
    Place(m_layout->GetEntity(zo::String(u"ARROW")), 1, p);
    Place(m_layout->GetEntity(zo::String(u"CAR")), 2, p);
}

} // namespace layers
} // namespace velmor
