#pragma once
// A tier of a career: a group of events with the conditions that unlock it. Loaded by its
// career from "/published/tiers/<tier ID>.prefabs.sb"; it loads its events while it loads.
// Each event also gets a developer debug-menu entry ("Event/Cop/<race name>" or
// "Event/Racer/<race name>") that starts it, once the career has told the tier its side.

#include "velmor/event/Rating.h"
#include "velmor/gamedata/DescriptionLoading.h"
#include "velmor/gamedata/GamedataForward.h"
#include "zo/componentsold/Component.h"
#include "zo/Forward.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>

namespace velmor {
namespace event {
namespace description {
class RaceDescriptionComponent;
}
} // namespace event
namespace gamedata {

class TierDescriptionComponent : public zo::componentsold::Component
{
public:
    using RaceHandle = zo::componentsold::component_ptr<event::description::RaceDescriptionComponent>;
    // How the debug menu starts an event (the application's event loading, with a fade when
    // asked); set by the application once it can load events.
    using LoadEventFunction = std::function<void(const RaceHandle& race, bool fade)>;

    TierDescriptionComponent();
    ~TierDescriptionComponent() override;

    ZO_COMPONENT(TierDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The tier's side, passed on to every event of the tier.
    void SetIsCopTier(bool isCop);
    // The first event of the tier listed under eventID; an empty handle when none is.
    const RaceHandle& GetRaceDescription(const zo::String& eventID) const;
    // One debug-menu entry per event, under its side; the career calls it once the side is
    // known.
    void AddDebugMenuEntries() const;

    static void SetLoadEventFunction(LoadEventFunction function);
    // Starts the event through that function (the debug menu and the event details page);
    // false, with a warning, when no function is set or the description is gone.
    static bool LoadEvent(const RaceHandle& race, bool fade);
    // The function is a part of the process context, which the program makes with the others.
    static void MakeProcessPart(zo::ProcessContext& context);

    zo::String ID;       // set by the career: the file name it lists the tier under
    zo::String TierName; // "TierName": text id of the name
    bool IsCopTier = true;
    DescriptionList<event::description::RaceDescriptionComponent> Events; // "EventPrefabFilenames"
    zo::componentsold::component_ptr<CareerDescriptionComponent> Owner;   // set by the career
    // "EventsRequiredToUnlock": events of the previous tier to complete, at least as well as
    // "RatingRequiredToUnlock" (0, gold, when absent); "RankRequiredToUnlock": a rank ID.
    int32_t EventsRequiredToUnlock = 0;
    event::Rating RatingRequiredToUnlock = event::Rating::Bronze;
    zo::String RankRequiredToUnlock;
};

} // namespace gamedata
} // namespace velmor
