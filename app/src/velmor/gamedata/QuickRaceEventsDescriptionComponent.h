#pragma once
// The events of the quick races, per side, from "/published/quickrace/quickrace.prefabs.sb":
// the lists the quick-race screen filters by side and environment, the times of day each
// environment offers, the switch of an event to another time of day, and the race and car the
// player chose last. Its events are separate instances of the event prefabs, marked as quick
// races (so their time of day may change).
//
// Threads: loaded on the start-up thread; used by the quick-race screen on the main thread and
// read by the event loader while a loading screen shows.

#include "velmor/car/CarForward.h"
#include "velmor/gamedata/CareerType.h"
#include "velmor/gamedata/DescriptionLoading.h"
#include "zo/componentsold/Component.h"
#include "zo/Fnv1.h"
#include "zo/String.h"

#include <unordered_map>
#include <vector>

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace gamedata {

class QuickRaceEventsDescriptionComponent : public zo::componentsold::Component
{
public:
    using RaceHandle = zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>;

    QuickRaceEventsDescriptionComponent();
    ~QuickRaceEventsDescriptionComponent() override;

    ZO_COMPONENT(QuickRaceEventsDescriptionComponent);
    // "CopEventPrefabFilenames", then "RacerEventPrefabFilenames".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The events of a side (1 cop, else racer) in an environment (its text id), in event
    // order; rebuilt only when the side or the environment differs from the last call.
    const std::vector<RaceHandle>& GetRaceDescriptions(CareerType career, const zo::String& environment);
    // "UI_DAY" and the times of day the last filter's environment offers.
    const std::vector<zo::String>& GetTimesOfDay();
    // Switches a quick-race event to another time of day ("UI_DAY", "UI_DUSK", "UI_NIGHT",
    // "UI_STORM"); an event of another list, or another text id, keeps its variant.
    void ChangeTimeOfDay(const RaceHandle& race, const zo::String& timeOfDay);

    // All events, cop events first.
    const std::vector<RaceHandle>& GetEvents() const { return m_Events.descriptions; }

    // Written by the quick-race screen when it starts a race (and the race emptied when it
    // restores the previous choices); while set, the race in progress is a quick race, run
    // with this car.
    RaceHandle SelectedRace;
    zo::componentsold::component_ptr<car::CarDescriptionComponent> SelectedCar;

private:
    void LoadRaceDescriptions(const zo::serialization::Array& entries, bool isCop, zo::m3g::ObjectCache& cache);

    DescriptionList<event::description::RaceDescriptionComponent> m_Events;
    // Per event ID: the environment variant's name up to its first "_", then "_{0}.prefabs.sb".
    std::unordered_map<zo::String, zo::String, zo::Fnv1TextHash> m_EnvironmentTemplates;
    std::vector<RaceHandle> m_FilteredEvents;
    std::vector<zo::String> m_TimesOfDay;
    CareerType m_FilterCareer = kCareerBoth;
    zo::String m_FilterEnvironment;
};

} // namespace gamedata
} // namespace velmor
