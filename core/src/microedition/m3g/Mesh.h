#pragma once
// The drawable node: a vertex buffer shared by a list of submeshes. The mesh keeps a draw
// cache in which the visible submeshes that use one appearance object are joined into one
// index buffer, so the renderer sees one draw per appearance. A colour multiplies every draw
// of the mesh; a flag marks geometry that is already in world coordinates.

#include "microedition/m3g/Node.h"

#include <vector>

namespace m3g {

class Appearance;
class AppearanceBase;
class IndexBuffer;
class Submesh;
class VertexArray;
class VertexBuffer;

// Handed to the renderer with every draw of the mesh: red, green, blue, alpha that multiply
// the draw colour.
struct MeshExtensions
{
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class Mesh : public Node
{
public:
    // One draw: an appearance and the index buffer of every submesh drawn with it.
    struct DrawCacheNode
    {
        midp::ReferenceCountedPointer<AppearanceBase> m_Appearance;
        midp::ReferenceCountedPointer<IndexBuffer> m_IndexBuffer;
    };

    // No vertex buffer, no submeshes, white.
    Mesh();
    // submeshCount new empty submeshes; the second argument is not used.
    Mesh(int submeshCount, int unused);
    // One submesh with the index buffer and the appearance.
    Mesh(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, Appearance* appearance);
    // Submesh i gets indexBuffers[i] and appearances[i] (as many as both arrays hold).
    Mesh(VertexBuffer* vertexBuffer, midp::array<IndexBuffer*>& indexBuffers, midp::array<Appearance*>& appearances);
    ~Mesh() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // The node's forms first (ALPHA, VISIBILITY); then COLOR: the float form takes the four
    // values, the integer form bytes over 255 with alpha 1.0 unless exactly four come.
    void UpdateAnimationProperty(int property, const float* values) override;
    void UpdateAnimationProperty(int property, const midp::array<int>& values) override;
    // The node part; as many submeshes, each a duplicate of the source's; the same vertex
    // buffer and world-space flag. The colour is not copied: the copy is white.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;
    // The base search, then the vertex buffer, then the submeshes in order.
    void FindReferences(Object3DFinder& finder) const override;
    // 0 when animation is disabled; else the smallest of the tracks' and the submeshes'.
    int AnimateReferences(int worldTime) const override;
    // The base's references, every submesh, then the vertex buffer (always counted, null
    // when absent).
    int GetReferences(midp::array<Object3D*>& references) const override;

    virtual bool GetUseWorldSpaceTransform() const;
    // When set the renderer draws the mesh without its model transform.
    virtual void SetUseWorldSpaceTransform(bool use);
    // The number of draws; rebuilds the draw cache when something it depends on changed.
    virtual int GetDrawCount() const;
    // Draw i of the last GetDrawCount(); false (outputs untouched) for any other i.
    virtual bool GetDrawInformation(int i, IndexBuffer*& indexBuffer, AppearanceBase*& appearance) const;

    // Growing adds new empty submeshes owned by this mesh; shrinking lets go of the last.
    void SetSubmeshCount(int count);
    int GetSubmeshCount() const { return static_cast<int>(m_Submeshes.size()); }
    // Replaces submesh i (ignored outside the list); a new submesh is owned by this mesh.
    void SetSubmesh(int i, const midp::ReferenceCountedPointer<Submesh>& submesh);
    Submesh* GetSubmesh(int i) const;
    // Counted.
    void SetVertexBuffer(VertexBuffer* vertexBuffer);
    VertexBuffer* GetVertexBuffer() const { return m_VertexBuffer.get(); }
    // Forward to submesh i; nothing (null) when there is none.
    void SetIndexBuffer(int i, IndexBuffer* indexBuffer);
    IndexBuffer* GetIndexBuffer(int i) const;
    void SetAppearance(int i, Appearance* appearance);
    void SetAppearanceBase(int i, AppearanceBase* appearance);
    AppearanceBase* GetAppearance(int i) const;

    void SetColor(float red, float green, float blue, float alpha);
    // 0xAARRGGBB, each channel times 1/255.
    void SetColor(unsigned int argb);
    // 0xAARRGGBB from each channel times 255, truncated toward zero.
    unsigned int GetColor() const;
    const MeshExtensions& GetMeshExtensions() const { return m_Extensions; }

    // Joins the index buffers of visible submeshes per appearance, in submesh order.
    void RebuildDrawCache() const;
    void MarkDrawCacheDirty() const { m_DrawCacheDirty = true; }
    bool IsDrawCacheDirty() const { return m_DrawCacheDirty; }

private:
    // Clears the owner of a submesh that leaves this mesh, unless another slot still holds it.
    void LetGo(Submesh* submesh);

    MeshExtensions m_Extensions;
    mutable bool m_DrawCacheDirty = true;
    mutable std::vector<DrawCacheNode> m_DrawCache;
    midp::ReferenceCountedPointer<VertexBuffer> m_VertexBuffer;
    std::vector<midp::ReferenceCountedPointer<Submesh>> m_Submeshes;
    bool m_UseWorldSpaceTransform = false;
};

} // namespace m3g
