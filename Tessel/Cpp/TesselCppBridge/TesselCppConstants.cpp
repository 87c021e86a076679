#include "TesselCppConstants.h"

#include "TesselConstants.h"

namespace Korv {
namespace Tessel {
namespace Base {

namespace C = TesselConstants;

// Copies of the SDK's own constants.
const std::string TESSEL_ID = C::kTesselId;
const std::string TESSEL_DOMAIN = C::kTesselDomain;
const std::string TESSEL_SDK_VERSION = C::kSdkVersion;
const std::string TESSEL_RELEASE_VERSION = C::kReleaseVersion;

const std::string TESSEL_NOTIFICATION_NETWORK_STATUS_CHANGE = C::kNotificationNetworkStatusChange;
const std::string TESSEL_NOTIFICATION_LANGUAGE_CHANGE = C::kNotificationLanguageChange;
const std::string TESSEL_NOTIFICATION_LOGIN_STATUS_CHANGE = C::kNotificationLoginStatusChange;
const std::string TESSEL_NOTIFICATION_COMPONENT_INDEPENDENT_SETUP_FINISHED = C::kNotificationComponentIndependentSetupFinished;
const std::string TESSEL_NOTIFICATION_PLAYERIDMAP_CHANGE = C::kNotificationPlayerIdMapChange;
const std::string TESSEL_NOTIFICATION_IDENTITY_AUTHENTICATION_UPDATE = C::kNotificationIdentityAuthenticationUpdate;
const std::string TESSEL_NOTIFICATION_IDENTITY_PID_INFO_UPDATE = C::kNotificationIdentityPidInfoUpdate;
const std::string TESSEL_NOTIFICATION_IDENTITY_PERSONA_INFO_UPDATE = C::kNotificationIdentityPersonaInfoUpdate;
const std::string TESSEL_NOTIFICATION_IDENTITY_USER_INFO_UPDATE = C::kNotificationIdentityUserInfoUpdate;
const std::string TESSEL_NOTIFICATION_IDENTITY_MAIN_AUTHENTICATOR_CHANGE = C::kNotificationIdentityMainAuthenticatorChange;
const std::string TESSEL_NOTIFICATION_PUSH_SETUP_COMPLETE = C::kNotificationPushSetupComplete;

const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_STARTED = C::kEnvironmentStartupRequestsStarted;
const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED = C::kEnvironmentStartupRequestsFinished;
const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_STARTUP_ENVIRONMENT_DATA_CHANGED = C::kEnvironmentStartupDataChanged;
const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_APP_VERSION_CHECK_FINISHED = C::kEnvironmentAppVersionCheckFinished;
const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_RESTORED_FROM_PERSISTENT = C::kEnvironmentRestoredFromPersistent;

const std::string TESSEL_DICTIONARY_KEY_REASON_STRING = C::kKeyReason;
const std::string TESSEL_DICTIONARY_KEY_CAUSE_ERROR = C::kKeyCause;
const std::string TESSEL_DICTIONARY_KEY_RESULT_BOOLEAN = C::kKeyResult;
const std::string TESSEL_DICTIONARY_KEY_ERROR_OBJECT = C::kKeyError;
const std::string TESSEL_DICTIONARY_KEY_STATE_STRING = C::kKeyState;
const std::string TESSEL_DICTIONARY_KEY_STATUS_STRING = C::kKeyStatus;
const std::string TESSEL_DICTIONARY_KEY_MODE_STRING = C::kKeyMode;
const std::string TESSEL_DICTIONARY_KEY_IDENTITY_AUTHENTICATOR_ID = C::kKeyAuthenticatorId;
const std::string TESSEL_DICTIONARY_KEY_IDENTITY_PIDMAP_ID = C::kKeyPidMapId;
const std::string TESSEL_DICTIONARY_VALUE_RESULT_SUCCESS = C::kValueResultSuccess;
const std::string TESSEL_DICTIONARY_VALUE_RESULT_FAILURE = C::kValueResultFailure;

const std::string TESSEL_AUTHENTICATOR_ANONYMOUS = C::kAuthenticatorAnonymous;
const std::string TESSEL_AUTHENTICATOR_OSTREV = C::kAuthenticatorOstrev;
const std::string TESSEL_AUTHENTICATOR_FACEBOOK = C::kAuthenticatorFacebook;

const std::string TESSEL_CPP_ERROR_DOMAIN = C::kErrorDomain;
const std::string TESSEL_CPP_HTTP_ERROR_DOMAIN = C::kHttpErrorDomain;
const std::string TESSEL_CPP_BRIVOX_SERVER_ERROR_DOMAIN = C::kBrivoxServerErrorDomain;

const std::string SERVER_URL_KEY_BRIVOX_DIRECTOR = "brivox.director";
const std::string SERVER_URL_KEY_BRIVOX_MESSAGE_TO_USER = "brivox.m2u";
const std::string SERVER_URL_KEY_BRIVOX_PUSH_NOTIFICATION = "brivox.pns";
const std::string SERVER_URL_KEY_BRIVOX_PRODUCT = "brivox.product";
const std::string SERVER_URL_KEY_BRIVOX_TRACKING = "brivox.tracking";
const std::string SERVER_URL_KEY_BRIVOX_USER = "brivox.user";
const std::string SERVER_URL_KEY_BRIVOX_CENTRAL_IP_GEOLOCATION = "geoip.url";
const std::string SERVER_URL_KEY_BRIVOX_S2S = "brivox.s2s";
const std::string SERVER_URL_KEY_OSTREV_FRIENDS = "friends.url";
const std::string SERVER_URL_KEY_OSTREV_AVATAR = "avatars.url";
const std::string SERVER_URL_KEY_OSTREV_CASUAL_APP = "ostrevcasualapp.url";
const std::string SERVER_URL_KEY_OSTREV_CASUAL_SERVER = "ostrevcasualserver.url";
const std::string SERVER_URL_KEY_AKAMAI = "akamai.url";
const std::string SERVER_URL_KEY_DYNAMIC_MORE_GAMES = "dmg.url";
const std::string SERVER_URL_KEY_DRENNEL = "drennel.url";
const std::string SERVER_URL_KEY_MERIDO_GROUPS = "merido.groups.url";
const std::string SERVER_URL_KEY_MERIDO_REAL_TIME_MESSAGING = "merido.rtm.host";
const std::string SERVER_URL_KEY_MERIDO_REST_MESSAGING = "merido.rtm.url";
const std::string SERVER_URL_KEY_TOVIK = "tovik.url";

// The bridge's own.
const std::string TESSEL_NOTIFICATION_AGE_COMPLIANCE_REFRESHED = "tessel.notification.age_compliance_refreshed";
const std::string EVENTTYPE_TRACKING_BRIVOX_PAYLOADS = "com.korv.tessel.trackingimpl.brivox";
const std::string EVENTTYPE_NETWORK_METRICS = "com.korv.tessel.network";
const std::string NOTIFICATION_OT_EVENT_THRESHOLD_WARNING = "tessel.notification.ot.eventthresholdwarning";
const std::string BRIVOX_ID_MANAGER_NOTIFICATION_BRIVOX_ID_CHANGED = "tessel.brivoxidmanager.notification.brivox_id_changed";
const std::string BRIVOX_ID_MANAGER_NOTIFICATION_ANONYMOUS_BRIVOX_ID_CHANGED =
    "tessel.brivoxidmanager.notification.anonymous_brivox_id_changed";

} // namespace Base

namespace Identity {
namespace Identity {
const std::string NOTIFICATION_UPDATE = TesselConstants::kNotificationIdentityUpdate;
}
namespace Error {
const std::string ERROR_DOMAIN = TesselConstants::kIdentityErrorDomain;
}
} // namespace Identity

namespace Tracking {
const std::string TAG_VALUE_YES = "Y";
const std::string TAG_VALUE_NO = "N";
} // namespace Tracking

} // namespace Tessel
} // namespace Korv
