#pragma once
// The ground height of one track piece without touching the physics meshes: names its entry
// ("SectionPath", a track piece name) of a height-map database ("Asset") and answers the
// height at a world position from it. The inverse of the actor's world matrix is taken once,
// when the actor joins the scene, before the track loader moves and scales the track's root;
// the heights are then in the frame the track's splines and ground collider were built in.
// Pieces do not move afterwards.

#include "zo/componentsold/Component.h"
#include "zo/componentsold/Forward.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace velmor {
namespace track {

class HeightMapLoader;
class HeightMapResource;

class HeightMapComponent : public zo::componentsold::Component
{
public:
    HeightMapComponent();
    ~HeightMapComponent() override;

    ZO_COMPONENT(HeightMapComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;
    // Takes the transform and the inverse of its world matrix.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    // The resource of (Asset, SectionPath) through the track load's loader.
    void Load(HeightMapLoader& loader);

    // The world height under a world position: the resource's height in the piece's frame
    // plus the Y translation of the actor's current world matrix. False, height untouched,
    // without a resource or where it has none.
    bool get(const Vectormath::Aos::Vector3& worldPosition, float& height) const;

    const zo::String& GetAsset() const { return m_Asset; }
    const zo::String& GetSectionPath() const { return m_SectionPath; }
    const std::shared_ptr<HeightMapResource>& GetResource() const { return m_Resource; }

private:
    std::shared_ptr<HeightMapResource> m_Resource;
    zo::componentsold::component_ptr<zo::componentsold::transforms::TransformComponent> m_Transform;
    Vectormath::Aos::Matrix4 m_InverseWorld = Vectormath::Aos::Matrix4::identity();
    zo::String m_Asset;
    zo::String m_SectionPath;
};

} // namespace track
} // namespace velmor
