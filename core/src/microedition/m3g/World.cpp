/*
 * Holds counted references to a scene's active camera and background.
 */
#include "microedition/m3g/World.h"

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Constants.h"

namespace m3g {

World::World() = default;

World::~World() = default;

Object3D* World::NewInstance() const
{
    return new World();
}

int World::GetM3GUniqueClassID() const
{
    return classid::WORLD;
}

void World::SetActiveCamera(Camera* camera)
{
    // Null releases the held camera.
    m_ActiveCamera = camera;
}

Camera* World::GetActiveCamera() const
{
    // The caller gets no reference of its own, so replacing the camera may delete it.
    return m_ActiveCamera.get();
}

void World::SetBackground(Background* background)
{
    m_Background = background;
}

Background* World::GetBackground() const
{
    return m_Background.get();
}

} // namespace m3g
