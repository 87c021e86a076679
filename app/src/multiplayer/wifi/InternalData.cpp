/*
 * Converts a host's name, version and session info to and from byte blocks with fixed offsets. The
 * Create functions fill plain structures from live objects, Write lays them out, Read checks and
 * restores them, and ParseSessionInfoStruct builds a shared record from the result. Write and Read
 * take no buffer length, so the caller must supply at least kWireSize bytes. Both devices must
 * agree on the layout: an offset changed in a Write has to change in its paired Read too.
 */
#include "multiplayer/wifi/InternalData.h"

#include "multiplayer/Log.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/SessionInfo.h"
#include "multiplayer/data/Wire.h"

#include "zo/log/LogBuffer.h"

#include <algorithm>

namespace multiplayer {
namespace wifi {

void InternalData::SessionInfo::Write(uint8_t* out) const
{
    // Count at 0, four numbers from 4, string count at 20, two 68-byte strings at 24 and 92, end
    // at 160. Unused slots are written as well, which keeps the size fixed.
    data::PutU32(out, numberCount);
    for (uint32_t i = 0; i < kMaxNumbers; ++i)
        data::PutU32(out + 4 + 4 * i, numbers[i]);
    data::PutU32(out + 20, stringCount);
    for (uint32_t i = 0; i < kMaxStrings; ++i)
        strings[i].Write(out + 24 + data::NetworkStringStruct::kWireSize * i);
}

bool InternalData::SessionInfo::Read(const uint8_t* in)
{
    // Filled apart and copied over at the end, so a refused block leaves this object unchanged.
    SessionInfo s;
    s.numberCount = data::GetU32(in);
    s.stringCount = data::GetU32(in + 20);
    // Must come before the string loop, which uses stringCount as its bound: a count of 3 would
    // index past strings[1].
    if (s.numberCount > kMaxNumbers || s.stringCount > kMaxStrings)
        return false;
    for (uint32_t i = 0; i < kMaxNumbers; ++i)
        s.numbers[i] = data::GetU32(in + 4 + 4 * i);
    for (uint32_t i = 0; i < s.stringCount; ++i)
        if (!s.strings[i].Read(in + 24 + data::NetworkStringStruct::kWireSize * i))
            return false;
    *this = s;
    return true;
}

void InternalData::HostDetails::Write(uint8_t* out) const
{
    // The parts follow each other without gaps: 16 + 68 + 16 + 4 + 160 = 264.
    data::WriteSocketAddress(out, requestedAddress);
    hostName.Write(out + 16);
    data::WriteSocketAddress(out + 84, requesterAddress);
    data::PutU32(out + 100, version);
    sessionInfo.Write(out + 104);
}

bool InternalData::HostDetails::Read(const uint8_t* in)
{
    HostDetails d;
    d.requestedAddress = data::ReadSocketAddress(in);
    d.requesterAddress = data::ReadSocketAddress(in + 84);
    d.version = data::GetU32(in + 100);
    if (!d.hostName.Read(in + 16) || !d.sessionInfo.Read(in + 104))
        return false;
    *this = d;
    return true;
}

InternalData::SessionInfo InternalData::CreateSessionInfoStruct(const data::SessionInfo& info)
{
    SessionInfo s;
    const uint32_t numbers = static_cast<uint32_t>(info.GetNumberCount());
    const uint32_t strings = static_cast<uint32_t>(info.GetStringCount());
    if ((numbers > SessionInfo::kMaxNumbers || strings > SessionInfo::kMaxStrings) && error.enabled)
        error.stream << "multiplayer: session info with " << numbers << " numbers and " << strings
                     << " strings cannot be carried whole; the first four and two are sent\n";
    // With 6 numbers and 1 string, numberCount becomes 4, numbers 0 to 3 are copied and the string
    // is kept.
    s.numberCount = std::min(numbers, SessionInfo::kMaxNumbers);
    s.stringCount = std::min(strings, SessionInfo::kMaxStrings);
    for (uint32_t i = 0; i < s.numberCount; ++i)
        s.numbers[i] = info.GetNumberField(i);
    for (uint32_t i = 0; i < s.stringCount; ++i)
        data::NetworkString::ToStruct(info.GetStringField(i), s.strings[i]);
    return s;
}

std::shared_ptr<data::SessionInfo> InternalData::ParseSessionInfoStruct(const SessionInfo& s)
{
    // Clamped again because the structure may have been filled by something other than Read.
    const uint32_t numbers = std::min(s.numberCount, SessionInfo::kMaxNumbers);
    const uint32_t strings = std::min(s.stringCount, SessionInfo::kMaxStrings);
    // The constructor takes the string count first, then the number count.
    auto info = std::make_shared<data::SessionInfo>(static_cast<int>(strings), static_cast<int>(numbers));
    for (uint32_t i = 0; i < numbers; ++i)
        info->SetNumberField(static_cast<int>(i), s.numbers[i]);
    for (uint32_t i = 0; i < strings; ++i)
        info->SetStringField(static_cast<int>(i), data::NetworkString::ToString(s.strings[i]));
    return info;
}

InternalData::HostDetails InternalData::CreateHostDetailsStruct(const Korv::Sockets::IPAddress& requested,
                                                                const Korv::Sockets::IPAddress& requester,
                                                                const std::shared_ptr<Peer>& host)
{
    // The host pointer is dereferenced unchecked and must not be null.
    HostDetails d;
    d.requestedAddress = requested;
    d.requesterAddress = requester;
    d.hostName = host->GetName().GetStruct();
    d.version = static_cast<uint32_t>(host->GetVersion());
    // Without session info both counts stay 0, which Read accepts as an empty record.
    if (host->GetSessionInfo())
        d.sessionInfo = CreateSessionInfoStruct(*host->GetSessionInfo());
    return d;
}

} // namespace wifi
} // namespace multiplayer
