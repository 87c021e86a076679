/*
 * Turns a source's flags into a reachability status and passes its change signals on as
 * notifications. A new object gets its source from the installed factory, or the machine's own
 * when there is none. check pulls the flags and stores the status; the notifier only says that
 * something may have changed and stores nothing, so a listener has to call check to learn the new
 * status.
 */
#include "TesselNetworkReachability.h"

#include "TesselLog.h"
#include "TesselMainRunLoop.h"

#include <plat/NotificationCenter.h>
#include <plat/Reachability.h>

#include <mutex>

namespace {

// The machine: its interfaces decide, the routing messages tell when to look again.
class MachineSource : public TesselNetworkReachability::Source
{
public:
    // Gives only 2 or 0, so an internet object with this source is either on Wi-Fi or not
    // reachable, never cellular.
    bool readFlags(uint32_t& flags) override
    {
        flags = plat::Reachability::isConnected() ? uint32_t(TesselNetworkReachability::kFlagReachable) : 0u;
        return true;
    }
    bool start(std::function<void()> changed) override
    {
        m_watcher = std::make_unique<plat::ReachabilityWatcher>(std::move(changed));
        return m_watcher->start();
    }
    void stop() override { m_watcher.reset(); }

private:
    std::unique_ptr<plat::ReachabilityWatcher> m_watcher;
};

std::mutex s_factoryLock; // guards s_factory
TesselNetworkReachability::SourceFactory s_factory;

} // namespace

void TesselNetworkReachability::setSourceFactory(SourceFactory factory)
{
    // Affects objects made from now on; existing ones keep the source they own.
    std::lock_guard<std::mutex> guard(s_factoryLock);
    s_factory = std::move(factory);
}

std::shared_ptr<TesselNetworkReachability> TesselNetworkReachability::reachabilityForInternetConnection()
{
    return createReachabilityWithHostName(kInternetHostName);
}

std::shared_ptr<TesselNetworkReachability> TesselNetworkReachability::reachabilityWithHostName(const std::string& hostName)
{
    if (hostName.empty())
    {
        TesselLog::shared().writeTitle(TesselLogLevel::kError, "Network", "Invalid hostname for reachability check");
        return nullptr;
    }
    return createReachabilityWithHostName(hostName);
}

std::shared_ptr<TesselNetworkReachability> TesselNetworkReachability::createReachabilityWithHostName(const std::string& hostName)
{
    std::unique_ptr<Source> source;
    {
        std::lock_guard<std::mutex> guard(s_factoryLock);
        // The factory runs with the lock held, so it must not call setSourceFactory, which takes
        // the same non-recursive lock. A null result falls through to the machine's source.
        if (s_factory)
            source = s_factory(hostName);
    }
    if (!source)
        source = std::make_unique<MachineSource>();
    return std::make_shared<TesselNetworkReachability>(std::move(source));
}

std::shared_ptr<TesselNetworkReachability> TesselNetworkReachability::reachabilityWithAddress(const std::string& address)
{
    if (address.empty())
        TesselLog::shared().writeTitle(TesselLogLevel::kError, "Network", "Invalid ip address for reachability check");
    return nullptr;
}

TesselNetworkReachability::TesselNetworkReachability(std::unique_ptr<Source> source) : m_source(std::move(source)) {}

TesselNetworkReachability::~TesselNetworkReachability()
{
    if (m_notifying && m_source)
        m_source->stop();
}

