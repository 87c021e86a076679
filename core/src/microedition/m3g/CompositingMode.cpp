/*
 * Stores the blending code, the switches and three 16.16 numbers of a draw. Floats are converted
 * on the way in and back on the way out, so a getter can return a value slightly nearer zero than
 * the one that was set.
 */
#include "microedition/m3g/CompositingMode.h"

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Fixed.h"

namespace m3g {

CompositingMode::CompositingMode() = default;

CompositingMode::~CompositingMode() = default;

Object3D* CompositingMode::NewInstance() const
{
    return new CompositingMode();
}

int CompositingMode::GetM3GUniqueClassID() const
{
    return classid::COMPOSITING_MODE;
}

void CompositingMode::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Object3D::DuplicateTo(copy, context);
    auto* target = static_cast<CompositingMode*>(copy);
    target->m_Blending = m_Blending;
    // Through a float and back into 16.16, which leaves every 16.16 value as it was.
    target->SetAlphaThreshold(GetAlphaThreshold());
    target->m_DepthTestEnabled = m_DepthTestEnabled;
    target->m_DepthWriteEnabled = m_DepthWriteEnabled;
    target->m_ColorWriteEnabled = m_ColorWriteEnabled;
    target->m_AlphaWriteEnabled = m_AlphaWriteEnabled;
    target->m_DepthOffsetFactor = m_DepthOffsetFactor;
    target->m_DepthOffsetUnits = m_DepthOffsetUnits;
}

void CompositingMode::SetAlphaThreshold(float threshold)
{
    // 0.5 is stored as 32768. Values from 32768.0 up saturate at INT32_MAX, and NaN is stored as
    // 0.
    m_AlphaThreshold = FloatToFixed(threshold);
}

float CompositingMode::GetAlphaThreshold() const
{
    return FixedToFloat(m_AlphaThreshold);
}

void CompositingMode::SetDepthOffset(float factor, float units)
{
    // -1.5 is stored as -98304; a magnitude below 1/65536 becomes 0.
    m_DepthOffsetFactor = FloatToFixed(factor);
    m_DepthOffsetUnits = FloatToFixed(units);
}

float CompositingMode::GetDepthOffsetFactor() const
{
    return FixedToFloat(m_DepthOffsetFactor);
}

float CompositingMode::GetDepthOffsetUnits() const
{
    return FixedToFloat(m_DepthOffsetUnits);
}

} // namespace m3g
