/*
 * Keeps the components of a local transform and composes them only when somebody asks. Setters
 * compare, store and clear a validity flag; the composite getters rebuild the cached matrix if
 * that flag is clear. Animation goes through a second set of values: UpdateAnimationProperty adds
 * samples to sums, and PostAnimate must follow once per pass to move the sums into the components
 * and empty them for the next pass. Until then the getters still return the old components.
 */
#include "microedition/m3g/Transformable.h"

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Fixed.h"

#include <cmath>

namespace m3g {

namespace {

// Comparison is exact. A NaN never equals itself, so it counts as a change each time. N comes from
// both arrays, so a length mismatch does not compile.
template <int N>
bool SameValues(const float (&stored)[N], const float (&given)[N])
{
    for (int i = 0; i < N; ++i)
        if (stored[i] != given[i])
            return false;
    return true;
}

template <int N>
void CopyValues(float (&to)[N], const float (&from)[N])
{
    for (int i = 0; i < N; ++i)
        to[i] = from[i];
}

} // namespace

Transformable::Transformable() = default;

Transformable::~Transformable() = default;

void Transformable::UpdateAnimationProperty(int property, const float* values)
{
    switch (property)
    {
    case property::ORIENTATION:
    {
        // The flag, not the sum, records that a sample arrived, because a sum of zero is a
        // legitimate translation or scale.
        m_OrientationAnimated = true;
        float dot = 0.0f;
        // The first sample meets a zero sum, so dot is 0 and it is added unchanged. With a sum of
        // (0, 0, 0, 0.5), a sample of (0, 0, 0, -0.5) gives dot = -0.25 and is subtracted, making
        // w = 1 instead of 0.
        for (int i = 0; i < 4; ++i)
            dot += m_OrientationSum[i] * values[i];
        // q and -q are one rotation: a sample pointing away from the sum is subtracted, so
        // that opposite signs blend instead of cancelling.
        float sign = dot < 0.0f ? -1.0f : 1.0f;
        for (int i = 0; i < 4; ++i)
            m_OrientationSum[i] += sign * values[i];
        break;
    }
    case property::SCALE:
        m_ScaleAnimated = true;
        for (int i = 0; i < 3; ++i)
            m_ScaleSum[i] += values[i];
        break;
    case property::TRANSLATION:
        m_TranslationAnimated = true;
        for (int i = 0; i < 3; ++i)
            m_TranslationSum[i] += values[i];
        break;
    default:
        break;
    }
}

void Transformable::PostAnimate(int worldTime)
{
    // A component without samples in this pass keeps its value; an equal result keeps the cached
    // composite.
    if (m_TranslationAnimated && !SameValues(m_Translation, m_TranslationSum))
    {
        CopyValues(m_Translation, m_TranslationSum);
        InvalidateComposite();
    }
    if (m_ScaleAnimated && !SameValues(m_Scale, m_ScaleSum))
    {
        CopyValues(m_Scale, m_ScaleSum);
        InvalidateComposite();
    }
    if (m_OrientationAnimated)
    {
        float lengthSquared = 0.0f;
        for (float v : m_OrientationSum)
            lengthSquared += v * v;
        // An all-zero sum describes no rotation, so the previous orientation stays.
        if (lengthSquared != 0.0f && !SameValues(m_Orientation, m_OrientationSum))
        {
            CopyValues(m_Orientation, m_OrientationSum);
            InvalidateComposite();
        }
    }
    // Sums and flags are cleared even when nothing was taken over; otherwise the next pass would
    // add to this one.
    for (float& v : m_TranslationSum)
        v = 0.0f;
    for (float& v : m_ScaleSum)
        v = 0.0f;
    for (float& v : m_OrientationSum)
        v = 0.0f;
    m_TranslationAnimated = m_ScaleAnimated = m_OrientationAnimated = false;
}

void Transformable::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Object3D::DuplicateTo(copy, context);
    // The copy must already be a Transformable, since the cast is unchecked. Going through the
    // setters also invalidates the copy's composite. Animation sums and the world transform are
    // not carried over.
    auto* target = static_cast<Transformable*>(copy);
    target->SetTranslation(m_Translation[0], m_Translation[1], m_Translation[2]);
    target->SetScale(m_Scale[0], m_Scale[1], m_Scale[2]);

