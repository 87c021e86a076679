/*
 * Loads an event's race description and its line names, and derives the environment and time of
 * day from the environment variant's file name. Nothing derived is stored: each getter searches
 * the present file name again, so a quick race that swaps its variant gets matching answers at
 * once. The registration at the end covers these types and the descriptions of the other modes, so
 * one call makes the whole group known.
 */
#include "velmor/event/description/RaceDescriptionComponent.h"

#include "velmor/event/description/CheckpointRaceDescriptionComponent.h"
#include "velmor/event/description/CrackdownDescriptionComponent.h"
#include "velmor/event/description/InterceptorDescriptionComponent.h"
#include "velmor/event/description/QuorvaneDescriptionComponent.h"
#include "zo/componentsold/ComponentType.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace description {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::serialization::Object;

namespace {

// One row of a search table: a word to look for and what the getters answer when it is found. The
// times of day have no number of their own and leave type at 0, which no getter reads.
struct Label
{
    const char16_t* word; // in the environment variant's file name
    const char16_t* textID;
    int32_t type;
};

// Tried in this order: the first word found wins.
constexpr Label kEnvironments[] = {
    {u"mountain", u"UI_MOUNTAINS", RaceDescriptionComponent::kEnvironmentMountains},
    {u"desert", u"UI_DESERT", RaceDescriptionComponent::kEnvironmentDesert},
    {u"coast", u"UI_COASTAL", RaceDescriptionComponent::kEnvironmentCoastal},
};
// The order decides names that hold two words: "night_storm" gives UI_NIGHT, because night is
// tried before storm.
constexpr Label kTimesOfDay[] = {
    {u"dusk", u"UI_DUSK", 0},
    {u"day", u"UI_DAY", 0},
    {u"night", u"UI_NIGHT", 0},
    {u"storm", u"UI_STORM", 0},
};

// Returns the first row whose word occurs anywhere in the name, or null when none does; callers
// must test for null. The table's length comes from the array type, so a new row needs no other
// change. The pointer refers to a constant table and stays valid.
template <size_t N>
const Label* FindLabel(const zo::String& filename, const Label (&labels)[N])
{
    for (const Label& label : labels)
    {
        if (filename.find(label.word) != zo::String::npos)
            return &label;
    }
    return nullptr;
}

// Line names are matched against actor names, which the actor model keeps in lower case; the
// C library's tolower in the "C" locale changes only A to Z.
zo::String LowerCase(zo::String text)
{
    // The text is a copy, so the caller's string keeps its case. Units outside A to Z pass
    // unchanged: "Start_A1" becomes "start_a1".
    for (char16_t& unit : text)
    {
        if (unit >= u'A' && unit <= u'Z')
            unit = char16_t(unit - u'A' + u'a');
    }
    return text;
}

} // namespace

// ---- RaceDescriptionComponent -------------------------------------------------------------

RaceDescriptionComponent::RaceDescriptionComponent() = default;
RaceDescriptionComponent::~RaceDescriptionComponent() = default;

ZO_COMPONENT_TYPE(RaceDescriptionComponent, Component, {.loads = true});

void RaceDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    using powerups::PowerUpID;
    TrackFilename = record.Get<zo::String>(u"TrackFilename");
    EnvironmentVariantFilename = record.Get<zo::String>(u"EnvironmentVariantFilename");
    RaceName = record.Get<zo::String>(u"RaceName");
    RaceTypeFilename = record.Get<zo::String>(u"RaceTypeFilename");
    // The fallbacks here are fixed numbers, so loading again from a record without the key puts
    // 100000 back, whereas the traffic values further down would keep what the first load gave
    // them.
    GoldReward = record.Get<int32_t>(u"GoldReward", 100000);
    SilverReward = record.Get<int32_t>(u"SilverReward", 50000);
    BronzeReward = record.Get<int32_t>(u"BronzeReward", 20000);
    EventsRequiredToUnlock = record.Get<int32_t>(u"EventsRequiredToUnlock", 0);
    RankRequiredToUnlock = record.Get<zo::String>(u"RankRequiredToUnlock");
    RaceTime = record.Get<float>(u"RaceTime", 0.0f);
    // A missing or unreadable traffic value keeps what the description holds.
    TrafficPopulation = record.Get<int32_t>(u"TrafficPopulation", TrafficPopulation);
    MinRespawnDelay = record.Get<float>(u"MinRespawnDelay", MinRespawnDelay);
    MaxRespawnDelay = record.Get<float>(u"MaxRespawnDelay", MaxRespawnDelay);
    // The slot comes from the power-up's ID and not from the order of these lines. A missing key
    // leaves the power-up enabled; a record has to say false to take it away.
    PowerUpsEnabled[size_t(PowerUpID::Overdrive)] = record.Get<bool>(u"OverdriveEnabled", true);
    PowerUpsEnabled[size_t(PowerUpID::OilSlick)] = record.Get<bool>(u"OilSlickEnabled", true);
    PowerUpsEnabled[size_t(PowerUpID::Jammer)] = record.Get<bool>(u"JammerEnabled", true);
    // No key is read for nitro, so a record cannot switch it off.
    PowerUpsEnabled[size_t(PowerUpID::Nitro)] = true;
    PowerUpsEnabled[size_t(PowerUpID::Roadblock)] = record.Get<bool>(u"RoadBlockEnabled", true);
    PowerUpsEnabled[size_t(PowerUpID::SpikeStrip)] = record.Get<bool>(u"SpikeStripEnabled", true);
    PowerUpsEnabled[size_t(PowerUpID::EMP)] = record.Get<bool>(u"EMPEnabled", true);
}

zo::String RaceDescriptionComponent::GetEnvironmentStringID() const
{
    const Label* label = FindLabel(EnvironmentVariantFilename, kEnvironments);
    return label ? zo::String(label->textID) : zo::String();
}

int32_t RaceDescriptionComponent::GetEnvironmentType() const
{
    // Uses the same table and search as the text id, so the number and the text agree:
    // "desert_coast" gives UI_DESERT and 2.
    const Label* label = FindLabel(EnvironmentVariantFilename, kEnvironments);
    return label ? label->type : kEnvironmentNone;
}

zo::String RaceDescriptionComponent::GetTimeOfDayStringID() const
{
    const Label* label = FindLabel(EnvironmentVariantFilename, kTimesOfDay);
    return label ? zo::String(label->textID) : zo::String();
}

void RaceDescriptionComponent::SetEnvironmentVariantFilename(const zo::String& filename)
{
    // IsQuickRace has to be set before this is called; until then the new name is dropped without
    // a sign to the caller.
    if (IsQuickRace)
        EnvironmentVariantFilename = filename;
}

// ---- Line names ---------------------------------------------------------------------------

StartLineNameComponent::StartLineNameComponent() = default;
StartLineNameComponent::~StartLineNameComponent() = default;

ZO_COMPONENT_TYPE(StartLineNameComponent, Component, {.loads = true});

void StartLineNameComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    // Converting once on load lets a later lookup compare the stored name as it is; a capital left
    // in would never match a lower-case actor name.
    StartLineName = LowerCase(record.Get<zo::String>(u"StartLineName"));
}

FinishLineNameComponent::FinishLineNameComponent() = default;
FinishLineNameComponent::~FinishLineNameComponent() = default;

ZO_COMPONENT_TYPE(FinishLineNameComponent, Component, {.loads = true});

void FinishLineNameComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    FinishLineName = LowerCase(record.Get<zo::String>(u"FinishLineName"));
    // The count is stored unchecked, and 0 also stands for a record that has no such key.
    LapCount = record.Get<int32_t>(u"LapCount", 0);
}

void RegisterRaceDescriptionComponentTypes()
{
    ComponentType::RegisterComponentType(RaceDescriptionComponent::Type());
    ComponentType::RegisterComponentType(StartLineNameComponent::Type());
    ComponentType::RegisterComponentType(FinishLineNameComponent::Type());
    // The modes' descriptions sit beside it on the event's actor; the event pages read their
    // star targets from the descriptions the careers load.
    RegisterCheckpointDescriptionComponentTypes();
    // The list holds addresses because the type objects themselves must be registered, not copies
    // of them.
    for (const ComponentType* type : {&CrackdownDescriptionComponent::Type(), &InterceptorDescriptionComponent::Type(),
                                      &QuorvaneDescriptionComponent::Type()})
        ComponentType::RegisterComponentType(*type);
}

} // namespace description
} // namespace event
} // namespace velmor
