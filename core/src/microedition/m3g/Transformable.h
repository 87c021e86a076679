#pragma once
// Base of everything that can be placed: translation, orientation, scale and an optional
// general matrix, composed into a cached composite transform T * R * S * M; animated values
// for the three components; and the world transform that the renderer computes.

#include "microedition/m3g/Object3D.h"
#include "microedition/m3g/Transform.h"

namespace m3g {

class Transformable : public Object3D
{
public:
    Transformable();
    ~Transformable() override;

    // ORIENTATION, SCALE and TRANSLATION samples are summed until PostAnimate; every other
    // property is ignored here.
    void UpdateAnimationProperty(int property, const float* values) override;
    using Object3D::UpdateAnimationProperty;
    // Turns the sums of this pass into new components, then clears them.
    void PostAnimate(int worldTime) override;
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;

    void GetTranslation(float* xyz) const;
    float GetXTranslation() const { return m_Translation[0]; }
    float GetZTranslation() const { return m_Translation[2]; }
    void GetScale(float* xyz) const;
    // x, y, z, w.
    void GetOrientationQuat(float* xyzw) const;

    // Each setter invalidates the composite only when a component changes.
    void SetTranslation(float x, float y, float z);
    void SetScale(float sx, float sy, float sz);
    void SetOrientationQuat(float x, float y, float z, float w);
    // angle degrees about (ax, ay, az), through Transform::AngleAxisToQuat.
    void SetOrientation(float angle, float ax, float ay, float az);

    // Copies t into the general transform; null removes the general transform.
    void SetTransform(const Transform* t);
    void SetTransformTo(const Transform& t);
    void SetTransformTo(const Vectormath::Aos::Matrix4& matrix);
    // The general transform, or null.
    const Transform* GetTransform() const { return m_GeneralTransform.get(); }

    // out = T * R * S * M.
    void GetCompositeTransform(Transform* out) const;
    // t = t * (T * R * S * M).
    void GetCompositeTransformCumulative(Transform* t) const;
    bool IsCompositeTransformValid() const { return m_CompositeValid; }

    // Written by the renderer as it walks the tree (parent world * composite); read by
    // skinning and the particle emitters. Only as fresh as the last walk.
    Transform& GetWorldTransform() { return m_WorldTransform; }
    const Transform& GetWorldTransform() const { return m_WorldTransform; }

protected:
    void InvalidateComposite() { m_CompositeValid = false; }

private:
    void UpdateCachedTransform() const;

    float m_Translation[3] = {0.0f, 0.0f, 0.0f};
    float m_Scale[3] = {1.0f, 1.0f, 1.0f};
    float m_Orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    // Weighted samples of the current animation pass.
    float m_TranslationSum[3] = {0.0f, 0.0f, 0.0f};
    float m_ScaleSum[3] = {0.0f, 0.0f, 0.0f};
    float m_OrientationSum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_TranslationAnimated = false;
    bool m_ScaleAnimated = false;
    bool m_OrientationAnimated = false;

    midp::ReferenceCountedPointer<Transform> m_GeneralTransform; // allocated on first use
    mutable Transform m_CompositeTransform;
    mutable bool m_CompositeValid = false;
    Transform m_WorldTransform;
};

} // namespace m3g
