/*
 * Wraps one M3G mesh whose vertex and index buffers are allocated once, at full size, and then
 * rewritten in place as an effect changes. The constructor builds the mesh hidden and outside any
 * world. The owner fills in positions, texture coordinates, colours and triangle count, and Show
 * attaches it to the current race's effect world. Hiding only switches rendering off; the
 * destructor takes the mesh out of the world. The sizes given at construction are the limits for
 * every later call.
 */
#include "velmor/powerups/PowerUpMesh.h"

#include "general/rendering/Model.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"
#include "velmor/track/RaceStage.h"

#include <algorithm>

namespace velmor {
namespace powerups {

using Vectormath::Aos::Vector3;

// A negative vertex count becomes 0, and only whole triangles count: 10 indices make 3 triangles
// and the last index is dropped.
PowerUpMesh::PowerUpMesh(int vertexCount, const std::vector<int>& triangles, const zo::String& image, bool colours,
                         bool depthTest)
    : m_VertexCount(std::max(0, vertexCount)), m_TriangleTotal(static_cast<int>(triangles.size() / 3))
{
    midp::ReferenceCountedPointer<::m3g::VertexBuffer> vertices(new ::m3g::VertexBuffer());
    midp::ReferenceCountedPointer<::m3g::VertexArray> positions(new ::m3g::VertexArray(m_VertexCount, 3, ::m3g::VertexArray::FLOAT));
    const std::vector<float> zeros(static_cast<size_t>(m_VertexCount) * 3, 0.0f);
    positions->Set(0, m_VertexCount, zeros.data());
    // Scale 1 and no bias, so the stored floats are the coordinates themselves.
    vertices->SetPositions(positions.get(), 1.0f, static_cast<const float*>(nullptr));
    midp::ReferenceCountedPointer<::m3g::VertexArray> uvs(new ::m3g::VertexArray(m_VertexCount, 2, ::m3g::VertexArray::FLOAT));
    // The zeros hold three floats per vertex, more than the two needed here, so the same buffer
    // serves again.
    uvs->Set(0, m_VertexCount, zeros.data());
    vertices->SetTexCoords(0, uvs.get(), 1.0f, static_cast<const float*>(nullptr));
    if (colours)
    {
        midp::ReferenceCountedPointer<::m3g::VertexArray> rgba(new ::m3g::VertexArray(m_VertexCount, 4, ::m3g::VertexArray::BYTE));
        // M3G reads colour bytes as unsigned, so 0xFF in a signed char means 255: every vertex
        // starts opaque white. Without this array SetColours does nothing and GetColour returns 0.
        const std::vector<signed char> white(static_cast<size_t>(m_VertexCount) * 4, static_cast<signed char>(0xFF));
        rgba->Set(0, m_VertexCount, white.data());
        vertices->SetColors(rgba.get());
    }
    // Applies when the mesh has no colour array; opaque white leaves the texture's colours as they
    // are.
    vertices->SetDefaultColor(static_cast<int>(0xFFFFFFFFu));

    std::vector<int> indices(triangles.begin(), triangles.begin() + 3 * m_TriangleTotal);
    midp::ReferenceCountedPointer<::m3g::IndexBuffer> list(new ::m3g::IndexBuffer(
        ::m3g::IndexBuffer::TRIANGLES, m_TriangleTotal, midp::array<int>(indices.data(), static_cast<int>(indices.size()))));

    midp::ReferenceCountedPointer<::m3g::Appearance> look(new ::m3g::Appearance());
    look->SetLayer(kLayer);
    midp::ReferenceCountedPointer<::m3g::CompositingMode> compositing(new ::m3g::CompositingMode());
    compositing->SetBlending(::m3g::CompositingMode::ALPHA);
    compositing->SetDepthOffset(0.0f, 0.0f);
    // A blended surface that wrote depth would hide whatever is drawn behind it later.
    compositing->SetDepthWriteEnable(false);
    compositing->SetDepthTestEnable(depthTest);
    look->SetCompositingMode(compositing.get());
    midp::ReferenceCountedPointer<::m3g::PolygonMode> polygons(new ::m3g::PolygonMode());
    // Both faces are drawn, so the winding of the given triangles does not matter.
    polygons->SetCulling(::m3g::PolygonMode::CULL_NONE);
    look->SetPolygonMode(polygons.get());
    if (!image.empty())
    {
        // The image is looked for among the effect textures (this sets the roots for every
        // later image load too).
        ::Model::SetTextureRoots(kTextureRoot, kUncompressedTextureRoot);
        if (const auto picture = ::Model::LoadImage2D(image))
        {
            look->SetTexture(0, new ::m3g::Texture2D(picture.get()));
            // Set only once an image has really loaded; if loading fails, the mesh is still built,
            // without a texture.
            m_Textured = true;
        }
    }

    m_Mesh = new ::m3g::Mesh(vertices.get(), list.get(), look.get());
    m_Mesh->SetRenderingEnable(false);
}

// A mesh that was never attached has no parent; the cast then gives null and nothing is removed.
PowerUpMesh::~PowerUpMesh()
{
    // The effect world may outlive the power-up (a layer kept for another race).
    if (auto* parent = dynamic_cast<::m3g::Group*>(m_Mesh->GetParent()))
        parent->RemoveChild(m_Mesh.get());
}

void PowerUpMesh::SetPositions(const Vector3* positions, int count)
{
    // Positions past the mesh's size are ignored: 12 given to a mesh of 8 write 8. With fewer, the
    // remaining vertices keep their old places, so the triangle count should not reach them unless
    // that is wanted.
    count = std::clamp(count, 0, m_VertexCount);
    std::vector<float> packed;
    packed.reserve(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i)
        packed.insert(packed.end(), {positions[i].getX(), positions[i].getY(), positions[i].getZ()});
    if (::m3g::VertexArray* array = m_Mesh->GetVertexBuffer()->GetPositions(nullptr))
        array->Set(0, count, packed.data());
}

// Reads back from the vertex array; an index out of range gives the origin.
Vector3 PowerUpMesh::GetPosition(int vertex) const
{
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    if (vertex >= 0 && vertex < m_VertexCount)
        if (::m3g::VertexArray* array = m_Mesh->GetVertexBuffer()->GetPositions(nullptr))
            array->Get(vertex, 1, xyz);
    return Vector3(xyz[0], xyz[1], xyz[2]);
}

// Takes no count: the caller must supply two floats for every vertex of the mesh, also for those
// not drawn.
void PowerUpMesh::SetTexCoords(const float* coordinates)
{
    if (::m3g::VertexArray* array = m_Mesh->GetVertexBuffer()->GetTexCoords(0, nullptr))
        array->Set(0, m_VertexCount, coordinates);
}

// Needs four bytes per vertex in the order red, green, blue, alpha.
void PowerUpMesh::SetColours(const uint8_t* rgba)
{
    if (::m3g::VertexArray* array = m_Mesh->GetVertexBuffer()->GetColors())
        array->Set(0, m_VertexCount, reinterpret_cast<const signed char*>(rgba));
}

uint32_t PowerUpMesh::GetColour(int vertex) const
{
    ::m3g::VertexArray* array = m_Mesh->GetVertexBuffer()->GetColors();
    if (!array || vertex < 0 || vertex >= m_VertexCount)
        return 0;
    signed char rgba[4] = {0, 0, 0, 0};
    array->Get(vertex, 1, rgba);
    // Goes through uint8_t first, because a negative signed char would be sign-extended and fill
    // the higher bytes with ones.
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(rgba[i])); };
    // Turns the stored RGBA order into 0xAARRGGBB: bytes 10, 20, 30, FF (hex) give 0xFF102030.
    // Transparent black is 0 too, the same as the answer for no colour.
    return byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
}

