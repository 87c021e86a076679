#include "TesselBrivoxEnvironment.h"

#include "TesselBaseCore.h"
#include "TesselBrivoxEnvironmentUpdater.h"
#include "TesselClock.h"
#include "TesselConstants.h"
#include "TesselError.h"
#include "TesselLog.h"
#include "TesselNetwork.h"
#include "TesselPersistence.h"
#include "TesselUtility.h"

namespace {

std::shared_ptr<TesselPersistenceImpl> environmentStore(const char* id, int location)
{
    return TesselPersistenceService::getPersistenceForTesselComponent(id, location);
}

plat::Value result(const char* value) { return plat::Value::string(value); }

} // namespace

std::shared_ptr<TesselBrivoxEnvironment> TesselBrivoxEnvironment::getComponent()
{
    return TesselBase::getComponentAs<TesselBrivoxEnvironment>(kComponentId);
}

TesselBrivoxEnvironmentImpl::TesselBrivoxEnvironmentImpl(const std::shared_ptr<TesselBaseCore>& core)
    : m_core(core), m_lock(std::make_shared<std::recursive_mutex>())
{
}

TesselBrivoxEnvironmentImpl::~TesselBrivoxEnvironmentImpl() = default;

// Reads

template <class Read>
auto TesselBrivoxEnvironmentImpl::readRecord(bool startUpdate, Read read)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    ensureRestored();
    if (startUpdate)
        checkAndInitiateBrivoxEnvironmentUpdate();
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    return read(m_environmentDataContainer.get());
}

plat::Value TesselBrivoxEnvironmentImpl::getKorvDeviceId()
{
    return readRecord(true, [](auto* record) { return record ? record->getKorvDeviceId() : plat::Value(); });
}

plat::Value TesselBrivoxEnvironmentImpl::getBrivoxId()
{
    return readRecord(true, [](auto* record) { return record ? record->getBrivoxId() : plat::Value(); });
}

plat::Value TesselBrivoxEnvironmentImpl::getSellId()
{
    return readRecord(true, [](auto* record) { return record ? record->getSellId() : plat::Value(); });
}

plat::Value TesselBrivoxEnvironmentImpl::getProductId()
{
    return readRecord(true, [](auto* record) { return record ? record->getProductId() : plat::Value(); });
}

plat::Value TesselBrivoxEnvironmentImpl::getKorvHardwareId()
{
    return readRecord(true, [](auto* record) { return record ? record->getKorvHardwareId() : plat::Value(); });
}

plat::Value TesselBrivoxEnvironmentImpl::getVerrinClientId()
{
    return readRecord(true, [](auto* record) { return record ? record->getVerrinClientId() : plat::Value(); });
}

plat::Value TesselBrivoxEnvironmentImpl::getVerrinClientSecret()
{
    return readRecord(true, [](auto* record) { return record ? record->getVerrinClientSecret() : plat::Value(); });
}

plat::Value TesselBrivoxEnvironmentImpl::getZerlMdmAppKey()
{
    return readRecord(true, [](auto* record) { return record ? record->getZerlMdmAppKey() : plat::Value(); });
}

plat::Value TesselBrivoxEnvironmentImpl::getServerUrlWithKey(const std::string& key)
{
    return readRecord(true, [&key](auto* record) { return record ? record->getServerUrlWithKey(key) : plat::Value(); });
}

bool TesselBrivoxEnvironmentImpl::isFeatureDisabled(const std::string& feature)
{
    return readRecord(true, [&feature](auto* record) { return record && record->isFeatureDisabled(feature); });
}

int32_t TesselBrivoxEnvironmentImpl::getLatestAppVersionCheckResult()
{
    return readRecord(false, [](auto* record) { return record ? record->getLatestAppVersionCheckResult() : 0; });
}

int32_t TesselBrivoxEnvironmentImpl::getTrackingPostInterval()
{
    return readRecord(false, [](auto* record) {
        return record ? record->getTrackingPostInterval() : TesselEnvironmentDataContainer::kInvalidIntValue;
    });
}

