// The merge option of Model::Load: the skinned meshes of a model joined into one skinned mesh
// over the first mesh's skeleton, so that a model of many parts is drawn and skinned at once.
//
// The tree it expects: the loaded node is a group whose first child is a group; every child of
// that group that is a group holding exactly one skinned mesh gives its mesh. The merged mesh
// lives in that group's space: each part's vertices are moved there with the part's transform,
// its bones are looked up by name in the first skeleton (a bone found nowhere keeps its own
// node), and the rest poses are taken as the tree stands after loading, as the model-file
// reader takes them.

#include "general/Log.h"
#include "general/rendering/Model.h"
#include "zo/log/LogBuffer.h"

#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <algorithm>
#include <vector>

namespace {

using midp::ReferenceCountedPointer;

// Skin indices are unsigned bytes, and indices 16-bit.
constexpr int kMaxMergedBones = 256;
constexpr int kMaxMergedVertices = 65536;

void Warn(const char* what)
{
    if (general::warn.enabled)
        general::warn.stream << "skinned mesh merge: " << what << "; the model is left as it is\n";
}

// count vertices of components values each, as floats times scale plus the bias of their
// component; vertices or components the array lacks read as 0.
std::vector<float> ReadFloats(const m3g::VertexArray& array, int count, int components, float scale, const float* bias)
{
    const int stored = std::min(count, array.GetVertexCount());
    const int width = array.GetComponentCount();
    std::vector<float> values(static_cast<size_t>(std::max(stored, 0)) * static_cast<size_t>(width));
    array.Get(0, stored, values.data());
    std::vector<float> out(static_cast<size_t>(count) * static_cast<size_t>(components), 0.0f);
    for (int v = 0; v < stored; ++v)
        for (int c = 0; c < components && c < width; ++c)
            out[static_cast<size_t>(v * components + c)] =
                values[static_cast<size_t>(v * width + c)] * scale + (bias ? bias[c] : 0.0f);
    return out;
}

// The triangle corners of one submesh's index buffer, or false for a buffer that holds no
// triangles.
bool ReadTriangles(m3g::IndexBuffer* buffer, std::vector<int>& corners)
{
    if (!buffer)
        return false;
    ReferenceCountedPointer<m3g::IndexBuffer> list(buffer->CommitDuplicate());
    if (list->GetPrimitiveType() != m3g::IndexBuffer::TRIANGLES)
        return false;
    if (list->GetFirstIndex() >= 0)
    {
        for (int i = 0; i < list->GetPrimitiveCount() * 3; ++i)
            corners.push_back(list->GetFirstIndex() + i);
        return true;
    }
    std::vector<int> indices(static_cast<size_t>(list->GetIndexCount()));
    list->GetIndices(indices.data(), list->GetIndexCount());
    const int used = std::min(list->GetIndexCount(), std::max(list->GetPrimitiveCount(), 0) * 3);
    corners.insert(corners.end(), indices.begin(), indices.begin() + used);
    return true;
}

struct Part
{
    m3g::SkinnedMesh* mesh;
    m3g::Transform toGroup; // the mesh's space to the merged mesh's space
};

struct Attributes
{
    bool normals = true;
    bool texCoords[2] = {true, true};
    int influences = 0;
};

} // namespace

