#pragma once

#include <cstdint>

namespace velmor {
namespace event {

// An event's star rating; a lower value is a better rating.
enum class Rating : int32_t
{
    Gold = 0,   // three stars
    Silver = 1, // two stars
    Bronze = 2, // one star
    None = 3,
};

} // namespace event
} // namespace velmor
