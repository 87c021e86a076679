#pragma once
// What a display tells its listeners. The sender is always the display's IModule part.

#include <KorvMCore/view/Orientation.h>

namespace Korv {
namespace Plarn {

class IDisplayListener
{
public:
    virtual ~IDisplayListener() = default;
    // The new size, in pixels.
    virtual void OnDisplayResize(void* sender, unsigned width, unsigned height) = 0;
    virtual void OnDisplayOrientationChange(void* sender, Orientation orientation) = 0;
};

class IDisplayContextListener
{
public:
    virtual ~IDisplayContextListener() = default;
    virtual void OnDisplayContextLost(void* sender) = 0;
    virtual void OnDisplayContextReset(void* sender) = 0;
};

class IDisplayConnectionListener
{
public:
    virtual ~IDisplayConnectionListener() = default;
    virtual void OnDisplayConnected(void* sender, int displayType) = 0;
    virtual void OnDisplayDisconnected(void* sender, int displayType) = 0;
};

} // namespace Plarn
} // namespace Korv
