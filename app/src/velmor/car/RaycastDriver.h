#pragma once
// The driver of every race car (the player's, the opponents' and the peer's). What the rest
// of the game reads of its car model is declared here; the car model provides it.

#include "velmor/car/Driver.h"

#include <Vectormath/Vector.h>

namespace velmor {
namespace car {

class RaycastDriver : public Driver
{
public:
    // The car's position in the world, metres.
    virtual Vectormath::Aos::Vector3 GetCarPosition() const = 0;
    // Whether some wheel touched the ground in the car model's last step.
    virtual bool IsCarOnGround() const = 0;
};

} // namespace car
} // namespace velmor
