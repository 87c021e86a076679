/*
 * Stores the face culling, winding and lighting settings as a plain scene-graph object that can be
 * duplicated.
 */
#include "microedition/m3g/PolygonMode.h"

#include "microedition/m3g/Constants.h"

namespace m3g {

PolygonMode::PolygonMode() = default;

PolygonMode::~PolygonMode() = default;

Object3D* PolygonMode::NewInstance() const
{
    return new PolygonMode();
}

int PolygonMode::GetM3GUniqueClassID() const
{
    return classid::POLYGON_MODE;
}

void PolygonMode::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    // The base part carries over id, name, tracks and user data. The cast below is unchecked, so
    // copy must really be a PolygonMode, as NewInstance provides.
    Object3D::DuplicateTo(copy, context);
    auto* target = static_cast<PolygonMode*>(copy);
    target->m_Culling = m_Culling;
    target->m_Winding = m_Winding;
    target->m_TwoSidedLightingEnabled = m_TwoSidedLightingEnabled;
    target->m_LocalCameraLightingEnabled = m_LocalCameraLightingEnabled;
    target->m_PerspectiveCorrectionEnabled = m_PerspectiveCorrectionEnabled;
}

} // namespace m3g