plat::Value TesselBrivoxEnvironmentImpl::getAnonymousUserToken()
{
    return readRecord(false, [](auto* record) { return record ? record->getAnonymousUserToken() : plat::Value(); });
}

bool TesselBrivoxEnvironmentImpl::isDataAvailable()
{
    return readRecord(false, [](auto* record) { return record && record->getDirectionResponseDictionary().isDictionary(); });
}

bool TesselBrivoxEnvironmentImpl::isUpdateInProgress()
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    return m_brivoxStartupObject != nullptr;
}

// Updates

plat::Value TesselBrivoxEnvironmentImpl::checkAndInitiateBrivoxEnvironmentUpdate()
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kAll, this);
    ensureRestored();
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        if (m_brivoxStartupObject)
            return TesselError::errorWithErrorCode(TesselError::kEnvironmentUpdateNotStarted, "Update in progress.");
        if (m_environmentDataContainer && m_environmentDataContainer->mostRecentDirectorResponseTimestamp().isDate())
            return TesselError::errorWithErrorCode(TesselError::kEnvironmentUpdateNotStarted, "Environment data already cached.");
        if (m_suspended)
            return TesselError::errorWithErrorCode(TesselError::kEnvironmentUpdateNotStarted, "Application is in the background.");
        if (isInBrivoxEnvironmentUpdateRateLimitingPeriod())
        {
            const double age = TesselClock::now() - m_brivoxEnvironmentUpdateRateLimitTriggerTimestamp.secondsSince1970();
            log.writeBy(TesselLogLevel::kDebug, this,
                        "Attempt to re-initiate Brivox environment update blocked by rate limiting. %.2f seconds of rate limiting left",
                        kRateLimitPeriod - age);
            return TesselError::errorWithErrorCode(TesselError::kEnvironmentUpdateNotStarted,
                                                   "Brivox environment update rate limit in effect.");
        }
    }
    startBrivoxEnvironmentUpdate();
    return plat::Value();
}

void TesselBrivoxEnvironmentImpl::startBrivoxEnvironmentUpdate()
{
    TesselLog& log = TesselLog::shared();
    log.trace(TesselLogLevel::kAll, this);
    ensureRestored();
    std::shared_ptr<TesselNetwork> network = TesselNetwork::getComponent();
    const bool usable = network && network->getNetworkStatus() == TesselNetwork::kStatusOk;
    std::shared_ptr<TesselBrivoxEnvironmentUpdater> sequence;
    std::shared_ptr<TesselEnvironmentDataContainer> previous;
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        if (m_brivoxStartupObject)
        {
            log.writeBy(TesselLogLevel::kDebug, this,
                        "Attempt made to start Brivox environment update while a previous one is active. Exiting.");
            return;
        }
        if (m_suspended)
        {
            log.writeBy(TesselLogLevel::kDebug, this, "Brivox environment update not started: the application is in the background.");
            return;
        }
        if (!usable)
        {
            // Each waiting call adds a registration; the first change to OK drops them all.
            const std::weak_ptr<TesselBrivoxEnvironmentImpl> weak = weak_from_this();
            m_networkObservers.push_back(plat::NotificationCenter::defaultCenter().addObserver(
                TesselConstants::kNotificationNetworkStatusChange, nullptr, [weak](const plat::Notification& notification) {
                    if (std::shared_ptr<TesselBrivoxEnvironmentImpl> self = weak.lock())
                        self->onNetworkStatusChange(notification);
                }));
            return;
        }
        // Made and held under the lock: two callers cannot both start one.
        sequence = std::make_shared<TesselBrivoxEnvironmentUpdater>(m_core.lock(), m_lock);
        m_brivoxStartupObject = sequence;
        m_previousValidEnvironmentDataContainer = m_environmentDataContainer;
        previous = m_environmentDataContainer;
    }
    plat::NotificationCenter::defaultCenter().post(kNotificationStartupRequestsStarted, nullptr,
                                                   plat::Value::dictionary({{TesselConstants::kKeyResult, result(TesselConstants::kValueResultSuccess)}}));
    const std::weak_ptr<TesselBrivoxEnvironmentImpl> weak = weak_from_this();
    const std::weak_ptr<TesselBrivoxEnvironmentUpdater> weakSequence = sequence;
    sequence->startBrivoxStartupSequenceWithPreviousEnvironmentData(previous, [weak, weakSequence](const plat::Value& error) {
        if (std::shared_ptr<TesselBrivoxEnvironmentImpl> self = weak.lock())
            self->onStartupSequenceFinished(weakSequence.lock(), error);
    });
}

