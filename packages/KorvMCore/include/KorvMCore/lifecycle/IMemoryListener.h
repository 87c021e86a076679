#pragma once
// Told of the system's memory warnings, after the standard memory warning was sent.

namespace Korv {
namespace Plarn {

class IMemoryListener
{
public:
    virtual ~IMemoryListener() = default;
    // application: the IApplication of the module whose memory handler calls.
    virtual void OnMemoryWarning(void* application) = 0;
};

} // namespace Plarn
} // namespace Korv
