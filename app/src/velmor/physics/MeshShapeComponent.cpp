/*
 * Holds the geometry of one collision mesh as counted references to m3g buffers, together with the
 * material names of its parts. The buffers come either from the asset collection through LoadData
 * or from code through the two setters; the mesh colliders read them later through the getters.
 */
#include "velmor/physics/MeshShapeComponent.h"

#include "zo/componentsold/AssetCollection.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/ISceneLookup.h"
#include "zo/serialization/Handles.h"

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexBuffer.h"

namespace velmor {
namespace physics {

using zo::componentsold::Component;
using zo::serialization::Array;
using zo::serialization::Object;

MeshShapeComponent::MeshShapeComponent() = default;

MeshShapeComponent::~MeshShapeComponent() = default;

ZO_COMPONENT_TYPE(MeshShapeComponent, Component, {.loads = true});

void MeshShapeComponent::LoadData(zo::componentsold::ISceneLookup& lookup, const Object& record)
{
    // Without an asset collection no buffer can be resolved, but the material names below are
    // still read because they come from the record itself.
    zo::componentsold::AssetCollection* assets = lookup.GetAssetCollection();
    if (assets)
    {
        const Object vertices = record.Get<Object>(u"VertexBuffer");
        // The cast gives null when the referenced object is of another kind, so the vertex buffer
        // is then null rather than mistyped.
        if (vertices.IsValid())
            SetVertexBuffer(dynamic_cast<m3g::VertexBuffer*>(assets->GetM3GObject(vertices).get()));
        const Array indices = record.Get<Array>(u"IndexBuffers");
        if (indices.IsValid())
            for (const auto& object : assets->GetM3GObjectArray(indices))
                if (auto* buffer = dynamic_cast<m3g::IndexBuffer*>(object.get()))
                    m_IndexBuffers.push_back(midp::ReferenceCountedPointer<m3g::IndexBuffer>(buffer));
    }
    const Array names = record.Get<Array>(u"MaterialNames");
    for (int i = 0; i < names.Size(); ++i)
        m_MaterialNames.push_back(names.Get<Object>(i).Get<zo::String>(u"Name"));
}

void MeshShapeComponent::SetVertexBuffer(m3g::VertexBuffer* buffer)
{
    m_VertexBuffer = midp::ReferenceCountedPointer<m3g::VertexBuffer>(buffer);
}

void MeshShapeComponent::AddIndexBuffer(m3g::IndexBuffer* buffer, const zo::String& materialName)
{
    // Buffer and name are appended together, so a part added here has its name at the same index
    // as long as both lists had equal length before.
    m_IndexBuffers.push_back(midp::ReferenceCountedPointer<m3g::IndexBuffer>(buffer));
    m_MaterialNames.push_back(materialName);
}

} // namespace physics
} // namespace velmor
