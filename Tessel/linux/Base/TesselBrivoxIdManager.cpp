/*
 * Keeps the anonymous id, the current id and the login's authenticator under one mutex and saves
 * them in two stores. Without a login the current id follows the anonymous one; a login gives it a
 * value of its own. Apart from the restore, ids change through replaceId, which refuses to lose a
 * known id, saves the state and announces a change. wakeup restores the values and observes the
 * end of the environment's start-up requests, which can bring an anonymous id; sleep stops
 * observing and saves. The mutex is not recursive, so it must be released before calling a method
 * that locks it.
 */
#include "TesselBrivoxIdManager.h"

#include "LegacyRecords.h"
#include "TesselBaseCore.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselError.h"
#include "TesselLog.h"
#include "TesselPersistence.h"
#include "TesselUtility.h"

#include <plat/KeyedArchive.h>

namespace {

std::shared_ptr<TesselPersistenceImpl> idManagerStore(const char* id, int location)
{
    return TesselPersistenceService::getPersistenceForTesselComponent(id, location);
}

plat::Value idManagerError(int64_t code, const std::string& reason)
{
    return TesselError::make(plat::Value(), TesselBrivoxIdManager::kErrorDomain, code, plat::Value::string(reason));
}

// For log lines only. The pointer must be used while the value still exists; a temporary passed in
// lives until the end of the logging call, which is long enough.
const char* text(const plat::Value& value) { return value.isString() ? value.asString().c_str() : "(null)"; }

} // namespace

std::shared_ptr<TesselBrivoxIdManager> TesselBrivoxIdManager::getComponent()
{
    return TesselBase::getComponentAs<TesselBrivoxIdManager>(kComponentId);
}

// This getter and the next two return by value under the lock. Code that already holds m_lock must
// read the fields directly instead, since one thread cannot lock a std::mutex twice.
plat::Value TesselBrivoxIdManagerImpl::currentBrivoxId()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_currentBrivoxId;
}

plat::Value TesselBrivoxIdManagerImpl::anonymousBrivoxId()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_anonymousBrivoxId;
}

plat::Value TesselBrivoxIdManagerImpl::authenticatorIdentifier()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_authenticatorIdentifier;
}

// Reads

plat::Value TesselBrivoxIdManagerImpl::getBrivoxId()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    // The lookup goes from the current id to the stored anonymous id and then to the environment's
    // id, and the result can still be absent.
    const plat::Value current = currentBrivoxId();
    return TesselUtility::validString(current) ? current : getAnonymousBrivoxId();
}

plat::Value TesselBrivoxIdManagerImpl::getAnonymousBrivoxId()
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    const plat::Value anonymous = anonymousBrivoxId();
    if (TesselUtility::validString(anonymous))
        return anonymous;
    // The environment's id is handed out without being stored; wakeup and the start-up
    // notification do that through setAnonymousBrivoxId.
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    return environment ? environment->getBrivoxId() : plat::Value();
}

// Setting ids

bool TesselBrivoxIdManagerImpl::replaceId(plat::Value TesselBrivoxIdManagerImpl::*field, const plat::Value& brivoxId,
                                          const char* refusal, const char* notification)
{
    plat::Value old;
    {
        // The test and the assignment share one lock, so no other thread can set a valid id
        // between them and have it overwritten by an invalid one.
        std::lock_guard<std::mutex> guard(m_lock);
        old = this->*field;
        if (TesselUtility::validString(old) && !TesselUtility::validString(brivoxId))
        {
            TesselLog::shared().writeBy(TesselLogLevel::kError, this, refusal, old.asString().c_str());
            return false;
        }
        this->*field = brivoxId;
    }
    // The lock must be released by now: saveDataToPersistent takes it again, and an observer of
    // the notification may call the getters.
    saveDataToPersistent();
    // Changing "12" to "34" posts both ids. Setting "12" again, or setting a first id where there
    // was none, is saved but not announced. With "12" stored, an absent new id was already refused
    // above and does not get here.
    if (TesselUtility::validString(old) && old.asString() != TesselUtility::safeNSString(brivoxId))
    {
        plat::NotificationCenter::defaultCenter().post(
            notification, nullptr,
            plat::Value::dictionary({{kKeyPreviousBrivoxId, old}, {kKeyCurrentBrivoxId, plat::Value::string(TesselUtility::safeNSString(brivoxId))}}));
    }
    return true;
}

