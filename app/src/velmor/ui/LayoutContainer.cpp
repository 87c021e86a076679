/*
 * Draws one layout into a fixed rectangle and feeds it input and time, while stepping the animated
 * entities registered on it. Drawing and hit testing use the same rectangle, so a tap lands where
 * the image is. Each update works out afresh whether something still moves, and LayoutLayer reads
 * the result to tell when a transition has ended. With an empty layout, drawing and events do
 * nothing, but registered animations still run.
 */
#include "velmor/ui/LayoutContainer.h"

#include "velmor/ui/AnimatedEntity.h"
#include "zo/Event.h"
#include "zo/Timer.h"
#include "zo/layout/Layout.h"

namespace velmor {
namespace ui {

LayoutContainer::LayoutContainer(const TexturePackList& packs, const std::shared_ptr<zo::layout::Layout>& layout, int x,
                                 int y, int width, int height, const zo::Color& colour)
    : mTexturePacks(packs), mLayout(layout), mX(x), mY(y), mWidth(width), mHeight(height), mColour(colour)
{
}

LayoutContainer::LayoutContainer(const std::shared_ptr<zo::TexturePack>& pack,
                                 const std::shared_ptr<zo::layout::Layout>& layout, int x, int y, int width, int height,
                                 const zo::Color& colour)
    : LayoutContainer(TexturePackList{pack}, layout, x, y, width, height, colour)
{
}

LayoutContainer::~LayoutContainer() = default;

void LayoutContainer::OnDraw(zo::SpriteGraphics& graphics)
{
    if (mLayout)
        mLayout->Draw(graphics, mTexturePacks, float(mX), float(mY), float(mWidth), float(mHeight), 255);
}

void LayoutContainer::OnEvent(const zo::Event& event)
{
    if (!mLayout)
        return;
    // Moves and cancels match neither cast and stop here; buttons that track them get them from
    // LayoutLayer::OnEvent.
    if (const auto* press = dynamic_cast<const zo::PointerPressEvent*>(&event))
        mLayout->OnPointerPressed(float(mX), float(mY), float(mWidth), float(mHeight), float(press->GetX()),
                                  float(press->GetY()), press->GetPointer());
    else if (const auto* release = dynamic_cast<const zo::PointerReleaseEvent*>(&event))
        mLayout->OnPointerReleased(float(mX), float(mY), float(mWidth), float(mHeight), float(release->GetX()),
                                   float(release->GetY()), release->GetPointer());
}

void LayoutContainer::OnUpdate(const zo::Timestep& step, ScreenState state)
{
    if (mLayout)
        mLayout->Update(static_cast<float>(step.m_Milliseconds) * 0.001f, true);
    // AnimatedEntity::Update returns false while an animation still runs, so one unfinished entity
    // is enough to set the flag. With no entities it stays false and a transition ends at once.
    mAnimating = false;
    for (auto& [entity, animated] : mAnimatedEntities)
    {
        if (!animated->Update(step, state))
            mAnimating = true;
    }
    // Outside the two transitions the flag keeps its last value, so a loop running on an active
    // screen does not count as a transition.
    if (state == ScreenState::TransitionIn || state == ScreenState::TransitionOut)
        mTransitioning = mAnimating;
}

void LayoutContainer::AddAnimatedEntity(const std::shared_ptr<AnimatedEntity>& animated)
{
    if (animated)
        mAnimatedEntities.emplace(animated->GetEntity(), animated);
}

std::shared_ptr<AnimatedEntity>
LayoutContainer::GetAnimatedEntity(const std::shared_ptr<zo::layout::Entity>& entity) const
{
    const auto found = mAnimatedEntities.find(entity);
    return found == mAnimatedEntities.end() ? std::shared_ptr<AnimatedEntity>() : found->second;
}

void LayoutContainer::ClearAnimations()
{
    mAnimatedEntities.clear();
}

void LayoutContainer::ResetAnimations()
{
    for (auto& [entity, animated] : mAnimatedEntities)
        animated->Reset();
}

} // namespace ui
} // namespace velmor
