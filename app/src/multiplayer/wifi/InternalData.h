#pragma once
// The fixed-size structures of the Wi-Fi hand-shake and their wire forms: the session-info
// structure (160 bytes) and the host-details structure (264 bytes).

#include "multiplayer/data/NetworkString.h"

#include <sockets/Address.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace multiplayer {

class Peer;

namespace data {
class SessionInfo;
}

namespace wifi {

class InternalData
{
public:
    struct SessionInfo
    {
        static constexpr size_t kWireSize = 160;
        static constexpr uint32_t kMaxNumbers = 4;
        static constexpr uint32_t kMaxStrings = 2;

        uint32_t numberCount = 0;
        uint32_t numbers[kMaxNumbers] = {};
        uint32_t stringCount = 0;
        data::NetworkStringStruct strings[kMaxStrings];

        void Write(uint8_t* out) const;
        // False for counts beyond the fixed space (more than 4 numbers, 2 strings or 32 units).
        bool Read(const uint8_t* in);
    };

    struct HostDetails
    {
        static constexpr size_t kWireSize = 264;

        Korv::Sockets::IPAddress requestedAddress; // where the requester found the host
        data::NetworkStringStruct hostName;
        Korv::Sockets::IPAddress requesterAddress; // where the host heard the request from
        uint32_t version = 0;
        SessionInfo sessionInfo;

        void Write(uint8_t* out) const;
        bool Read(const uint8_t* in);
    };

    // A record with more than four numbers or two strings keeps the first ones (the rest cannot
    // be carried), with a line on the error channel.
    static SessionInfo CreateSessionInfoStruct(const data::SessionInfo& info);
    static std::shared_ptr<data::SessionInfo> ParseSessionInfoStruct(const SessionInfo& s);
    static HostDetails CreateHostDetailsStruct(const Korv::Sockets::IPAddress& requested,
                                               const Korv::Sockets::IPAddress& requester,
                                               const std::shared_ptr<Peer>& host);
};

} // namespace wifi
} // namespace multiplayer
