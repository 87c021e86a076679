#pragma once
// A car's reflection: texture unit 1 of its body, glass and bonnet carries a hemisphere map
// (the surroundings seen from above) looked up with the surface normal; every frame a texture
// matrix turns the normal, as the car and the camera stand, into a point of the map. Added in
// code by CarLoader::AddHemisphereMap, never from a record. HemisphereMapDatabase gives the
// maps of the display scenes.

#include "general/components/UpdateComponent.h"
#include "velmor/car/CarForward.h"

#include "microedition/midp/ReferenceCounted.h"

#include <Vectormath/Aos.h>
#include <memory>
#include <vector>

namespace m3g {
class Mesh;
class Texture2D;
} // namespace m3g

namespace velmor {
namespace car {

class HemisphereMapComponent : public general::components::UpdateComponent
{
public:
    // A null texture gives a component that changes nothing. Meshes are set up in order until
    // one lacks 3-component byte normals.
    HemisphereMapComponent(const std::vector<::m3g::Mesh*>& meshes, ::m3g::Texture2D* texture,
                           const std::shared_ptr<RaceCamera>& cameras);
    ~HemisphereMapComponent() override;

    ZO_COMPONENT(HemisphereMapComponent);
    void Update(const zo::Timestep& step) override;

    // The map follows the car's orientation while on (off for the bonnet camera).
    void SetUseCarTransform(bool use) { m_UseCarTransform = use; }
    bool IsUsingCarTransform() const { return m_UseCarTransform; }
    ::m3g::Texture2D* GetTexture() const { return m_Texture.get(); }

    // model x inverse camera, halved, rearranged so that s and t are the turned normal's x and
    // z mapped from -1..1 to 0..1.
    static Vectormath::Aos::Matrix4 TransformHemisphereMap(const Vectormath::Aos::Matrix4& model,
                                                          const Vectormath::Aos::Matrix4& inverseCamera);

private:
    midp::ReferenceCountedPointer<::m3g::Texture2D> m_Texture;
    std::weak_ptr<RaceCamera> m_Cameras;
    bool m_UseCarTransform = true;
};

class HemisphereMapDatabase
{
public:
    static midp::ReferenceCountedPointer<::m3g::Texture2D> GetFrontEndTexture(bool cop);
    static midp::ReferenceCountedPointer<::m3g::Texture2D> GetShowroomTexture(bool cop);
    // Null when the file yields no image.
    static midp::ReferenceCountedPointer<::m3g::Texture2D> LoadTexture(const zo::String& path);

    static const char16_t* const s_FrontEndFilePaths[2];
    static const char16_t* const s_ShowroomFilePaths[2];
};

} // namespace car
} // namespace velmor
