#pragma once
// The computer-driven opponents of an event, in file order ("OpponentArray"): who drives, which
// car and paint, and the tuning of the AI. The event modes build their opponents from it.
//
// Loaded on the event loader's thread; read-only after.

#include "velmor/event/description/OpponentDescription.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {

class OpponentsComponent : public zo::componentsold::Component
{
public:
    using OpponentDescription = description::OpponentDescription;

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
