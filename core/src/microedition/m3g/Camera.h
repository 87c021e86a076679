#pragma once
// A node with a projection (perspective, parallel or a given matrix), cached as a matrix.
// Its parameters are not animatable and are not validated.

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Node.h"

namespace m3g {

class Camera : public Node
{
public:
    static constexpr int GENERIC = projection::GENERIC;
    static constexpr int PARALLEL = projection::PARALLEL;
    static constexpr int PERSPECTIVE = projection::PERSPECTIVE;

    // GENERIC with the identity projection.
    Camera();
    ~Camera() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;

    // fovy: full vertical angle in degrees; aspect: width / height.
    void SetPerspective(float fovy, float aspect, float nearClip, float farClip);
    // height: the view height in eye units.
    void SetParallel(float height, float aspect, float nearClip, float farClip);
    // The matrix itself becomes the projection; null gives the identity.
    void SetGeneric(const Transform* transform);
    void SetGeneric(const Vectormath::Aos::Matrix4& matrix);
    // One parameter each; the projection is rebuilt at the next GetProjection (a GENERIC
    // projection keeps its matrix).
    void SetFovy(float fovy);
    void SetAspectRatio(float aspect);
    void SetNearClip(float nearClip);
    void SetFarClip(float farClip);

    float GetFovy() const { return m_Fovy; }
    float GetAspectRatio() const { return m_AspectRatio; }
    float GetNearClip() const { return m_NearClip; }
    float GetFarClip() const { return m_FarClip; }

    // The projection type; with an out, the projection matrix brought up to date and copied.
    int GetProjection(Transform* out) const;

private:
    void UpdateCachedProjectionTransform() const;

    int m_ProjectionType = projection::GENERIC;
    float m_Fovy = 0.0f; // degrees for PERSPECTIVE, the view height for PARALLEL
    float m_AspectRatio = 0.0f;
    float m_NearClip = 0.0f;
    float m_FarClip = 0.0f;
    mutable Transform m_Projection;
    mutable bool m_ProjectionValid = true;
};

} // namespace m3g
