#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace m3g;
using m3gtest::Rows;
using m3gtest::RowsNear;
using m3gtest::RowsOf;
using midp::ReferenceCountedPointer;

using m3gtest::Translation;

// What the renderer's walk does: every node's world transform is its parent's times its
// composite transform. The skinned mesh's skeleton hangs below the mesh.
void UpdateWorld(Node& node, const Transform& parentWorld)
{
    Transform world(parentWorld);
    node.GetCompositeTransformCumulative(&world);
    node.GetWorldTransform() = world;
    if (auto* group = dynamic_cast<Group*>(&node))
    {
        for (int i = 0; i < group->GetChildCount(); ++i)
            UpdateWorld(*group->GetChild(i), world);
    }
    if (auto* skinned = dynamic_cast<SkinnedMesh*>(&node); skinned && skinned->GetSkeleton())
        UpdateWorld(*skinned->GetSkeleton(), world);
}

// root (0, 0, -10) -> skinned mesh (5, 0, 0) -> skeleton (0, 1, 0) -> hip (0, 2, 0) -> knee (0, -3, 0)
struct Rig
{
    ReferenceCountedPointer<Group> root{new Group()};
    SkinnedMesh* mesh = new SkinnedMesh();
    Group* skeleton = new Group();
    Group* hip = new Group();
    Group* knee = new Group();

    Rig()
    {
        root->SetTranslation(0, 0, -10);
        mesh->SetTranslation(5, 0, 0);
        skeleton->SetTranslation(0, 1, 0);
        hip->SetTranslation(0, 2, 0);
        knee->SetTranslation(0, -3, 0);
        root->AddChild(mesh);
        mesh->SetSkeleton(skeleton);
        skeleton->AddChild(hip);
        hip->AddChild(knee);
        hip->m_UserID = 1;
        knee->m_UserID = 2;
        mesh->SetBonePaletteSize(2);
        EXPECT_TRUE(mesh->SetBonePaletteEntry(0, hip));
        EXPECT_TRUE(mesh->SetBonePaletteEntry(1, knee));
    }
    void Walk() { UpdateWorld(*root, Transform()); }
};

TEST(SkinnedMesh, NewSkinnedMesh)
{
    ReferenceCountedPointer<SkinnedMesh> mesh(new SkinnedMesh());
    EXPECT_EQ(mesh->GetM3GUniqueClassID(), classid::SKINNED_MESH);
    EXPECT_EQ(mesh->GetSkeleton(), nullptr);
    EXPECT_EQ(mesh->GetBonePaletteSize(), 0);
    EXPECT_TRUE(mesh->GetBoneTransforms().empty());
    EXPECT_EQ(mesh->GetSkinIndices(), nullptr);
    EXPECT_EQ(mesh->GetSkinWeights(), nullptr);

    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
    ReferenceCountedPointer<VertexArray> indices(new VertexArray(4, 2, VertexArray::BYTE));
    ReferenceCountedPointer<VertexArray> weights(new VertexArray(4, 2, VertexArray::BYTE));
    vb->SetBoneInfluences(indices.get(), weights.get());
    mesh->SetVertexBuffer(vb.get());
    EXPECT_EQ(mesh->GetSkinIndices(), indices.get());
    EXPECT_EQ(mesh->GetSkinWeights(), weights.get());
}

TEST(SkinnedMesh, TheMeshIsItsSkeletonsParent)
{
    ReferenceCountedPointer<Group> first(new Group());
    ReferenceCountedPointer<Group> second(new Group());
    {
        ReferenceCountedPointer<SkinnedMesh> mesh(new SkinnedMesh());
        mesh->SetSkeleton(first.get());
        EXPECT_EQ(first->GetParent(), mesh.get());
        EXPECT_EQ(first->GetReferenceCount(), 2);
        mesh->SetSkeleton(mesh->GetSkeleton()); // the held skeleton again
        EXPECT_EQ(first->GetParent(), mesh.get());
        EXPECT_EQ(first->GetReferenceCount(), 2);
        mesh->SetSkeleton(second.get());
        EXPECT_EQ(first->GetParent(), nullptr);
        EXPECT_EQ(first->GetReferenceCount(), 1);
        EXPECT_EQ(second->GetParent(), mesh.get());
    }
    // The skeleton outlives the mesh without pointing at it.
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(second->GetReferenceCount(), 1);
}