void TesselBrivoxEnvironmentImpl::onStartupSequenceFinished(const std::shared_ptr<TesselBrivoxEnvironmentUpdater>& sequence,
                                                            const plat::Value& error)
{
    TesselLog& log = TesselLog::shared();
    plat::NotificationCenter& center = plat::NotificationCenter::defaultCenter();
    std::optional<std::set<std::string>> changes;
    bool succeeded = false;
    bool current = false;
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        current = sequence && m_brivoxStartupObject == sequence;
        if (error.isAbsent() && current && sequence->environmentDataContainer())
        {
            m_environmentDataContainer = sequence->environmentDataContainer();
            changes = m_environmentDataContainer->getKeysOfDifferences(m_previousValidEnvironmentDataContainer.get());
            succeeded = true;
        }
    }

    if (succeeded)
    {
        saveEnvironmentDataToPersistent();
        if (changes)
        {
            log.writeBy(TesselLogLevel::kDebug, this, "Update finished. Values changed: ");
            for (const std::string& change : *changes)
                log.writeBy(TesselLogLevel::kDebug, this, "%s", change.c_str());
            center.post(kNotificationStartupEnvironmentDataChanged);
        }
        center.post(kNotificationAppVersionCheckFinished, nullptr,
                    plat::Value::dictionary({{TesselConstants::kKeyResult, result(TesselConstants::kValueResultSuccess)}}));
        center.post(kNotificationStartupRequestsFinished, nullptr,
                    plat::Value::dictionary({{TesselConstants::kKeyResult, result(TesselConstants::kValueResultSuccess)}}));
    }
    else
    {
        // A dropped or stale sequence ends without an error of its own; its failure must
        // still carry one, or the held requests would read it as success.
        plat::Value failure = error;
        if (failure.isAbsent())
            failure = TesselError::errorWithErrorCode(TesselError::kCanceled, "Brivox environment update was dropped before it finished.");
        log.writeBy(TesselLogLevel::kError, this, "StartupError(%s)", TesselError::description(failure).c_str());
        const int64_t code = failure.errorCode();
        if (failure.errorDomain() == TesselError::kDomain &&
            (code == TesselError::kDirectionTimedOut || code == TesselError::kServerUnavailable))
        {
            log.writeBy(TesselLogLevel::kDebug, this,
                        "GetDirection request timed out or ServerUnavailable signal received. Start rate limiting of /getDirection call.");
            startBrivoxEnvironmentUpdateRateLimiting();
        }
        else if (!current || !sequence->environmentDataContainer())
        {
            log.writeBy(TesselLogLevel::kDebug, this,
                        "Brivox Environment Update object or dataContainer nil at callback. More than one update was being performed.");
        }
        center.post(kNotificationStartupRequestsFinished, nullptr,
                    plat::Value::dictionary({{TesselConstants::kKeyResult, result(TesselConstants::kValueResultFailure)},
                                             {TesselConstants::kKeyError, failure}}));
    }

    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    if (sequence && m_brivoxStartupObject == sequence)
        m_brivoxStartupObject.reset();
}

bool TesselBrivoxEnvironmentImpl::isInBrivoxEnvironmentUpdateRateLimitingPeriod()
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    const plat::Value& trigger = m_brivoxEnvironmentUpdateRateLimitTriggerTimestamp;
    // Exactly 60 s after the trigger still counts as limited.
    return trigger.isDate() && TesselClock::now() - trigger.secondsSince1970() <= kRateLimitPeriod;
}