void PowerUpMesh::SetTriangleCount(int count)
{
    // Draws the first triangles of the list only. The index list itself stays whole, so the count
    // can be raised again up to the total.
    m_Mesh->GetIndexBuffer(0)->SetPrimitiveCount(std::clamp(count, 0, m_TriangleTotal));
}

int PowerUpMesh::GetTriangleCount() const
{
    return m_Mesh->GetIndexBuffer(0)->GetPrimitiveCount();
}

// Fades the whole mesh through its alpha factor, leaving the vertex colours alone.
void PowerUpMesh::SetAlpha(float alpha)
{
    m_Mesh->SetAlphaFactor(std::clamp(alpha, 0.0f, 1.0f));
}

float PowerUpMesh::GetAlpha() const
{
    return m_Mesh->GetAlphaFactor();
}

void PowerUpMesh::Show(bool shown)
{
    m_Mesh->SetRenderingEnable(shown);
    // An M3G node can have only one parent, so a mesh already in the world is not added again.
    if (!shown || m_Mesh->GetParent())
        return;
    // Without a race or effect world the mesh stays detached though its rendering is on; a later
    // Show(true) tries again.
    const track::RaceStage* race = track::RaceStage::GetCurrent();
    if (race && race->GetEffectWorld())
        race->GetEffectWorld()->AddChild(m_Mesh.get());
}

// Tells only the rendering switch; whether the mesh can be drawn at all also depends on IsInWorld.
bool PowerUpMesh::IsShown() const
{
    return m_Mesh->IsRenderingEnabled();
}

bool PowerUpMesh::IsInWorld() const
{
    return m_Mesh->GetParent() != nullptr;
}

} // namespace powerups
} // namespace velmor
