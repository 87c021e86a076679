#pragma once
// The screen the factory builds for an id of its table whose screen class has not registered
// yet: the id's layouts, drawn and animated like any screen's, with a plain panel naming the
// id over them. The back action (Esc) goes back to the screen below on the stack.
//
// Main thread.

#include "velmor/ui/LayoutLayer.h"

#include <boost/shared_ptr.hpp>

namespace zo {
namespace ui {
class Button;
namespace plain {
class PlainSkin;
}
} // namespace ui
} // namespace zo

namespace velmor {
namespace ui {

class StandInLayoutLayer : public LayoutLayer
{
public:
    // The engine key code of the back action (the shell's Escape).
    static constexpr int kBackKey = 27;

    explicit StandInLayoutLayer(int32_t screenId);
    ~StandInLayoutLayer() override;

    bool OnLayoutEvent(const zo::Event& event) override;
    // The shared entities enter and leave as on every screen.
    void InitializeAnimations() override;
    void OnDraw(zo::SpriteGraphics& graphics) override;
    using LayoutLayer::OnDraw;

private:
    boost::shared_ptr<zo::ui::plain::PlainSkin> mSkin;
    boost::shared_ptr<zo::ui::Button> mPanel; // the label naming the id
};

} // namespace ui
} // namespace velmor