void TesselBrivoxIdManagerImpl::setAnonymousBrivoxId(const plat::Value& brivoxId)
{
    if (!replaceId(&TesselBrivoxIdManagerImpl::m_anonymousBrivoxId, brivoxId,
                   "Attempt to set invalid anonymous Brivox ID over existing ID, %s. Ignoring attempt.",
                   kNotificationAnonymousBrivoxIdChanged))
        return;
    // Without an authenticator nobody is logged in, so the current id follows the anonymous one.
    // During a login it stays with the account. A refused anonymous id has returned above and
    // leaves the current id alone.
    if (authenticatorIdentifier().isAbsent())
        setCurrentBrivoxId(brivoxId);
}

void TesselBrivoxIdManagerImpl::setCurrentBrivoxId(const plat::Value& brivoxId)
{
    replaceId(&TesselBrivoxIdManagerImpl::m_currentBrivoxId, brivoxId,
              "Attempt to set invalid current Brivox ID over existing ID, %s. Ignoring attempt.", kNotificationBrivoxIdChanged);
}

// Login and logout

plat::Value TesselBrivoxIdManagerImpl::loginWithBrivoxId(const plat::Value& brivoxId, const plat::Value& authenticator)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    // An absent return value means success. The login state is checked first, so a second login is
    // refused whatever its arguments, even with the same authenticator.
    const plat::Value current = authenticatorIdentifier();
    if (!current.isAbsent())
        return idManagerError(kErrorLoginState, std::string("Already logged in with authenticator, ") + text(current));
    if (!TesselUtility::validString(brivoxId) || !TesselUtility::isOnlyDecimalCharacters(brivoxId.asString()))
        return idManagerError(kErrorNotNumeric, "Brivox ID must be numeric digits.");
    if (!TesselUtility::validString(authenticator))
        return idManagerError(kErrorNoAuthenticator, "Authenticator string required for login API.");
    {
        // The authenticator is set before the id, because setCurrentBrivoxId saves the whole state
        // and so stores both together. It also keeps a new anonymous id from replacing the
        // account's id.
        std::lock_guard<std::mutex> guard(m_lock);
        m_authenticatorIdentifier = authenticator;
    }
    setCurrentBrivoxId(brivoxId);
    return plat::Value();
}

plat::Value TesselBrivoxIdManagerImpl::logoutFromAuthenticator(const plat::Value& authenticator)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    const plat::Value current = authenticatorIdentifier();
    if (current.isAbsent())
        return idManagerError(kErrorLoginState, "Already logged out.");
    if (!TesselUtility::validString(authenticator))
        return idManagerError(kErrorNoAuthenticator, "Authenticator string required for logout API.");
    if (current != authenticator)
        return idManagerError(kErrorWrongAuthenticator,
                              std::string("Logout must be performed by the same authenticator that logged in, ") + text(current));
    // The current id goes back to the anonymous one. The call takes m_lock itself, so the lock
    // below may only be taken after it.
    setCurrentBrivoxId(anonymousBrivoxId());
    // Not saved here: the cleared authenticator goes out with the next save.
    std::lock_guard<std::mutex> guard(m_lock);
    m_authenticatorIdentifier = plat::Value();
    return plat::Value();
}

// Stages

void TesselBrivoxIdManagerImpl::wakeup()
{
    // The stores come first; the environment is asked only when they yield no anonymous id.
    restoreFromPersistent();
    if (!TesselUtility::validString(anonymousBrivoxId()))
    {
        std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
        setAnonymousBrivoxId(environment ? environment->getBrivoxId() : plat::Value());
    }
    // Matters when an authenticator was restored without a current id, since setAnonymousBrivoxId
    // leaves the current id alone during a login.
    if (!TesselUtility::validString(currentBrivoxId()))
        setCurrentBrivoxId(anonymousBrivoxId());
    // The observer holds a weak pointer, so the registration does not keep the manager alive, and
    // a notification that arrives after its end does nothing.
    const std::weak_ptr<TesselBrivoxIdManagerImpl> weak = weak_from_this();
    m_environmentObserver = plat::NotificationCenter::defaultCenter().addObserver(
        TesselBrivoxEnvironment::kNotificationStartupRequestsFinished, nullptr, [weak](const plat::Notification& notification) {
            if (std::shared_ptr<TesselBrivoxIdManagerImpl> self = weak.lock())
                self->onBrivoxEnvironmentStartupRequestsFinished(notification);
        });
}

