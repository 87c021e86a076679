#pragma once
// The part of an appearance that the renderer's sorting and merging look at first: the
// rendering layer and the compositing and polygon modes. Abstract.

#include "microedition/m3g/Object3D.h"

namespace m3g {

class CompositingMode;
class PolygonMode;

class AppearanceBase : public Object3D
{
public:
    AppearanceBase();
    ~AppearanceBase() override;

    // Copies the layer; the copy shares both modes.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;
    // The base's references, then the compositing mode and the polygon mode when present.
    int GetReferences(midp::array<Object3D*>& references) const override;

    // Lower layers draw first; any value is accepted.
    void SetLayer(int layer) { m_Layer = layer; }
    int GetLayer() const { return m_Layer; }
    // Counted; null means the renderer's defaults.
    void SetCompositingMode(CompositingMode* mode);
    CompositingMode* GetCompositingMode() const { return m_CompositingMode.get(); }
    void SetPolygonMode(PolygonMode* mode);
    PolygonMode* GetPolygonMode() const { return m_PolygonMode.get(); }

private:
    int m_Layer = 0;
    midp::ReferenceCountedPointer<PolygonMode> m_PolygonMode;
    midp::ReferenceCountedPointer<CompositingMode> m_CompositingMode;
};

} // namespace m3g
