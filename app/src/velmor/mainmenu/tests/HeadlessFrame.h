#pragma once
// A headless Mesa surface with the renderer over it, for tests whose fixture is already another
// (the game data's): draw a layer over a clear colour, read the frame back and count pixels of
// a colour.

#include "RenderTestSupport.h"

#include "microedition/m3g/Background.h"
#include "zo/Layer.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace velmortest {

class HeadlessFrame
{
public:
    ~HeadlessFrame()
    {
        if (gl)
            rendertest::StopHeadless(renderer);
    }

    ::testing::AssertionResult Start(int width, int height)
    {
        ::testing::AssertionResult started = rendertest::StartHeadless(surface, gl, renderer, width, height);
        if (started)
        {
            m_Width = width;
            m_Height = height;
        }
        return started;
    }

    // Clears to the colour (0xAARRGGBB), draws the layer and reads the frame.
    ::testing::AssertionResult Draw(zo::Layer& layer, uint32_t clear)
    {
        boost::intrusive_ptr<m3g::Background> background(new m3g::Background());
        background->SetColor(int(clear));
        renderer->Bind(nullptr);
        renderer->Clear(background.get());
        layer.OnDraw(renderer);
        renderer->Release();
        pixels.clear();
        return surface.readPixels(pixels) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no read-back";
    }

    // Pixels within 12 per channel of (r, g, b) in the columns [fromX, toX).
    int Count(int r, int g, int b, int fromX, int toX) const
    {
        int count = 0;
        for (int y = 0; y < m_Height; ++y)
            for (int x = fromX; x < toX; ++x)
            {
                const uint8_t* p = pixels.data() + (size_t(y) * size_t(m_Width) + size_t(x)) * 4;
                count += std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12;
            }
        return count;
    }
    int Count(int r, int g, int b) const { return Count(r, g, b, 0, m_Width); }

    plat::GLSurface surface;
    std::unique_ptr<rendertest::CountingGL> gl;
    boost::intrusive_ptr<m3g::OpenGLESRenderer> renderer;
    std::vector<uint8_t> pixels;
    int m_Width = 0;
    int m_Height = 0;
};

} // namespace velmortest