void TesselBrivoxEnvironmentImpl::startBrivoxEnvironmentUpdateRateLimiting()
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    m_brivoxEnvironmentUpdateRateLimitTriggerTimestamp = plat::Value::dateSince1970(TesselClock::now());
}

void TesselBrivoxEnvironmentImpl::clearBrivoxEnvironmentUpdateRateLimiting()
{
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    m_brivoxEnvironmentUpdateRateLimitTriggerTimestamp = plat::Value();
}

void TesselBrivoxEnvironmentImpl::onNetworkStatusChange(const plat::Notification&)
{
    std::shared_ptr<TesselNetwork> network = TesselNetwork::getComponent();
    if (!network || network->getNetworkStatus() != TesselNetwork::kStatusOk)
        return;
    std::vector<plat::NotificationCenter::Subscription> observers;
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        observers.swap(m_networkObservers);
    }
    observers.clear();
    // An update queued for the network before a failure started the rate limit would
    // otherwise go out inside the 60 s the limit holds updates back. It is dropped; the next
    // caller after the period (or a resume, which clears the limit) starts one.
    if (isInBrivoxEnvironmentUpdateRateLimitingPeriod())
    {
        TesselLog::shared().writeBy(TesselLogLevel::kDebug, this,
                                    "Queued Brivox environment update dropped: rate limiting in effect.");
        return;
    }
    startBrivoxEnvironmentUpdate();
}

// Stores

void TesselBrivoxEnvironmentImpl::restoreEnvironmentDataFromPersistent()
{
    TesselLog& log = TesselLog::shared();
    std::shared_ptr<TesselEnvironmentDataContainer> restored;
    if (std::shared_ptr<TesselPersistenceImpl> cache = environmentStore(kStoreId, kTesselStorageCache))
    {
        const plat::Value value = cache->getValue(kStoreKey);
        if (value.isAbsent())
            log.writeBy(TesselLogLevel::kDebug, this, "Environment persistence data value not found in persistence object. Probably first install.");
        else if (std::optional<TesselEnvironmentDataContainer> record = TesselEnvironmentDataContainer::decode(value))
            restored = std::make_shared<TesselEnvironmentDataContainer>(std::move(*record));
        else
            log.writeBy(TesselLogLevel::kError, this, "Environment persistence data value is not the expected type.");
    }
    else
    {
        log.writeBy(TesselLogLevel::kError, this, "Could not get environment persistence object to restore from");
    }

    if (std::shared_ptr<TesselPersistenceImpl> keychain = environmentStore(kTokenStoreId, kTesselStorageKeychain))
    {
        const plat::Value token = keychain->getValue(kTokenKey);
        if (TesselUtility::validString(token))
        {
            if (!restored)
                restored = std::make_shared<TesselEnvironmentDataContainer>();
            // The keychain's token wins over the one the archived record carried.
            restored->setAnonymousUserToken(token);
        }
        else if (token.isString())
            log.writeBy(TesselLogLevel::kDebug, this, "Anonymous user token in keychain persistence is blank.");
        else if (!token.isAbsent())
            log.writeBy(TesselLogLevel::kDebug, this, "Anonymous user token in keychain persistence is not expected type.");
        else
            log.writeBy(TesselLogLevel::kDebug, this, "Anonymous user token data value not found in keychain persistence.");
    }
    else
    {
        log.writeBy(TesselLogLevel::kError, this, "Could not get environment keychain persistence object to restore from");
    }

    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        m_environmentDataContainer = restored;
    }
    if (restored)
    {
        const plat::Value& stamp = restored->mostRecentDirectorResponseTimestamp();
        log.writeBy(TesselLogLevel::kDebug, this, "Restored environment data from persistent. Restored data timestamp, %s",
                    stamp.isDate() ? stamp.description().c_str() : "(null)");
        plat::NotificationCenter::defaultCenter().post(kNotificationRestoredFromPersistent);
    }
}

