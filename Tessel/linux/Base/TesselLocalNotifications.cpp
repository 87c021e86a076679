/*
 * Schedules and cancels local notifications and posts a tracking event for those started, canceled
 * or received. The push id in a notification's user information links these steps: scheduling
 * writes it, the cancel methods search the platform's list for it, and the received event reports
 * it. No list of its own is kept here. The enabled switch is loaded from the cache store by
 * restore, decides whether scheduling does anything, and is stored again by setEnabled, which also
 * cancels pending notifications when it turns the switch off.
 */
#include "TesselLocalNotifications.h"

#include "TesselBaseCore.h"
#include "TesselClock.h"
#include "TesselConstants.h"
#include "TesselError.h"
#include "TesselLog.h"
#include "TesselPersistence.h"
#include "TesselUtility.h"

#include <plat/NotificationCenter.h>
#include <plat/UserNotifications.h>

#include <cinttypes>
#include <cmath>

namespace {

constexpr const char* kEnabledKey = "enabled";
// Scheduling, canceling and the received event must agree on this key; under a different one,
// notifications already scheduled would no longer be found.
constexpr const char* kPushIdKey = "pushId";

// Atomic so that ids made on different threads within the same second still differ. It starts at 0
// in every process, which is why the id carries the time as well.
std::atomic<uint64_t> s_idCounter{0};

std::shared_ptr<TesselPersistenceImpl> cacheStore()
{
    return TesselPersistenceService::getPersistenceForTesselComponent(TesselLocalNotifications::kComponentId,
                                                                      kTesselStorageCache);
}

} // namespace

std::shared_ptr<TesselLocalNotifications> TesselLocalNotifications::getComponent()
{
    return TesselBase::getComponentAs<TesselLocalNotifications>(kComponentId);
}

// For 1700000000.9 and a fresh counter the id is "auto_1700000000_1". The longest result is 46
// characters (5 for the prefix, up to 20 for each number, 1 for the underscore), so 64 bytes hold
// it with its terminator.
std::string TesselLocalNotificationsImpl::automaticId(double secondsSince1970)
{
    char id[64];
    std::snprintf(id, sizeof id, "auto_%" PRId64 "_%" PRIu64, static_cast<int64_t>(std::floor(secondsSince1970)),
                  ++s_idCounter);
    return id;
}

void TesselLocalNotificationsImpl::restore()
{
    TesselLog::shared().writeBy(TesselLogLevel::kDebug, this, "restore");
    std::shared_ptr<TesselPersistenceImpl> cache = cacheStore();
    // Enabled is the default: only a stored false turns it off, while a missing store or a missing
    // key leaves it on.
    m_enabled = !cache || !cache->hasKey(kEnabledKey) || cache->getBoolValue(kEnabledKey);
}

// The events differ only in message id and status; the callers here pass "started", "canceled" or
// "received".
void TesselLocalNotificationsImpl::postTrackingEvent(const plat::Value& messageId, const char* status)
{
    const plat::Value::Dictionary event = {
        {"core", plat::Value::dictionary({{"en", plat::Value::string("message")}})},
        {"msg_id", messageId},
        {"type", plat::Value::string("pn")},
        {"service", plat::Value::string("local")},
        {"status", plat::Value::string(status)},
        {"format", plat::Value::string("pn")},
    };
    plat::NotificationCenter::defaultCenter().post(TesselConstants::kNotificationTrackingLogEvent, nullptr,
                                                   plat::Value::dictionary(event));
}

// An absent value means no error. A disabled component returns it too, although nothing was
// scheduled, so the result alone does not prove that a notification is pending.
plat::Value TesselLocalNotificationsImpl::scheduleNotification(const plat::Value& title, const plat::Value& message,
                                                               const plat::Value& notificationId, double fireDate)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    if (!m_enabled)
    {
        log.writeBy(TesselLogLevel::kDebug, this, "[scheduleNotification] Local Notifications are not enabled!");
        return plat::Value();
    }
    log.writeBy(TesselLogLevel::kDebug, this,
                "[scheduleNotification] Notification requested with: \n     - Title   : %s\n     - Message : %s\n     - ID      : "
                "%s\n     - Date    : %s",
                title.description().c_str(), message.description().c_str(), notificationId.description().c_str(),
                TesselUtility::formatDate("dd-MM-yyyy HH:mm:ss", fireDate, false).c_str());
    // The order decides which error is reported: an empty title together with a past date gives
    // "Invalid title". The date is compared with the current second rounded down, so at 100.7 a
    // date of 100.2 still passes and 99.9 is expired.
    const struct
    {
        bool failed;
        const char* line;
        const char* reason;
    } checks[] = {
        {!TesselUtility::validString(title), "[scheduleNotification]: Invalid title", "Invalid title"},
        {!TesselUtility::validString(message), "[scheduleNotification]: Invalid message", "Invalid message"},
        {fireDate < std::floor(TesselClock::now()), "[scheduleNotification]: Expired Date", "Expired date"},
    };
    for (const auto& check : checks)
    {
        if (check.failed)
        {
            log.writeBy(TesselLogLevel::kWarn, this, "%s", check.line);
            return TesselError::errorWithErrorCode(TesselError::kInvalidArgument, "%s", check.reason);
        }
    }
    // An id that is missing, empty or not a text is replaced, so that each notification scheduled
    // here carries one by which it can be canceled.
    const plat::Value id = TesselUtility::validString(notificationId)
                               ? notificationId
                               : plat::Value::string(automaticId(TesselClock::now()));
    plat::LocalNotification notification;
    notification.alertTitle = title.asString();
    notification.alertBody = message.asString();
    notification.fireDate = fireDate;
    notification.userInfo = plat::Value::dictionary(
        {{"title", title}, {kPushIdKey, id}, {"pnType", plat::Value::string("local")}});
    // The notification is moved away here, so the event and the log line below use the separate
    // id.
    plat::UserNotifications::shared().schedule(std::move(notification));
    postTrackingEvent(id, "started");
    log.writeBy(TesselLogLevel::kDebug, this, "[scheduleNotification: %s] Successful", id.asString().c_str());
    return plat::Value();
}

