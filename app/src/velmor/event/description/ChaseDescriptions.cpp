/*
 * Fills the settings of two event types from serialized records. Both loads go through the same
 * two helpers, so a missing key affects only its own field: the numbers keep the value they had
 * before the load, and an absent opponent leaves the opponent description untouched. The two flags
 * read with a literal false are the exception.
 */
#include "velmor/event/description/InterceptorDescriptionComponent.h"
#include "velmor/event/description/QuorvaneDescriptionComponent.h"
#include "zo/componentsold/ComponentTypeDefinition.h"

#include "zo/componentsold/ComponentType.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace event {
namespace description {

using zo::componentsold::Component;
using zo::componentsold::ComponentType;
using zo::serialization::Object;

namespace {

// A record's value of the key's type; the default when the key is missing or does not convert.
template <class T>
T Read(const Object& record, const char16_t* key, T fallback)
{
    return record.Get<T>(key, fallback);
}

// Needs both the key and a valid object under it; otherwise the opponent keeps its current
// contents and the load goes on.
void ReadOpponent(const Object& record, OpponentDescription& opponent)
{
    if (!record.HasField(u"Opponent"))
        return;
    const Object element = record.Get<Object>(u"Opponent");
    if (element.IsValid())
        opponent.Deserialize(element);
}

} // namespace

// ---- Interceptor ------------------------------------------------------------------------------

InterceptorDescriptionComponent::InterceptorDescriptionComponent() = default;
InterceptorDescriptionComponent::~InterceptorDescriptionComponent() = default;

ZO_COMPONENT_TYPE(InterceptorDescriptionComponent, Component, {.loads = true});

void InterceptorDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    ReadOpponent(record, Opponent);
    // The field is its own fallback, so a record without the key leaves the value set before the
    // load.
    GoldTime = Read(record, u"GoldTime", GoldTime);
    SilverTime = Read(record, u"SilverTime", SilverTime);
    BronzeTime = Read(record, u"BronzeTime", BronzeTime);
    // Set by the load itself, whether or not the record held an Opponent element.
    HasOpponent = true;
}

// ---- Quorvane ---------------------------------------------------------------------------------

QuorvaneDescriptionComponent::QuorvaneDescriptionComponent() = default;
QuorvaneDescriptionComponent::~QuorvaneDescriptionComponent() = default;

ZO_COMPONENT_TYPE(QuorvaneDescriptionComponent, Component, {.loads = true});

void QuorvaneDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    ReadOpponent(record, Opponent);
    // With false as the fallback, loading again from a record without this key clears the flag,
    // while the numbers below would keep theirs.
    Chopper = Read(record, u"Chopper", false);
    GoldTimeRemaining = Read(record, u"GoldTimeRemaining", GoldTimeRemaining);
    SilverTimeRemaining = Read(record, u"SilverTimeRemaining", SilverTimeRemaining);
    InitialTime = Read(record, u"InitialTime", InitialTime);
    ReverseTrack = Read(record, u"ReverseTrack", false);
    PlayerHealth = Read(record, u"PlayerHealth", PlayerHealth);
}

} // namespace description
} // namespace event
} // namespace velmor
