#pragma once
// The crackdown event's description: how many racers the cop must take down for each medal,
// the seconds on the event clock and the intro voice-over. Every loaded crackdown asks for the
// police helicopter. A key that is missing, or that does not read as its type, keeps its
// default.
//
// Loaded on the event loader's thread; read-only after.

#include "zo/String.h"
#include "zo/componentsold/Component.h"

namespace velmor {
namespace event {
namespace description {

class CrackdownDescriptionComponent : public zo::componentsold::Component
{
public:
    CrackdownDescriptionComponent();
    ~CrackdownDescriptionComponent() override;

    // "CrackdownDescriptionComponent".
    ZO_COMPONENT(CrackdownDescriptionComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    int32_t BronzeOpponentsToBeat = 1; // "BronzeOpponentsToBeat"
    int32_t SilverOpponentsToBeat = 2; // "SilverOpponentsToBeat"
    int32_t GoldOpponentsToBeat = 3;   // "GoldOpponentsToBeat"
    float TotalTime = 60.0f;           // "TotalTime", seconds
    zo::String IntroVO;                // "IntroVO", played below "vo/intro/"
    bool Chopper = false;              // set by every load
};

} // namespace description
} // namespace event
} // namespace velmor
