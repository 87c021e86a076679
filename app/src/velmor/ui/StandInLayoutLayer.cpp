/*
 * Draws a screen's own layouts through the base class and puts a plain label with the screen's id
 * on top. The constructor builds the label once, and OnDraw places it anew each time from the
 * current screen size.
 */
#include "velmor/ui/StandInLayoutLayer.h"

#include "velmor/ui/ScreenContext.h"
#include "zo/ui/plain/PlainSkin.h"

namespace velmor {
namespace ui {

StandInLayoutLayer::StandInLayoutLayer(int32_t screenId)
    : LayoutLayer(screenId), mSkin(boost::shared_ptr<zo::ui::plain::PlainSkin>(new zo::ui::plain::PlainSkin()))
{
    // Id 12 reads "Screen 12".
    mPanel = mSkin->Button(zo::StringFromCString(("Screen " + std::to_string(screenId)).c_str()));
    mPanel->UpdateSizeConstraints();
}

StandInLayoutLayer::~StandInLayoutLayer() = default;

bool StandInLayoutLayer::OnLayoutEvent(const zo::Event& event)
{
    const auto* key = dynamic_cast<const zo::KeyPressEvent*>(&event);
    // A previous id of 0 means there is nowhere to go back to. The key is then left unhandled, as
    // it is while the screen is not active.
    if (key && key->GetKey() == kBackKey && GetScreenState() == ScreenState::Active && mPreviousScreenId != 0)
    {
        TransitionToScreen(mPreviousScreenId);
        return true;
    }
    return false;
}

void StandInLayoutLayer::InitializeAnimations()
{
    LayoutLayer::InitializeAnimations();
    InitializeCommonAnimations(true, GetScreenState(), 0.0f);
}

void StandInLayoutLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    // The base draws first, so the panel lies over the layouts.
    LayoutLayer::OnDraw(graphics);
    if (GetScreenState() == ScreenState::Idle || GetScreenState() == ScreenState::Closed)
        return;
    const zo::BaseRectangle<float> screen = ScreenContext::GetScreenRect();
    const int width = 240;
    const int height = 48;
    // Centred near the top: on a screen 1136 wide, x is 568 - 120 = 448.
    mPanel->SetBounds(zo::BaseRectangle<int>{int(screen.width) / 2 - width / 2, 16, width, height});
    mPanel->OnDraw(graphics);
}

} // namespace ui
} // namespace velmor
