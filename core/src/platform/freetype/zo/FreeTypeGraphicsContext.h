#pragma once
// The graphics context fonts draw into: an image and a content scale.

#include "zo/IGraphicsContext.h"

namespace zo {

class FreeTypeGraphicsContext : public IGraphicsContext
{
public:
    FreeTypeGraphicsContext(const boost::intrusive_ptr<::m3g::Image2D>& image, int contentScale)
        : m_Handle(image), m_ContentScale(contentScale)
    {
    }

    GraphicsContextHandle& GetGraphicsContextHandle() override { return m_Handle; }
    int GetContentScale() override { return m_ContentScale; }
    void Reset() override {}
    void Clear() override;

private:
    GraphicsContextHandle m_Handle;
    int m_ContentScale;
};

} // namespace zo
