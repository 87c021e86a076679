/*
 * Updates and draws the floating messages, projected with the last matrix handed in; the shown
 * flag gates both draw calls but not the update.
 */
#include "velmor/layers/GameUILayer.h"

#include "zo/SpriteGraphics.h"

namespace velmor {
namespace layers {

GameUILayer::GameUILayer() : zo::ui::UILayer(kName) {}

GameUILayer::~GameUILayer() = default;

bool GameUILayer::OnUpdate(const zo::Timestep& step)
{
    // The base's answer is dropped, so nothing it handles stops the layers below.
    zo::scene2d::Scene2DLayer::OnUpdate(step);
    m_FloatyMessages.OnUpdate(step);
    return false;
}

void GameUILayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (m_Shown)
        zo::SpriteGraphicsLayer::OnDraw(renderer);
}

void GameUILayer::OnDraw(zo::SpriteGraphics& graphics)
{
    if (!m_Shown)
        return;
    graphics.PushAppearance();
    graphics.SetBlending(zo::SpriteGraphics::kBlendAlpha);
    m_FloatyMessages.OnDraw(graphics, m_ViewProjection);
    graphics.PopAppearance();
    graphics.Flush();
}

} // namespace layers
} // namespace velmor
