#pragma once
// Schedules and cancels the notifications the system shows at a given time (kept by the
// platform's local notifications), sets the icon's badge number, keeps an on/off switch that
// survives restarts (the key "enabled" in the component's cache store) and reports each
// scheduled, cancelled and received notification as the tracking event
// "tessel.notification.tracking2.logEvent" on the default notification centre.
//
// Notifications scheduled without an id get "auto_<seconds since 1970>_<counter>": 64-bit,
// so ids neither collide within a second nor overflow in 2038.
//
// Threads: main thread.

#include "TesselComponent.h"

#include <plat/Value.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class TesselLocalNotifications : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.base.localNotifications";
    static constexpr uint32_t kBadgeLimit = 1000000; // badge numbers below this

    // The registered component (through TesselBase).
    static std::shared_ptr<TesselLocalNotifications> getComponent();

    // An error (code 300) for an invalid title, message or date; absent otherwise, also when
    // the switch is off and nothing was scheduled.
    virtual plat::Value scheduleNotification(const plat::Value& title, const plat::Value& message,
                                             const plat::Value& notificationId, double fireDate) = 0;
    virtual void cancelAllNotifications() = 0;
    virtual void cancelNotification(const std::string& notificationId) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() = 0;
    virtual void notifyLocalNotificationReceived(const plat::Value& userInfo) = 0;
    virtual void registerForLocalNotifications() = 0;
    virtual plat::Value setBadgeCount(uint32_t count) = 0;
    virtual uint32_t getBadgeCount() = 0;
};

class TesselLocalNotificationsImpl : public TesselLocalNotifications, public TesselLogSource
{
public:
    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "LocalNotifications"; }
    void restore() override;

    plat::Value scheduleNotification(const plat::Value& title, const plat::Value& message, const plat::Value& notificationId,
                                     double fireDate) override;
    void cancelAllNotifications() override;
    void cancelNotification(const std::string& notificationId) override;
    void setEnabled(bool enabled) override;
    bool isEnabled() override { return m_enabled; }
    void notifyLocalNotificationReceived(const plat::Value& userInfo) override;
    void registerForLocalNotifications() override;
    plat::Value setBadgeCount(uint32_t count) override;
    uint32_t getBadgeCount() override;

    // The id given to a notification scheduled without one, at that moment.
    static std::string automaticId(double secondsSince1970);

private:
    void postTrackingEvent(const plat::Value& messageId, const char* status);

    bool m_enabled = false;
};
