#pragma once
// One layout of a screen: the layout built for a screen id, the texture packs its images come
// from, the rectangle it is drawn and hit-tested in, its tint, and the animated entities that
// move its entities through the screen's transitions. It also says whether those animations
// still run, which is what the screen's state machine waits for.
//
// Built by the screen factory (possibly on a loader thread, before the screen is handed over);
// afterwards main thread.

#include "velmor/ui/UIEvents.h"
#include "zo/Color.h"
#include "zo/Forward.h"
#include "zo/layout/Entity.h"

#include <map>
#include <memory>

namespace zo {
class SpriteGraphics;
class TexturePack;
namespace layout {
class Layout;
}
} // namespace zo

namespace velmor {
namespace ui {

class AnimatedEntity;

class LayoutContainer
{
public:
    using TexturePackList = zo::layout::TexturePackList;
    using AnimatedEntityMap = std::map<std::shared_ptr<zo::layout::Entity>, std::shared_ptr<AnimatedEntity>>;

    LayoutContainer(const TexturePackList& packs, const std::shared_ptr<zo::layout::Layout>& layout, int x, int y,
                    int width, int height, const zo::Color& colour);
    LayoutContainer(const std::shared_ptr<zo::TexturePack>& pack, const std::shared_ptr<zo::layout::Layout>& layout,
                    int x, int y, int width, int height, const zo::Color& colour);
    ~LayoutContainer();

    void OnDraw(zo::SpriteGraphics& graphics);
    // Pointer press and release to the layout's hit testing (which fires tap callbacks).
    void OnEvent(const zo::Event& event);
    void OnUpdate(const zo::Timestep& step, ScreenState state);

    // An entity keeps the first animated entity registered for it.
    void AddAnimatedEntity(const std::shared_ptr<AnimatedEntity>& animated);
    std::shared_ptr<AnimatedEntity> GetAnimatedEntity(const std::shared_ptr<zo::layout::Entity>& entity) const;
    // Every entity goes back to rest as its animated entity goes.
    void ClearAnimations();
    void ResetAnimations();

    const std::shared_ptr<zo::layout::Layout>& GetLayout() const { return mLayout; }
    TexturePackList& GetTexturePacks() { return mTexturePacks; }
    const AnimatedEntityMap& GetAnimatedEntities() const { return mAnimatedEntities; }

    TexturePackList mTexturePacks;
    std::shared_ptr<zo::layout::Layout> mLayout; // may be empty
    int32_t mX;
    int32_t mY;
    int32_t mWidth;
    int32_t mHeight;
    zo::Color mColour; // tint of the tintable entities
    AnimatedEntityMap mAnimatedEntities;
    // Some animated entity still ran at the last update made while entering or leaving.
    bool mTransitioning = false;
    // Some animated entity still ran at the last update (true before the first).
    bool mAnimating = true;
};

} // namespace ui
} // namespace velmor
