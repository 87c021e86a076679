#pragma once
// What the message bus calls back: a handler receives a message id and an opaque pointer.

#include <cstdint>

namespace Korv::Messaging {

class IHandler {
public:
    virtual ~IHandler() = default;

    // data is whatever the sender passed; for a posted message it is the message record
    // (null when none was posted). The bus ignores the result: every handler of a message
    // is called whatever the others answer.
    virtual bool HandleMessage(uint32_t id, void* data) = 0;
};

// A handler whose lifetime the bus shares: added with reference counting, or the target of
// a posted message, it is kept alive by the bus until it has been called or removed.
class IHandlerRC : public IHandler {
public:
    // Both return the new count.
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
};

}  // namespace Korv::Messaging
