#pragma once
// The computer-driven opponents of an event, in file order ("OpponentArray"): who drives, which
// car and paint, and the tuning of the AI. The event modes build their opponents from it.
//
// Loaded on the event loader's thread; read-only after.

#include "zo/Color.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/componentsold/Component.h"

#include <array>
#include <utility>

namespace velmor {
namespace event {

class OpponentsComponent : public zo::componentsold::Component
{
public:
    struct OpponentDescription
    {
        // A record read from data takes 0 for a missing "Difficulty" or "CorneringSpeedScale".
        void Deserialize(const zo::serialization::Object& element);

        zo::String DriverName;
        zo::String PrefabName; // below "/published/cars/"
        zo::Color Colour{0u};
        float Difficulty = 1.0f;
        float CorneringSpeedScale = 1.0f;
        float SpeedScaleOffset = 0.0f;
        bool CannotNitro = false;
        float Health = 50.0f; // 0 or below reads as 50
        float PowerupTimerMin = 5.0f;
        float PowerupTimerMax = 10.0f;
        // Charge-time ranges of overdrive, oil slick, jammer, roadblock, spike strip, EMP.
        std::array<std::pair<float, float>, 6> ChargeTimes{
            {{5.0f, 10.0f}, {5.0f, 10.0f}, {5.0f, 10.0f}, {5.0f, 10.0f}, {5.0f, 10.0f}, {5.0f, 10.0f}}};
    };

    OpponentsComponent();
    ~OpponentsComponent() override;

    // "OpponentsComponent".
    static const zo::componentsold::ComponentType& Type();
    static zo::componentsold::component_ptr<zo::componentsold::Component> Create();
    const zo::componentsold::ComponentType& GetType() const override;
    // Appends the records of "OpponentArray".
    static void Deserialize(const zo::componentsold::component_ptr<zo::componentsold::Component>& component,
                            const zo::serialization::Object& record, zo::componentsold::SceneDeserializer& deserializer);

    korvstl::vector<OpponentDescription> Opponents;
};

} // namespace event
} // namespace velmor