void TesselBrivoxEnvironmentImpl::saveEnvironmentDataToPersistent()
{
    TesselLog& log = TesselLog::shared();
    plat::Value archived;
    plat::Value token;
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        if (m_environmentDataContainer)
        {
            archived = m_environmentDataContainer->encode();
            token = m_environmentDataContainer->getAnonymousUserToken();
        }
    }
    if (std::shared_ptr<TesselPersistenceImpl> cache = environmentStore(kStoreId, kTesselStorageCache))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Saving environment data to persistent.");
        cache->setEncryption(true);
        cache->setValue(archived, kStoreKey);
        cache->synchronize();
    }
    else
    {
        log.writeBy(TesselLogLevel::kError, this, "Could not get environment persistence object to save to.");
    }
    if (!TesselUtility::validString(token))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "No anonymous user token to save to keychain.");
        return;
    }
    if (std::shared_ptr<TesselPersistenceImpl> keychain = environmentStore(kTokenStoreId, kTesselStorageKeychain))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Saving anonymous user token to keychain persistence.");
        keychain->setValue(token, kTokenKey);
        keychain->synchronize();
    }
    else
    {
        log.writeBy(TesselLogLevel::kError, this, "Could not get environment keychain persistence object to save to.");
    }
}

// Stages

void TesselBrivoxEnvironmentImpl::startIfStale()
{
    bool stale;
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        // A record made only for the keychain's token has no director time: not stale here.
        stale = !m_environmentDataContainer ||
                (m_environmentDataContainer->mostRecentDirectorResponseTimestamp().isDate() &&
                 TesselClock::now() - m_environmentDataContainer->mostRecentDirectorResponseTimestamp().secondsSince1970() > kStaleAfter);
    }
    if (stale)
        startBrivoxEnvironmentUpdate();
}

void TesselBrivoxEnvironmentImpl::setup()
{
    std::lock_guard<std::recursive_mutex> guard(m_restoreLock);
    m_setUp = true;
    m_restored = false;
}

// Components restored before this one (the id manager) read the environment on demand. Without
// the stored record such a read started an update with no previous device id: the kept one was
// replaced by a new one, and a fresh record was asked for again. So the first use after setup
// reads the store in, whichever stage or thread it comes from; the restore stage then only
// checks for staleness. Not between cleanup and the next setup: the stores are gone then.
void TesselBrivoxEnvironmentImpl::ensureRestored()
{
    std::lock_guard<std::recursive_mutex> guard(m_restoreLock);
    if (!m_setUp || m_restored)
        return;
    // Set first: the restored notification's observers read the environment again.
    m_restored = true;
    restoreEnvironmentDataFromPersistent();
}

void TesselBrivoxEnvironmentImpl::restore()
{
    ensureRestored();
    startIfStale();
}

void TesselBrivoxEnvironmentImpl::resume()
{
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        m_suspended = false;
    }
    clearBrivoxEnvironmentUpdateRateLimiting();
    startIfStale();
}

void TesselBrivoxEnvironmentImpl::dropSequenceAndSave(bool suspending)
{
    std::vector<plat::NotificationCenter::Subscription> observers;
    {
        std::lock_guard<std::recursive_mutex> guard(*m_lock);
        // Under the same lock as the drop: no update can start between the two.
        m_suspended = suspending;
        observers.swap(m_networkObservers);
        // Still running, it ends on the failure path: its record is discarded.
        m_brivoxStartupObject.reset();
    }
    observers.clear();
    saveEnvironmentDataToPersistent();
}

void TesselBrivoxEnvironmentImpl::suspend() { dropSequenceAndSave(true); }

void TesselBrivoxEnvironmentImpl::cleanup()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_restoreLock);
        m_setUp = false;
    }
    dropSequenceAndSave(false);
    std::lock_guard<std::recursive_mutex> guard(*m_lock);
    m_environmentDataContainer.reset();
}