    // The orientation passes through 16.16 fixed point and is renormalised. A zero
    // orientation cannot be renormalised and is copied as it is (it composes to the
    // identity either way).
    float q[4];
    float lengthSquared = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        q[i] = FixedToFloat(FloatToFixed(m_Orientation[i]));
        // The length is measured after the fixed-point trip, so an orientation too small for 16.16
        // also counts as zero and takes the unchanged path below.
        lengthSquared += q[i] * q[i];
    }
    if (lengthSquared > 0.0f)
    {
        float length = std::sqrt(lengthSquared);
        for (float& v : q)
            v /= length;
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            q[i] = m_Orientation[i];
    }
    target->SetOrientationQuat(q[0], q[1], q[2], q[3]);
    // The matrix is copied by value, so original and copy can change theirs independently; null
    // removes one the copy already had.
    target->SetTransform(m_GeneralTransform.get());
}

void Transformable::GetTranslation(float* xyz) const
{
    for (int i = 0; i < 3; ++i)
        xyz[i] = m_Translation[i];
}

void Transformable::GetScale(float* xyz) const
{
    for (int i = 0; i < 3; ++i)
        xyz[i] = m_Scale[i];
}

void Transformable::GetOrientationQuat(float* xyzw) const
{
    for (int i = 0; i < 4; ++i)
        xyzw[i] = m_Orientation[i];
}

void Transformable::SetTranslation(float x, float y, float z)
{
    const float given[3] = {x, y, z};
    if (SameValues(m_Translation, given))
        return;
    CopyValues(m_Translation, given);
    InvalidateComposite();
}

void Transformable::SetScale(float sx, float sy, float sz)
{
    const float given[3] = {sx, sy, sz};
    if (SameValues(m_Scale, given))
        return;
    CopyValues(m_Scale, given);
    InvalidateComposite();
}

void Transformable::SetOrientationQuat(float x, float y, float z, float w)
{
    const float given[4] = {x, y, z, w};
    if (SameValues(m_Orientation, given))
        return;
    CopyValues(m_Orientation, given);
    InvalidateComposite();
}

void Transformable::SetOrientation(float angle, float ax, float ay, float az)
{
    float q[4];
    Transform::AngleAxisToQuat(angle, ax, ay, az, q);
    SetOrientationQuat(q[0], q[1], q[2], q[3]);
}

void Transformable::SetTransform(const Transform* t)
{
    if (t)
        SetTransformTo(*t);
    else
        m_GeneralTransform.reset();
    // Needed for the null branch; SetTransformTo has already invalidated in the other one.
    InvalidateComposite();
}

void Transformable::SetTransformTo(const Transform& t)
{
    SetTransformTo(t.GetMatrix());
}

void Transformable::SetTransformTo(const Vectormath::Aos::Matrix4& matrix)
{
    // An existing object is reused, so a pointer obtained from GetTransform sees the new matrix.
    if (!m_GeneralTransform)
        m_GeneralTransform = new Transform();
    m_GeneralTransform->SetMatrix(matrix);
    InvalidateComposite();
}

void Transformable::GetCompositeTransform(Transform* out) const
{
    UpdateCachedTransform();
    // The caller receives a copy and may alter it without touching the cache.
    out->Set(&m_CompositeTransform);
}

void Transformable::GetCompositeTransformCumulative(Transform* t) const
{
    UpdateCachedTransform();
    // Calling this from the ancestor down to the descendant accumulates the parent on the left, as
    // a chain of local transforms needs.
    t->PostMultiply(&m_CompositeTransform);
}

void Transformable::UpdateCachedTransform() const
{
    if (m_CompositeValid)
        return;
    // Each neutral component is skipped, so an untouched transformable costs nothing.
    Transform& c = m_CompositeTransform;
    // The order of the posts fixes T * R * S * M. With translation 10 and scale 2 on x, a point at
    // 1 goes to 2 and then to 12; posting the scale first would give 22.
    c.SetIdentity();
    if (m_Translation[0] != 0.0f || m_Translation[1] != 0.0f || m_Translation[2] != 0.0f)
        c.PostTranslate(m_Translation[0], m_Translation[1], m_Translation[2]);
    // The test is for the exact identity quaternion. (0, 0, 0, -1) and the zero quaternion fail
    // it, but their rotation matrix is still the identity.
    if (m_Orientation[3] != 1.0f || m_Orientation[0] != 0.0f || m_Orientation[1] != 0.0f || m_Orientation[2] != 0.0f)
        c.PostRotateQuat(Vectormath::Aos::Quat(m_Orientation[0], m_Orientation[1], m_Orientation[2], m_Orientation[3]));
    if (m_Scale[0] != 1.0f || m_Scale[1] != 1.0f || m_Scale[2] != 1.0f)
        c.PostScale(m_Scale[0], m_Scale[1], m_Scale[2]);
    if (m_GeneralTransform)
        c.PostMultiply(m_GeneralTransform.get());
    m_CompositeValid = true;
}

} // namespace m3g
