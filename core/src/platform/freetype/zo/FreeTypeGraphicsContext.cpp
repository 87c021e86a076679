/*
 * Makes the drawing context behind the engine's interface and zeroes its pixels on request.
 */
#include "zo/FreeTypeGraphicsContext.h"

#include <cstring>

namespace zo {

std::shared_ptr<IGraphicsContext> IGraphicsContext::Create(const boost::intrusive_ptr<::m3g::Image2D>& image,
                                                           int contentScale)
{
    return std::shared_ptr<IGraphicsContext>(new FreeTypeGraphicsContext(image, contentScale));
}

void FreeTypeGraphicsContext::Clear()
{
    uint8_t* data = m_Handle.GetData();
    // Widened to size_t first, so the product is not formed in int.
    if (data)
        std::memset(data, 0, static_cast<size_t>(m_Handle.GetBytesPerRow()) * m_Handle.GetHeight());
}

} // namespace zo
