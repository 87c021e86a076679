/*
 * Builds small m3g geometry in memory from literal points and corner lists, so that tests need no
 * asset files for it. A vertex buffer is made first, quantized or in floats; a mesh builder then
 * attaches it and adds one triangle list per submesh, and the skinned builder goes on to add bone
 * influences, a skeleton and a bone palette. Apart from the object list of a grouped model, the
 * results are raw pointers to new objects, which the caller has to hand to a counted pointer or a
 * parent.
 */
#pragma once
// Small meshes for the model and bounds tests.

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "zo/m3g/Loader.h"

#include <array>
#include <vector>

namespace general::test {

// Positions as 16-bit values with a scale and bias, or as floats when scale is 0.
inline m3g::VertexBuffer* Vertices(const std::vector<std::array<float, 3>>& points, float scale = 0.0f,
                                   std::array<float, 3> bias = {0, 0, 0})
{
    const int count = static_cast<int>(points.size());
    auto* buffer = new m3g::VertexBuffer();
    m3g::VertexArray* positions;
    if (scale == 0.0f)
    {
        positions = new m3g::VertexArray(count, 3, m3g::VertexArray::FLOAT);
        // The points lie contiguously, so the vector reads as one run of count * 3 floats. It must
        // not be empty, because the address is taken from its first entry.
        positions->Set(0, count, &points[0][0]);
        buffer->SetPositions(positions, 1.0f, static_cast<const float*>(nullptr));
    }
    else
    {
        positions = new m3g::VertexArray(count, 3, m3g::VertexArray::SHORT);
        midp::array<short> values(count * 3);
        // Values are stored as given, not divided by the scale, and the cast drops fractions. A
        // caller passes the raw number: 6 with scale 0.5 and bias 1 stands for the position 4.
        for (int v = 0; v < count; ++v)
            for (int c = 0; c < 3; ++c)
                values[v * 3 + c] = static_cast<short>(points[static_cast<size_t>(v)][static_cast<size_t>(c)]);
        positions->Set(0, count, values);
        buffer->SetPositions(positions, scale, bias.data());
    }
    return buffer;
}

// Three corners make a triangle, so the length should be a multiple of three: {0, 1, 2, 2, 1, 3}
// gives two triangles.
inline m3g::IndexBuffer* Triangles(std::vector<int> corners)
{
    midp::array<int> list(corners.data(), static_cast<int>(corners.size()));
    return new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, static_cast<int>(corners.size() / 3), list);
}

// A mesh of float positions with one triangle submesh per corner list, without appearances.
inline m3g::Mesh* TriangleMesh(const char16_t* name, const std::vector<std::array<float, 3>>& points,
                               const std::vector<std::vector<int>>& submeshes)
{
    auto* mesh = new m3g::Mesh();
    mesh->m_Name = name;
    // The submeshes share this one buffer, so the corner lists all index into the same points.
    mesh->SetVertexBuffer(Vertices(points));
    mesh->SetSubmeshCount(static_cast<int>(submeshes.size()));
    for (size_t i = 0; i < submeshes.size(); ++i)
        mesh->SetIndexBuffer(static_cast<int>(i), Triangles(submeshes[i]));
    return mesh;
}

// A model file's objects: one group holding the mesh.
inline zo::m3g::ObjectList GroupedModel(m3g::Mesh* mesh)
{
    auto* group = new m3g::Group();
    group->AddChild(mesh);
    return {boost::intrusive_ptr<m3g::Object3D>(group)};
}

// One triangle per submesh over the first three vertices, each submesh with its appearance.
template <class MeshType = m3g::Mesh>
MeshType* MakeMesh(const char16_t* name, m3g::VertexBuffer* vertices, std::vector<m3g::Appearance*> appearances)
{
    auto* mesh = new MeshType();
    mesh->m_Name = name;
    mesh->SetVertexBuffer(vertices);
    mesh->SetSubmeshCount(static_cast<int>(appearances.size()));
    for (int i = 0; i < static_cast<int>(appearances.size()); ++i)
    {
        // The indices are fixed, so the buffer needs at least three vertices; further ones are in
        // no triangle.
        mesh->SetIndexBuffer(i, Triangles({0, 1, 2}));
        mesh->SetAppearance(i, appearances[static_cast<size_t>(i)]);
    }
    return mesh;
}

// A skinned mesh whose every vertex follows bone 0 fully, over a skeleton of named bones.
inline m3g::SkinnedMesh* MakeSkinnedMesh(const char16_t* name, m3g::VertexBuffer* vertices, int submeshes,
                                         std::vector<const char16_t*> bones)
{
    auto* mesh = MakeMesh<m3g::SkinnedMesh>(name, vertices, std::vector<m3g::Appearance*>(
                                                                 static_cast<size_t>(submeshes), nullptr));
    // Replaces the null appearances passed above with a separate one per submesh, so that none is
    // shared.
    for (int i = 0; i < submeshes; ++i)
        mesh->SetAppearance(i, new m3g::Appearance());
    const int count = vertices->GetVertexCount();
    auto* indices = new m3g::VertexArray(count, 1, m3g::VertexArray::BYTE);
    std::vector<signed char> zeros(static_cast<size_t>(count), 0);
    indices->Set(0, count, zeros.data());
    auto* weights = new m3g::VertexArray(count, 1, m3g::VertexArray::FLOAT);
    std::vector<float> ones(static_cast<size_t>(count), 1.0f);
    weights->Set(0, count, ones.data());
    // This changes the caller's buffer: each vertex now carries a single influence, bone 0 with
    // weight 1.
    vertices->SetBoneInfluences(indices, weights);
    auto* skeleton = new m3g::Group();
    mesh->SetSkeleton(skeleton);
    // The size is set before the slots are filled. Slot b and skeleton child b are the same node,
    // so the order of the names fixes the bone indices.
    mesh->SetBonePaletteSize(static_cast<int>(bones.size()));
    for (size_t b = 0; b < bones.size(); ++b)
    {
        auto* bone = new m3g::Group();
        bone->m_Name = bones[b];
        skeleton->AddChild(bone);
        mesh->SetBonePaletteEntry(static_cast<int>(b), bone);
    }
    return mesh;
}

} // namespace general::test
