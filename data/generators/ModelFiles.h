#pragma once
// What the data generators share for model files: a mesh from its packed vertex data, a box mesh
// with its own appearance, and the writing of root objects into one model file through the
// engine's model-file writer.

#include "zo/String.h"
#include "zo/m3g/ModelWriter.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using MeshPtr = midp::ReferenceCountedPointer<m3g::Mesh>;

// A mesh's vertex data as the model file keeps it: 16-bit positions (a step and a bias),
// 16-bit unit-0 coordinates (a step and a bias; none when empty), byte normals and
// 0xAARRGGBB vertex colours (none when empty), and the triangle list, in parts when partEnds
// says where each part ends (one part when empty).
struct PackedArrays
{
    std::vector<short> positions; // x, y, z
    float positionStep = 1.0f / 1024.0f;
    float positionBias[3] = {0.0f, 0.0f, 0.0f};
    std::vector<short> uvs; // u, v
    float uvStep = 1.0f;
    float uvBias[2] = {0.0f, 0.0f};
    std::vector<signed char> normals; // x, y, z
    std::vector<uint32_t> colours;
    std::vector<int> triangles;
    std::vector<size_t> partEnds; // indices into triangles, ascending, the last its size
};

// The mesh "<name>" of the arrays (its vertex buffer "vertices", its index buffer "indices";
// a mesh in parts has one submesh a part, found as "indices_1", "indices_2", ...) drawn with
// the appearance, which is named "<name>_look" and which every part shares.
inline MeshPtr PackedMesh(const std::string& name, const PackedArrays& a, m3g::Appearance* appearance)
{
    const int count = int(a.positions.size() / 3);
    auto* positionArray = new m3g::VertexArray(count, 3, m3g::VertexArray::SHORT);
    positionArray->Set(0, count, midp::array<short>(const_cast<short*>(a.positions.data()), int(a.positions.size())));
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vertices(new m3g::VertexBuffer());
    vertices->m_Name = u"vertices";
    const bool biased = a.positionBias[0] != 0.0f || a.positionBias[1] != 0.0f || a.positionBias[2] != 0.0f;
    vertices->SetPositions(positionArray, a.positionStep, biased ? a.positionBias : static_cast<const float*>(nullptr));
    if (!a.uvs.empty())
    {
        auto* uvArray = new m3g::VertexArray(count, 2, m3g::VertexArray::SHORT);
        uvArray->Set(0, count, midp::array<short>(const_cast<short*>(a.uvs.data()), int(a.uvs.size())));
        const bool uvBiased = a.uvBias[0] != 0.0f || a.uvBias[1] != 0.0f;
        vertices->SetTexCoords(0, uvArray, a.uvStep, uvBiased ? a.uvBias : static_cast<const float*>(nullptr));
    }
    if (!a.normals.empty())
    {
        auto* normalArray = new m3g::VertexArray(count, 3, m3g::VertexArray::BYTE);
        normalArray->Set(0, count, a.normals.data());
        vertices->SetNormals(normalArray);
    }
    if (!a.colours.empty())
    {
        // Stored in the vertex array's R, G, B, A byte order.
        std::vector<signed char> colours;
        for (uint32_t c : a.colours)
            for (int shift : {16, 8, 0, 24})
                colours.push_back(static_cast<signed char>((c >> shift) & 0xFF));
        auto* colourArray = new m3g::VertexArray(count, 4, m3g::VertexArray::BYTE);
        colourArray->Set(0, count, colours.data());
        vertices->SetColors(colourArray);
    }
    appearance->m_Name = zo::StringFromCString((name + "_look").c_str());
    const std::vector<size_t> ends = a.partEnds.empty() ? std::vector<size_t>{a.triangles.size()} : a.partEnds;
    std::vector<midp::ReferenceCountedPointer<m3g::IndexBuffer>> parts;
    size_t begin = 0;
    for (size_t end : ends)
    {
        std::vector<int> triangles(a.triangles.begin() + std::ptrdiff_t(begin), a.triangles.begin() + std::ptrdiff_t(end));
        parts.emplace_back(new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, int(triangles.size() / 3),
                                                midp::array<int>(triangles.data(), int(triangles.size()))));
        parts.back()->m_Name = zo::StringFromCString(parts.size() == 1 ? "indices" : ("indices_" + std::to_string(parts.size())).c_str());
        begin = end;
    }
    midp::array<m3g::IndexBuffer*> indexBuffers(int(parts.size()));
    midp::array<m3g::Appearance*> appearances(int(parts.size()));
    for (size_t k = 0; k < parts.size(); ++k)
    {
        indexBuffers[int(k)] = parts[k].get();
        appearances[int(k)] = appearance;
    }
    MeshPtr mesh(new m3g::Mesh(vertices.get(), indexBuffers, appearances));
    mesh->m_Name = zo::StringFromCString(name.c_str());
    return mesh;
}

