/*
 * Prepares one background with the colour and depth clearing on, then has the renderer clear with
 * it at each draw; a null renderer is skipped.
 */
#include "zo/BackgroundLayer.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/Renderer.h"

namespace zo {

BackgroundLayer::BackgroundLayer(uint32_t argb, const char* name) : Layer(name), m_Background(new ::m3g::Background())
{
    m_Background->SetColor(static_cast<int>(argb));
    m_Background->SetDepthClearEnable(true);
}

BackgroundLayer::~BackgroundLayer() = default;

void BackgroundLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (renderer)
        renderer->Clear(m_Background.get());
}

} // namespace zo
