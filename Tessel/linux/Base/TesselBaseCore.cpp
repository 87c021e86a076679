/*
 * Keeps the one core of the process and moves it through its states. getInstance builds the core
 * with its components registered but not set up; the launch or setupTessel then sets them up and
 * restores them. The way out depends on the way in: after a launch alone, terminate destroys the
 * core, while an explicit setup makes it wait for teardownTessel. destroy empties the singleton
 * and marks it destroyed, so getInstance gives null until revive or injectMock. Component lookups
 * pass through activeValidate, which refuses a core that is not running.
 */
#include "TesselBaseCore.h"

#include "TesselApplicationEnvironment.h"
#include "TesselApplicationLifeCycle.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselBrivoxIdManager.h"
#include "TesselBrivoxNetwork.h"
#include "TesselConstants.h"
#include "TesselLocalNotifications.h"
#include "TesselLog.h"
#include "TesselNetworkImpl.h"
#include "TesselOperationalTelemetry.h"
#include "TesselPersistence.h"
#include "TesselUtility.h"

#include <plat/Bundle.h>
#include <plat/NotificationCenter.h>

#include <utility>

#include <mutex>

namespace {

// The singleton and its destroyed flag; never destroyed themselves, so that components still
// alive at exit find them.
struct Singleton
{
    // Recursive because getInstance holds it while initialize makes the components; one that looks
    // the core up from its constructor takes it again on the same thread, where a plain mutex
    // would deadlock.
    std::recursive_mutex lock; // guards both fields
    std::shared_ptr<TesselBaseCore> instance;
    bool destroyed = false;
};

Singleton& singleton()
{
    static auto* state = new Singleton();
    return *state;
}

// The functions of TesselBase are static, so the log source has a type but no object.
const TesselLogSourceInfo kBaseSource{nullptr, &typeid(TesselBase)};

} // namespace

TesselBaseCore::TesselBaseCore() = default;
TesselBaseCore::~TesselBaseCore() = default;

std::shared_ptr<TesselBaseCore> TesselBaseCore::getInstance()
{
    Singleton& state = singleton();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    // The instance is looked at before the flag, so a core that is present is returned whatever
    // the flag says.
    if (state.instance)
        return state.instance;
    // Without this check a late call during exit would build a second core with nobody to tear it
    // down.
    if (state.destroyed)
        return nullptr;
    TesselLog& log = TesselLog::shared();
    log.writeTitle(TesselLogLevel::kInfo, "TESSEL", "TESSEL VERSION %s (Build %s)", TesselConstants::kReleaseVersion,
                   TesselConstants::kSdkVersion);
    log.writeTitle(TesselLogLevel::kInfo, "TESSEL", "BUILD DATE: %s, %s", __DATE__, __TIME__);
    // The singleton is set before the components are made, so that they find it.
    std::shared_ptr<TesselBaseCore> core(new TesselBaseCore());
    state.instance = core;
    // Not done in the constructor: initialize calls shared_from_this, which works only once a
    // shared pointer owns the core. The lock is still held, so another thread waits here or in
    // existingInstance and cannot get a core with half its components.
    core->initialize();
    return core;
}

std::shared_ptr<TesselBaseCore> TesselBaseCore::existingInstance()
{
    Singleton& state = singleton();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    return state.instance;
}

void TesselBaseCore::injectMock(std::shared_ptr<TesselBaseCore> core)
{
    Singleton& state = singleton();
    std::shared_ptr<TesselBaseCore> previous;
    {
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        // With a null core the slot is left empty and the flag cleared, so the next getInstance
        // builds a real core.
        previous = std::exchange(state.instance, std::move(core));
        state.destroyed = false;
    }
    // The previous core goes outside the lock: its network thread may still finish an exchange
    // and look the core up while the component joins it.
}

void TesselBaseCore::revive()
{
    Singleton& state = singleton();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    // Touches only the flag; while a core exists this changes nothing for getInstance.
    state.destroyed = false;
}