korvstl::vector<zo::String> Model::MergeSkinnedMeshes(m3g::Node* node)
{
    korvstl::vector<zo::String> names;
    auto* root = dynamic_cast<m3g::Group*>(node);
    auto* group = root && root->GetChildCount() > 0 ? dynamic_cast<m3g::Group*>(root->GetChild(0)) : nullptr;
    if (!group)
    {
        Warn("the model's first child is not a group");
        return names;
    }

    std::vector<Part> parts;
    Attributes with;
    int vertices = 0;
    int bones = 0;
    for (int i = 0; i < group->GetChildCount(); ++i)
    {
        auto* holder = dynamic_cast<m3g::Group*>(group->GetChild(i));
        auto* mesh = holder && holder->GetChildCount() == 1 ? dynamic_cast<m3g::SkinnedMesh*>(holder->GetChild(0))
                                                            : nullptr;
        m3g::VertexBuffer* buffer = mesh ? mesh->GetVertexBuffer() : nullptr;
        if (!buffer || !buffer->GetPositions(nullptr) || !buffer->GetSkinIndices() || !buffer->GetSkinWeights())
            continue;
        Part part{mesh, m3g::Transform()};
        mesh->GetTransformTo(group, &part.toGroup);
        with.normals = with.normals && buffer->GetNormals();
        for (int unit = 0; unit < 2; ++unit)
            with.texCoords[unit] = with.texCoords[unit] && buffer->GetTexCoords(unit, nullptr);
        with.influences = std::max({with.influences, buffer->GetSkinIndices()->GetComponentCount(),
                                    buffer->GetSkinWeights()->GetComponentCount()});
        vertices += buffer->GetVertexCount();
        bones += mesh->GetBonePaletteSize();
        parts.push_back(part);
    }
    if (parts.empty())
        return names;
    if (vertices > kMaxMergedVertices || bones > kMaxMergedBones)
    {
        Warn("too many vertices or bones for one mesh");
        return names;
    }

    std::vector<float> positions, normals, texCoords[2], weights;
    std::vector<signed char> skinIndices;
    const int influences = with.influences;
    ReferenceCountedPointer<m3g::SkinnedMesh> merged(new m3g::SkinnedMesh());
    merged->m_Name = kMergedMeshName;
    m3g::Group* skeleton = parts.front().mesh->GetSkeleton();
    merged->SetSkeleton(skeleton);
    merged->SetBonePaletteSize(bones);
    int vertexBase = 0;
    int boneBase = 0;
    for (const Part& part : parts)
    {
        m3g::VertexBuffer* buffer = part.mesh->GetVertexBuffer();
        const int count = buffer->GetVertexCount();
        float scaleBias[4];
        m3g::VertexArray* source = buffer->GetPositions(scaleBias);
        std::vector<float> p = ReadFloats(*source, count, 3, scaleBias[0], scaleBias + 1);
        for (int v = 0; v < count; ++v)
            part.toGroup.TransformVector(&p[static_cast<size_t>(v) * 3], 3);
        positions.insert(positions.end(), p.begin(), p.end());
        if (with.normals)
        {
            std::vector<float> n = ReadFloats(*buffer->GetNormals(), count, 3, 1.0f, nullptr);
            for (int v = 0; v < count; ++v)
                part.toGroup.TransformNormal(&n[static_cast<size_t>(v) * 3]);
            normals.insert(normals.end(), n.begin(), n.end());
        }
        for (int unit = 0; unit < 2; ++unit)
        {
            if (!with.texCoords[unit])
                continue;
            float unitScaleBias[4];
            m3g::VertexArray* coords = buffer->GetTexCoords(unit, unitScaleBias);
            std::vector<float> t = ReadFloats(*coords, count, 2, unitScaleBias[0], unitScaleBias + 1);
            texCoords[unit].insert(texCoords[unit].end(), t.begin(), t.end());
        }
        // Influences padded with weight 0 to the widest part's count.
        std::vector<float> w = ReadFloats(*buffer->GetSkinWeights(), count, influences, 1.0f, nullptr);
        if (buffer->GetSkinWeights()->GetComponentType() == m3g::VertexArray::SHORT)
            for (float& value : w)
                value = static_cast<float>(static_cast<uint16_t>(static_cast<int16_t>(value))) / 65535.0f;
        weights.insert(weights.end(), w.begin(), w.end());
        m3g::VertexArray* indices = buffer->GetSkinIndices();
        std::vector<signed char> stored(static_cast<size_t>(indices->GetVertexCount() * indices->GetComponentCount()));
        indices->Get(0, indices->GetVertexCount(), stored.data());
        for (int v = 0; v < count; ++v)
            for (int c = 0; c < influences; ++c)
            {
                const int bone = c < indices->GetComponentCount() && v < indices->GetVertexCount()
                                     ? static_cast<unsigned char>(stored[static_cast<size_t>(v * indices->GetComponentCount() + c)])
                                     : 0;
                skinIndices.push_back(static_cast<signed char>(static_cast<unsigned char>(bone + boneBase)));
            }

        for (int b = 0; b < part.mesh->GetBonePaletteSize(); ++b)
        {
            m3g::Node* bone = part.mesh->GetBone(b).m_Node.get();
            m3g::Node* shared = bone && skeleton ? dynamic_cast<m3g::Node*>(FindLocatorNode(bone->m_Name, *skeleton, true))
                                                 : nullptr;
            if (!merged->SetBonePaletteEntry(boneBase + b, shared ? shared : bone) && bone && general::warn.enabled)
                general::warn.stream << "skinned mesh merge: bone " << zo::StringToStdString(bone->m_Name)
                                     << " is not under the merged mesh's skeleton\n";
        }

        for (int s = 0; s < part.mesh->GetSubmeshCount(); ++s)
        {
            names.push_back(part.mesh->m_Name);
            std::vector<int> corners;
            if (!ReadTriangles(part.mesh->GetIndexBuffer(s), corners))
                continue;
            for (int& corner : corners)
                corner += vertexBase;
            midp::array<int> list(corners.data(), static_cast<int>(corners.size()));
            const int submesh = merged->GetSubmeshCount();
            merged->SetSubmeshCount(submesh + 1);
            merged->SetIndexBuffer(submesh, new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES,
                                                                 static_cast<int>(corners.size() / 3), list));
            merged->SetAppearanceBase(submesh, part.mesh->GetAppearance(s));
        }
        vertexBase += count;
        boneBase += part.mesh->GetBonePaletteSize();
    }

    auto makeArray = [vertices](const std::vector<float>& values, int components) {
        auto* array = new m3g::VertexArray(vertices, components, m3g::VertexArray::FLOAT);
        array->Set(0, vertices, values.data());
        return array;
    };
    ReferenceCountedPointer<m3g::VertexBuffer> buffer(new m3g::VertexBuffer());
    buffer->SetPositions(makeArray(positions, 3), 1.0f, static_cast<const float*>(nullptr));
    if (with.normals)
        buffer->SetNormals(makeArray(normals, 3));
    for (int unit = 0; unit < 2; ++unit)
        if (with.texCoords[unit])
            buffer->SetTexCoords(unit, makeArray(texCoords[unit], 2), 1.0f, static_cast<const float*>(nullptr));
    auto* skinIndexArray = new m3g::VertexArray(vertices, influences, m3g::VertexArray::BYTE);
    skinIndexArray->Set(0, vertices, skinIndices.data());
    buffer->SetBoneInfluences(skinIndexArray, makeArray(weights, influences));
    buffer->Commit();
    merged->SetVertexBuffer(buffer.get());

    while (group->GetChildCount() > 0)
        group->RemoveChild(group->GetChild(0));
    // The skeleton's parent is the merged mesh now; the first part no longer holds it.
    group->AddChild(merged.get());
    return names;
}
