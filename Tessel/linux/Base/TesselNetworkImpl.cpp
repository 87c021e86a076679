/*
 * Decides whether the network is usable and carries requests only while it is. A start creates the
 * run loop and its thread, then begins a detection: reachability gives a quick verdict, a probe
 * confirms or refutes it, and repeated failure leaves a timer that probes again. Probes and
 * requests share one queue, but sendRequest admits a request only when the status is OK and
 * otherwise fails it at once. The quitting flag keeps new work out while a stop gives the lock
 * back to wait for the thread.
 */
#include "TesselNetworkImpl.h"

#include "TesselConstants.h"
#include "TesselError.h"
#include "TesselLog.h"
#include "TesselNetworkConnection.h"
#include "TesselNetworkReachability.h"
#include "TesselNetworkRunLoop.h"

#include <algorithm>

std::shared_ptr<TesselNetworkImpl> TesselNetworkImpl::create(int configuration)
{
    std::shared_ptr<TesselNetworkImpl> network(new TesselNetworkImpl(configuration));
    // The master thread starts at the main thread's next turn, or at setup, whichever comes
    // first.
    const std::weak_ptr<TesselNetworkImpl> weak = network;
    TesselMainRunLoop::post([weak] {
        if (std::shared_ptr<TesselNetworkImpl> self = weak.lock())
            self->startWork();
    });
    return network;
}

TesselNetworkImpl::TesselNetworkImpl(int configuration)
    : m_configuration(configuration), m_settings(TesselNetworkSettings::load(configuration)),
      m_reachability(TesselNetworkReachability::reachabilityForInternetConnection())
{
}

TesselNetworkImpl::~TesselNetworkImpl()
{
    // The last owner may go without a cleanup (the core dropped in a test): the thread must
    // not outlive its component. It is never the master thread itself: connections hold the
    // component weakly.
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    m_quiting = true;
    m_reachabilityObserver.cancel();
    if (m_reachability)
        m_reachability.reset();
    if (m_masterThread.joinable())
        stopThread(lock);
}

// Stages

void TesselNetworkImpl::setup()
{
    {
        // The settings are reloaded only while no thread runs. Setup and the start posted by
        // create may come in either order, because the second startWork finds the thread and
        // returns.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_masterThread.joinable())
            m_settings = TesselNetworkSettings::load(m_configuration);
    }
    startWork();
}

void TesselNetworkImpl::suspend()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_masterThread.joinable())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kWarn, this, "Network suspend() called without running masterThread.");
        return;
    }
    stopPing();
    // Cancelling may lead a connection back to removeConnection, which erases from m_queue; the
    // copy keeps the loop valid and the connections alive meanwhile.
    const std::vector<std::shared_ptr<TesselNetworkConnection>> snapshot = m_queue;
    for (const auto& connection : snapshot)
        connection->cancelForAppSuspend();
}

void TesselNetworkImpl::resume()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    detect(true);
}

void TesselNetworkImpl::cleanup() { stopWork(); }

bool TesselNetworkImpl::isRunning()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_masterThread.joinable();
}

bool TesselNetworkImpl::isProbing()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_detectionConnection != nullptr;
}

void TesselNetworkImpl::startWork()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // At most one thread: a second start ends here. A start that arrives while stopWork waits for
    // the old thread is dropped, not remembered.
    if (m_masterThread.joinable() || m_quiting)
        return;
    if (m_reachability)
    {
        const std::weak_ptr<TesselNetworkImpl> weak = weak_from_this();
        m_reachabilityObserver = plat::NotificationCenter::defaultCenter().addObserver(
            TesselNetworkReachability::kNotificationChanged, m_reachability.get(), [weak](const plat::Notification&) {
                std::shared_ptr<TesselNetworkImpl> self = weak.lock();
                if (!self)
                    return;
                TesselLog::shared().writeBy(TesselLogLevel::kDebug, self.get(), "Network reachability changed!");
                std::lock_guard<std::recursive_mutex> guard(self->m_lock);
                self->detect(false);
            });
        m_reachability->startNotifier();
    }
    m_runLoop = std::make_shared<TesselNetworkRunLoop>();
    // The thread holds the loop only: it never needs the component, which may go first.
    m_masterThread = std::thread([loop = m_runLoop] { loop->run(); });
    // Connections queued before the start are handed over now. This must come before detect, which
    // queues a probe and attaches it itself; the other way round the probe would be attached
    // twice.
    for (const auto& connection : m_queue)
        connection->runOnRunLoop(m_runLoop);
    detect(true);
}

