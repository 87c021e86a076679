/*
 * Converts angles by one single-precision multiplication: 90 gives about 1.570797.
 */
#include "microedition/midp/MathExt.h"

namespace midp {

float MathExt::degreesToRadians(float x)
{
    return x * 0.0174533f;
}

} // namespace midp