TEST(SkinnedMesh, BonePalette)
{
    Rig rig;
    ASSERT_EQ(rig.mesh->GetBonePaletteSize(), 2);
    EXPECT_EQ(rig.mesh->GetBone(0).m_Node.get(), rig.hip);
    // The rest transform is the inverse bind pose: from the mesh down to the bone, inverted.
    EXPECT_TRUE(RowsNear(RowsOf(rig.mesh->GetBone(0).m_RestTransform), Translation(0, -3, 0)));
    EXPECT_TRUE(RowsNear(RowsOf(rig.mesh->GetBone(1).m_RestTransform), Translation(0, 0, 0)));

    // Bones that have not moved since give identity matrices.
    rig.Walk();
    const std::vector<Transform>& palette = rig.mesh->GetBoneTransforms();
    ASSERT_EQ(palette.size(), 2u);
    for (const Transform& t : palette)
        EXPECT_TRUE(RowsNear(RowsOf(t), m3gtest::Identity()));

    // A moved bone moves its vertices in the mesh's space, children with it.
    rig.hip->SetTranslation(1, 2, 0);
    rig.root->SetTranslation(100, 0, 0); // moving everything changes nothing
    rig.Walk();
    EXPECT_TRUE(RowsNear(RowsOf(rig.mesh->GetBoneTransforms()[0]), Translation(1, 0, 0)));
    EXPECT_TRUE(RowsNear(RowsOf(rig.mesh->GetBoneTransforms()[1]), Translation(1, 0, 0)));
    rig.hip->SetOrientation(90, 0, 0, 1);
    rig.Walk();
    // The knee, 3 below the hip at mesh (0, 0, 0), turns a quarter about the hip, now at
    // mesh (1, 3, 0): it ends 3 to the right of it.
    auto knee = m3gtest::Apply(rig.mesh->GetBoneTransforms()[1], 0, 0, 0);
    EXPECT_NEAR(knee[0], 4.0f, 1e-5f);
    EXPECT_NEAR(knee[1], 3.0f, 1e-5f);
    EXPECT_NEAR(knee[2], 0.0f, 1e-5f);
}

TEST(SkinnedMesh, PaletteEntriesThatAreNotSet)
{
    Rig rig;
    rig.mesh->SetBonePaletteSize(3);
    EXPECT_EQ(rig.mesh->GetBone(0).m_Node.get(), nullptr);
    EXPECT_TRUE(RowsNear(RowsOf(rig.mesh->GetBone(0).m_RestTransform), m3gtest::Identity()));
    EXPECT_TRUE(rig.mesh->SetBonePaletteEntry(1, rig.knee));
    EXPECT_FALSE(rig.mesh->SetBonePaletteEntry(3, rig.knee));
    EXPECT_FALSE(rig.mesh->SetBonePaletteEntry(-1, rig.knee));
    // A node outside the mesh's line: no transform to it, the rest transform stays.
    ReferenceCountedPointer<Group> stranger(new Group());
    stranger->SetTranslation(7, 7, 7);
    EXPECT_FALSE(rig.mesh->SetBonePaletteEntry(2, stranger));
    EXPECT_EQ(rig.mesh->GetBone(2).m_Node.get(), stranger.get());

    rig.hip->SetTranslation(0, 5, 0);
    rig.Walk();
    const std::vector<Transform>& palette = rig.mesh->GetBoneTransforms();
    ASSERT_EQ(palette.size(), 3u);
    EXPECT_TRUE(RowsNear(RowsOf(palette[0]), m3gtest::Identity())); // no node
    EXPECT_TRUE(RowsNear(RowsOf(palette[1]), Translation(0, 3, 0)));
}