// A box mesh of half extents (x, y, z) around (cx, cy, cz): 24 vertices with 16-bit positions,
// unit-0 coordinates and byte normals, 12 triangles, the appearance "<name>_look". Positions
// step by 1/1024 m while the box stays within 31 m of its origin; larger boxes (the menu's road)
// take the smallest power-of-two step that keeps them inside 16 bits.
inline MeshPtr BoxMesh(const std::string& name, float cx, float cy, float cz, float x, float y, float z, uint32_t argb)
{
    std::vector<short> positions;
    std::vector<short> uvs;
    std::vector<signed char> normals;
    std::vector<int> triangles;
    const float half[3] = {x, y, z}, centre[3] = {cx, cy, cz};
    float reach = 0.0f;
    for (int a = 0; a < 3; ++a)
        reach = std::max(reach, std::fabs(centre[a]) + half[a]);
    float kScale = 1.0f / 1024.0f;
    while (reach / kScale > 32000.0f)
        kScale *= 2.0f;
    for (int f = 0; f < 6; ++f) {
        const int axis = f / 2, sign = f % 2 ? -1 : 1;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const int base = int(positions.size() / 3);
        for (int corner = 0; corner < 4; ++corner) {
            float p[3];
            p[axis] = centre[axis] + float(sign) * half[axis];
            p[u] = centre[u] + (corner & 1 ? half[u] : -half[u]);
            p[v] = centre[v] + (corner & 2 ? half[v] : -half[v]);
            for (float c : p)
                positions.push_back(short(std::lround(c / kScale)));
            uvs.push_back(short(corner & 1 ? 255 : 0));
            uvs.push_back(short(corner & 2 ? 255 : 0));
            for (int a = 0; a < 3; ++a)
                normals.push_back(static_cast<signed char>(a == axis ? sign * 127 : 0));
        }
        if (sign > 0)
            triangles.insert(triangles.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
        else
            triangles.insert(triangles.end(), {base, base + 3, base + 1, base, base + 2, base + 3});
    }
    midp::ReferenceCountedPointer<m3g::Appearance> appearance(new m3g::Appearance());
    appearance->SetCompositingMode(new m3g::CompositingMode());
    appearance->SetColor(argb);
    PackedArrays arrays;
    arrays.positions = std::move(positions);
    arrays.positionStep = kScale;
    arrays.uvs = std::move(uvs);
    arrays.uvStep = 1.0f / 255.0f;
    arrays.normals = std::move(normals);
    arrays.triangles = std::move(triangles);
    return PackedMesh(name, arrays, appearance.get());
}

inline bool WriteModel(const std::filesystem::path& file, const std::vector<m3g::Object3D*>& roots)
{
    zo::m3g::ObjectList list;
    for (m3g::Object3D* root : roots)
        list.push_back(boost::intrusive_ptr<m3g::Object3D>(root));
    std::vector<uint8_t> bytes;
    if (!zo::m3g::ModelWriter().Write(list, bytes))
        return false;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