int32_t TesselNetworkReachability::statusForFlags(uint32_t flags, bool localWiFi)
{
    // Local Wi-Fi needs both bits: 2 + 131072 = 131074 gives Wi-Fi, 2 alone gives not reachable.
    if (localWiFi)
        return (flags & kFlagReachable) && (flags & kFlagIsDirect) ? kReachableViaWiFi : kNotReachable;
    if (!(flags & kFlagReachable))
        return kNotReachable;
    // Later rules override earlier ones. Flags 2 give Wi-Fi; 6 (connection required) stays not
    // reachable; 38 (on demand added) is Wi-Fi again; 54 (intervention required too) is not
    // reachable, as somebody would have to act. The cellular flag wins over all of these: 262150
    // is cellular although a connection is required.
    int32_t status = kNotReachable;
    if (!(flags & kFlagConnectionRequired))
        status = kReachableViaWiFi;
    if ((flags & (kFlagConnectionOnDemand | kFlagConnectionOnTraffic)) && !(flags & kFlagInterventionRequired))
        status = kReachableViaWiFi;
    if (flags & kFlagIsWWAN)
        status = kReachableViaWWAN;
    return status;
}

std::string TesselNetworkReachability::flagText(uint32_t flags)
{
    // Each flag has a fixed position: 2 reads "-R -------" and 262146 reads "WR -------".
    const auto bit = [flags](uint32_t flag, char letter) { return (flags & flag) ? letter : '-'; };
    std::string text;
    text += bit(kFlagIsWWAN, 'W');
    text += bit(kFlagReachable, 'R');
    text += ' ';
    text += bit(kFlagTransientConnection, 't');
    text += bit(kFlagConnectionRequired, 'c');
    text += bit(kFlagConnectionOnTraffic, 'C');
    text += bit(kFlagInterventionRequired, 'i');
    text += bit(kFlagConnectionOnDemand, 'D');
    text += bit(kFlagIsLocalAddress, 'l');
    text += bit(kFlagIsDirect, 'd');
    return text;
}

void TesselNetworkReachability::check()
{
    TesselLog& log = TesselLog::shared();
    if (!m_source)
    {
        log.writeBy(TesselLogLevel::kError, this, "Network reacahbility check on invalid object");
        return;
    }
    uint32_t flags = 0;
    if (!m_source->readFlags(flags))
    {
        // A failed read counts as not reachable, while a missing source, handled above, leaves the
        // last status as it was.
        m_status = kNotReachable;
        log.writeBy(TesselLogLevel::kError, this, "Get reachability flag failed");
        return;
    }
    log.writeBy(TesselLogLevel::kInfo, this, "Reachability Flag Status: %s %s\n", flagText(flags).c_str(),
                m_isLocalWiFiReachability ? "localWifi" : "internet");
    // Computed first, stored in one step: readers on other threads never see a half answer.
    m_status = statusForFlags(flags, m_isLocalWiFiReachability);
}

bool TesselNetworkReachability::startNotifier()
{
    TesselLog& log = TesselLog::shared();
    if (!m_source)
    {
        log.writeBy(TesselLogLevel::kError, this, "Start network reacahbility notifier on invalid object");
        return false;
    }
    if (m_notifying)
        return true;
    // The source calls on a thread of its own; the notification belongs to the main thread.
    const std::weak_ptr<TesselNetworkReachability> weak = weak_from_this();
    // Both steps hold the object weakly: it may be gone by the time the source calls or the main
    // thread gets to the task, and then nothing is posted.
    const bool started = m_source->start([weak] {
        TesselMainRunLoop::post([weak] {
            if (std::shared_ptr<TesselNetworkReachability> self = weak.lock())
                plat::NotificationCenter::defaultCenter().post(kNotificationChanged, self.get());
        });
    });
    if (!started)
    {
        log.writeBy(TesselLogLevel::kError, this, "Cannot configure network reachability callback!");
        return false;
    }
    // Set only after a successful start, so a failed one can be tried again and is not stopped by
    // the destructor.
    m_notifying = true;
    return true;
}

void TesselNetworkReachability::stopNotifier()
{
    if (!m_source || !m_notifying)
    {
        TesselLog::shared().writeBy(TesselLogLevel::kError, this, "Stop network reacahbility notifier on invalid object");
        return;
    }
    // A notification already waiting for the main thread can still arrive after this.
    m_source->stop();
    m_notifying = false;
}