void TesselBrivoxIdManagerImpl::sleep()
{
    // The observer goes first, so that a late start-up notification does not change the ids after
    // they have been saved.
    m_environmentObserver.cancel();
    saveDataToPersistent();
}

void TesselBrivoxIdManagerImpl::onBrivoxEnvironmentStartupRequestsFinished(const plat::Notification&)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    // If the environment has no id while one is already known, replaceId refuses the change, so a
    // failed start-up does not erase the anonymous id.
    setAnonymousBrivoxId(environment ? environment->getBrivoxId() : plat::Value());
    if (!TesselUtility::validString(currentBrivoxId()))
        setCurrentBrivoxId(anonymousBrivoxId());
}

// Stores

void TesselBrivoxIdManagerImpl::restoreFromPersistent()
{
    TesselLog& log = TesselLog::shared();
    if (std::shared_ptr<TesselPersistenceImpl> cache = idManagerStore(kStoreId, kTesselStorageCache))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Loaded persistence data version, %s.", text(cache->getValue("dataVersion")));
        // These two go in first, and directly rather than through replaceId. setAnonymousBrivoxId
        // below looks at the authenticator and saves the whole state; with the fields still unset
        // it would treat a logged-in user as logged out and save that over the cache.
        const plat::Value current = cache->getValue("currentId");
        const plat::Value authenticator = cache->getValue("authenticator");
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_currentBrivoxId = current.isString() ? current : plat::Value();
            m_authenticatorIdentifier = authenticator.isString() ? authenticator : plat::Value();
        }
        log.writeBy(TesselLogLevel::kDebug, this, "Loaded Brivox ID, %s, with authenticator, %s.", text(current), text(authenticator));
    }
    else
    {
        log.writeBy(TesselLogLevel::kError, this, "Could not get persistence object to load from.");
    }

    if (std::shared_ptr<TesselPersistenceImpl> document = idManagerStore(kAnonymousStoreId, kTesselStorageDocument))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Loaded persistence data version, %s.", text(document->getValue("dataVersion")));
        const plat::Value anonymous = document->getValue("anonymousId");
        log.writeBy(TesselLogLevel::kDebug, this, "Loaded anonymous Brivox ID, %s.", text(anonymous));
        if (anonymous.isString())
        {
            // With no authenticator this also resets the current id: a cached "20" and an
            // anonymous "10" end with both at "10" and a change notification for "20".
            setAnonymousBrivoxId(anonymous);
            return;
        }
    }
    else
    {
        log.writeBy(TesselLogLevel::kError, this, "Could not get anonymous Brivox ID persistence object to load from.");
    }
    // Older data is consulted only when the document store yields no text id. An id found there is
    // saved by setAnonymousBrivoxId, so the next start can take it from the store.
    const plat::Value carried = loadVrixAnonymousId();
    if (!carried.isAbsent())
        setAnonymousBrivoxId(carried);
}

