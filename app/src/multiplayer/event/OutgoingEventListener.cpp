/*
 * Gives the queue a target in every case: a null backend is replaced by one shared listener that
 * ignores each event it is handed.
 */
#include "multiplayer/event/OutgoingEventListener.h"

namespace multiplayer {
namespace event {

namespace {

class DiscardingListener : public zo::IEventListener
{
public:
    bool OnEvent(const zo::Event&) override { return false; }
};

DiscardingListener sDiscard;

} // namespace

OutgoingEventListener::OutgoingEventListener(zo::IEventListener* backend)
    : zo::BufferedEventListener(backend ? *backend : static_cast<zo::IEventListener&>(sDiscard))
{
}

} // namespace event
} // namespace multiplayer
