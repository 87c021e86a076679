#pragma once
// A line across the track at a fixed path position: the checkpoints of checkpoint races, speed
// traps and time attacks. The line's place is the fixed position on its own actor (added empty
// when the data has none); the check-line manager of the race turns it into a main-path
// distance and reports crossings. Named lists of lines give the checkpoints their order.
// Loaded with the track scene; they do not change.

#include "velmor/track/TrackForward.h"
#include "zo/componentsold/Component.h"
#include "zo/KorvSTL.h"

namespace velmor {
namespace track {

class CheckLineComponent : public zo::componentsold::Component
{
public:
    static constexpr float kDefaultSpeedRequirement = 100.0f;

    CheckLineComponent();
    ~CheckLineComponent() override;

    ZO_COMPONENT(CheckLineComponent);
    // Takes the actor's fixed position, adding an empty one when it has none.
    void AddRequiredComponents(zo::componentsold::Actor& actor) override;
    // "SpeedRequirement".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    const zo::componentsold::component_ptr<TrackFixedPositionComponent>& GetFixedPosition() const
    {
        return m_FixedPosition;
    }
    // Carried for the event modes; nothing here interprets it.
    float SpeedRequirement = kDefaultSpeedRequirement;

private:
    zo::componentsold::component_ptr<TrackFixedPositionComponent> m_FixedPosition;
};

class CheckLineListComponent : public zo::componentsold::Component
{
public:
    CheckLineListComponent();
    ~CheckLineListComponent() override;

    ZO_COMPONENT(CheckLineListComponent);
    // "CheckLines": references to check lines; those that name no line are left out.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // In file order: the position is the checkpoint's index.
    const korvstl::vector<zo::componentsold::component_ptr<CheckLineComponent>>& GetCheckLines() const
    {
        return m_CheckLines;
    }
    // A route made in code rather than read from the track.
    void SetCheckLines(const korvstl::vector<zo::componentsold::component_ptr<CheckLineComponent>>& lines)
    {
        m_CheckLines = lines;
    }

private:
    korvstl::vector<zo::componentsold::component_ptr<CheckLineComponent>> m_CheckLines;
};

} // namespace track
} // namespace velmor
