#pragma once
// Test helper: a headless GL surface with the renderer over it and a 2D layer's camera, on
// which a test draws with a sprite context of its own and reads the pixels back. Each test
// has a GL context of its own, and glyph pages uploaded in one are not valid in the next, so
// the tests do not use the process-wide sprite context.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "zo/Orientation.h"
#include "zo/SpriteGraphics.h"
#include "zo/SpriteGraphicsLayer.h"

#include <functional>

namespace zo {
namespace test {

class SpriteRenderFixture : public rendertest::RenderFixture
{
protected:
    // A 2D layer: only its camera, which maps the screen's pixels, is used.
    class ScreenLayer : public SpriteGraphicsLayer
    {
    public:
        ScreenLayer() : SpriteGraphicsLayer("screen") {}
        void OnDraw(SpriteGraphics&) override {}
    };

    void StartScreen(int width, int height)
    {
        Start(width, height);
        layer.SetOrientation(std::make_shared<Orientation>(width, height, 0));
    }

    // Clears to opaque black and draws one pass.
    void Draw(const std::function<void(SpriteGraphics&)>& draw)
    {
        renderer->Bind(nullptr);
        midp::ReferenceCountedPointer<::m3g::Background> background = new ::m3g::Background();
        background->SetColor(static_cast<int>(0xFF000000u));
        renderer->Clear(background.get());
        renderer->SetCamera(layer.GetCamera(), nullptr);
        graphics.Bind(renderer);
        draw(graphics);
        graphics.Unbind();
        renderer->Release();
        Reread();
    }

    ScreenLayer layer;
    SpriteGraphics graphics;
};

} // namespace test
} // namespace zo
