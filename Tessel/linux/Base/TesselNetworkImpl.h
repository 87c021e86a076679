#pragma once
// The network component: the master thread that carries every transfer (one curl multi
// handle, TesselNetworkRunLoop), the queue of connections waiting for or running on it, and
// the detection of the network status.
//
// Detection: the reachability of the internet gives a first verdict (a route: OK at once,
// unless the network is dead; no route: none), which an HTTPS probe (HEAD) of the SDK's own
// endpoint then proves: 5 s for the first probe; when it fails with a route, the public
// fallback site (30 s); when that fails too, the status is dead and the own endpoint is
// probed again after 5, 10, 30, 60, 60, ... seconds (30 s each) until one answers. A probe
// that answers sets OK. Reachability changes start a new detection unless a probe is in
// flight; a forced one (resume, forceRedetectNetworkStatus) replaces the probe in flight.
//
// Stages: setup starts the master thread, suspend cancels the ordinary connections (1005),
// cleanup ends the thread, cancels every connection and sets the status unknown (without a
// notification); a later setup starts again.
//
// Threads: the main thread runs the start, the reachability notifier and the re-probe timer;
// the master thread every transfer and the probe results; any thread submits and reads the
// status. One recursive lock guards the queue, the thread, the detection state and every
// status write; status notifications are posted under it (so it must be recursive: a
// listener may submit a request).

#include "TesselNetwork.h"
#include "TesselMainRunLoop.h"

#include <plat/NotificationCenter.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TesselNetworkConnection;
class TesselNetworkReachability;
class TesselNetworkRunLoop;

class TesselNetworkImpl : public TesselNetwork, public TesselLogSource, public std::enable_shared_from_this<TesselNetworkImpl>
{
public:
    static constexpr double kFirstProbeTimeout = 5.0; // seconds
    static constexpr double kProbeTimeout = 30.0;     // the fallback probe and the re-probes
    static constexpr double kPingInterval[4] = {5.0, 10.0, 30.0, 60.0};

    enum DetectionState : int32_t
    {
        kDetectionNone = 0,
        kDetectionRouteProbing = 1,   // a route; the own endpoint is probed
        kDetectionNoRouteProbing = 2, // no route; the own endpoint is probed
        kDetectionFallbackProbing = 3,
        kDetectionDead = 4, // re-probing on the timer
    };

    // Made by the core; posts its start to the main thread (setup starts it too).
    static std::shared_ptr<TesselNetworkImpl> create(int configuration);
    ~TesselNetworkImpl() override;

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "Network"; }
    void setup() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    std::shared_ptr<TesselNetworkConnectionHandle> sendRequest(const std::shared_ptr<TesselHttpRequest>& request,
                                                               Completion completion,
                                                               const std::shared_ptr<TesselOperationalTelemetryDispatch>& dispatch) override;
    using TesselNetwork::sendRequest;
    void forceRedetectNetworkStatus() override;
    double backendRequestTimeout() override;
    int32_t getNetworkStatus() override { return m_status; }
    bool isNetworkWifi() override;

    // The connections' side.
    void removeConnection(TesselNetworkConnection* connection);
    // Whether the master thread runs (for tests).
    bool isRunning();
    // Whether a detection probe is in flight, its result not yet taken in: a reachability
    // change meanwhile starts no new detection.
    bool isProbing();

private:
    explicit TesselNetworkImpl(int configuration);
    void startWork();
    void stopWork();
    void setStatus(int32_t status);
    void detect(bool force);
    void verifyReachability(const std::string& url, double timeout);
    void onReachabilityVerification(const std::shared_ptr<TesselNetworkConnection>& probe);
    void startPing();
    void stopPing();
    void onTimer();
    void stopThread(std::unique_lock<std::recursive_mutex>& lock);

    int m_configuration;
    std::recursive_mutex m_lock; // guards the fields below and every status write
    TesselNetworkSettings m_settings; // read at construction and at each start
    std::vector<std::shared_ptr<TesselNetworkConnection>> m_queue;
    // The master thread runs the loop and nothing else; the loop exists from the thread's
    // start until it has ended, so work posted before the thread runs waits in it.
    std::thread m_masterThread;
    std::shared_ptr<TesselNetworkRunLoop> m_runLoop;
    std::shared_ptr<TesselNetworkReachability> m_reachability;
    plat::NotificationCenter::Subscription m_reachabilityObserver;
    std::shared_ptr<TesselMainRunLoop::Timer> m_timer;
    std::shared_ptr<TesselNetworkConnection> m_detectionConnection;
    bool m_quiting = false;
    uint64_t m_pingIndex = 0;
    int32_t m_networkDetectionState = kDetectionNone;
    bool m_warnedNoProbe = false;

    std::atomic<int32_t> m_status{kStatusUnknown};
};
