#include "TesselApplicationLifeCycle.h"

#include "TesselBaseCore.h"
#include "TesselLog.h"
#include "TesselUtility.h"

#include <plat/ApplicationNotifications.h>

#include <algorithm>

std::shared_ptr<TesselApplicationLifeCycle> TesselApplicationLifeCycle::getComponent()
{
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::getInstance();
    return core ? core->applicationLifecycle() : nullptr;
}

std::shared_ptr<TesselApplicationLifeCycleImpl> TesselApplicationLifeCycleImpl::create(
    const std::shared_ptr<TesselBaseCore>& core)
{
    std::shared_ptr<TesselApplicationLifeCycleImpl> component(new TesselApplicationLifeCycleImpl(core));
    component->hookNotification();
    component->m_useOSNotification = true;
    return component;
}

TesselApplicationLifeCycleImpl::TesselApplicationLifeCycleImpl(const std::shared_ptr<TesselBaseCore>& core) : m_core(core)
{
}

void TesselApplicationLifeCycleImpl::setup()
{
    // Exactly one subscription per notification, whatever happened before.
    if (m_useOSNotification)
    {
        unhookNotification();
        hookNotification();
    }
}

void TesselApplicationLifeCycleImpl::teardown()
{
    m_observers.clear();
    if (m_useOSNotification)
        unhookNotification();
}

void TesselApplicationLifeCycleImpl::useOSNotification(bool use)
{
    if (use == m_useOSNotification)
        return;
    m_useOSNotification = use;
    if (use)
        hookNotification();
    else
        unhookNotification();
}

void TesselApplicationLifeCycleImpl::hookNotification()
{
    using Names = plat::ApplicationNotifications;
    const std::weak_ptr<TesselApplicationLifeCycleImpl> weak = weak_from_this();
    // The component lives through each delivery, even when the delivery ends the core.
    auto route = [weak](void (TesselApplicationLifeCycleImpl::*handler)()) {
        return [weak, handler](const plat::Notification&) {
            if (std::shared_ptr<TesselApplicationLifeCycleImpl> self = weak.lock())
                ((*self).*handler)();
        };
    };
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    m_subscriptions.push_back(center.addObserver(Names::kDidFinishLaunching, nullptr, [weak](const plat::Notification& n) {
        if (std::shared_ptr<TesselApplicationLifeCycleImpl> self = weak.lock())
            self->notifyApplicationLaunch(n.userInfo);
    }));
    m_subscriptions.push_back(
        center.addObserver(Names::kDidEnterBackground, nullptr, route(&TesselApplicationLifeCycleImpl::notifyApplicationBackground)));
    m_subscriptions.push_back(
        center.addObserver(Names::kWillEnterForeground, nullptr, route(&TesselApplicationLifeCycleImpl::notifyApplicationForeground)));
    m_subscriptions.push_back(
        center.addObserver(Names::kWillResignActive, nullptr, route(&TesselApplicationLifeCycleImpl::notifyApplicationInactive)));
    m_subscriptions.push_back(
        center.addObserver(Names::kDidBecomeActive, nullptr, route(&TesselApplicationLifeCycleImpl::notifyApplicationActive)));
    m_subscriptions.push_back(
        center.addObserver(Names::kWillTerminate, nullptr, route(&TesselApplicationLifeCycleImpl::notifyApplicationTerminate)));
}

void TesselApplicationLifeCycleImpl::unhookNotification()
{
    m_subscriptions.clear();
}

void TesselApplicationLifeCycleImpl::registerApplicationLifecycleObserver(
    std::shared_ptr<TesselApplicationLifecycleObserver> observer)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    if (observer)
        m_observers.push_back(std::move(observer));
}

void TesselApplicationLifeCycleImpl::unregisterApplicationLifecycleObserver(const TesselApplicationLifecycleObserver* observer)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [observer](const auto& listed) { return listed.get() == observer; }),
                      m_observers.end());
}

