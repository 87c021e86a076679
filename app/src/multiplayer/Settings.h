#pragma once
// What tunes the backend. Copied whole; the backend works on its own copy.

#include "zo/String.h"

#include <cstdint>

namespace multiplayer {

class Settings
{
public:
    Settings() = default;
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;
    virtual ~Settings() = default;

    // Keeps the first 8 units; sets `changed`.
    void SetGameIdentifier(const zo::String& identifier);

    bool changed = true;
    zo::String gameIdentifier = u"ZOGame";
    int renewBrowseInterval = 5000; // ms: the discovery search is restarted this often
    int pingInterval = 200;         // ms between pings to every peer
    int resendInterval = 200;       // ms between passes over the reliable queues
    // ms of silence after which a peer's status worsens (the players see its link turn bad, a
    // race pauses). Above two seconds and what comes with them (the last datagram before the
    // silence, the stalled device's first frame after it): a device stalled for up to two
    // seconds (a loaded machine, a slow frame) goes unnoticed.
    int peerTimeout = 3000;
    // ms of silence after which a known peer is taken as gone (removed: its player left), and
    // about how long a reliable packet is resent unanswered before the same. Long enough to
    // ride out a stalled device (a loaded machine, a slow frame), short enough that the other
    // player hears of a vanished peer within seconds wherever the session is.
    int peerGoneTimeout = 8000;
    int syncTolerance = 2000;       // ms a received time stamp may differ from the own clock
    bool sendEnabled = true;        // datagrams are written only while true
    bool receiveEnabled = true;     // received datagrams are handed on only while true

    // The device's own IPv4 address (host byte order) for the game and discovery sockets and
    // the multicast interface; 0 takes the first interface that is up and not the loopback.
    uint32_t ownAddress = 0;
    // Hops of the discovery queries: 1 (the system's own default) keeps them on the local
    // network; 0 keeps them on this machine.
    int multicastTtl = 1;
};

} // namespace multiplayer