void TesselLocalNotificationsImpl::cancelAllNotifications()
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    plat::UserNotifications& notifications = plat::UserNotifications::shared();
    // Held in a local copy, so the cancel calls in the loop do not disturb what is being iterated.
    const auto scheduled = notifications.scheduled();
    if (scheduled.empty())
    {
        log.writeBy(TesselLogLevel::kDebug, this, "[cancelLocalNotifications]: No scheduled local notifications found.");
        return;
    }
    for (const auto& [handle, notification] : scheduled)
    {
        const plat::Value& id = notification.userInfo[kPushIdKey];
        // Notifications without a push id were not scheduled by this component; they stay
        // scheduled and get no event.
        if (id.isAbsent())
            continue;
        log.writeBy(TesselLogLevel::kDebug, this, "[cancelAllNotifications:%s] Success.", id.description().c_str());
        notifications.cancel(handle);
        postTrackingEvent(id, "canceled");
    }
    log.writeBy(TesselLogLevel::kDebug, this, "[cancelLocalNotifications]: Scheduled local notifications canceled");
}

// Cancels the first notification whose push id equals the given text, by exact comparison. Ids
// supplied by callers are not checked for duplicates when scheduling, so with two under the same
// id one call cancels one of them.
void TesselLocalNotificationsImpl::cancelNotification(const std::string& notificationId)
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kVerbose, this);
    plat::UserNotifications& notifications = plat::UserNotifications::shared();
    for (const auto& [handle, notification] : notifications.scheduled())
    {
        const plat::Value& id = notification.userInfo[kPushIdKey];
        // The kind is tested before asString, since user information from elsewhere may hold
        // another kind of value or nothing under this key.
        if (id.isString() && id.asString() == notificationId)
        {
            notifications.cancel(handle);
            log.writeBy(TesselLogLevel::kInfo, this, "[cancelNotification:%s] Success.", notificationId.c_str());
            postTrackingEvent(id, "canceled");
            // Leaving right after the cancel means the loop never continues over a list that the
            // cancel has changed.
            return;
        }
    }
    log.writeBy(TesselLogLevel::kInfo, this, "[cancelNotification:%s] Not found.", notificationId.c_str());
}

void TesselLocalNotificationsImpl::setEnabled(bool enabled)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    // The flag changes before the cancellation below, so a schedule call made after this point is
    // already refused while pending notifications are removed.
    m_enabled = enabled;
    // Without a cache store the switch still takes effect, but restore will not find it later and
    // falls back to enabled.
    if (std::shared_ptr<TesselPersistenceImpl> cache = cacheStore())
        cache->setValue(plat::Value::fromBool(enabled), kEnabledKey);
    // Turning the switch on again does not bring the canceled notifications back.
    if (!enabled)
        cancelAllNotifications();
}

void TesselLocalNotificationsImpl::notifyLocalNotificationReceived(const plat::Value& userInfo)
{
    TesselLog::shared().trace(TesselLogLevel::kAll, this);
    // The id is passed on unchecked: the event carries whatever the user information holds under
    // the push id key.
    postTrackingEvent(userInfo[kPushIdKey], "received");
}

void TesselLocalNotificationsImpl::registerForLocalNotifications()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    plat::UserNotifications::shared().registerSettings(plat::UserNotifications::kBadge | plat::UserNotifications::kSound |
                                                       plat::UserNotifications::kAlert);
}

plat::Value TesselLocalNotificationsImpl::setBadgeCount(uint32_t count)
{
    // The limit itself is excluded: in the range the message names, 999999 is set and 1000000
    // refused. As count is unsigned, no lower check is needed, and 0 is accepted. A refused count
    // leaves the badge as it was.
    if (count < kBadgeLimit)
    {
        plat::UserNotifications::shared().setBadgeNumber(count);
        return plat::Value();
    }
    TesselLog::shared().writeBy(TesselLogLevel::kError, this, "setBadgeCount(): Badge count %u outside [0-999999] range.",
                                count);
    return TesselError::errorWithErrorCode(TesselError::kInvalidArgument, "setBadgeCount(): Badge count %u outside [0-999999] range.",
                                           count);
}

uint32_t TesselLocalNotificationsImpl::getBadgeCount()
{
    return plat::UserNotifications::shared().badgeNumber();
}
