/*
 * Ties a mesh to a skeleton and computes the matrices that move its vertices with the bones.
 * SetSkeleton makes the mesh the parent, SetBonePaletteSize lays out empty bones, and
 * SetBonePaletteEntry binds each to a node, in that order. GetBoneTransforms then combines the
 * bindings with the current world transforms. The bone and matrix lists are kept at equal length,
 * since one index serves both.
 */
#include "microedition/m3g/SkinnedMesh.h"

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/VertexBuffer.h"

#include <algorithm>

namespace m3g {

namespace {

// Walks a source tree and its duplicate in step, depth first (child i against child i),
// giving each pair to visit.
template <class Visit>
void WalkInStep(const Node* source, Node* copy, Visit&& visit)
{
    if (!source || !copy)
        return;
    visit(source, copy);
    // A node that is not a group is a leaf here: it has been visited, and there are no children to
    // pair.
    auto* sourceGroup = dynamic_cast<const Group*>(source);
    auto* copyGroup = dynamic_cast<Group*>(copy);
    if (!sourceGroup || !copyGroup)
        return;
    int children = std::min(sourceGroup->GetChildCount(), copyGroup->GetChildCount());
    for (int i = 0; i < children; ++i)
        WalkInStep(sourceGroup->GetChild(i), copyGroup->GetChild(i), visit);
}

} // namespace

SkinnedMesh::SkinnedMesh() = default;

// The parent test leaves alone a skeleton that has since been given to another parent.
SkinnedMesh::~SkinnedMesh()
{
    // A skeleton that outlives the mesh must not point at it.
    if (m_Skeleton && m_Skeleton->GetParent() == this)
        m_Skeleton->SetParent(nullptr);
}

Object3D* SkinnedMesh::NewInstance() const
{
    return new SkinnedMesh();
}

int SkinnedMesh::GetM3GUniqueClassID() const
{
    return classid::SKINNED_MESH;
}

void SkinnedMesh::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Mesh::DuplicateTo(copy, context);
    auto* target = static_cast<SkinnedMesh*>(copy);
    if (!m_Skeleton)
    {
        // Without a skeleton there are no duplicated nodes to bind, so only the size carries over
        // and the copy's bones stay empty.
        target->SetBonePaletteSize(GetBonePaletteSize());
        return;
    }
    // The duplicate comes back without a reference; SetSkeleton below takes the first one.
    auto* skeleton = static_cast<Group*>(m_Skeleton->Duplicate(&context));
    target->SetSkeleton(skeleton);
    // Must come before the walk, which writes into the target's bones by the source's index;
    // resizing afterwards would wipe the bindings.
    target->SetBonePaletteSize(GetBonePaletteSize());
    WalkInStep(m_Skeleton.get(), skeleton, [this, target](const Node* source, Node* duplicate) {
        auto bone = std::find_if(m_Bones.begin(), m_Bones.end(),
                                 [source](const Bone& b) { return b.m_Node.get() == source; });
        if (bone == m_Bones.end())
            return;
        Bone& targetBone = target->m_Bones[static_cast<size_t>(bone - m_Bones.begin())];
        targetBone.m_Node = duplicate;
        // Copied rather than measured again through SetBonePaletteEntry, which would take the
        // current pose as the rest pose.
        targetBone.m_RestTransform = bone->m_RestTransform;
    });
}

void SkinnedMesh::FindReferences(Object3DFinder& finder) const
{
    Mesh::FindReferences(finder);
    if (!finder.m_Result)
        FindIn(m_Skeleton.get(), finder);
}

int SkinnedMesh::AnimateReferences(int worldTime) const
{
    if (!m_AnimationEnabled)
        return 0;
    int result = Mesh::AnimateReferences(worldTime);
    if (m_Skeleton)
        result = std::min(result, m_Skeleton->Animate(worldTime));
    return result;
}

int SkinnedMesh::GetReferences(midp::array<Object3D*>& references) const
{
    int count = Mesh::GetReferences(references);
    if (m_Skeleton)
        count = AppendReference(references, count, m_Skeleton.get());
    return count;
}

void SkinnedMesh::SetSkeleton(Group* skeleton)
{
    // Holds the old skeleton across the assignment, which might otherwise release its last
    // reference before its parent is cleared. Setting the same skeleton again leaves it attached.
    midp::ReferenceCountedPointer<Group> old = m_Skeleton;
    m_Skeleton = skeleton;
    if (old && old != m_Skeleton && old->GetParent() == this)
        old->SetParent(nullptr);
    if (skeleton)
        skeleton->SetParent(this);
}

void SkinnedMesh::SetBonePaletteSize(int n)
{
    size_t count = static_cast<size_t>(std::max(n, 0));
    // Clearing first resets every bone even when the size stays the same, so bind the entries
    // after this call. A negative n gives an empty palette.
    m_Bones.clear();
    m_Bones.resize(count);
    m_BoneTransforms.clear();
    m_BoneTransforms.resize(count);
}

bool SkinnedMesh::SetBonePaletteEntry(int i, const midp::ReferenceCountedPointer<Node>& node)
{
    if (i < 0 || i >= GetBonePaletteSize())
        return false;
    Bone& bone = m_Bones[static_cast<size_t>(i)];
    // The node is stored before the transform is computed, so it stays in the bone even when false
    // is returned. Call this while the skeleton stands in its rest pose.
    bone.m_Node = node;
    return GetTransformTo(node.get(), &bone.m_RestTransform);
}

const std::vector<Transform>& SkinnedMesh::GetBoneTransforms()
{
    Transform meshToWorldInverse(GetWorldTransform());
    meshToWorldInverse.Invert();
    for (size_t j = 0; j < m_Bones.size(); ++j)
    {
        const Bone& bone = m_Bones[j];
        Transform& out = m_BoneTransforms[j];
        if (!bone.m_Node)
        {
            out.SetIdentity();
            continue;
        }
        // The rightmost factor acts on a vertex first: rest transform into bone space, then out to
        // the world, then back into mesh space. With translations along x only, a mesh at 10, a
        // bone now at 13 and a rest transform of -2 give -10 + 13 - 2 = 1, so the vertices move by
        // 1. In the rest pose the product is the identity.
        out = meshToWorldInverse;
        out.PostMultiply(&bone.m_Node->GetWorldTransform());
        out.PostMultiply(&bone.m_RestTransform);
    }
    return m_BoneTransforms;
}

VertexArray* SkinnedMesh::GetSkinIndices() const
{
    return GetVertexBuffer() ? GetVertexBuffer()->GetSkinIndices() : nullptr;
}

VertexArray* SkinnedMesh::GetSkinWeights() const
{
    return GetVertexBuffer() ? GetVertexBuffer()->GetSkinWeights() : nullptr;
}

} // namespace m3g
