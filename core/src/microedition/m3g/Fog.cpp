/*
 * Supplies the type overrides and sets both fog distances together; SetLinear leaves the mode as
 * it is.
 */
#include "microedition/m3g/Fog.h"

namespace m3g {

Fog::Fog() = default;

Fog::~Fog() = default;

Object3D* Fog::NewInstance() const
{
    return new Fog();
}

int Fog::GetM3GUniqueClassID() const
{
    return classid::FOG;
}

void Fog::SetLinear(float nearDistance, float farDistance)
{
    m_NearDistance = nearDistance;
    m_FarDistance = farDistance;
}

} // namespace m3g
