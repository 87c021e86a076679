#pragma once
// The queue in front of the backend: the connection manager posts its commands here and
// delivers them with one flush per frame, on the main thread. Without a backend (a connection
// type that has none) the flush discards them.

#include "zo/BufferedEventListener.h"

namespace multiplayer {
namespace event {

class OutgoingEventListener : public zo::BufferedEventListener
{
public:
    // A null backend discards what is flushed.
    explicit OutgoingEventListener(zo::IEventListener* backend);

    void FlushOnMainThread() { Flush(); }
};

} // namespace event
} // namespace multiplayer
