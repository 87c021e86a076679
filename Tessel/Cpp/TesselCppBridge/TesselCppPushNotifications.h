#pragma once
// Delegates of the push service's connection (that service lies outside this program): each
// answer writes one line on standard error and then calls its callback, when one is set, with
// the status code and the received body as UTF-8 text ("" when the bytes are not UTF-8).
// Bodies carry device tokens and messages: the lines give their size only. The two kinds
// differ only in the type of their callbacks.
//
// Threads: the connection's.

#include "FastDelegate.h"

#include <plat/Value.h>

#include <functional>

namespace Korv {
namespace Tessel {
namespace Base {

// What the push connection calls.
class KORVDPPushConnectionDelegate
{
public:
    virtual ~KORVDPPushConnectionDelegate() = default;
    virtual void receivedRegistrationData(const plat::Value::Bytes& data, int statusCode) = 0;
    // The error's user information may carry the response under "responseBody".
    virtual void connectionError(const plat::Value& error) = 0;
    virtual void receivedEventTrackingResponse(const plat::Value::Bytes& data, int statusCode) = 0;
    virtual void receivedInAppNotificationResponse(const plat::Value::Bytes& data, int statusCode) = 0;
};

template <class Callback>
class PNDelegate : public KORVDPPushConnectionDelegate
{
public:
    const Callback& registerCallback() const { return m_register; }
    void setRegisterCallback(Callback callback) { m_register = callback; }
    const Callback& errorCallback() const { return m_error; }
    void setErrorCallback(Callback callback) { m_error = callback; }
    const Callback& trackingCallback() const { return m_tracking; }
    void setTrackingCallback(Callback callback) { m_tracking = callback; }
    const Callback& inAppCallback() const { return m_inApp; }
    void setInAppCallback(Callback callback) { m_inApp = callback; }

    void receivedRegistrationData(const plat::Value::Bytes& data, int statusCode) override
    {
        answer("Push Notification Recieved Registration Data", data, statusCode, m_register);
    }
    void connectionError(const plat::Value& error) override;
    void receivedEventTrackingResponse(const plat::Value::Bytes& data, int statusCode) override
    {
        answer("Push Notification Received Event Tracking Response", data, statusCode, m_tracking);
    }
    void receivedInAppNotificationResponse(const plat::Value::Bytes& data, int statusCode) override
    {
        answer("Push Notification Received In App Notification Response", data, statusCode, m_inApp);
    }

private:
    void answer(const char* line, const plat::Value::Bytes& data, int statusCode, const Callback& callback);

    Callback m_register;
    Callback m_error;
    Callback m_tracking;
    Callback m_inApp;
};

using PNFastDelegate = PNDelegate<fastdelegate::FastDelegate<void(int, char const*)>>;
using PNStdDelegate = PNDelegate<std::function<void(int, char const*)>>;

extern template class PNDelegate<fastdelegate::FastDelegate<void(int, char const*)>>;
extern template class PNDelegate<std::function<void(int, char const*)>>;

} // namespace Base
} // namespace Tessel
} // namespace Korv
