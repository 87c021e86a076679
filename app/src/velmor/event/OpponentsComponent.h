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
    ZO_COMPONENT(OpponentsComponent);
    // Appends the records of "OpponentArray".
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    korvstl::vector<OpponentDescription> Opponents;
};

} // namespace event
} // namespace velmor
