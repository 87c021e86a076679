#pragma once
// The root group of a scene, with its active camera and background.

#include "microedition/m3g/Group.h"

namespace m3g {

class Background;
class Camera;

class World : public Group
{
public:
    World();
    ~World() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;

    // Counted; setting the held object again changes nothing. Neither is duplicated nor
    // listed among the references.
    void SetActiveCamera(Camera* camera);
    Camera* GetActiveCamera() const;
    void SetBackground(Background* background);
    Background* GetBackground() const;

private:
    midp::ReferenceCountedPointer<Background> m_Background;
    midp::ReferenceCountedPointer<Camera> m_ActiveCamera;
};

} // namespace m3g
