#pragma once
// The services SDK's heart: the process-wide core that creates the core components, owns the
// component manager, holds the SDK's configuration (which backend environment it talks to)
// and runs a small state machine driven by the application's launch, background, foreground
// and terminate and by the explicit calls of TesselBase (setupTessel, teardownTessel).
//
// In this program nobody starts the core explicitly: the program's start registers its
// components (TesselStartup), which creates the core, and the application's launch, which the
// life-cycle component forwards, sets up and restores every component.
//
// States:
//   0 created: components registered but not set up
//   1 started by the application's launch
//   2 set up explicitly (setupTessel)
//   3 torn down explicitly (teardownTessel)
//   4 the application quits while explicitly set up: waits for teardownTessel
//   5 being torn down or destroyed
//
// Threads: transitions run on the main thread; any thread may ask whether the core is active
// and look components up.

#include "TesselComponentManager.h"

#include <plat/Value.h>

#include <atomic>
#include <memory>
#include <string>

class TesselApplicationEnvironment;
class TesselApplicationLifeCycle;
class TesselPersistenceService;

class TesselBaseCore : public std::enable_shared_from_this<TesselBaseCore>
{
public:
    enum State : int
    {
        kStateCreated = 0,
        kStateLaunched = 1,
        kStateSetUp = 2,
        kStateTornDown = 3,
        kStateQuittingWhileSetUp = 4,
        kStateDestroying = 5,
    };

    // Which backend environment the SDK talks to.
    enum Configuration : int
    {
        kConfigurationUnknown = 0,
        kConfigurationInt = 1,
        kConfigurationStage = 2,
        kConfigurationLive = 3,
        kConfigurationCustom = 4,
        kConfigurationManual = 5,
    };

    static constexpr const char* kConfigurationKey = "TesselConfiguration";

    // The core; created (banner, configuration, the ten core components) on first use; null
    // after destroy() until revive().
    static std::shared_ptr<TesselBaseCore> getInstance();
    // The core when one exists, never creating one: for lookups from other threads, which
    // must not bring a core back while the last one is going away.
    static std::shared_ptr<TesselBaseCore> existingInstance();
    // Makes the given core (or none) the current one and clears the destroyed flag (tests).
    static void injectMock(std::shared_ptr<TesselBaseCore> core);
    // The next getInstance() builds a new core.
    static void revive();

    ~TesselBaseCore();

    // The core in states 1, 2 and 4; null, after a fatal line, in the others.
    std::shared_ptr<TesselBaseCore> activeValidate();
    bool isActive() const;

    void setup();
    void teardown();
    void restartWithConfiguration(int configuration);
    void onApplicationLaunchWithOptions(const plat::Value& launchOptions);
    void onApplicationBackground();
    void onApplicationForeground();
    void onApplicationTerminate();
    void destroy();

    TesselComponentManager& componentManager() { return *m_componentManager; }
    int configuration() const { return m_configuration; }
    int state() const { return m_state; }
    std::shared_ptr<TesselApplicationEnvironment> applicationEnvironment() const { return m_applicationEnvironment; }
    std::shared_ptr<TesselApplicationLifeCycle> applicationLifecycle() const { return m_applicationLifecycle; }
    std::shared_ptr<TesselPersistenceService> persistenceService() const { return m_persistenceService; }

private:
    TesselBaseCore();
    void initialize();
    void loadConfiguration();
    void setupAndRestore(int newState);
    void fatal(const char* message);

    std::atomic<int> m_state{kStateCreated};
    int m_configuration = kConfigurationUnknown;
    std::unique_ptr<TesselComponentManager> m_componentManager;
    std::shared_ptr<TesselApplicationEnvironment> m_applicationEnvironment;
    std::shared_ptr<TesselApplicationLifeCycle> m_applicationLifecycle;
    std::shared_ptr<TesselPersistenceService> m_persistenceService;
};

// The class through which the game's code and the bridge reach the SDK.
class TesselBase
{
public:
    static void setupTessel();
    static void teardownTessel();
    static void registerComponent(const std::shared_ptr<TesselComponent>& component, const std::string& componentId);
    // Null (after the core's fatal line) while the core is not active.
    static std::shared_ptr<TesselComponent> getComponent(const std::string& componentId);
    template <class T>
    static std::shared_ptr<T> getComponentAs(const std::string& componentId)
    {
        return std::dynamic_pointer_cast<T>(getComponent(componentId));
    }
    static std::vector<std::shared_ptr<TesselComponent>> getComponentList(const std::string& prefix);
    static int getConfiguration();
    // For QA only: writes a warning banner first. 1 to 4; anything else changes nothing.
    static void restartWithConfiguration(int configuration);
    // "unknown" for 0 and anything outside 1 to 5.
    static std::string configurationToName(int configuration);
    // Exact names only; 0 for anything else.
    static int configurationFromName(const std::string& name);
};