TEST(SkinnedMesh, DuplicateMapsBonesIntoTheCopiedSkeleton)
{
    Rig rig;
    ReferenceCountedPointer<Group> outside(new Group());
    rig.mesh->SetBonePaletteSize(4);
    rig.mesh->SetBonePaletteEntry(0, rig.knee);
    rig.mesh->SetBonePaletteEntry(1, rig.hip);
    rig.mesh->SetBonePaletteEntry(2, outside);
    rig.mesh->SetBonePaletteEntry(3, rig.knee); // a second bone on the knee
    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
    rig.mesh->SetVertexBuffer(vb.get());
    rig.mesh->SetColor(0xFF000000u);

    ReferenceCountedPointer<SkinnedMesh> copy(static_cast<SkinnedMesh*>(rig.mesh->Duplicate()));
    EXPECT_EQ(copy->GetM3GUniqueClassID(), classid::SKINNED_MESH);
    EXPECT_EQ(copy->GetVertexBuffer(), vb.get());
    EXPECT_EQ(copy->GetColor(), 0xFFFFFFFFu);
    Group* skeleton = copy->GetSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_NE(skeleton, rig.skeleton);
    EXPECT_EQ(skeleton->GetParent(), copy.get());
    EXPECT_EQ(rig.skeleton->GetParent(), rig.mesh); // the source keeps its own
    Node* hipCopy = static_cast<Group*>(skeleton)->GetChild(0);
    Node* kneeCopy = static_cast<Group*>(hipCopy)->GetChild(0);
    EXPECT_EQ(hipCopy->m_UserID, 1);
    EXPECT_EQ(kneeCopy->m_UserID, 2);

    ASSERT_EQ(copy->GetBonePaletteSize(), 4);
    EXPECT_EQ(copy->GetBone(0).m_Node.get(), kneeCopy);
    EXPECT_EQ(copy->GetBone(1).m_Node.get(), hipCopy);
    EXPECT_EQ(copy->GetBone(2).m_Node.get(), nullptr); // outside the skeleton
    EXPECT_EQ(copy->GetBone(3).m_Node.get(), nullptr); // only the first bone of a node is mapped
    for (int j : {0, 1})
        EXPECT_EQ(RowsOf(copy->GetBone(j).m_RestTransform), RowsOf(rig.mesh->GetBone(j).m_RestTransform)) << j;
    EXPECT_TRUE(RowsNear(RowsOf(copy->GetBone(3).m_RestTransform), m3gtest::Identity()));

    // The copy skins like the source.
    copy->SetTranslation(5, 0, 0);
    Transform origin;
    UpdateWorld(*copy, origin);
    const std::vector<Transform>& palette = copy->GetBoneTransforms();
    for (int j : {0, 1})
        EXPECT_TRUE(RowsNear(RowsOf(palette[static_cast<size_t>(j)]), m3gtest::Identity())) << j;
}

TEST(SkinnedMesh, ReferencesSearchAndAnimation)
{
    Rig rig;
    midp::array<Object3D*> none;
    int count = rig.mesh->GetReferences(none);
    midp::array<Object3D*> all(count);
    rig.mesh->GetReferences(all);
    // The mesh's (no submeshes; the absent vertex buffer), then the skeleton.
    EXPECT_EQ(std::vector<Object3D*>(all.begin(), all.end()), (std::vector<Object3D*>{nullptr, rig.skeleton}));

    EXPECT_EQ(rig.mesh->Find(2), rig.knee);
    EXPECT_EQ(rig.root->Find(2), rig.knee);

    // Animating the mesh animates its skeleton.
    rig.knee->AddAnimationTrack(
        m3gtest::MakeTrack(m3gtest::ConstantSequence({0.0f, 4.0f, 0.0f}), property::TRANSLATION, 1.0f));
    EXPECT_EQ(rig.root->Animate(30), 30);
    float xyz[3];
    rig.knee->GetTranslation(xyz);
    EXPECT_EQ(xyz[1], 4.0f);
    rig.mesh->m_AnimationEnabled = false;
    EXPECT_EQ(rig.mesh->Animate(30), 0);
}

} // namespace
