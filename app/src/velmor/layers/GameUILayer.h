#pragma once
// The race's floating in-world messages (scores and bounties over the cars), drawn above the
// 3D world and below the HUD. The application owns one and makes a fresh one whenever it
// clears its game layers, so every race starts with no messages; the race layer puts it just
// above itself when it enters the stack and hands it the camera's view-projection on every
// draw, so that world positions project to the screen.
//
// Main thread, except its first construction on the start-up loader thread.

#include "velmor/floatymessages/FloatyMessageManager.h"
#include "zo/ui/UILayer.h"

#include <memory>
#include <Vectormath/Aos.h>

namespace velmor {
namespace layers {

class GameUILayer : public zo::ui::UILayer
{
public:
    static constexpr const char* kName = "UILayer";

    GameUILayer();
    ~GameUILayer() override;

    // The layer's own switch: hidden, it draws nothing while updates and events still reach
    // the messages and the base layer. The base layer's visibility is left as it is.
    void SetVisible(bool visible) override { m_Shown = visible; }
    bool IsShown() const { return m_Shown; }

    // Never handled: the layers below keep updating.
    bool OnUpdate(const zo::Timestep& step) override;
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    void OnDraw(zo::SpriteGraphics& graphics) override;

    void SetViewProjection(const Vectormath::Aos::Matrix4& viewProjection) { m_ViewProjection = viewProjection; }
    floatymessages::FloatyMessageManager& GetFloatyMessageManager() { return m_FloatyMessages; }

private:
    floatymessages::FloatyMessageManager m_FloatyMessages;
    bool m_Shown = true;
    Vectormath::Aos::Matrix4 m_ViewProjection = Vectormath::Aos::Matrix4::identity();
};

} // namespace layers
} // namespace velmor
