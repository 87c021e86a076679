/*
 * Carries the layer and the counted references to the two mode objects through duplication and
 * reference listing. Both overrides run the Object3D version first and then add this class's
 * share.
 */
#include "microedition/m3g/AppearanceBase.h"

#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/PolygonMode.h"

namespace m3g {

AppearanceBase::AppearanceBase() = default;

AppearanceBase::~AppearanceBase() = default;

void AppearanceBase::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Object3D::DuplicateTo(copy, context);
    // The cast is unchecked, so copy has to be an AppearanceBase.
    auto* target = static_cast<AppearanceBase*>(copy);
    target->m_Layer = m_Layer;
    // Only the references are copied, so a later change to a mode object shows in both
    // appearances.
    target->m_CompositingMode = m_CompositingMode;
    target->m_PolygonMode = m_PolygonMode;
}

int AppearanceBase::GetReferences(midp::array<Object3D*>& references) const
{
    int count = Object3D::GetReferences(references);
    if (m_CompositingMode)
        count = AppendReference(references, count, m_CompositingMode.get());
    if (m_PolygonMode)
        count = AppendReference(references, count, m_PolygonMode.get());
    return count;
}

void AppearanceBase::SetCompositingMode(CompositingMode* mode)
{
    m_CompositingMode = mode;
}

void AppearanceBase::SetPolygonMode(PolygonMode* mode)
{
    m_PolygonMode = mode;
}

} // namespace m3g
