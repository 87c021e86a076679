/*
 * Replaces the texture on an actor's mesh at the moment the actor joins a scene. LoadData only
 * stores the file name; OnActorAddedToScene reads it and fetches the objects through the default
 * object cache, so the name has to be set before the actor is added. A missing owner, mesh
 * component, mesh or cached object ends the swap before the mesh is touched.
 */
#include "general/rendering/TextureSwapComponent.h"

#include "general/Log.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/serialization/Handles.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"

namespace general {
namespace rendering {

using zo::componentsold::Component;
using zo::componentsold::component_ptr;

TextureSwapComponent::TextureSwapComponent() = default;

TextureSwapComponent::~TextureSwapComponent() = default;

ZO_COMPONENT_TYPE(TextureSwapComponent, Component, {.loads = true});

void TextureSwapComponent::LoadData(zo::componentsold::ISceneLookup&, const zo::serialization::Object& record)
{
    m_TextureFilename = record.Get<zo::String>(u"TextureFilename");
}

void TextureSwapComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    using zo::componentsold::m3g::MeshComponent;
    const zo::componentsold::Actor* actor = GetOwner();
    component_ptr<MeshComponent> meshComponent(actor ? actor->GetComponent(MeshComponent::Type())
                                                     : component_ptr<Component>());
    m3g::Mesh* mesh = meshComponent ? meshComponent->GetMesh() : nullptr;
    if (!mesh)
        return;
    zo::m3g::ObjectCache* cache = zo::m3g::Loader::GetDefaultObjectCache();
    // Having no default cache counts as an empty result, so it takes the same warning path as a
    // file that yields nothing.
    const zo::m3g::ObjectList objects = cache ? cache->GetObjects(m_TextureFilename) : zo::m3g::ObjectList();
    if (objects.empty())
    {
        if (warn.enabled)
            warn.stream << zo::StringToStdString(GetDebugID()) << ": no image in \""
                        << zo::StringToStdString(m_TextureFilename) << "\"; texture kept\n";
        return;
    }

    midp::ReferenceCountedPointer<m3g::Texture2D> texture(
        new m3g::Texture2D(dynamic_cast<m3g::Image2D*>(objects.front().get())));
    texture->SetFiltering(m3g::Texture2D::FILTER_LINEAR, m3g::Texture2D::FILTER_LINEAR);
    // The cast gives null when submesh 0 has no appearance. A new one is then attached to this
    // mesh, so the texture set below has somewhere to go; an existing appearance keeps its other
    // settings.
    midp::ReferenceCountedPointer<m3g::Appearance> appearance(dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(0)));
    if (!appearance)
    {
        appearance = new m3g::Appearance();
        mesh->SetAppearance(0, appearance.get());
    }
    appearance->SetTexture(0, texture.get());
}

} // namespace rendering
} // namespace general
