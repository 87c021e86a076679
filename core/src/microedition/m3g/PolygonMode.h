#pragma once
// Which faces are drawn: culling and winding, plus three lighting and perspective flags that
// are stored and duplicated but not used by the renderer.

#include "microedition/m3g/Object3D.h"

namespace m3g {

class PolygonMode : public Object3D
{
public:
    // Culling: any value other than BACK and FRONT culls nothing.
    static constexpr int CULL_BACK = 160;
    static constexpr int CULL_FRONT = 161;
    static constexpr int CULL_NONE = 162;
    // Winding of front faces: any value other than CW is counter-clockwise.
    static constexpr int WINDING_CCW = 168;
    static constexpr int WINDING_CW = 169;

    // Back faces culled, counter-clockwise front faces, the three flags off.
    PolygonMode();
    ~PolygonMode() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // Copies all five fields.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;

    // No value is refused.
    void SetCulling(int culling) { m_Culling = culling; }
    void SetWinding(int winding) { m_Winding = winding; }
    void SetTwoSidedLightingEnable(bool enable) { m_TwoSidedLightingEnabled = enable; }
    void SetLocalCameraLightingEnable(bool enable) { m_LocalCameraLightingEnabled = enable; }
    void SetPerspectiveCorrectionEnable(bool enable) { m_PerspectiveCorrectionEnabled = enable; }
    int GetCulling() const { return m_Culling; }
    int GetWinding() const { return m_Winding; }
    bool IsTwoSidedLightingEnabled() const { return m_TwoSidedLightingEnabled; }
    bool IsLocalCameraLightingEnabled() const { return m_LocalCameraLightingEnabled; }
    bool IsPerspectiveCorrectionEnabled() const { return m_PerspectiveCorrectionEnabled; }

private:
    int m_Culling = CULL_BACK;
    int m_Winding = WINDING_CCW;
    bool m_TwoSidedLightingEnabled = false;
    bool m_LocalCameraLightingEnabled = false;
    bool m_PerspectiveCorrectionEnabled = false;
};

} // namespace m3g
