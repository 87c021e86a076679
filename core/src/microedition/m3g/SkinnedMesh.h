#pragma once
// A mesh deformed by a skeleton: the skinned mesh is the skeleton's parent, and a bone
// palette names the node of every bone with its rest transform (the inverse bind pose). The
// renderer's software skinning reads the palette of bone matrices computed here.

#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Transform.h"

#include <vector>

namespace m3g {

class Group;
class VertexArray;

class SkinnedMesh : public Mesh
{
public:
    struct Bone
    {
        midp::ReferenceCountedPointer<Node> m_Node; // null until the palette entry is set
        Transform m_RestTransform;                  // identity until then
    };

    // No skeleton and no bones.
    SkinnedMesh();
    ~SkinnedMesh() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // The mesh part; a duplicate of the skeleton (through the context) as the copy's
    // skeleton; and a palette of the same size whose bones name the duplicates of the source
    // bones' nodes within the skeleton, with the same rest transforms. Bones whose node lies
    // outside the skeleton stay without node in the copy.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;
    // The mesh's search, then the skeleton.
    void FindReferences(Object3DFinder& finder) const override;
    // 0 when animation is disabled; else the smaller of the mesh's value and the skeleton's.
    int AnimateReferences(int worldTime) const override;
    // The mesh's references, then the skeleton when present.
    int GetReferences(midp::array<Object3D*>& references) const override;

    // Counted; this mesh becomes the skeleton's parent.
    void SetSkeleton(Group* skeleton);
    Group* GetSkeleton() const { return m_Skeleton.get(); }

    // n bones without node and with identity rest transforms, and n identity matrices.
    void SetBonePaletteSize(int n);
    int GetBonePaletteSize() const { return static_cast<int>(m_Bones.size()); }
    // Bone i takes the node, and its rest transform becomes this mesh's transform to the
    // node (GetTransformTo) as things stand now. Returns what GetTransformTo returns; false
    // for an i outside the palette.
    bool SetBonePaletteEntry(int i, const midp::ReferenceCountedPointer<Node>& node);
    const Bone& GetBone(int i) const { return m_Bones[static_cast<size_t>(i)]; }

    // Recomputes and returns one matrix per bone: inverse of this mesh's world transform *
    // the bone node's world transform * the rest transform. World transforms are those of
    // the renderer's last walk, so the palette is read while drawing. A bone without node
    // gets the identity, leaving its vertices where the mesh puts them.
    const std::vector<Transform>& GetBoneTransforms();

    // Those of the vertex buffer; null without one.
    VertexArray* GetSkinIndices() const;
    VertexArray* GetSkinWeights() const;

private:
    midp::ReferenceCountedPointer<Group> m_Skeleton;
    std::vector<Bone> m_Bones;
    std::vector<Transform> m_BoneTransforms;
};

} // namespace m3g
