#pragma once
// A place's track as an event loads it by day ("coast", "desert", "mountain"), drawn through the
// race layer by GL ES 1.1 on a headless Mesa surface and read back, from any eye.

#include "CoastTrack.h"

#include "velmor/layers/RaceLayer.h"

#include "microedition/m3g/Background.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "microedition/render/tests/RenderTestSupport.h"
#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/GLProcAddress.h>
#include <plat/GLSurface.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmor::track::test {

// The place's race scene with its day variant applied; empty when it does not load.
inline std::shared_ptr<layers::VLMScene> PlaceDayScene(CoastTrack& data, const std::string& place)
{
    const zo::String variant = zo::StringFromCString(("/published/environments/" + place + "_day.prefabs.sb").c_str());
    auto scene = std::make_shared<layers::VLMScene>();
    scene->SetEnvironmentVariant(data.LoadVariant(variant.c_str(), zo::StringFromCString((place + "_day").c_str()).c_str()));
    data.result = data.Load(zo::StringFromCString(("/published/tracks/" + place + "/" + place + ".scene.sb").c_str()));
    if (!data.result.track || !scene->SetTrack(data.result, variant))
        return nullptr;
    return scene;
}

// Frames of width x height pixels, RGBA rows from the bottom up, at 60 degrees up and down; what
// nothing drew stays magenta.
class TrackFrames
{
public:
    TrackFrames(int width, int height) : m_Width(width), m_Height(height)
    {
        (void)rendertest::StartHeadless(m_Surface, m_Gl, m_Renderer, width, height);
    }
    ~TrackFrames() { rendertest::StopHeadless(m_Renderer); }

    bool Ready() const { return bool(m_Renderer); }
    std::string Error() const { return m_Surface.lastError(); }

    // The layer's scene seen from `world` (the camera's transform), after the track's culling
    // for that view (and what `afterCulling` changes then).
    std::vector<uint8_t> Draw(layers::RaceLayer& layer, const Vectormath::Aos::Matrix4& world,
                              const std::function<void()>& afterCulling = {})
    {
        const Vectormath::Aos::Matrix4 projection =
            Vectormath::Aos::Matrix4::perspective(60.0f * kPi / 180.0f, float(m_Width) / float(m_Height), 0.5f, 500.0f);
        layer.GetScene()->UpdateTrackView(world, projection * inverse(world));
        if (afterCulling)
            afterCulling();
        boost::intrusive_ptr<::m3g::Background> clear(new ::m3g::Background());
        clear->SetColor(int(0xFFFF00FF));
        m_Renderer->Bind(nullptr);
        m_Renderer->Clear(clear.get());
        m_Renderer->SetCamera({}, projection, world, inverse(world));
        layer.OnDraw(m_Renderer);
        m_Renderer->Release();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(m_Surface.readPixels(pixels));
        return pixels;
    }

private:
    int m_Width, m_Height;
    plat::GLSurface m_Surface;
    std::unique_ptr<Korv::Graphics::OpenGLES11> m_Gl;
    boost::intrusive_ptr<::m3g::OpenGLESRenderer> m_Renderer;
};

} // namespace velmor::track::test