plat::Value TesselBrivoxIdManagerImpl::loadVrixAnonymousId()
{
    TesselLog& log = TesselLog::shared();
    // A separate file with the anonymous id takes precedence; its bytes are used as text, and the
    // user info below is then not looked at.
    const plat::Value file = TesselUtility::zaphLoadDataWithKey(plat::Value::string("anonymousId"), false);
    if (file.isData())
    {
        const plat::Value id = plat::Value::string(std::string(file.asData().begin(), file.asData().end()));
        return id.isString() ? id : plat::Value();
    }
    const std::optional<CoreUserInfo> legacy = LegacyDataObjects::loadZivUserInfo();
    if (!legacy || !TesselUtility::validString(legacy->m_KORVUID))
        return plat::Value();
    const plat::Value& legacyId = legacy->m_KORVUID;
    log.writeBy(TesselLogLevel::kDebug, this, "Loaded VRIX UserInfo cached Brivox ID, %s.", legacyId.asString().c_str());
    const plat::Value cacheData = TesselUtility::zaphLoadDataWithKey(plat::Value::string("voskaCache"), true);
    // Stays absent when there is no cached data. In that case, or when unpacking gives no
    // dictionary, no token is found and the user info id is returned as anonymous.
    plat::Value cache;
    if (cacheData.isData())
    {
        std::string error;
        plat::KeyedUnarchiver::unarchiveRoot(cacheData.asData().data(), cacheData.asData().size(), cache, error);
        if (!cache.isDictionary() || cache.asDictionary().empty())
            log.writeBy(TesselLogLevel::kError, this, "Loaded VRIX voskaCache and unarchived but contents empty.");
    }
    const plat::Value token = cache["encryptedToken"];
    if (cache.isDictionary())
    {
        // A mismatch is only logged; the user info id remains the one used.
        const plat::Value& cachedId = cache["korvMobileID"];
        if (cachedId.isString() && cachedId.asString() != legacyId.asString())
            log.writeBy(TesselLogLevel::kWarn, this,
                        "Restored VRIX UserInfo Brivox ID, %s, does not match Brivox ID from VRIX cached Ostrev data, %s.",
                        legacyId.asString().c_str(), cachedId.asString().c_str());
    }
    // A signed-in account's id is no anonymous id. The token itself is never logged.
    if (TesselUtility::validString(token))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Non-empty VRIX Verrin encrypted token restored. VRIX UserInfo Brivox ID is NOT anonymous.");
        return plat::Value();
    }
    // Both branches lead to the same result; they differ only in whether an empty token or none
    // was found.
    if (token.isString())
        log.writeBy(TesselLogLevel::kDebug, this,
                    "VRIX Verrin encrypted token is empty. User was not logged in. VRIX UserInfo BrivoxID is anonymous.");
    else
        log.writeBy(TesselLogLevel::kDebug, this, "No VRIX Verrin encrypted token restored. VRIX UserInfo BrivoxID is anonymous.");
    return legacyId;
}

void TesselBrivoxIdManagerImpl::saveDataToPersistent()
{
    TesselLog& log = TesselLog::shared();
    plat::Value current;
    plat::Value anonymous;
    plat::Value authenticator;
    {
        // The three values are copied under one lock, so they belong together, and the stores are
        // then written without holding it.
        std::lock_guard<std::mutex> guard(m_lock);
        current = m_currentBrivoxId;
        anonymous = m_anonymousBrivoxId;
        authenticator = m_authenticatorIdentifier;
    }
    if (std::shared_ptr<TesselPersistenceImpl> document = idManagerStore(kAnonymousStoreId, kTesselStorageDocument))
    {
        // An absent anonymous id is not written, so an id already in the document store stays
        // there.
        if (!anonymous.isAbsent())
        {
            log.writeBy(TesselLogLevel::kDebug, this, "Saving anonymous Brivox ID, %s, to persistent.", text(anonymous));
            document->setValue(plat::Value::string(kDataVersion), "dataVersion");
            document->setValue(anonymous, "anonymousId");
            document->setBackUp(true);
            document->synchronize();
        }
    }
    else
    {
        log.writeBy(TesselLogLevel::kError, this, "Could not get anonymous Brivox ID persistence object to save to.");
    }
    if (std::shared_ptr<TesselPersistenceImpl> cache = idManagerStore(kStoreId, kTesselStorageCache))
    {
        log.writeBy(TesselLogLevel::kDebug, this, "Saving current Brivox ID, %s, and authenticator, %s, to persistent.", text(current),
                    text(authenticator));
        cache->setValue(plat::Value::string(kDataVersion), "dataVersion");
        // Unlike the anonymous id, these two are passed on even when absent, so that a logout also
        // reaches the store.
        cache->setValue(current, "currentId");
        cache->setValue(authenticator, "authenticator");
        cache->synchronize();
    }
    else
    {
        log.writeBy(TesselLogLevel::kError, this, "Could not get persistence object to save to.");
    }
}
