/*
 * Keeps a list of counted submeshes over one vertex buffer and turns it into the draws a renderer
 * asks for. Index buffers and appearances are stored in the submeshes, so a slot must exist before
 * it can be filled. GetDrawCount rebuilds the draw cache when it is marked dirty, while
 * GetDrawInformation only reads it, so the count has to be asked for first. A submesh placed in a
 * slot gets this mesh as its owner, and loses it again when its last slot here is gone.
 */
#include "microedition/m3g/Mesh.h"

#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Fixed.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/MeshUtil.h"
#include "microedition/m3g/Submesh.h"
#include "microedition/m3g/VertexBuffer.h"

#include <algorithm>
#include <climits>

namespace m3g {

namespace {

// One 8-bit channel as a float: the single-precision value nearest 1/255.
constexpr float kMeshByteToUnit = 0.003921569f;

} // namespace

Mesh::Mesh() = default;

Mesh::Mesh(int submeshCount, int unused)
{
    SetSubmeshCount(submeshCount);
}

Mesh::Mesh(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, Appearance* appearance)
{
    // The slot has to be created before the next two calls, which do nothing for an index outside
    // the list.
    SetVertexBuffer(vertexBuffer);
    SetSubmeshCount(1);
    SetIndexBuffer(0, indexBuffer);
    SetAppearance(0, appearance);
}

Mesh::Mesh(VertexBuffer* vertexBuffer, midp::array<IndexBuffer*>& indexBuffers, midp::array<Appearance*>& appearances)
{
    SetVertexBuffer(vertexBuffer);
    // The shorter array decides: three index buffers and two appearances give two submeshes, and
    // the third buffer is not used.
    int count = std::min(indexBuffers.Length(), appearances.Length());
    SetSubmeshCount(count);
    for (int i = 0; i < count; ++i)
    {
        SetIndexBuffer(i, indexBuffers[i]);
        SetAppearance(i, appearances[i]);
    }
}

Mesh::~Mesh()
{
    // Submeshes that outlive the mesh (held elsewhere) must not point at it.
    for (auto& submesh : m_Submeshes)
    {
        // A submesh whose owner is another mesh by now keeps that owner.
        if (submesh && submesh->GetOwner() == this)
            submesh->SetOwner(nullptr);
    }
}

Object3D* Mesh::NewInstance() const
{
    return new Mesh();
}

int Mesh::GetM3GUniqueClassID() const
{
    return classid::MESH;
}

void Mesh::UpdateAnimationProperty(int property, const float* values)
{
    Node::UpdateAnimationProperty(property, values);
    if (property == property::COLOR)
        SetColor(values[0], values[1], values[2], values[3]);
}

void Mesh::UpdateAnimationProperty(int property, const midp::array<int>& values)
{
    Node::UpdateAnimationProperty(property, values);
    if (property == property::COLOR && values.Length() >= 3)
    {
        // The values {255, 0, 0} give opaque red; the alpha is 1.0 because there is no fourth
        // value.
        SetColor(static_cast<float>(values[0]) * kMeshByteToUnit, static_cast<float>(values[1]) * kMeshByteToUnit,
                 static_cast<float>(values[2]) * kMeshByteToUnit,
                 values.Length() == 4 ? static_cast<float>(values[3]) * kMeshByteToUnit : 1.0f);
    }
}

void Mesh::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Node::DuplicateTo(copy, context);
    auto* target = static_cast<Mesh*>(copy);
    // Makes the slots first, since SetSubmesh ignores an index outside the list. The empty
    // submeshes created here are replaced by the duplicates below.
    target->SetSubmeshCount(GetSubmeshCount());
    target->SetUseWorldSpaceTransform(GetUseWorldSpaceTransform());
    if (m_VertexBuffer)
        target->SetVertexBuffer(m_VertexBuffer.get());
    for (int i = 0; i < GetSubmeshCount(); ++i)
    {
        // The shared context is passed on to every submesh's duplication. A null slot in the
        // source leaves the new empty submesh in the copy.
        if (const Submesh* source = m_Submeshes[static_cast<size_t>(i)].get())
            target->SetSubmesh(i, static_cast<Submesh*>(source->Duplicate(&context)));
    }
}

