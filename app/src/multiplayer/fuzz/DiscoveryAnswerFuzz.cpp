// libFuzzer target: discovery answers as a browser receives them (128-byte datagrams whose
// text may lack its terminator), one record list across the inputs of a run.

#include "multiplayer/netservice/DiscoveryText.h"
#include "multiplayer/netservice/NetServiceBrowser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Korv::Bonjour::NetServiceBrowser browser; // never started: answers are handed in
    uint8_t datagram[Korv::Bonjour::kDiscoveryDatagramSize] = {};
    const char type[] = "_VELMORWifi56._udp";
    // Half the inputs start with the searched type, so that the parser is reached.
    size_t used = 0;
    if (size > 0 && (data[0] & 1))
    {
        std::memcpy(datagram, type, sizeof(type) - 1);
        used = sizeof(type) - 1;
    }
    const size_t rest = size > 1 ? size - 1 : 0;
    std::memcpy(datagram + used, data + (size > 0 ? 1 : 0), std::min(rest, sizeof(datagram) - used));
    static bool searching = false;
    if (!searching)
    {
        browser.searchForServicesOfType(type);
        browser.stop();
        searching = true;
    }
    browser.HandleAnswer(datagram, sizeof(datagram), Korv::Sockets::IPAddress(0x0A000001, 5000));
    Korv::Bonjour::AnswerFields fields;
    Korv::Bonjour::ParseAnswerText(std::string(reinterpret_cast<const char*>(data), size), fields);
    return 0;
}
