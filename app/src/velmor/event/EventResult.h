#pragma once
// A driver's outcome of an event, as the race records it for each of its drivers and the
// result screens and the two-device exchange read it.

#include "velmor/event/Rating.h"

#include <cstdint>

namespace velmor {
namespace event {

// Type 0 a win, 1 a loss.
class EventResult
{
public:
    static constexpr int32_t kWin = 0;
    static constexpr int32_t kLoss = 1;

    explicit EventResult(int32_t type = kWin) : m_ResultType(type) {}
    virtual ~EventResult() = default;
    int32_t m_ResultType;
};

class RatedEventResult : public EventResult
{
public:
    RatedEventResult(int32_t type, Rating rating) : EventResult(type), m_Rating(rating) {}
    Rating m_Rating;
};

} // namespace event
} // namespace velmor
