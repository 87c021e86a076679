#pragma once
// Fog parameters that appearances refer to and the renderer applies. Modes are not
// validated; the track code changes them at run time.

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Object3D.h"

namespace m3g {

class Fog : public Object3D
{
public:
    static constexpr int EXPONENTIAL = fogmode::EXPONENTIAL;
    static constexpr int LINEAR = fogmode::LINEAR;

    // LINEAR from 0 to 1, density 1, colour 0.
    Fog();
    ~Fog() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetDensity() const { return m_Density; }
    void SetDensity(float density) { m_Density = density; }
    float GetNearDistance() const { return m_NearDistance; }
    float GetFarDistance() const { return m_FarDistance; }
    void SetLinear(float nearDistance, float farDistance);
    // 0xAARRGGBB.
    int GetColor() const { return m_Color; }
    void SetColor(int argb) { m_Color = argb; }

private:
    int m_Mode = fogmode::LINEAR;
    float m_Density = 1.0f;
    float m_NearDistance = 0.0f;
    float m_FarDistance = 1.0f;
    int m_Color = 0;
};

} // namespace m3g
