/*
 * Runs each 2D layer's drawing as one SpriteGraphics pass, seen through a pixel-space camera that
 * is rebuilt whenever an orientation is set.
 */
#include "zo/SpriteGraphicsLayer.h"

#include "microedition/m3g/Camera.h"
#include "microedition/render/Renderer.h"
#include "zo/Orientation.h"
#include "zo/SpriteGraphics.h"

namespace zo {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector4;

SpriteGraphicsLayer::SpriteGraphicsLayer(const char* name) : Layer(name) {}

SpriteGraphicsLayer::~SpriteGraphicsLayer() = default;

void SpriteGraphicsLayer::OnPrepare()
{
    if (SpriteGraphics* graphics = SpriteGraphics::GetInstance())
        OnPrepare(*graphics);
}

void SpriteGraphicsLayer::OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    SpriteGraphics* graphics = SpriteGraphics::GetInstance();
    if (!renderer || !graphics)
        return; // nothing to draw with (no pass, or after the engine's shutdown)
    // Must precede the drawing: a batch that fills up goes to the renderer during OnDraw, the rest
    // at Unbind.
    renderer->SetCamera(m_Camera.get(), nullptr);
    graphics->Bind(renderer);
    OnDraw(*graphics);
    graphics->Unbind();
}

void SpriteGraphicsLayer::SetOrientation(const std::shared_ptr<Orientation>& orientation)
{
    Layer::SetOrientation(orientation);
    // A null orientation leaves the previous camera in place.
    if (!orientation)
        return;
    const float w = static_cast<float>(orientation->GetWidth());
    const float h = static_cast<float>(orientation->GetHeight());
    // x from [0, W] to [-1, 1], y from [0, H] to [1, -1] (y down from the top-left corner),
    // z to -z.
    const Matrix4 flip = Matrix4::scale(Vectormath::Aos::Vector3(1.0f, -1.0f, 1.0f));
    // The vectors are columns, the last one the translation. For 960 by 640, (960, 0) becomes (1,
    // -1) here.
    const Matrix4 toUnit(Vector4(2.0f / w, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 2.0f / h, 0.0f, 0.0f),
                         Vector4(0.0f, 0.0f, -1.0f, 0.0f), Vector4(-1.0f, -1.0f, 0.0f, 1.0f));
    m_Camera = new ::m3g::Camera();
    // The right-hand factor applies first, so the flip then turns that (1, -1) into (1, 1), the
    // top-right corner.
    m_Camera->SetGeneric(flip * toUnit);
}

} // namespace zo
