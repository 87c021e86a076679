/*
 * Gives a car's meshes a reflection by feeding their normals to texture unit 1 and moving the
 * lookup with a texture matrix. The constructor does the one-time work: it duplicates the texture,
 * binds the normals as coordinates and gives the submeshes their own appearances. After that,
 * Update only has to write one matrix, because the prepared submeshes share that one texture
 * object. HemisphereMapDatabase loads and configures the textures for the front end and the
 * showroom.
 */
#include "velmor/car/HemisphereMapComponent.h"

#include "velmor/car/RaceCamera.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/m3g/Loader.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

namespace velmor {
namespace car {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector4;

// In both path arrays the cop comes first and the racer second; the getters index them by that
// order.
const char16_t* const HemisphereMapDatabase::s_FrontEndFilePaths[2] = {
    u"/published/textures/envmaps/texture_frontend_cop.m3g", u"/published/textures/envmaps/texture_frontend_racer.m3g"};
const char16_t* const HemisphereMapDatabase::s_ShowroomFilePaths[2] = {
    u"/published/textures/envmaps/texture_showroom_cop.m3g", u"/published/textures/envmaps/texture_showroom_racer.m3g"};

HemisphereMapComponent::HemisphereMapComponent(const std::vector<m3g::Mesh*>& meshes, m3g::Texture2D* texture,
                                               const std::shared_ptr<RaceCamera>& cameras)
    : UpdateComponent(kDefaultLayerName), m_Cameras(cameras)
{
    if (!texture)
        return;
    // Each car its own texture object, so each has its own texture matrix.
    m_Texture = midp::ReferenceCountedPointer<m3g::Texture2D>(static_cast<m3g::Texture2D*>(texture->Duplicate()));
    for (m3g::Mesh* mesh : meshes) {
        m3g::VertexBuffer* buffer = mesh->GetVertexBuffer();
        m3g::VertexArray* normals = buffer ? buffer->GetNormals() : nullptr;
        if (!normals || normals->GetComponentType() != m3g::VertexArray::BYTE || normals->GetComponentCount() != 3)
            break;
        // The normal array itself serves as the coordinates, so no vertex data is added. Scaling
        // by 2/255 takes the bytes -128 to 127 to about -1.004 to 0.996. A mesh that already has
        // coordinates in unit 1 keeps them.
        if (!buffer->GetTexCoords(1, nullptr))
            buffer->SetTexCoords(1, normals, 2.0f / 255.0f, static_cast<const float*>(nullptr));
        for (int i = 0; i < mesh->GetSubmeshCount(); ++i) {
            auto* appearance = dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(i));
            if (!appearance)
                continue;
            // An appearance may be shared with other meshes, so the texture goes into a copy;
            // setting it on the original would put this car's reflection on them too.
            midp::ReferenceCountedPointer<m3g::Appearance> copy(static_cast<m3g::Appearance*>(appearance->Duplicate()));
            copy->SetTexture(1, m_Texture.get());
            mesh->SetAppearance(i, copy.get());
        }
    }
}

HemisphereMapComponent::~HemisphereMapComponent() = default;

ZO_COMPONENT_TYPE(HemisphereMapComponent, UpdateComponent, {.creatable = false});

// Halving the three axis columns and putting 0.5 in the translation place gives s = 0.5x + 0.5 and
// t = 0.5z + 0.5 for the turned normal. With identity matrices a normal of (0, 1, 0) lands at
// (0.5, 0.5), the middle of the map, and (1, 0, 0) at (1, 0.5), its edge. The third row is zero
// because a 2D texture needs no third coordinate.
Matrix4 HemisphereMapComponent::TransformHemisphereMap(const Matrix4& model, const Matrix4& inverseCamera)
{
    Matrix4 p = model * inverseCamera;
    p.setCol0(p.getCol0() * 0.5f);
    p.setCol1(p.getCol1() * 0.5f);
    p.setCol2(p.getCol2() * 0.5f);
    const Vector4 row0 = p.getRow(0), row2 = p.getRow(2), row3 = p.getRow(3);
    Matrix4 out = Matrix4::identity();
    out.setRow(0, Vector4(row0.getX(), row0.getY(), row0.getZ(), 0.5f));
    out.setRow(1, Vector4(row2.getX(), row2.getY(), row2.getZ(), 0.5f));
    out.setRow(2, Vector4(0.0f));
    out.setRow(3, row3);
    return out;
}

void HemisphereMapComponent::Update(const zo::Timestep&)
{
    // The cameras are held weakly, so this component does not keep them alive. Once they are gone
    // the texture keeps its last matrix.
    std::shared_ptr<RaceCamera> cameras = m_Cameras.lock();
    zo::componentsold::Actor* actor = GetOwner();
    if (!cameras || !m_Texture || !actor || !actor->GetTransformComponent())
        return;
    const Matrix4 view = cameras->GetCameraWorldTransform();
    // With the car transform off, identity stands in for the model and the map turns with the
    // camera alone.
    const Matrix4 model = m_UseCarTransform ? actor->GetTransformComponent()->GetWorldTransform() : Matrix4::identity();
    m_Texture->SetTransformTo(TransformHemisphereMap(model, inverse(view)));
}

midp::ReferenceCountedPointer<m3g::Texture2D> HemisphereMapDatabase::GetFrontEndTexture(bool cop)
{
    return LoadTexture(s_FrontEndFilePaths[cop ? 0 : 1]);
}

midp::ReferenceCountedPointer<m3g::Texture2D> HemisphereMapDatabase::GetShowroomTexture(bool cop)
{
    return LoadTexture(s_ShowroomFilePaths[cop ? 0 : 1]);
}

midp::ReferenceCountedPointer<m3g::Texture2D> HemisphereMapDatabase::LoadTexture(const zo::String& path)
{
    zo::m3g::ObjectList objects = zo::m3g::Loader::Load(path);
    if (objects.empty())
        return nullptr;
    // Only the first object of the file is looked at, so the image has to come first.
    auto* image = dynamic_cast<m3g::Image2D*>(objects.front().get());
    if (!image)
        return nullptr;
    midp::ReferenceCountedPointer<m3g::Texture2D> texture(new m3g::Texture2D(image));
    // Adding lays the reflection over the colour of the unit below, and black parts of the map
    // change nothing.
    texture->SetBlending(m3g::Texture2D::FUNC_ADD);
    // The lowest byte normal, -128, gives s of about -0.002. Clamping holds it at the edge, where
    // repeating would fetch the opposite side of the map.
    texture->SetWrapping(m3g::Texture2D::WRAP_CLAMP, m3g::Texture2D::WRAP_CLAMP);
    texture->SetFiltering(m3g::Texture2D::FILTER_NEAREST, m3g::Texture2D::FILTER_LINEAR);
    return texture;
}

} // namespace car
} // namespace velmor
