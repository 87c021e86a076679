#pragma once
// An entity that draws another layout inside its rectangle (vertices 0 and 1), so that one
// authored layout (a button, an info panel, a car icon) appears in many places. The layout it
// refers to is shared with the layout data and every other user of the same id until
// CloneReferencedLayout gives this entity a private copy.
//
// A sub-layout without a referenced layout (its record named none, or a layout that would
// contain itself) is empty: it draws, finds and hits nothing.

#include "zo/layout/Entity.h"

namespace zo {
namespace layout {

class Layout;

class SubLayout : public Entity
{
public:
    explicit SubLayout(std::shared_ptr<Layout> layout) : referencedLayout(std::move(layout)) {}

    SubLayout* AsSubLayout() override { return this; }

    // The referenced layout drawn into the area of this entity's rectangle, rotated and
    // scaled about the centre given as fractions of that area while `transformed` is set.
    void Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w, float h,
              int passMask) override;
    void DrawFromPackList(SpriteGraphics& graphics, TexturePackList& packs, float x, float y, float w, float h,
                          int passMask) override;
    // P0.x <= px <= P1.x and P0.y <= py <= P1.y: every edge inside.
    bool ContainsPoint(float x, float y, float w, float h, float px, float py) override;
    // A copy of this entity with a private copy of the referenced layout, so that what a
    // screen changes in its copy stays out of the shared layout and this entity keeps showing
    // the layout the layout data refreshes on a language change.
    std::shared_ptr<Entity> Duplicate() override;
    float GetWidth(float left, float layoutWidth) override { return GetSpanWidth(left, layoutWidth); }
    float GetHeight(float top, float layoutHeight) override { return GetSpanHeight(top, layoutHeight); }
    using Entity::GetWidth;
    using Entity::GetHeight;

    // The entity's copy, then the same referenced layout (not a copy).
    void DuplicateTo(const std::shared_ptr<SubLayout>& target) const;
    // Replaces the referenced layout by a private duplicate of it, before a screen changes it.
    void CloneReferencedLayout();

    const std::shared_ptr<Layout>& GetReferencedLayout() const { return referencedLayout; }

    std::shared_ptr<Layout> referencedLayout;

private:
    template <class Packs>
    void DrawReferenced(SpriteGraphics& graphics, Packs& packs, float x, float y, float w, float h, int passMask);
};

} // namespace layout
} // namespace zo
