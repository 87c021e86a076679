#pragma once
// How a draw is combined with the frame: blending, alpha test, depth test and writes, colour
// and alpha writes, and the depth offset. A passive record that the renderer reads.

#include "microedition/m3g/Object3D.h"

namespace m3g {

class CompositingMode : public Object3D
{
public:
    // Blending codes. Any code not listed turns blending off like REPLACE.
    static constexpr int ALPHA = 64;
    static constexpr int ALPHA_ADD = 65;
    static constexpr int MODULATE = 66;
    static constexpr int MODULATE_X2 = 67;
    static constexpr int REPLACE = 68; // blending off
    // The engine's own: source + destination; destination scaled by source alpha; source
    // with premultiplied alpha over the destination. 80 to 87 are further factor pairs that
    // the renderer maps one by one.
    static constexpr int ADDITIVE = 69;
    static constexpr int ALPHA_WEIGHTED_DESTINATION = 70;
    static constexpr int PREMULTIPLIED_ALPHA = 71;

    // REPLACE, threshold 0, every test and write on, no depth offset.
    CompositingMode();
    ~CompositingMode() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // Copies every field.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;

    // No code is refused.
    void SetBlending(int blending) { m_Blending = blending; }
    int GetBlending() const { return m_Blending; }
    // Stored as 16.16, truncated toward zero: 0.3 reads back as 0.29998779.
    void SetAlphaThreshold(float threshold);
    float GetAlphaThreshold() const;
    int GetAlphaThresholdFixed() const { return m_AlphaThreshold; }
    // Both stored as 16.16, truncated toward zero.
    void SetDepthOffset(float factor, float units);
    float GetDepthOffsetFactor() const;
    float GetDepthOffsetUnits() const;

    void SetDepthTestEnable(bool enable) { m_DepthTestEnabled = enable; }
    void SetDepthWriteEnable(bool enable) { m_DepthWriteEnabled = enable; }
    void SetColorWriteEnable(bool enable) { m_ColorWriteEnabled = enable; }
    void SetAlphaWriteEnable(bool enable) { m_AlphaWriteEnabled = enable; }
    bool IsDepthTestEnabled() const { return m_DepthTestEnabled; }
    bool IsDepthWriteEnabled() const { return m_DepthWriteEnabled; }
    bool IsColorWriteEnabled() const { return m_ColorWriteEnabled; }
    bool IsAlphaWriteEnabled() const { return m_AlphaWriteEnabled; }

private:
    int m_Blending = REPLACE;
    int m_AlphaThreshold = 0; // 16.16
    bool m_DepthTestEnabled = true;
    bool m_DepthWriteEnabled = true;
    bool m_ColorWriteEnabled = true;
    bool m_AlphaWriteEnabled = true;
    int m_DepthOffsetFactor = 0; // 16.16
    int m_DepthOffsetUnits = 0;  // 16.16
};

} // namespace m3g
