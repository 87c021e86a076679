#pragma once
// Puts another texture on an actor's mesh without a new model file: when the actor enters a
// scene, the image of the model file named in the component's data becomes the texture of
// unit 0 of the first submesh's appearance. The appearance itself is changed, so every mesh
// that shares it shows the new texture; nothing is undone when the actor leaves.
//
// Scene and prefab records of this type carry "TextureFilename" (the virtual path of a model
// file holding the image).

#include "zo/String.h"
#include "zo/componentsold/Component.h"

namespace general {
namespace rendering {

class TextureSwapComponent : public zo::componentsold::Component
{
public:
    TextureSwapComponent();
    ~TextureSwapComponent() override;

    // "TextureSwapComponent", parent "Component".
    ZO_COMPONENT(TextureSwapComponent);
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    // The swap. Without a mesh, or with a file that yields no objects, nothing changes.
    void OnActorAddedToScene(zo::componentsold::Scene& scene) override;

    const zo::String& GetTextureFilename() const { return m_TextureFilename; }
    void SetTextureFilename(const zo::String& filename) { m_TextureFilename = filename; }

private:
    zo::String m_TextureFilename;
};

} // namespace rendering
} // namespace general
