#include "velmor/track/SkydomeComponent.h"

#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/m3g/MeshComponent.h"
#include "zo/componentsold/transforms/TransformComponent.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"

namespace velmor {
namespace track {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;
using zo::componentsold::Actor;
using zo::componentsold::Component;
using zo::componentsold::m3g::MeshComponent;
using zo::componentsold::transforms::TransformComponent;

namespace {

// A fog of neither mode switches fog off for the appearances that carry it.
constexpr int kNoFogMode = -1;

void PrepareAppearance(::m3g::AppearanceBase& appearance)
{
    appearance.SetLayer(SkydomeComponent::kLayer);
    if (!appearance.GetCompositingMode())
    {
        midp::ReferenceCountedPointer<::m3g::CompositingMode> mode(new ::m3g::CompositingMode());
        appearance.SetCompositingMode(mode.get());
    }
    appearance.GetCompositingMode()->SetDepthWriteEnable(false);
    if (auto* full = dynamic_cast<::m3g::Appearance*>(&appearance))
    {
        midp::ReferenceCountedPointer<::m3g::Fog> none(new ::m3g::Fog());
        none->SetDensity(0.0f);
        none->SetMode(kNoFogMode);
        full->SetFog(none.get());
    }
}

// The image of the appearance's first texture when the texture is taken as is or times the
// vertex colours and its image still holds its pixels; null otherwise.
const ::m3g::Image2D* PlainTextureImage(const ::m3g::Appearance& appearance)
{
    const ::m3g::Texture2D* texture = appearance.GetTexture(0);
    if (!texture || (texture->GetBlending() != ::m3g::Texture2D::FUNC_MODULATE &&
                     texture->GetBlending() != ::m3g::Texture2D::FUNC_REPLACE))
        return nullptr;
    const ::m3g::Image2D* image = texture->GetImage();
    return image && image->GetMipMapData(0) ? image : nullptr;
}

// Whether the mesh, blended by its texture's alpha, would leave every pixel as it is: each
// submesh mixes in by alpha with a texture (taken as is or times the vertex colours) whose
// texels are all clear, like the stars by day. Only images that still hold their pixels count.
bool DrawsNothing(const ::m3g::Mesh& mesh)
{
    if (mesh.GetSubmeshCount() == 0)
        return false;
    for (int i = 0; i < mesh.GetSubmeshCount(); ++i)
    {
        const auto* appearance = dynamic_cast<const ::m3g::Appearance*>(mesh.GetAppearance(i));
        const ::m3g::CompositingMode* mode = appearance ? appearance->GetCompositingMode() : nullptr;
        if (!mode || mode->GetBlending() != ::m3g::CompositingMode::ALPHA)
            return false;
        const ::m3g::Image2D* image = PlainTextureImage(*appearance);
        if (!image || (image->GetFormat() & ~::m3g::Image2D::NO_MIPMAPS) != ::m3g::Image2D::RGBA)
            return false;
        const signed char* texels = image->GetMipMapData(0);
        const size_t bytes = size_t(image->GetWidth()) * size_t(image->GetHeight()) * 4;
        if (bytes == 0 || size_t(image->GetMipMapDataSize(0)) < bytes)
            return false;
        for (size_t at = 3; at < bytes; at += 4)
            if (texels[at] != 0)
                return false;
    }
    return true;
}

// The colour of the last row of an opaque dome's texture (taken as is, or times white vertex
// colours), when every texel of it is the same; only images that still hold their pixels count.
bool FootColour(const ::m3g::Mesh& mesh, uint32_t& argb)
{
    const auto* appearance =
        mesh.GetSubmeshCount() > 0 ? dynamic_cast<const ::m3g::Appearance*>(mesh.GetAppearance(0)) : nullptr;
    const ::m3g::CompositingMode* mode = appearance ? appearance->GetCompositingMode() : nullptr;
    if (!appearance || (mode && mode->GetBlending() != ::m3g::CompositingMode::REPLACE))
        return false;
    const ::m3g::Image2D* image = PlainTextureImage(*appearance);
    const int format = image ? image->GetFormat() & ~::m3g::Image2D::NO_MIPMAPS : 0;
    const size_t size = format == ::m3g::Image2D::RGBA ? 4 : format == ::m3g::Image2D::RGB ? 3 : 0;
    if (size == 0 || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    const signed char* texels = image->GetMipMapData(0);
    const size_t row = size_t(image->GetWidth()) * size;
    const size_t foot = row * size_t(image->GetHeight() - 1);
    if (size_t(image->GetMipMapDataSize(0)) < foot + row)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(texels) + foot;
    for (size_t at = size; at < row; ++at)
        if (bytes[at] != bytes[at % size])
            return false;
    if (size == 4 && bytes[3] != 0xFF)
        return false;
    argb = 0xFF000000u | uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]);
    return true;
}

} // namespace

SkydomeComponent::SkydomeComponent() = default;

SkydomeComponent::~SkydomeComponent() = default;

ZO_COMPONENT_TYPE(SkydomeComponent, Component, {.loads = true});

void SkydomeComponent::OnActorAddedToScene(zo::componentsold::Scene&)
{
    Actor* actor = GetOwner();
    if (!actor)
        return;
    m_DomeMeshes.clear();
    m_InitialTransforms.clear();
    m_HasColourUnderHorizon = false;
    Actor::GetComponentsInChildren<MeshComponent>(actor->shared_from_this(), m_DomeMeshes);
    for (const auto& dome : m_DomeMeshes)
    {
        if (::m3g::Mesh* mesh = dome->GetMesh())
        {
            for (int i = 0; i < mesh->GetSubmeshCount(); ++i)
                if (::m3g::AppearanceBase* appearance = mesh->GetAppearance(i))
                    PrepareAppearance(*appearance);
            // A dome of nothing but clear texels costs the frame as much as one that shows.
            if (DrawsNothing(*mesh))
                dome->SetVisible(false);
            else if (!m_HasColourUnderHorizon)
                m_HasColourUnderHorizon = FootColour(*mesh, m_ColourUnderHorizon);
        }
        TransformComponent* transform = dome->GetOwner()->GetTransformComponent();
        const Matrix4 world = transform ? transform->GetWorldTransform() : Matrix4::identity();
        m_InitialTransforms.push_back(world);
    }
}

void SkydomeComponent::SetCameraPosition(const Vector3& cameraPosition) const
{
    for (size_t i = 0; i < m_DomeMeshes.size(); ++i)
    {
        Actor* actor = m_DomeMeshes[i] ? m_DomeMeshes[i]->GetOwner() : nullptr;
        TransformComponent* transform = actor ? actor->GetTransformComponent() : nullptr;
        if (!transform)
            continue;
        // The recorded transform already holds the mesh's position; the camera only adds its
        // horizontal place to it.
        const Matrix4 placed =
            Matrix4::translation(Vector3(cameraPosition.getX(), 0.0f, cameraPosition.getZ())) * m_InitialTransforms[i];
        transform->SetWorldSpace(true, false);
        transform->SetLocalTransform(placed);
    }
}

} // namespace track
} // namespace velmor
