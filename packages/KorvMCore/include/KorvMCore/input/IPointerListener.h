#pragma once
// Told of every pointer of a touch surface: down, any number of moves, then up or cancel.
// Positions are surface pixels after the surface's orientation turn; source is the reporting
// module's ITouchscreen interface.

#include <cstdint>

namespace Korv {
namespace Plarn {

class IPointerListener
{
public:
    virtual ~IPointerListener() = default;

    virtual void OnPointerDown(void* source, uint32_t pointerId, float x, float y) = 0;
    virtual void OnPointerMove(void* source, uint32_t pointerId, float x, float y) = 0;
    virtual void OnPointerUp(void* source, uint32_t pointerId, float x, float y) = 0;
    virtual void OnPointerCancel(void* source, uint32_t pointerId, float x, float y) = 0;
};

} // namespace Plarn
} // namespace Korv
