// libFuzzer target: a received datagram all the way through the Wi-Fi backend's dispatch.
// The first input byte picks the backend's state and whether the sender is known; the rest
// is the datagram.

#include "multiplayer/Peer.h"
#include "multiplayer/data/Datagram.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/wifi/Interface.h"

#include "zo/IEventListener.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Sink : zo::IEventListener
{
    bool OnEvent(const zo::Event&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static Sink sink;
    multiplayer::Settings settings;
    multiplayer::wifi::Interface backend(settings, sink, multiplayer::Peer::LocalPeer());
    const uint8_t selector = data[0];
    backend.StateTransition(static_cast<multiplayer::BackendInterface::BackendState>(1 + selector % 3));
    const Korv::Sockets::IPAddress source(0x0A000002, 4000);
    if (selector & 0x10)
    {
        backend.Lookup(source);
        backend.SetPeerKnownToFrontend(u"10.0.0.2", true);
    }
    if (selector & 0x20)
        backend.Connect(u"10.0.0.2");

    multiplayer::data::Packet packet{multiplayer::data::Header()};
    if (multiplayer::data::ParseDatagram(data + 1, size - 1, packet) == multiplayer::data::DatagramVerdict::Accepted)
    {
        backend.OnPacketReceived(packet, source);
        backend.OnPacketReceived(packet, source); // and its duplicate
    }
    return 0;
}
