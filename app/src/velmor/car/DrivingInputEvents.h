#pragma once
// The vocabulary between the in-race input layers and the local player's car controller: the
// input layers post these edges (start and stop) and the steering level once a frame; the
// controller keeps the levels. The HUD mirrors the same ids on its pedal buttons. The clutch
// events come from the local player's engine during a gear change and go to the race cameras.

#include "zo/Event.h"

namespace velmor {
namespace car {

extern const char16_t _StartAcceleratingEventName[];
extern const char16_t _StopAcceleratingEventName[];
extern const char16_t _StartBrakingEventName[];
extern const char16_t _StopBrakingEventName[];
extern const char16_t _StartHandBrakingEventName[];
extern const char16_t _StopHandBrakingEventName[];
extern const char16_t _StartNitroEventName[];
extern const char16_t _StopNitroEventName[];
extern const char16_t _ToggleNitroEventName[];
extern const char16_t _StartOverdriveEventName[];
extern const char16_t _StartOilSlickEventName[];
extern const char16_t _StartJammerEventName[];
extern const char16_t _StartRoadblockEventName[];
extern const char16_t _StartSpikeStripEventName[];
extern const char16_t _StartEMPEventName[];
extern const char16_t _SteeringEventName[];

// One float value; only the steering event (degrees, signed) uses it.
template <int Id, const char16_t* Name>
class DrivingInputEvent : public zo::BaseEvent<Id, Name>
{
public:
    explicit DrivingInputEvent(float value = 0.0f) : m_Value(value) {}
    float GetValue() const { return m_Value; }

private:
    float m_Value;
};

using StartAcceleratingEvent = DrivingInputEvent<1001, _StartAcceleratingEventName>;
using StopAcceleratingEvent = DrivingInputEvent<1002, _StopAcceleratingEventName>;
using StartBrakingEvent = DrivingInputEvent<1003, _StartBrakingEventName>;
using StopBrakingEvent = DrivingInputEvent<1004, _StopBrakingEventName>;
using StartHandBrakingEvent = DrivingInputEvent<1005, _StartHandBrakingEventName>;
using StopHandBrakingEvent = DrivingInputEvent<1006, _StopHandBrakingEventName>;
// 1007 to 1010 are free. Nothing posts 1011 and 1012 (the nitro button toggles, 1013); the
// controller still honours them.
using StartNitroEvent = DrivingInputEvent<1011, _StartNitroEventName>;
using StopNitroEvent = DrivingInputEvent<1012, _StopNitroEventName>;
using ToggleNitroEvent = DrivingInputEvent<1013, _ToggleNitroEventName>;
using StartOverdriveEvent = DrivingInputEvent<1014, _StartOverdriveEventName>;
using StartOilSlickEvent = DrivingInputEvent<1015, _StartOilSlickEventName>;
using StartJammerEvent = DrivingInputEvent<1016, _StartJammerEventName>;
using StartRoadblockEvent = DrivingInputEvent<1017, _StartRoadblockEventName>;
using StartSpikeStripEvent = DrivingInputEvent<1018, _StartSpikeStripEventName>;
using StartEMPEvent = DrivingInputEvent<1019, _StartEMPEventName>;
using SteeringEvent = DrivingInputEvent<1020, _SteeringEventName>;

// The clutch begins to be pushed in for a gear change; its release starts.
class ClutchPushEvent : public zo::BaseEvent<1021, zo::_BaseEventName>
{
};
class ClutchReleaseEvent : public zo::BaseEvent<1022, zo::_BaseEventName>
{
};

} // namespace car
} // namespace velmor
