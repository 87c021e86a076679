#pragma once
// Shared pieces of the multiplayer tests: a clock driven by hand, a listener that keeps copies
// of what it hears, a backend whose sends are recorded instead of written, and a catcher for
// the error channel.

#include "multiplayer/BackendInterface.h"
#include "multiplayer/Log.h"
#include "multiplayer/Peer.h"
#include "multiplayer/data/Packet.h"
#include "multiplayer/event/Events.h"

#include "zo/Timer.h"
#include "zo/log/ILogListener.h"
#include "zo/log/LogBuffer.h"

#include <memory>
#include <string>
#include <vector>

namespace multiplayer {
namespace testing {

class ManualTimer : public zo::Timer
{
public:
    explicit ManualTimer(int64_t* now) : m_Now(now) {}
    int64_t GetTime() const override { return *m_Now; }
    float GetUnitsPerSecond() const override { return 1000.0f; }

private:
    int64_t* m_Now;
};

// Keeps a copy of every event (the copies the queues would make) and the ids in order.
class RecordingListener : public zo::IEventListener
{
public:
    bool OnEvent(const zo::Event& event) override
    {
        ids.push_back(event.GetId());
        events.push_back(event.Clone());
        return false;
    }
    int Count(int id) const
    {
        int n = 0;
        for (int i : ids)
            n += (i == id);
        return n;
    }
    template <class T>
    const T* Last() const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (*it && (*it)->GetId() == T::kId)
                return dynamic_cast<const T*>(it->get());
        return nullptr;
    }
    void Clear()
    {
        ids.clear();
        events.clear();
    }

    std::vector<int> ids;
    std::vector<std::shared_ptr<zo::Event>> events;
};

struct SentPacket
{
    data::Packet packet;
    zo::String id;
};

// A backend without a network: what it sends is recorded.
class FakeBackend : public BackendInterface
{
public:
    FakeBackend(zo::IEventListener& listener, int64_t* now, bool host = false, const Settings& settings = Settings())
        : FakeBackend(listener, now, MakeLocal(host), settings)
    {
    }
    FakeBackend(zo::IEventListener& listener, int64_t* now, const std::shared_ptr<Peer>& local,
                const Settings& settings = Settings())
        : BackendInterface(settings, listener, local)
    {
        SetClock(std::make_unique<ManualTimer>(now));
        StateTransition(Hosting);
    }

    static std::shared_ptr<Peer> MakeLocal(bool host)
    {
        auto peer = std::make_shared<Peer>(zo::String(), host ? Peer::kLocalDefault | Peer::kFlagHost : 1);
        return peer;
    }

    void Host() override {}
    void Browse() override {}
    void RenewBrowse() override {}
    void Stop() override { StateTransition(Established); }
    void Quit() override { StateTransition(Idle); }
    void Shutdown() override { StateTransition(Idle); }
    void UpdateSessionInfo(const std::shared_ptr<data::SessionInfo>&) override {}
    void Connect(const zo::String&) override {}
    void CancelConnect(const zo::String&) override {}
    void Accept(const zo::String&) override {}
    void Reject(const zo::String& id) override
    {
        data::Header header;
        header.type = data::PacketType::ConnectDeny;
        header.flags = data::Reliable;
        data::Packet packet(header);
        SendData(packet, id);
        GetPeerData(id).purgeWhenDelivered = true;
    }
    void DoSendData(const data::Packet& packet, const zo::String& id) override { sent.push_back({packet, id}); }

    // Runs one tick whose step is `step` ms after advancing the clock by it.
    void TickAfter(int64_t* now, int step)
    {
        *now += step;
        OnEvent(event::CommandTickEvent());
    }

    std::vector<SentPacket> sent;
};

inline data::Packet MakePacket(uint32_t type, uint8_t flags, uint32_t sequence, const std::vector<uint8_t>& payload = {})
{
    data::Header header;
    header.type = type;
    header.flags = flags;
    header.sequence = sequence;
    return payload.empty() ? data::Packet(header, 0, nullptr)
                           : data::Packet(header, static_cast<unsigned>(payload.size()), payload.data());
}

// Collects the lines of the multiplayer error channel while it lives.
class ErrorCatcher : public zo::log::ILogListener
{
public:
    ErrorCatcher() : m_Previous(error.listener) { error.listener = this; }
    ~ErrorCatcher() override { error.listener = m_Previous; }
    void OnMessage(zo::log::LogBuffer&, zo::log::LogBuffer&, const char* text, int length) override
    {
        lines.emplace_back(text, static_cast<size_t>(length));
    }
    bool Contains(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    zo::log::ILogListener* m_Previous;
};

} // namespace testing
} // namespace multiplayer