void TesselNetworkImpl::stopWork()
{
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    // Stays set until the end: stopThread releases the lock while it waits for the thread, and in
    // that gap startWork, detect, onTimer and sendRequest read the flag and take on nothing new.
    m_quiting = true;
    m_detectionConnection.reset();
    stopPing();
    if (m_reachability)
        m_reachability->stopNotifier();
    m_reachabilityObserver.cancel();
    if (m_masterThread.joinable())
        stopThread(lock);
    m_queue.clear();
    // Straight to unknown, without a notification: nobody is left to care.
    m_status = kStatusUnknown;
    m_quiting = false;
}

// Called with the lock held and m_quiting set: ends every connection, then the thread.
void TesselNetworkImpl::stopThread(std::unique_lock<std::recursive_mutex>& lock)
{
    // Background connections too: once the thread has gone nothing would ever end them.
    const std::vector<std::shared_ptr<TesselNetworkConnection>> snapshot = m_queue;
    for (const auto& connection : snapshot)
        connection->cancel();
    // Asked to end only after the cancels: the loop runs its waiting tasks before it looks at the
    // exit request, so work posted by the cancels is still done.
    m_runLoop->exit();
    m_runLoop.reset();
    std::thread thread;
    thread.swap(m_masterThread);
    // The connections' endings on the master thread may need the lock meanwhile.
    lock.unlock();
    // A thread cannot join itself, so a stop called on the master thread detaches it; it ends once
    // control returns to the loop, which lives on through the thread's own share.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
    lock.lock();
}

// Requests

std::shared_ptr<TesselNetworkConnectionHandle> TesselNetworkImpl::sendRequest(
    const std::shared_ptr<TesselHttpRequest>& request, Completion completion,
    const std::shared_ptr<TesselOperationalTelemetryDispatch>& dispatch)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::string caFile;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        caFile = m_settings.caFile;
    }
    std::shared_ptr<TesselNetworkConnection> connection;
    if (request && request->runInBackground())
    {
        auto background = std::make_shared<TesselBackgroundNetworkConnection>(shared_from_this(), request, dispatch, caFile);
        background->beginBackgroundTask();
        connection = background;
    }
    else
    {
        connection = std::make_shared<TesselNetworkConnection>(shared_from_this(), request, dispatch, caFile);
    }
    connection->setCompletionCallback(std::move(completion));

    // Read once, without the lock, so the decision and the error text agree even if the status
    // changes meanwhile. With unknown, none or dead the request fails at once instead of waiting
    // for OK.
    const int32_t status = m_status;
    if (status == kStatusOk)
    {
        bool queued = false;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            if (!m_quiting)
            {
                m_queue.push_back(connection);
                queued = true;
                if (m_runLoop)
                    connection->runOnRunLoop(m_runLoop);
            }
        }
        // Submitted while the component stops: nothing would ever carry it, and its caller
        // may be waiting.
        if (!queued)
            connection->failWith(TesselError::errorWithErrorCode(TesselError::kCanceled, "Network is stopping"));
        return connection;
    }
    connection->failWith(TesselError::errorWithErrorCode(TesselError::kNoNetwork, "No network connection, network status %s",
                                                         stringFromTesselNetworkStatus(status).c_str()));
    return connection;
}

