#pragma once
// A render buffer handle: colour storage a frame buffer draws into or a view shows.

namespace zo {
namespace m3g {

class IRenderBuffer
{
public:
    virtual ~IRenderBuffer() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

} // namespace m3g
} // namespace zo
