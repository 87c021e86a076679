#pragma once
// The static description of one event: the track, environment variant and rules it loads, its
// rewards, the power-ups it offers, its traffic and its unlock rule. One sits on the root
// actor of each event prefab ("/published/event/<event ID>.prefabs.sb"); the event list that
// loads it (a tier, the quick-race list or the two-player list) fills in the fields that no
// key carries. Data only after loading, except the quick-race environment variant.

#include "velmor/powerups/PowerUpID.h"
#include "zo/String.h"
#include "zo/componentsold/Component.h"

#include <array>
#include <cstdint>

namespace velmor {
namespace gamedata {
class TierDescriptionComponent;
}
namespace event {
namespace description {

class RaceDescriptionComponent : public zo::componentsold::Component
{
public:
    // Environment types of GetEnvironmentType.
    static constexpr int32_t kEnvironmentNone = 0;
    static constexpr int32_t kEnvironmentCoastal = 1;
    static constexpr int32_t kEnvironmentDesert = 2;
    static constexpr int32_t kEnvironmentMountains = 3;

    RaceDescriptionComponent();
    ~RaceDescriptionComponent() override;

    ZO_COMPONENT(RaceDescriptionComponent);
    // Reads the keys; checkpoint descriptions read their own instead.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // Text ids of the environment, from the first of "mountain", "desert", "coast" that the
    // environment variant's file name holds: "UI_MOUNTAINS", "UI_DESERT", "UI_COASTAL"; empty
    // for none. Case-sensitive, like every test on the file name.
    zo::String GetEnvironmentStringID() const;
    // 3 mountains, 2 desert, 1 coastal, 0 none, by the same tests.
    int32_t GetEnvironmentType() const;
    // From the first of "dusk", "day", "night", "storm" in the file name: "UI_DUSK", "UI_DAY",
    // "UI_NIGHT", "UI_STORM"; empty for none.
    zo::String GetTimeOfDayStringID() const;
    // Only a quick-race event may change its environment variant (its time of day); on any
    // other event this does nothing.
    void SetEnvironmentVariantFilename(const zo::String& filename);

    bool IsPowerUpEnabled(powerups::PowerUpID id) const { return PowerUpsEnabled[size_t(id)]; }

    zo::String TrackFilename;              // "TrackFilename": the track scene the loader opens
    zo::String EnvironmentVariantFilename; // "EnvironmentVariantFilename"
    zo::String RaceName;                   // "RaceName": text id of the event's name
    zo::String EventPrefabPath;            // set by the event list: the path the event was loaded from
    zo::String RaceTypeFilename;           // "RaceTypeFilename": the prefab of the event's rules actor
    zo::String EventID;                    // set by the event list: the event's file name
    bool IsCopEvent = true;                // set by the event list
    int32_t GoldReward = 100000;           // "GoldReward": career points
    int32_t SilverReward = 50000;          // "SilverReward"
    int32_t BronzeReward = 20000;          // "BronzeReward"
    // "OverdriveEnabled", "OilSlickEnabled", "JammerEnabled", nitro always, "RoadBlockEnabled",
    // "SpikeStripEnabled", "EMPEnabled"; indexed by PowerUpID.
    std::array<bool, powerups::kPowerUpCount> PowerUpsEnabled{true, true, true, true, true, true, true};
    float RaceTime = 0;                    // "RaceTime"
    // Set by the tier that lists the event; empty outside the careers.
    zo::componentsold::component_ptr<gamedata::TierDescriptionComponent> Tier;
    int32_t EventsRequiredToUnlock = 0;    // "EventsRequiredToUnlock": completed events of its tier
    zo::String RankRequiredToUnlock;       // "RankRequiredToUnlock": a rank ID; empty for none
    int32_t TrafficPopulation = 2;         // "TrafficPopulation": most civilian cars at once
    float MinRespawnDelay = 4.0f;          // "MinRespawnDelay": seconds between traffic spawns
    float MaxRespawnDelay = 10.0f;         // "MaxRespawnDelay"
    bool IsQuickRace = false;              // set by the quick-race list
};

// Names of the start and finish lines an event mode looks up on the track, stored in lower
// case as the actor model stores actor names.
class StartLineNameComponent : public zo::componentsold::Component
{
public:
    StartLineNameComponent();
    ~StartLineNameComponent() override;

    ZO_COMPONENT(StartLineNameComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    zo::String StartLineName; // "StartLineName"
};

class FinishLineNameComponent : public zo::componentsold::Component
{
public:
    FinishLineNameComponent();
    ~FinishLineNameComponent() override;

    ZO_COMPONENT(FinishLineNameComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    zo::String FinishLineName; // "FinishLineName"
    int32_t LapCount = 0;      // "LapCount"
};

// Registers the three types above and the modes' descriptions that sit beside them.
void RegisterRaceDescriptionComponentTypes();

} // namespace description
} // namespace event
} // namespace velmor