void TesselNetworkImpl::removeConnection(TesselNetworkConnection* connection)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [connection](const auto& queued) { return queued.get() == connection; }),
                  m_queue.end());
}

void TesselNetworkImpl::forceRedetectNetworkStatus()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    detect(true);
}

double TesselNetworkImpl::backendRequestTimeout()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_settings.timeout;
}

bool TesselNetworkImpl::isNetworkWifi()
{
    if (!m_reachability)
        return false;
    // Refreshed first, so the answer is current. The machine's own source reports a connection as
    // the plain reachable flag, which maps to Wi-Fi, so a wired machine answers true as well.
    m_reachability->check();
    return m_reachability->status() == TesselNetworkReachability::kReachableViaWiFi;
}

// Status and detection

void TesselNetworkImpl::setStatus(int32_t status)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int32_t old = m_status;
    TesselLog::shared().writeBy(TesselLogLevel::kInfo, this, "Status change %s -> %s", stringFromTesselNetworkStatus(old).c_str(),
                                stringFromTesselNetworkStatus(status).c_str());
    // A repeated status is logged but not announced. The new value is stored before the post, so a
    // listener that asks for the status already gets it.
    if (old == status)
        return;
    m_status = status;
    plat::NotificationCenter::defaultCenter().post(TesselConstants::kNotificationNetworkStatusChange, this);
}

void TesselNetworkImpl::detect(bool force)
{
    if (m_quiting)
        return;
    if (m_detectionConnection)
    {
        if (!force)
            return;
        // Forgotten first: its failure then arrives as stale and is ignored.
        std::shared_ptr<TesselNetworkConnection> old = std::move(m_detectionConnection);
        old->cancel();
    }
    // The new probe takes the place of a waiting re-probe; otherwise the timer would start a
    // second probe beside it.
    stopPing();
    if (m_settings.probeUrl.empty())
    {
        // Nothing can prove the internet usable: the network stays unusable and nothing is
        // ever sent.
        if (!m_warnedNoProbe)
            TesselLog::shared().writeBy(TesselLogLevel::kWarn, this, "No backend probe endpoint is configured; the network stays unusable.");
        m_warnedNoProbe = true;
        setStatus(kStatusNone);
        return;
    }
    int32_t reachable = TesselNetworkReachability::kNotReachable;
    if (m_reachability)
    {
        m_reachability->check();
        reachable = m_reachability->status();
    }
    const int32_t status = m_status;
    // A route turns unknown or none into OK before the probe has answered, but dead stays dead
    // until a probe gets through.
    if (reachable != TesselNetworkReachability::kNotReachable)
    {
        if (status != kStatusDead)
            setStatus(kStatusOk);
        m_networkDetectionState = kDetectionRouteProbing;
    }
    else
    {
        // Losing the route does not take OK away yet: it stays until the probe fails as well, and
        // then becomes none. Only unknown becomes none at once.
        if (status == kStatusUnknown)
            setStatus(kStatusNone);
        m_networkDetectionState = kDetectionNoRouteProbing;
    }
    verifyReachability(m_settings.probeUrl, kFirstProbeTimeout);
}

void TesselNetworkImpl::verifyReachability(const std::string& url, double timeout)
{
    auto request = TesselHttpRequest::requestWithURL(url);
    request->setMethod(TesselHttpRequest::kHead);
    request->setTimeout(timeout);
    auto probe = std::make_shared<TesselNetworkConnection>(shared_from_this(), request, nullptr, m_settings.caFile);
    m_detectionConnection = probe;
    const std::weak_ptr<TesselNetworkImpl> weak = weak_from_this();
    probe->setCompletionCallback([weak](const std::shared_ptr<TesselNetworkConnectionHandle>& handle) {
        TesselLog::shared().writeTitle(TesselLogLevel::kInfo, "TesselNetwork", "verifyReachability completed; callback triggered");
        if (std::shared_ptr<TesselNetworkImpl> self = weak.lock())
            self->onReachabilityVerification(std::static_pointer_cast<TesselNetworkConnection>(handle));
    });
    // Queued directly and not through sendRequest, which would refuse the probe while the status
    // is not OK, the very time it is needed.
    m_queue.insert(m_queue.begin(), probe);
    if (m_runLoop)
        probe->runOnRunLoop(m_runLoop);
}

