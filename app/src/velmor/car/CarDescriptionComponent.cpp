/*
 * Copies a car's catalogue record, key by key, into the component's public fields. LoadData passes
 * the record straight to ReadRecord, which needs no scene lookup. The default paint is settled
 * last, from whichever of two layouts the record uses, and falls back to white when it has
 * neither.
 */
#include "velmor/car/CarDescriptionComponent.h"

#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/serialization/Handles.h"

namespace velmor {
namespace car {

using zo::componentsold::Component;
using zo::serialization::Object;

namespace {

// A colour channel: absent or not convertible reads 0.
uint8_t Channel(const Object& record, const char16_t* key)
{
    return record.Get<uint8_t>(key, 0);
}

zo::Color ReadColor(const Object& record)
{
    zo::Color color;
    color.r = Channel(record, u"Red");
    color.g = Channel(record, u"Green");
    color.b = Channel(record, u"Blue");
    // The paint is fully opaque whatever the record holds: an alpha in it is not read.
    color.a = 255;
    return color;
}

} // namespace

CarDescriptionComponent::CarDescriptionComponent() = default;
CarDescriptionComponent::~CarDescriptionComponent() = default;

ZO_COMPONENT_TYPE(CarDescriptionComponent, Component, {.loads = true});

void CarDescriptionComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    ReadRecord(record);
}

// Each field read here is overwritten, so a second call with a sparse record puts the ratings back
// to 0. CarIdentifier, IsCopCar and Career are left alone.
void CarDescriptionComponent::ReadRecord(const Object& record)
{
    Manufacturer = record.Get<zo::String>(u"Manufacturer");
    Model = record.Get<zo::String>(u"Model");
    PrefabFilename = record.Get<zo::String>(u"PrefabFilename");
    SoundBaseName = record.Get<zo::String>(u"SoundBaseName");
    AccelerationRating = record.Get<float>(u"Acceleration", 0.0f);
    HandlingRating = record.Get<float>(u"Handling", 0.0f);
    NitroRating = record.Get<float>(u"Nitro", 0.0f);
    SpeedRating = record.Get<float>(u"Speed", 0.0f);
    RequiredRankPrefabFilename = record.Get<zo::String>(u"RequiredRankPrefabFilename");
    // The channels sit either on the record itself or, in older data, in a colour object.
    if (record.HasField(u"Red"))
        DefaultColor = ReadColor(record);
    else if (record.HasField(u"DefaultCarColor"))
        DefaultColor = ReadColor(record.Get<Object>(u"DefaultCarColor"));
    else
        DefaultColor = zo::Color::WHITE;
}

} // namespace car
} // namespace velmor
