#pragma once
// The simplest layer: it clears the screen to a colour. Not opaque, so the layers below it
// still draw (and are cleared over).

#include "zo/Layer.h"

#include <cstdint>

namespace m3g {
class Background;
}

namespace zo {

class BackgroundLayer : public Layer
{
public:
    // argb: 0xAARRGGBB. Depth is cleared too.
    BackgroundLayer(uint32_t argb, const char* name);
    ~BackgroundLayer() override;

    void OnDraw(const boost::intrusive_ptr<::m3g::Renderer>& renderer) override;

    const boost::intrusive_ptr<::m3g::Background>& GetBackground() const { return m_Background; }

private:
    boost::intrusive_ptr<::m3g::Background> m_Background;
};

} // namespace zo
