#pragma once
// Lets the game's code observe the SDK's notifications (the names of TesselCppConstants.h)
// without the platform's objects: each notification reaches the listener's callback with its
// name and its user information as a JSON object (empty when it has none), on the posting
// thread, before the post returns.
//
// A subscription lasts as long as any copy of its listener: keep the listener where the
// object whose member it calls keeps its state, and the subscription ends with that object.
// unregisterListener ends it earlier. Copies of a listener are one subscriber.

#include "FastDelegate.h"
#include "TesselCppConversions.h"

#include <memory>
#include <string>

namespace Korv {
namespace Tessel {
namespace Base {

class NotificationListener;
struct NotificationListenerBridge;
class TesselBridgeNotificationListener;

using NotificationCallback =
    fastdelegate::FastDelegate<void(std::string const& name, Json::Value const& userInfo, NotificationListener const& listener)>;

class NotificationListener
{
public:
    NotificationListener() = default;
    explicit NotificationListener(NotificationCallback callback);

    // Whether two listeners are copies of one.
    bool operator==(const NotificationListener& other) const { return m_bridge == other.m_bridge; }

private:
    friend class NotificationCenter;
    friend class TesselBridgeNotificationListener;
    std::shared_ptr<NotificationListenerBridge> m_bridge;
    NotificationCallback m_callback;
};

class NotificationCenter
{
public:
    // A listener without a callback is ignored; one subscribed again (to the same or another
    // name) keeps its first callback.
    static void registerListener(std::string const& name, NotificationListener listener);
    // Ends every subscription of the listener and its copies.
    static void unregisterListener(NotificationListener const& listener);
};

} // namespace Base
} // namespace Tessel
} // namespace Korv
