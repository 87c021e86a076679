#pragma once
// The layer every 2D screen, HUD and overlay derives from: it keeps an orthographic camera
// for the screen ((0, 0) at the top-left corner, y down, in the orientation's pixels) and
// brackets its drawing with SpriteGraphics::Bind and Unbind.

#include "zo/Layer.h"

#include <boost/intrusive_ptr.hpp>

namespace m3g {
class Camera;
}

namespace zo {

class SpriteGraphics;

class SpriteGraphicsLayer : public Layer
{
public:
    explicit SpriteGraphicsLayer(const char* name);
    ~SpriteGraphicsLayer() override;

    void OnPrepare() override;
    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;
    // Takes the size and makes the camera for it.
    void SetOrientation(const std::shared_ptr<Orientation>& orientation) override;

    virtual void OnPrepare(SpriteGraphics&) {}
    virtual void OnDraw(SpriteGraphics& graphics) = 0;

    // Null until the first orientation.
    ::m3g::Camera* GetCamera() const { return m_Camera.get(); }

private:
    boost::intrusive_ptr<::m3g::Camera> m_Camera;
};

} // namespace zo
