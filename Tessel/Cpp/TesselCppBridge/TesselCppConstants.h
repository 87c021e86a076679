#pragma once
// The SDK's constants as the game's code uses them: 8-bit strings that exist from the
// program's start to its end (component ids, notification names, dictionary keys and values,
// error domains, the names under which the backend publishes its servers).

#include <string>

namespace Korv {
namespace Tessel {
namespace Base {

extern const std::string TESSEL_ID;
extern const std::string TESSEL_DOMAIN;
extern const std::string TESSEL_SDK_VERSION;
extern const std::string TESSEL_RELEASE_VERSION;

extern const std::string TESSEL_NOTIFICATION_NETWORK_STATUS_CHANGE;
extern const std::string TESSEL_NOTIFICATION_LANGUAGE_CHANGE;
extern const std::string TESSEL_NOTIFICATION_LOGIN_STATUS_CHANGE;
extern const std::string TESSEL_NOTIFICATION_COMPONENT_INDEPENDENT_SETUP_FINISHED;
extern const std::string TESSEL_NOTIFICATION_PLAYERIDMAP_CHANGE;
extern const std::string TESSEL_NOTIFICATION_IDENTITY_AUTHENTICATION_UPDATE;
extern const std::string TESSEL_NOTIFICATION_IDENTITY_PID_INFO_UPDATE;
extern const std::string TESSEL_NOTIFICATION_IDENTITY_PERSONA_INFO_UPDATE;
extern const std::string TESSEL_NOTIFICATION_IDENTITY_USER_INFO_UPDATE;
extern const std::string TESSEL_NOTIFICATION_IDENTITY_MAIN_AUTHENTICATOR_CHANGE;
extern const std::string TESSEL_NOTIFICATION_PUSH_SETUP_COMPLETE;

extern const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_STARTED;
extern const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED;
extern const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_STARTUP_ENVIRONMENT_DATA_CHANGED;
extern const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_APP_VERSION_CHECK_FINISHED;
extern const std::string BRIVOX_ENVIRONMENT_NOTIFICATION_RESTORED_FROM_PERSISTENT;

extern const std::string TESSEL_DICTIONARY_KEY_REASON_STRING;
extern const std::string TESSEL_DICTIONARY_KEY_CAUSE_ERROR;
extern const std::string TESSEL_DICTIONARY_KEY_RESULT_BOOLEAN;
extern const std::string TESSEL_DICTIONARY_KEY_ERROR_OBJECT;
extern const std::string TESSEL_DICTIONARY_KEY_STATE_STRING;
extern const std::string TESSEL_DICTIONARY_KEY_STATUS_STRING;
extern const std::string TESSEL_DICTIONARY_KEY_MODE_STRING;
extern const std::string TESSEL_DICTIONARY_KEY_IDENTITY_AUTHENTICATOR_ID;
extern const std::string TESSEL_DICTIONARY_KEY_IDENTITY_PIDMAP_ID;
extern const std::string TESSEL_DICTIONARY_VALUE_RESULT_SUCCESS;
extern const std::string TESSEL_DICTIONARY_VALUE_RESULT_FAILURE;

extern const std::string TESSEL_AUTHENTICATOR_ANONYMOUS;
extern const std::string TESSEL_AUTHENTICATOR_OSTREV;
extern const std::string TESSEL_AUTHENTICATOR_FACEBOOK;

extern const std::string TESSEL_CPP_ERROR_DOMAIN;
extern const std::string TESSEL_CPP_HTTP_ERROR_DOMAIN;
extern const std::string TESSEL_CPP_BRIVOX_SERVER_ERROR_DOMAIN;

extern const std::string SERVER_URL_KEY_BRIVOX_DIRECTOR;
extern const std::string SERVER_URL_KEY_BRIVOX_MESSAGE_TO_USER;
extern const std::string SERVER_URL_KEY_BRIVOX_PUSH_NOTIFICATION;
extern const std::string SERVER_URL_KEY_BRIVOX_PRODUCT;
extern const std::string SERVER_URL_KEY_BRIVOX_TRACKING;
extern const std::string SERVER_URL_KEY_BRIVOX_USER;
extern const std::string SERVER_URL_KEY_BRIVOX_CENTRAL_IP_GEOLOCATION;
extern const std::string SERVER_URL_KEY_BRIVOX_S2S;
extern const std::string SERVER_URL_KEY_OSTREV_FRIENDS;
extern const std::string SERVER_URL_KEY_OSTREV_AVATAR;
extern const std::string SERVER_URL_KEY_OSTREV_CASUAL_APP;
extern const std::string SERVER_URL_KEY_OSTREV_CASUAL_SERVER;
extern const std::string SERVER_URL_KEY_AKAMAI;
extern const std::string SERVER_URL_KEY_DYNAMIC_MORE_GAMES;
extern const std::string SERVER_URL_KEY_DRENNEL;
extern const std::string SERVER_URL_KEY_MERIDO_GROUPS;
extern const std::string SERVER_URL_KEY_MERIDO_REAL_TIME_MESSAGING;
extern const std::string SERVER_URL_KEY_MERIDO_REST_MESSAGING;
extern const std::string SERVER_URL_KEY_TOVIK;

extern const std::string TESSEL_NOTIFICATION_AGE_COMPLIANCE_REFRESHED;
extern const std::string EVENTTYPE_TRACKING_BRIVOX_PAYLOADS;
extern const std::string EVENTTYPE_NETWORK_METRICS;
extern const std::string NOTIFICATION_OT_EVENT_THRESHOLD_WARNING;
extern const std::string BRIVOX_ID_MANAGER_NOTIFICATION_BRIVOX_ID_CHANGED;
extern const std::string BRIVOX_ID_MANAGER_NOTIFICATION_ANONYMOUS_BRIVOX_ID_CHANGED;

} // namespace Base

namespace Identity {
namespace Identity {
extern const std::string NOTIFICATION_UPDATE;
}
namespace Error {
extern const std::string ERROR_DOMAIN;
}
} // namespace Identity

namespace Tracking {
extern const std::string TAG_VALUE_YES;
extern const std::string TAG_VALUE_NO;
} // namespace Tracking

} // namespace Tessel
} // namespace Korv