void TesselBaseCore::initialize()
{
    m_state = kStateCreated;
    // Comes before the components are made because the network component is created with the
    // configuration.
    loadConfiguration();
    m_componentManager = std::make_unique<TesselComponentManager>();
    const std::shared_ptr<TesselBaseCore> self = shared_from_this();
    std::shared_ptr<TesselLog> log = TesselLog::getComponent();
    log->connectToCore(self);

    // Made in this order; the life-cycle component subscribes to the application's
    // notifications as it is made.
    m_applicationLifecycle = TesselApplicationLifeCycleImpl::create(self);
    m_applicationEnvironment = std::make_shared<TesselApplicationEnvironmentImpl>(self);
    m_persistenceService = std::make_shared<TesselPersistenceServiceImpl>();
    auto network = TesselNetworkImpl::create(m_configuration);
    auto idManager = std::make_shared<TesselBrivoxIdManagerImpl>();
    auto environment = std::make_shared<TesselBrivoxEnvironmentImpl>(self);
    auto brivoxNetwork = std::make_shared<TesselBrivoxNetworkImpl>();
    auto localNotifications = std::make_shared<TesselLocalNotificationsImpl>();
    auto telemetry = std::make_shared<TesselOperationalTelemetryDispatchImpl>();

    // Registered in this order, which is the order of the stages.
    TesselComponentManager& manager = *m_componentManager;
    manager.registerComponent(m_applicationEnvironment, TesselApplicationEnvironment::kComponentId);
    manager.registerComponent(log, TesselLog::kComponentId);
    manager.registerComponent(m_applicationLifecycle, TesselApplicationLifeCycle::kComponentId);
    manager.registerComponent(m_persistenceService, TesselPersistenceService::kComponentId);
    manager.registerComponent(network, TesselNetwork::kComponentId);
    manager.registerComponent(idManager, TesselBrivoxIdManager::kComponentId);
    manager.registerComponent(environment, TesselBrivoxEnvironment::kComponentId);
    manager.registerComponent(brivoxNetwork, TesselBrivoxNetwork::kComponentId);
    manager.registerComponent(localNotifications, TesselLocalNotifications::kComponentId);
    manager.registerComponent(telemetry, TesselOperationalTelemetryDispatch::kComponentId);
}

void TesselBaseCore::loadConfiguration()
{
    const plat::Value name = plat::Bundle::infoValue(kConfigurationKey);
    if (TesselUtility::validString(name))
    {
        m_configuration = TesselBase::configurationFromName(name.asString());
        // For example, "stage" gives 2 and is kept, while "custom" gives 4 and "Live" gives 0;
        // both of these leave the switch, write the warning and end as live (3). A missing or
        // invalid setting ends there too.
        switch (m_configuration)
        {
        case kConfigurationInt:
        case kConfigurationStage:
        case kConfigurationLive:
        case kConfigurationManual: return;
        default: break;
        }
    }
    // "custom" is reached only by a restart, "manual" only through the settings.
    TesselLog::shared().writeBy(TesselLogLevel::kWarn, this, "Cannot find valid TesselConfiguration from main info plist");
    m_configuration = kConfigurationLive;
}

void TesselBaseCore::fatal(const char* message)
{
    // Passed as an argument rather than as the format, so a percent sign in the message is printed
    // as it is.
    TesselLog::shared().writeBy(TesselLogLevel::kFatal, this, "%s", message);
}

std::shared_ptr<TesselBaseCore> TesselBaseCore::activeValidate()
{
    // State 4 still passes, so components stay reachable between the application's quit and
    // teardownTessel.
    switch (m_state)
    {
    case kStateLaunched:
    case kStateSetUp:
    case kStateQuittingWhileSetUp: return shared_from_this();
    case kStateCreated: fatal("Accessing component before setup, call setupTessel() explicitly to activate it."); break;
    case kStateTornDown:
        fatal("Accessing comopnent after tear down, call setupTessel() explicitly again to activate it.");
        break;
    // Only state 5 is left for this branch.
    default:
        fatal("Accessing component when it is being tore down,uninitialization code need reference other component should "
              "be in cleanup instead of teardown.");
        break;
    }
    return nullptr;
}

// Stricter than activeValidate: in state 4 this is false although lookups still succeed.
bool TesselBaseCore::isActive() const
{
    // Read once, so both comparisons see the same value even if the main thread changes the state
    // in between.
    const int state = m_state;
    return state == kStateLaunched || state == kStateSetUp;
}

// The setup stage, the new state (none: unchanged), the announcement that every component is
// set up, the restore stage.
void TesselBaseCore::setupAndRestore(int newState)
{
    // The setup stage runs in the old state. On a first start that is 0, so a component that looks
    // up another through TesselBase in its setup gets null. The new state is stored before the
    // announcement and the restore stage, and lookups work in both.
    m_componentManager->setup();
    if (newState >= 0)
        m_state = newState;
    plat::NotificationCenter::defaultCenter().post(TesselConstants::kNotificationComponentIndependentSetupFinished);
    m_componentManager->restore();
}

