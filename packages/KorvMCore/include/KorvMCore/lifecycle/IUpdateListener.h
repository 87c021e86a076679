#pragma once
// Called once per frame while the life cycle is not paused, after the update message was
// sent.

namespace Korv {
namespace Plarn {

class IUpdateListener
{
public:
    virtual ~IUpdateListener() = default;
    // application: the IApplication of the module whose update handler calls.
    virtual void OnUpdate(void* application) = 0;
};

} // namespace Plarn
} // namespace Korv
