/*
 * Pairs an index buffer with an appearance and tells the owning mesh when either, or the
 * visibility, changes. Setters, animation and duplication all go through the same three methods,
 * which end in MarkOwnerDirty, so the owner's draw cache learns of each change. Assigning the
 * fields directly would leave that cache stale.
 */
#include "microedition/m3g/Submesh.h"

#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"

#include <algorithm>
#include <climits>

namespace m3g {

Submesh::Submesh() = default;

Submesh::~Submesh() = default;

Object3D* Submesh::NewInstance() const
{
    return new Submesh();
}

int Submesh::GetM3GUniqueClassID() const
{
    return classid::SUBMESH;
}

void Submesh::UpdateAnimationProperty(int property, const float* values)
{
    Object3D::UpdateAnimationProperty(property, values);
    // Exactly 0.5 hides the submesh.
    if (property == property::VISIBILITY)
        SetVisible(values[0] > 0.5f);
}

void Submesh::UpdateAnimationProperty(int property, const midp::array<int>& values)
{
    Object3D::UpdateAnimationProperty(property, values);
    // The length is tested because, unlike the float form, this array arrives without padding.
    if (property == property::VISIBILITY && values.Length() >= 1)
        SetVisible(values[0] != 0);
}

void Submesh::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Object3D::DuplicateTo(copy, context);
    auto* target = static_cast<Submesh*>(copy);
    // Submeshes sharing one appearance share its copy too when they are duplicated in the same
    // context.
    target->SetAppearance(m_Appearance ? static_cast<AppearanceBase*>(m_Appearance->Duplicate(&context)) : nullptr);
    target->SetIndexBuffer(m_IndexBuffer.get());
    target->SetVisible(m_Visible);
}

void Submesh::FindReferences(Object3DFinder& finder) const
{
    Object3D::FindReferences(finder);
    if (!finder.m_Result)
        FindIn(m_IndexBuffer.get(), finder);
    if (!finder.m_Result)
        FindIn(m_Appearance.get(), finder);
}

int Submesh::AnimateReferences(int worldTime) const
{
    if (!m_AnimationEnabled)
        return 0;
    // INT_MAX is the neutral start for a minimum and is returned as it is when there is neither a
    // track nor an appearance.
    int result = INT_MAX;
    for (int i = GetAnimationTrackCount() - 1; i >= 0; --i)
    {
        // This animates the tracks as objects in their own right; their values are applied to this
        // submesh later, in Object3D::Animate.
        if (AnimationTrack* track = GetAnimationTrack(i))
            result = std::min(result, track->Animate(worldTime));
    }
    if (m_Appearance)
        result = std::min(result, m_Appearance->Animate(worldTime));
    return result;
}

int Submesh::GetReferences(midp::array<Object3D*>& references) const
{
    int count = Object3D::GetReferences(references);
    if (m_IndexBuffer)
        count = AppendReference(references, count, m_IndexBuffer.get());
    if (m_Appearance)
        count = AppendReference(references, count, m_Appearance.get());
    return count;
}

void Submesh::SetAppearance(AppearanceBase* appearance)
{
    m_Appearance = appearance;
    MarkOwnerDirty();
}

void Submesh::SetIndexBuffer(IndexBuffer* indexBuffer)
{
    m_IndexBuffer = indexBuffer;
    MarkOwnerDirty();
}

void Submesh::SetVisible(bool visible)
{
    // An animation may set the same visibility on every pass; returning early spares the owner a
    // rebuild each time.
    if (visible == m_Visible)
        return;
    m_Visible = visible;
    MarkOwnerDirty();
}

void Submesh::MarkOwnerDirty() const
{
    // A submesh no mesh has taken has no cache to mark.
    if (m_Owner)
        m_Owner->MarkDrawCacheDirty();
}

} // namespace m3g