// The list as it is when the call begins: observers that register meanwhile hear the next
// event, and every observer called stays alive through its call.
template <class Call>
void TesselApplicationLifeCycleImpl::performOnObservers(Call call)
{
    const std::vector<std::shared_ptr<TesselApplicationLifecycleObserver>> observers = m_observers;
    for (const auto& observer : observers)
        call(*observer);
}

void TesselApplicationLifeCycleImpl::notifyApplicationLaunch(const plat::Value& launchOptions)
{
    if (std::shared_ptr<TesselBaseCore> core = m_core.lock())
        core->onApplicationLaunchWithOptions(launchOptions);
    performOnObservers([&](TesselApplicationLifecycleObserver& o) { o.onApplicationLaunchWithOptions(launchOptions); });
}

void TesselApplicationLifeCycleImpl::notifyApplicationForeground()
{
    if (std::shared_ptr<TesselBaseCore> core = m_core.lock())
        core->onApplicationForeground();
    performOnObservers([](TesselApplicationLifecycleObserver& o) { o.onApplicationForeground(); });
}

void TesselApplicationLifeCycleImpl::notifyApplicationBackground()
{
    performOnObservers([](TesselApplicationLifecycleObserver& o) { o.onApplicationBackground(); });
    if (std::shared_ptr<TesselBaseCore> core = m_core.lock())
        core->onApplicationBackground();
}

void TesselApplicationLifeCycleImpl::notifyApplicationTerminate()
{
    performOnObservers([](TesselApplicationLifecycleObserver& o) { o.onApplicationTerminate(); });
    if (std::shared_ptr<TesselBaseCore> core = m_core.lock())
        core->onApplicationTerminate();
}

void TesselApplicationLifeCycleImpl::notifyApplicationActive()
{
    performOnObservers([](TesselApplicationLifecycleObserver& o) { o.onApplicationActive(); });
}

void TesselApplicationLifeCycleImpl::notifyApplicationInactive()
{
    performOnObservers([](TesselApplicationLifecycleObserver& o) { o.onApplicationInactive(); });
}

bool TesselApplicationLifeCycleImpl::notifyApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                                                  const plat::Value& annotation)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    // Opened addresses carry tokens in their queries; annotations are the sender's data.
    log.writeBy(TesselLogLevel::kDebug, this,
                "notifyApplicationOpenedByUrlWithApplication(%s) url(%s) sourceApp(%s) annotation(%s)", "application",
                TesselUtility::redactedUrl(url).c_str(), sourceApplication.c_str(),
                annotation.isAbsent() ? "(null)" : "(not logged)");
    performOnObservers(
        [&](TesselApplicationLifecycleObserver& o) { o.onApplicationOpenedByUrl(url, sourceApplication, annotation); });
    const std::vector<std::shared_ptr<TesselApplicationLifecycleObserver>> observers = m_observers;
    for (const auto& observer : observers)
    {
        if (observer->handleApplicationOpenedByUrl(url, sourceApplication, annotation))
            return true;
    }
    return false;
}

void TesselApplicationLifeCycleImpl::notifyPushNotificationReceived(bool applicationActive, const plat::Value& userInfo)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    // A push's user information is the sender's data: only its size is written.
    log.writeBy(TesselLogLevel::kDebug, this, "notifyPushNotificationReceivedWithApplication(%s) userInfo(%zu keys, not logged)",
                applicationActive ? "active" : "inactive", userInfo.asDictionary().size());
    plat::Value::Dictionary copy = userInfo.asDictionary();
    copy[kResumedByPushKey] = plat::Value::string(applicationActive ? "FALSE" : "TRUE");
    const plat::Value marked = plat::Value::dictionary(std::move(copy));
    performOnObservers([&](TesselApplicationLifecycleObserver& o) { o.onPushNotificationReceivedWithUserInfo(marked); });
}
