#pragma once
// One part of a mesh: an index buffer paired with an appearance, with a visibility that can
// be animated. The mesh that took it last is its owner and keeps a draw cache that every
// change here marks for rebuilding.

#include "microedition/m3g/Object3D.h"

namespace m3g {

class AppearanceBase;
class IndexBuffer;
class Mesh;

class Submesh : public Object3D
{
public:
    // No appearance, no index buffer, no owner, visible.
    Submesh();
    ~Submesh() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // Both forms first do what Object3D does; then VISIBILITY: the float form shows the
    // submesh above 0.5, the integer form when the value is not 0.
    void UpdateAnimationProperty(int property, const float* values) override;
    void UpdateAnimationProperty(int property, const midp::array<int>& values) override;
    // The copy gets a duplicate of the appearance (through the context), shares the index
    // buffer and takes the visibility.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;
    // The base search, then the index buffer, then the appearance.
    void FindReferences(Object3DFinder& finder) const override;
    // 0 when animation is disabled; else the smallest of the tracks' and the appearance's.
    int AnimateReferences(int worldTime) const override;
    // The base's references, then the index buffer and the appearance when present.
    int GetReferences(midp::array<Object3D*>& references) const override;

    // Counted; each marks the owner's draw cache for rebuilding.
    void SetAppearance(AppearanceBase* appearance);
    AppearanceBase* GetAppearance() const { return m_Appearance.get(); }
    void SetIndexBuffer(IndexBuffer* indexBuffer);
    IndexBuffer* GetIndexBuffer() const { return m_IndexBuffer.get(); }
    bool IsVisible() const { return m_Visible; }
    // Also set by a culler that draws only the parts of a mesh in view (a road's stretches).
    void SetVisible(bool visible);

    // Set by the mesh that takes the submesh and cleared when that mesh lets it go; not
    // counted, so it never keeps the mesh alive.
    void SetOwner(Mesh* owner) { m_Owner = owner; }
    Mesh* GetOwner() const { return m_Owner; }

private:
    void MarkOwnerDirty() const;

    midp::ReferenceCountedPointer<AppearanceBase> m_Appearance;
    midp::ReferenceCountedPointer<IndexBuffer> m_IndexBuffer;
    Mesh* m_Owner = nullptr;
    bool m_Visible = true;
};

} // namespace m3g
