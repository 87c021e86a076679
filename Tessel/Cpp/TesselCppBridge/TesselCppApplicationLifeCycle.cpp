#include "TesselCppApplicationLifeCycle.h"

#include <algorithm>
#include <type_traits>

namespace Korv {
namespace Tessel {
namespace Base {

namespace {

// The bridge, held here; the observer list of the SDK holds it too.
std::shared_ptr<ApplicationLifeCycleBridge>& instance()
{
    static auto* bridge = new std::shared_ptr<ApplicationLifeCycleBridge>();
    return *bridge;
}

// Each observer listed when the event began, as long as it is still listed when its turn
// comes (one may add, remove or destroy others while it is told). A call that answers
// true ends the walk, and the walk answers true.
template <class Call>
bool forEach(const std::vector<ApplicationLifeCycleObserver*>& observers, Call call)
{
    const std::vector<ApplicationLifeCycleObserver*> listed = observers;
    for (ApplicationLifeCycleObserver* observer : listed)
    {
        if (std::find(observers.begin(), observers.end(), observer) == observers.end())
            continue;
        if constexpr (std::is_same_v<decltype(call(*observer)), bool>)
        {
            if (call(*observer))
                return true;
        }
        else
        {
            call(*observer);
        }
    }
    return false;
}

} // namespace

ApplicationLifeCycleObserver::~ApplicationLifeCycleObserver()
{
    ApplicationLifeCycleBridge::forget(this);
}

std::shared_ptr<ApplicationLifeCycleBridge> ApplicationLifeCycleBridge::getInstance()
{
    std::shared_ptr<ApplicationLifeCycleBridge>& bridge = instance();
    if (!bridge)
    {
        bridge = std::make_shared<ApplicationLifeCycleBridge>();
        if (std::shared_ptr<TesselApplicationLifeCycle> lifecycle = TesselApplicationLifeCycle::getComponent())
            lifecycle->registerApplicationLifecycleObserver(bridge);
    }
    return bridge;
}

void ApplicationLifeCycleBridge::forget(ApplicationLifeCycleObserver* observer)
{
    if (std::shared_ptr<ApplicationLifeCycleBridge> bridge = instance())
        bridge->removeObserver(observer);
}

void ApplicationLifeCycleBridge::addObserver(ApplicationLifeCycleObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void ApplicationLifeCycleBridge::removeObserver(ApplicationLifeCycleObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

std::map<std::string, std::string> ApplicationLifeCycleBridge::launchMap(const plat::Value& launchOptions)
{
    if (!launchOptions[kLaunchUrlKey].isAbsent())
        return {{"mode", "url"}};
    const plat::Value& remote = launchOptions[kLaunchRemoteNotificationKey];
    const plat::Value& local = launchOptions[kLaunchLocalNotificationKey];
    if (remote.isAbsent() && local.isAbsent())
        return {};
    std::map<std::string, std::string> map = {{"mode", "pn"}};
    const plat::Value& information = !remote.isAbsent() ? remote : local["userInfo"];
    if (!information["pushId"].isAbsent())
    {
        map["pushId"] = information["pushId"].asString();
        map["pnType"] = information["pnType"].asString();
    }
    return map;
}

bool ApplicationLifeCycleBridge::pushMap(const plat::Value& userInfo, std::map<std::string, std::string>& map)
{
    map.clear();
    if (userInfo[TesselApplicationLifeCycle::kResumedByPushKey].asString() != "TRUE")
        return false;
    if (!userInfo["messageId"].isAbsent())
        map = {{"messageId", userInfo["messageId"].asString()}};
    else if (!userInfo["pushId"].isAbsent())
        map = {{"pushId", userInfo["pushId"].asString()}, {"pnType", userInfo["pnType"].asString()}};
    return true;
}

void ApplicationLifeCycleBridge::onApplicationLaunchWithOptions(const plat::Value& launchOptions)
{
    const std::map<std::string, std::string> map = launchMap(launchOptions);
    forEach(m_observers, [&](ApplicationLifeCycleObserver& o) { o.onApplicationLaunchWithOptions(map); });
}

void ApplicationLifeCycleBridge::onApplicationBackground()
{
    forEach(m_observers, [](ApplicationLifeCycleObserver& o) { o.onApplicationBackground(); });
}

void ApplicationLifeCycleBridge::onApplicationForeground()
{
    forEach(m_observers, [](ApplicationLifeCycleObserver& o) { o.onApplicationForeground({}); });
}

void ApplicationLifeCycleBridge::onApplicationTerminate()
{
    forEach(m_observers, [](ApplicationLifeCycleObserver& o) { o.onApplicationTerminate(); });
}

void ApplicationLifeCycleBridge::onApplicationOpenedByUrl(const std::string& url, const std::string&, const plat::Value&)
{
    forEach(m_observers, [&](ApplicationLifeCycleObserver& o) { o.onApplicationOpenedByUrl(url); });
}

void ApplicationLifeCycleBridge::onPushNotificationReceivedWithUserInfo(const plat::Value& userInfo)
{
    std::map<std::string, std::string> map;
    if (pushMap(userInfo, map))
        forEach(m_observers, [&](ApplicationLifeCycleObserver& o) { o.onPushNotificationReceived(map); });
}

bool ApplicationLifeCycleBridge::handleApplicationOpenedByUrl(const std::string& url, const std::string&, const plat::Value&)
{
    return forEach(m_observers, [&](ApplicationLifeCycleObserver& o) { return o.handleApplicationOpenedByUrl(url); });
}

} // namespace Base
} // namespace Tessel
} // namespace Korv
