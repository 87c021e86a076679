#pragma once
// Whether a host can be reached without sending anything: the reachability flags of a source
// turned into a status (0 not reachable, 1 over the cellular network, 2 by a route that needs
// nobody's action, counted as Wi-Fi), and a notification when they may have changed:
// "com.korv.tessel.notification.networkReachbilityChanged" (so spelled; sender: the object),
// posted on the main thread. Listeners call check() to read the new status.
//
// On this platform the flags come from the machine's interfaces (Reachable when one other
// than loopback is up with an address) and changes from the kernel's routing messages; the
// host name only labels the object. Tests give a source of their own (setSourceFactory).
//
// Threads: check() and status() from any thread (the status is one atomic word); the
// notifier is started and stopped on the main thread.

#include "TesselComponent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TesselNetworkReachability : public TesselLogSource, public std::enable_shared_from_this<TesselNetworkReachability>
{
public:
    static constexpr const char* kNotificationChanged = "com.korv.tessel.notification.networkReachbilityChanged";
    // The host the internet object watches.
    static constexpr const char* kInternetHostName = "www.example.com";

    enum Status : int32_t
    {
        kNotReachable = 0,
        kReachableViaWWAN = 1,
        kReachableViaWiFi = 2,
    };
    enum Flags : uint32_t
    {
        kFlagTransientConnection = 1,
        kFlagReachable = 2,
        kFlagConnectionRequired = 4,
        kFlagConnectionOnTraffic = 8,
        kFlagInterventionRequired = 16,
        kFlagConnectionOnDemand = 32,
        kFlagIsLocalAddress = 65536,
        kFlagIsDirect = 131072,
        kFlagIsWWAN = 262144,
    };

    // Where the flags of a host come from.
    class Source
    {
    public:
        virtual ~Source() = default;
        // False when the flags cannot be read.
        virtual bool readFlags(uint32_t& flags) = 0;
        // Calls changed (on any thread) whenever the flags may have changed; false when it
        // cannot watch.
        virtual bool start(std::function<void()> changed) = 0;
        virtual void stop() = 0;
    };
    using SourceFactory = std::function<std::unique_ptr<Source>(const std::string& hostName)>;

    // The machine's source again for null.
    static void setSourceFactory(SourceFactory factory);

    static std::shared_ptr<TesselNetworkReachability> reachabilityForInternetConnection();
    // None, after an error line, for an empty host.
    static std::shared_ptr<TesselNetworkReachability> reachabilityWithHostName(const std::string& hostName);
    static std::shared_ptr<TesselNetworkReachability> createReachabilityWithHostName(const std::string& hostName);
    // Address-based and local Wi-Fi objects do not exist here: none (after an error line for
    // an empty address).
    static std::shared_ptr<TesselNetworkReachability> reachabilityWithAddress(const std::string& address);
    static std::shared_ptr<TesselNetworkReachability> reachabilityForLocalWiFi() { return nullptr; }

    explicit TesselNetworkReachability(std::unique_ptr<Source> source);
    ~TesselNetworkReachability() override;

    std::string getLogSourceTitle() const override { return "Network"; }

    // Reads the flags and computes the status.
    void check();
    int32_t status() const { return m_status; }
    bool startNotifier();
    void stopNotifier();

    // The rules over a set of flags.
    static int32_t statusForFlags(uint32_t flags, bool localWiFi);
    // "WR tcCiDld" with "-" for each clear flag.
    static std::string flagText(uint32_t flags);

private:
    std::unique_ptr<Source> m_source;
    bool m_isLocalWiFiReachability = false;
    bool m_notifying = false; // main thread
    std::atomic<int32_t> m_status{kNotReachable};
};
