#include "TesselCppNotificationCenter.h"

#include <plat/NotificationCenter.h>

#include <vector>

namespace Korv {
namespace Tessel {
namespace Base {

// The platform observer of one listener: its first callback and its subscriptions, which end
// with it.
class TesselBridgeNotificationListener
{
public:
    TesselBridgeNotificationListener(NotificationCallback callback, std::weak_ptr<NotificationListenerBridge> listener)
        : m_callback(callback), m_listener(std::move(listener))
    {
    }

    void subscribe(const std::string& name)
    {
        m_subscriptions.push_back(plat::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [this](const plat::Notification& notification) { onNotificationReceived(notification); }));
    }

    void onNotificationReceived(const plat::Notification& notification);

private:
    NotificationCallback m_callback;
    std::weak_ptr<NotificationListenerBridge> m_listener;
    std::vector<plat::NotificationCenter::Subscription> m_subscriptions;
};

struct NotificationListenerBridge
{
    std::unique_ptr<TesselBridgeNotificationListener> observer;
};

void TesselBridgeNotificationListener::onNotificationReceived(const plat::Notification& notification)
{
    // Copies: the callback may end this subscription, and this observer with it.
    const NotificationCallback callback = m_callback;
    if (callback.empty())
        return;
    // The listener handed to the callback names the subscription; its own callback is empty.
    NotificationListener listener;
    listener.m_bridge = m_listener.lock();
    if (!listener.m_bridge)
        return;
    callback(notification.name, convertDictionary(notification.userInfo), listener);
}

NotificationListener::NotificationListener(NotificationCallback callback)
    : m_bridge(std::make_shared<NotificationListenerBridge>()), m_callback(callback)
{
}

void NotificationCenter::registerListener(std::string const& name, NotificationListener listener)
{
    if (!listener.m_bridge || listener.m_callback.empty())
        return;
    std::unique_ptr<TesselBridgeNotificationListener>& observer = listener.m_bridge->observer;
    if (!observer)
        observer = std::make_unique<TesselBridgeNotificationListener>(listener.m_callback, listener.m_bridge);
    observer->subscribe(name);
}

void NotificationCenter::unregisterListener(NotificationListener const& listener)
{
    if (listener.m_bridge)
        listener.m_bridge->observer.reset();
}

} // namespace Base
} // namespace Tessel
} // namespace Korv