void TesselNetworkImpl::onReachabilityVerification(const std::shared_ptr<TesselNetworkConnection>& probe)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TesselLog& log = TesselLog::shared();
    const plat::Value failure = probe->response()->error();
    // Success counts from whichever probe brings it, even a replaced one. The field is cleared
    // only for the current probe, so a newer one stays on record.
    if (failure.isAbsent())
    {
        log.writeBy(TesselLogLevel::kDebug, this, "network verified reachable");
        setStatus(kStatusOk);
        if (m_detectionConnection == probe)
            m_detectionConnection.reset();
        return;
    }
    if (m_quiting)
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Network detection ping cancelled at shutdown, ignore it");
        return;
    }
    // A failure counts only from the current probe. Without this check the cancellation of a
    // replaced probe would push the newer detection a step further.
    if (m_detectionConnection != probe)
        return;
    m_detectionConnection.reset();
    log.writeBy(TesselLogLevel::kDebug, this, "network verified unreachable, ERROR %s for detection state %d",
                TesselError::description(failure).c_str(), m_networkDetectionState);
    if (failure.errorDomain() == TesselError::kDomain && failure.errorCode() == TesselError::kCanceled)
        log.writeBy(TesselLogLevel::kWarn, this, "Network detection verification connection get cancelled for unknown reason");
    // A failure moves the detection by one step. With a route, state 1 tries the fallback (state
    // 3), and when that fails too the status becomes dead (state 4) and the timer starts. Without
    // a route, state 2 settles on none and starts no timer: the next probe waits for a
    // reachability change or a forced detection.
    switch (m_networkDetectionState)
    {
    case kDetectionRouteProbing:
        m_networkDetectionState = kDetectionFallbackProbing;
        verifyReachability(m_settings.fallbackProbeUrl, kProbeTimeout);
        break;
    case kDetectionNoRouteProbing: setStatus(kStatusNone); break;
    case kDetectionFallbackProbing:
        m_networkDetectionState = kDetectionDead;
        // The waits begin anew only when the status turns dead. A forced detection that fails
        // while it is already dead keeps the index: with index 2 the next wait is 30 s, not 5.
        if (m_status != kStatusDead)
        {
            setStatus(kStatusDead);
            m_pingIndex = 0;
        }
        startPing();
        break;
    case kDetectionDead:
        ++m_pingIndex;
        startPing();
        break;
    default: break;
    }
}

void TesselNetworkImpl::startPing()
{
    // Keeps the index inside the table. Failures count it 0, 1, 2, 3 for waits of 5, 10, 30 and 60
    // s; the next makes it 4, which is put back to 3, so the wait stays at 60 s.
    if (m_pingIndex >= 4)
        m_pingIndex = 3;
    const std::weak_ptr<TesselNetworkImpl> weak = weak_from_this();
    m_timer = TesselMainRunLoop::schedule(kPingInterval[m_pingIndex], [weak] {
        if (std::shared_ptr<TesselNetworkImpl> self = weak.lock())
            self->onTimer();
    });
}

void TesselNetworkImpl::stopPing()
{
    if (m_timer)
        m_timer->cancel();
    m_timer.reset();
}

void TesselNetworkImpl::onTimer()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_quiting)
        return;
    // The timer has fired and is done with; if this probe fails too, onReachabilityVerification
    // sets a new one.
    m_timer.reset();
    verifyReachability(m_settings.probeUrl, kProbeTimeout);
}