void Mesh::FindReferences(Object3DFinder& finder) const
{
    Node::FindReferences(finder);
    // A result that is already set ends the search, so the first match in this order wins.
    if (!finder.m_Result)
        FindIn(m_VertexBuffer.get(), finder);
    for (auto it = m_Submeshes.begin(); it != m_Submeshes.end() && !finder.m_Result; ++it)
        FindIn(it->get(), finder);
}

int Mesh::AnimateReferences(int worldTime) const
{
    if (!m_AnimationEnabled)
        return 0;
    // The neutral start for the minimum; it is also what a mesh without tracks and submeshes
    // returns.
    int result = INT_MAX;
    for (int i = GetAnimationTrackCount() - 1; i >= 0; --i)
    {
        if (AnimationTrack* track = GetAnimationTrack(i))
            result = std::min(result, track->Animate(worldTime));
    }
    for (const auto& submesh : m_Submeshes)
    {
        if (submesh)
            result = std::min(result, submesh->Animate(worldTime));
    }
    return result;
}

int Mesh::GetReferences(midp::array<Object3D*>& references) const
{
    // The count doubles as the next position to fill, so each append has to continue from the
    // value the previous one returned.
    int count = Node::GetReferences(references);
    for (const auto& submesh : m_Submeshes)
    {
        if (submesh)
            count = AppendReference(references, count, submesh.get());
    }
    return AppendReference(references, count, m_VertexBuffer.get());
}

bool Mesh::GetUseWorldSpaceTransform() const
{
    return m_UseWorldSpaceTransform;
}

void Mesh::SetUseWorldSpaceTransform(bool use)
{
    m_UseWorldSpaceTransform = use;
}

int Mesh::GetDrawCount() const
{
    if (m_DrawCacheDirty)
        RebuildDrawCache();
    return static_cast<int>(m_DrawCache.size());
}

// The pointers handed out are not counted for the caller. The cache holds the references, and a
// rebuild drops them.
bool Mesh::GetDrawInformation(int i, IndexBuffer*& indexBuffer, AppearanceBase*& appearance) const
{
    if (i < 0 || i >= static_cast<int>(m_DrawCache.size()))
        return false;
    const DrawCacheNode& node = m_DrawCache[static_cast<size_t>(i)];
    indexBuffer = node.m_IndexBuffer.get();
    appearance = node.m_Appearance.get();
    return true;
}

void Mesh::SetSubmeshCount(int count)
{
    size_t wanted = static_cast<size_t>(std::max(count, 0));
    while (m_Submeshes.size() > wanted)
    {
        // Moving the pointer out keeps the submesh alive past pop_back. The slot must be gone
        // before LetGo runs, because LetGo searches the remaining slots for the same submesh.
        midp::ReferenceCountedPointer<Submesh> last = std::move(m_Submeshes.back());
        m_Submeshes.pop_back();
        LetGo(last.get());
        m_DrawCacheDirty = true;
    }
    while (m_Submeshes.size() < wanted)
    {
        auto* submesh = new Submesh();
        m_Submeshes.emplace_back(submesh);
        // The list already holds a reference when the owner is set, and the owner is this mesh,
        // just as for a submesh given to SetSubmesh.
        submesh->SetOwner(this);
        m_DrawCacheDirty = true;
    }
}

void Mesh::SetSubmesh(int i, const midp::ReferenceCountedPointer<Submesh>& submesh)
{
    if (i < 0 || i >= GetSubmeshCount())
        return;
    // This extra reference keeps the old submesh alive after its slot is overwritten, so that
    // LetGo can still read and clear its owner.
    midp::ReferenceCountedPointer<Submesh> old = m_Submeshes[static_cast<size_t>(i)];
    m_Submeshes[static_cast<size_t>(i)] = submesh;
    if (old != submesh)
        LetGo(old.get());
    if (submesh)
        submesh->SetOwner(this);
    // A cleared slot takes a draw away as surely as a new submesh adds one.
    m_DrawCacheDirty = true;
}

Submesh* Mesh::GetSubmesh(int i) const
{
    if (i < 0 || i >= GetSubmeshCount())
        return nullptr;
    return m_Submeshes[static_cast<size_t>(i)].get();
}

