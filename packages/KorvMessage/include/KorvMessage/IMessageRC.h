#pragma once
// A posted message record: the bus holds one reference from the post until the record has
// been dispatched or the bus shut down.

#include <cstdint>

namespace Korv::Messaging {

class IMessageRC {
public:
    virtual ~IMessageRC() = default;

    // Both return the new count.
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
};

}  // namespace Korv::Messaging
