#pragma once
// Base of the discovery service and its browser: one worker thread, one lock, and the
// process-wide facts both need (the own address, the discovery group, the machine name), which
// the first service learns into the process context and every service copies as it is made.

#include <KorvThread/Mutex.h>
#include <KorvThread/Thread.h>
#include <sockets/Address.h>

#include <atomic>
#include <string>
#include <vector>

namespace zo {
class ProcessContext;
}

namespace Korv {
namespace Sockets {
class DatagramSocket;
}
namespace Bonjour {

class NetServiceBase
{
public:
    enum State : int
    {
        kIdle = 1,
        kPublished = 2, // responder running
        kSearching = 3, // browser running
    };

    struct adapter_info
    {
        std::string name;
        Sockets::IPAddress address; // port 0; empty for an IPv6 entry
    };

    NetServiceBase();
    virtual ~NetServiceBase() = 0;

    NetServiceBase(const NetServiceBase&) = delete;
    NetServiceBase& operator=(const NetServiceBase&) = delete;

    // Ends the worker: clears the running flag and waits for the thread. Nothing without one.
    virtual void stop();

    bool _ThreadStart(Thread::IRunnable* runnable, void* context);
    void _ThreadWait(int ms) const;

    // The first up IPv4 interface that is not the loopback, port 0; empty when none.
    static Sockets::IPAddress _GetSelfIP();
    // Up interfaces with an IPv4 or IPv6 address, in the system's order.
    static void EnumerateAdapters(std::vector<adapter_info>& out);

    // This object's own address (host order, 0: the process's own address) and the hops of
    // its multicast queries. Set before publishing or searching.
    void setNetworkSettings(uint32_t ownAddress, int multicastTtl);

    int getState() const { return m_State.load(); }

    // The facts are a part of the process context, which the program makes with the others.
    static void MakeProcessPart(zo::ProcessContext& context);

protected:
    // A created datagram socket with address reuse from the installed manager; null without.
    static Sockets::DatagramSocket* NewSocket();
    static void CloseSocket(Sockets::DatagramSocket*& socket);
    // One line on the discovery channel; any thread.
    static void Report(const std::string& line);

    // The process's facts as this service was made.
    Sockets::IPAddress m_AddressHost;
    Sockets::IPAddress m_AddressBroadcast;
    std::string m_HostNameBase;

    Sockets::DatagramSocket* m_Socket = nullptr; // the worker's socket while it runs
    Thread::Thread* m_Thread = nullptr;
    Thread::Mutex m_Mutex;                       // held by the worker for a whole pass
    std::atomic<int> m_State{kIdle};
    std::string m_Text;                          // answer text or searched type
    std::atomic<bool> m_Running{false};
    Sockets::IPAddress m_OwnAddress;             // port 0
    int m_MulticastTtl = 1;
};

// Thread body: runs T::_threadFunc on the context.
template <class T>
class NetBonjour_Serv : public Thread::IRunnable
{
public:
    intptr_t Run(void* context) override
    {
        static_cast<T*>(context)->_threadFunc();
        return 0;
    }
};

} // namespace Bonjour
} // namespace Korv