void TesselBaseCore::onApplicationLaunchWithOptions(const plat::Value&)
{
    // A launch that comes after setupTessel finds state 2 and is ignored, so the components are
    // not set up twice.
    if (m_state == kStateCreated)
        setupAndRestore(kStateLaunched);
}

void TesselBaseCore::setup()
{
    switch (m_state)
    {
    case kStateCreated:
    case kStateTornDown: setupAndRestore(kStateSetUp); break;
    // The launch has already set the components up, so only the state changes, and with it the way
    // the core ends. For example: launch 0 to 1, setupTessel 1 to 2, terminate 2 to 4,
    // teardownTessel 4 to 5 and destroy.
    case kStateLaunched: m_state = kStateSetUp; break;
    default: fatal("Multiple setupTessel() calls without teardownTessel()."); break;
    }
}

void TesselBaseCore::teardown()
{
    switch (m_state)
    {
    case kStateCreated:
    case kStateLaunched: fatal("Cannot teardownTessel() before setupTessel()."); break;
    case kStateSetUp:
        // Cleanup runs in state 2, so components can still look each other up there. The state
        // changes before teardown, and from then on lookups give null; code that needs another
        // component belongs in cleanup.
        m_componentManager->cleanup();
        m_state = kStateTornDown;
        m_componentManager->teardown();
        break;
    case kStateQuittingWhileSetUp:
        m_state = kStateDestroying;
        destroy();
        break;
    default: fatal("Multiple teardownTessel() calls without setupTessel()."); break;
    }
}

void TesselBaseCore::onApplicationBackground()
{
    // Before the launch, after a teardown and once the application is quitting, the components do
    // not hear of background or foreground.
    if (m_state == kStateLaunched || m_state == kStateSetUp)
        m_componentManager->suspend();
}

void TesselBaseCore::onApplicationForeground()
{
    if (m_state == kStateLaunched || m_state == kStateSetUp)
        m_componentManager->resume();
}

void TesselBaseCore::onApplicationTerminate()
{
    switch (m_state)
    {
    case kStateCreated: fatal("No app start before app quit, something must be wrong."); break;
    case kStateLaunched: {
        // The caller's reference keeps the core alive until this returns.
        const std::shared_ptr<TesselBaseCore> self = shared_from_this();
        // The same order as in teardown: cleanup while lookups still work, then the state change,
        // then teardown.
        m_componentManager->cleanup();
        m_state = kStateDestroying;
        m_componentManager->teardown();
        destroy();
        break;
    }
    // No component stage runs here; the components stay as they are until teardownTessel is
    // called.
    case kStateSetUp: m_state = kStateQuittingWhileSetUp; break;
    // The components are already torn down. The core stays in the singleton and is not marked
    // destroyed.
    case kStateTornDown: break;
    default: fatal("Double app quit, something must be wrong."); break;
    }
}

void TesselBaseCore::restartWithConfiguration(int configuration)
{
    if (configuration < kConfigurationInt || configuration > kConfigurationCustom)
        return;
    switch (m_state)
    {
    case kStateLaunched:
    case kStateSetUp:
        m_componentManager->cleanup();
        m_componentManager->teardown();
        // Changed between teardown and setup, so that the setup and restore stages already read
        // the new value.
        m_configuration = configuration;
        // The -1 keeps the state, so a core in state 1 stays in 1 and one in 2 stays in 2, and
        // terminate later treats it as before. Lookups also work through the whole restart, unlike
        // in a teardown.
        setupAndRestore(-1);
        break;
    case kStateQuittingWhileSetUp: fatal("Cannot restart Tessel when app is quiting"); break;
    default: fatal("Should not happen, getInstance should ensure active instance"); break;
    }
}

void TesselBaseCore::destroy()
{
    std::shared_ptr<TesselBaseCore> self;
    {
        Singleton& state = singleton();
        std::lock_guard<std::recursive_mutex> guard(state.lock);
        // A core injected in this one's place stays in the slot. When the slot does hold this
        // core, the reference moves to self, which keeps the object alive until the log is
        // disconnected.
        if (state.instance.get() == this)
            self = std::move(state.instance);
        state.destroyed = true;
    }
    TesselLog::shared().disconnectFromCore();
    // Released outside the lock, for the same reason as in injectMock.
    self.reset();
}

