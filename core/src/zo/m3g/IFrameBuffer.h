#pragma once
// A frame buffer the renderer draws into.

#include <memory>

namespace zo {
namespace m3g {

class IRenderBuffer;

class IFrameBuffer
{
public:
    virtual ~IFrameBuffer() = default;
    // Copies this frame buffer's contents into target.
    virtual void Resolve(const std::shared_ptr<IFrameBuffer>& target) = 0;
    virtual const std::shared_ptr<IRenderBuffer>& GetColorBuffer() const = 0;
};

} // namespace m3g
} // namespace zo
