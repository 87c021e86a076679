#pragma once
// Math helpers of the platform library.

namespace midp {

class MathExt
{
public:
    // x * 0.0174533 in single precision. The factor is the float nearest 0.0174533, a
    // little above pi/180 rounded to float, so 180 degrees give 3.141594, not 3.1415927.
    static float degreesToRadians(float x);
};

} // namespace midp