void Mesh::LetGo(Submesh* submesh)
{
    if (!submesh || submesh->GetOwner() != this)
        return;
    // One submesh may stand in several slots. With the same submesh in slots 0 and 2, replacing
    // slot 0 leaves the owner set, and replacing slot 2 then clears it.
    bool stillHeld = std::any_of(m_Submeshes.begin(), m_Submeshes.end(),
                                 [submesh](const auto& held) { return held.get() == submesh; });
    if (!stillHeld)
        submesh->SetOwner(nullptr);
}

void Mesh::SetVertexBuffer(VertexBuffer* vertexBuffer)
{
    m_VertexBuffer = vertexBuffer;
}

void Mesh::SetIndexBuffer(int i, IndexBuffer* indexBuffer)
{
    if (Submesh* submesh = GetSubmesh(i))
        submesh->SetIndexBuffer(indexBuffer);
}

IndexBuffer* Mesh::GetIndexBuffer(int i) const
{
    const Submesh* submesh = GetSubmesh(i);
    return submesh ? submesh->GetIndexBuffer() : nullptr;
}

void Mesh::SetAppearance(int i, Appearance* appearance)
{
    SetAppearanceBase(i, appearance);
}

void Mesh::SetAppearanceBase(int i, AppearanceBase* appearance)
{
    if (Submesh* submesh = GetSubmesh(i))
        submesh->SetAppearance(appearance);
}

AppearanceBase* Mesh::GetAppearance(int i) const
{
    const Submesh* submesh = GetSubmesh(i);
    return submesh ? submesh->GetAppearance() : nullptr;
}

void Mesh::SetColor(float red, float green, float blue, float alpha)
{
    m_Extensions.m_Color[0] = red;
    m_Extensions.m_Color[1] = green;
    m_Extensions.m_Color[2] = blue;
    m_Extensions.m_Color[3] = alpha;
}

void Mesh::SetColor(unsigned int argb)
{
    // For 0xFF0000FF the top byte gives alpha 1.0, the low byte blue 1.0, and red and green are 0.
    SetColor(static_cast<float>((argb >> 16) & 0xFF) * kMeshByteToUnit, static_cast<float>((argb >> 8) & 0xFF) * kMeshByteToUnit,
             static_cast<float>(argb & 0xFF) * kMeshByteToUnit, static_cast<float>((argb >> 24) & 0xFF) * kMeshByteToUnit);
}

unsigned int Mesh::GetColor() const
{
    // The mask keeps each channel inside its own byte, but it wraps and does not clamp: 0.5 gives
    // 127 (0x7F), while 2.0 gives 510 (0x1FE) and so 0xFE.
    auto channel = [this](int i) {
        return static_cast<unsigned int>(TruncateToInt(m_Extensions.m_Color[i] * 255.0f)) & 0xFFu;
    };
    return (channel(3) << 24) | (channel(0) << 16) | (channel(1) << 8) | channel(2);
}

// Submeshes with appearances A, B, A and joinable buffers give two draws: A with the first and
// third buffers, then B. The third submesh is therefore drawn ahead of the second.
void Mesh::RebuildDrawCache() const
{
    m_DrawCache.clear();
    m_DrawCacheDirty = false;
    for (const auto& submesh : m_Submeshes)
    {
        // A submesh that is hidden or lacks an appearance or index buffer adds no draw, so draw
        // numbers need not match submesh numbers.
        if (!submesh || !submesh->IsVisible() || !submesh->GetAppearance() || !submesh->GetIndexBuffer())
            continue;
        bool joined = false;
        for (DrawCacheNode& node : m_DrawCache)
        {
            // Appearances are compared by address; two equal but separate objects stay separate
            // draws.
            if (node.m_Appearance.get() != submesh->GetAppearance())
                continue;
            // The join builds a new buffer and leaves the submesh's own one unchanged. On null the
            // search goes on, as a later draw with this appearance may still accept the indices.
            boost::intrusive_ptr<IndexBuffer> both = zo::m3g::MeshUtil::ConcatIndexBuffers(
                node.m_IndexBuffer.get(), submesh->GetIndexBuffer());
            if (both)
            {
                node.m_IndexBuffer = both.get();
                joined = true;
                break;
            }
        }
        // Buffers that cannot be joined get a draw of their own, so one appearance can occur in
        // several draws. A draw made from a single submesh shares that submesh's buffer.
        if (!joined)
            m_DrawCache.push_back({submesh->GetAppearance(), submesh->GetIndexBuffer()});
    }
}

} // namespace m3g
