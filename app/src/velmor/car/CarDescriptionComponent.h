#pragma once
// A car's catalogue entry: what the car is called, which prefab builds it, which sound set it
// uses, how it rates, which rank unlocks it and its default paint. One sits on the root actor
// of each car description prefab ("/published/cars/<car ID>.prefabs.sb"); the careers load
// them at start-up and set the fields marked "set by the loader". Data only: read through the
// public fields, never changed after loading.

#include "zo/Color.h"
#include "zo/String.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace gamedata {
class CareerDescriptionComponent;
}
namespace car {

class CarDescriptionComponent : public zo::componentsold::Component
{
public:
    CarDescriptionComponent();
    ~CarDescriptionComponent() override;

    // "CarDescriptionComponent"; its records are read by Deserialize, not LoadData.
    ZO_COMPONENT(CarDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // Fills the fields from a record; absent keys keep the defaults below.
    void ReadRecord(const zo::serialization::Object& record);

    zo::String Manufacturer;  // "Manufacturer"
    zo::String Model;         // "Model"
    zo::String PrefabFilename; // "PrefabFilename": the car's model prefab, as the car loader takes it
    zo::String SoundBaseName; // "SoundBaseName"
    zo::String CarIdentifier; // set by the loader: the car's entry in its career's car list
    // Ratings on a 0 to 10 scale.
    float SpeedRating = 0;        // "Speed"
    float HandlingRating = 0;     // "Handling"
    float AccelerationRating = 0; // "Acceleration"
    float NitroRating = 0;        // "Nitro"
    bool IsCopCar = false;        // set by the loader
    zo::String RequiredRankPrefabFilename; // "RequiredRankPrefabFilename": the rank ID that unlocks the car
    // "Red", "Green" and "Blue" of the record, else of its "DefaultCarColor" object; alpha 255.
    zo::Color DefaultColor = zo::Color::WHITE;
    // Set by the loader: the career that lists the car.
    zo::componentsold::component_ptr<gamedata::CareerDescriptionComponent> Career;
};

} // namespace car
} // namespace velmor
