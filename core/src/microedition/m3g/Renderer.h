#pragma once
// The renderer as the application framework drives it: a frame is Bind, drawing, Release.
// Layers draw through it; the back end (OpenGL ES) implements it. Main thread only.
//
// The draw-call budget caps indexed draws per frame for debugging: 0 draws nothing, a
// positive budget is lowered by one per draw, a negative one is unlimited.

#include "microedition/midp/ReferenceCounted.h"

#include <cstdint>
#include <memory>

namespace zo {
class Orientation;
namespace m3g {
class IFrameBuffer;
}
} // namespace zo

namespace m3g {

class Background;

class Renderer : public midp::ReferenceCounted
{
public:
    ~Renderer() override = default;

    // Makes target the current frame buffer (empty: the screen), resets the cached state and
    // begins a frame.
    virtual void Bind(const std::shared_ptr<zo::m3g::IFrameBuffer>& target) = 0;
    // Ends the frame.
    virtual void Release() = 0;
    // The screen orientation of the following drawing.
    virtual void SetOrientation(const std::shared_ptr<zo::Orientation>& orientation) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Clears the current target to the background's colour (and depth when it asks for it).
    virtual void Clear(const Background* background) = 0;

    void SetDrawCallBudget(int32_t budget) { m_DrawCallBudget = budget; }
    int32_t GetDrawCallBudget() const { return m_DrawCallBudget; }

protected:
    // One draw is allowed: lowers a positive budget; false when the budget is spent.
    bool TakeDrawCall()
    {
        if (m_DrawCallBudget == 0)
            return false;
        if (m_DrawCallBudget > 0)
            --m_DrawCallBudget;
        return true;
    }

    int32_t m_DrawCallBudget = -1;
};

} // namespace m3g
