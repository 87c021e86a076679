#pragma once
// What a view is cleared to: a colour (0xAARRGGBB) and whether colour and depth are cleared.

#include "microedition/m3g/Object3D.h"

#include <cstdint>

namespace m3g {

class Background : public Object3D
{
public:
    Background();
    ~Background() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;

    int GetColor() const { return m_Color; }
    void SetColor(int argb) { m_Color = argb; }
    bool IsColorClearEnabled() const { return m_ColorClearEnabled; }
    void SetColorClearEnable(bool enable) { m_ColorClearEnabled = enable; }
    bool IsDepthClearEnabled() const { return m_DepthClearEnabled; }
    void SetDepthClearEnable(bool enable) { m_DepthClearEnabled = enable; }

private:
    int m_Color = 0;
    bool m_ColorClearEnabled = true;
    bool m_DepthClearEnabled = true;
};

} // namespace m3g