// TesselBase

void TesselBase::setupTessel()
{
    TesselLog::shared().traceSource(TesselLogLevel::kVerbose, kBaseSource);
    // Builds the core when there is none. After destroy it gets null and the call does nothing.
    if (std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance())
        core->setup();
}

void TesselBase::teardownTessel()
{
    TesselLog::shared().traceSource(TesselLogLevel::kVerbose, kBaseSource);
    if (std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance())
        core->teardown();
}

void TesselBase::registerComponent(const std::shared_ptr<TesselComponent>& component, const std::string& componentId)
{
    TesselLog::shared().traceSource(TesselLogLevel::kAll, kBaseSource);
    // The first registration may be what creates the core. After destroy the component is not
    // registered and the caller is not told.
    if (std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance())
        core->componentManager().registerComponent(component, componentId);
}

namespace {

// The active core for a lookup. A lookup never creates a core (one created here would only
// be "not set up" anyway), so a late call from another thread cannot bring a core back.
std::shared_ptr<TesselBaseCore> activeCoreForLookup()
{
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::existingInstance();
    if (core)
        return core->activeValidate();
    TesselLog::shared().writeSource(TesselLogLevel::kFatal, {nullptr, &typeid(TesselBaseCore)},
                                    "Accessing component before setup, call setupTessel() explicitly to activate it.");
    return nullptr;
}

} // namespace

std::shared_ptr<TesselComponent> TesselBase::getComponent(const std::string& componentId)
{
    TesselLog::shared().traceSource(TesselLogLevel::kAll, kBaseSource);
    std::shared_ptr<TesselBaseCore> core = activeCoreForLookup();
    // The local pointer holds the core during the lookup, even if the main thread destroys it
    // meanwhile.
    return core ? core->componentManager().getComponent(componentId) : nullptr;
}

std::vector<std::shared_ptr<TesselComponent>> TesselBase::getComponentList(const std::string& prefix)
{
    TesselLog::shared().traceSource(TesselLogLevel::kAll, kBaseSource);
    std::shared_ptr<TesselBaseCore> core = activeCoreForLookup();
    return core ? core->componentManager().getComponentList(prefix) : std::vector<std::shared_ptr<TesselComponent>>();
}

int TesselBase::getConfiguration()
{
    // Needs no active core, since the configuration is known from creation on; it creates the core
    // if there is none, and gives unknown after destroy.
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance();
    return core ? core->configuration() : TesselBaseCore::kConfigurationUnknown;
}

void TesselBase::restartWithConfiguration(int configuration)
{
    TesselLog& log = TesselLog::shared();
    log.traceSource(TesselLogLevel::kVerbose, kBaseSource);
    const std::string rule(70, '>');
    const char* lines[] = {
        rule.c_str(),
        " ",
        " ",
        "restartWithConfiguration should not be used in an integration. This function is for QA testing purposes.",
        " ",
        " ",
        rule.c_str(),
    };
    for (const char* line : lines)
        log.writeSource(TesselLogLevel::kError, kBaseSource, "%s", line);
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance();
    // Stops the restart in states 0, 3 and 5 with a fatal line. State 4 passes this check and is
    // refused by the core's own restartWithConfiguration.
    if (core)
        core = core->activeValidate();
    if (core)
        core->restartWithConfiguration(configuration);
}

// configurationFromName compares against these texts, so changing one also changes which value of
// the configuration setting is accepted.
std::string TesselBase::configurationToName(int configuration)
{
    switch (configuration)
    {
    case TesselBaseCore::kConfigurationInt: return "int";
    case TesselBaseCore::kConfigurationStage: return "stage";
    case TesselBaseCore::kConfigurationLive: return "live";
    case TesselBaseCore::kConfigurationCustom: return "custom";
    case TesselBaseCore::kConfigurationManual: return "manual";
    default: return "unknown";
    }
}

int TesselBase::configurationFromName(const std::string& name)
{
    // Tries each number's name in turn, so the names are written in one place only. "stage" fails
    // against "int" at 1 and matches at 2. The loop relies on the values from int to manual being
    // consecutive; a new one added after manual would not be found until the end of the loop is
    // moved.
    for (int configuration = TesselBaseCore::kConfigurationInt; configuration <= TesselBaseCore::kConfigurationManual;
         ++configuration)
    {
        if (name == configurationToName(configuration))
            return configuration;
    }
    return TesselBaseCore::kConfigurationUnknown;
}
