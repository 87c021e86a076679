/*
 * Supplies the fixed strings by which senders and receivers of the SDK's notifications and errors
 * recognise each other. Nothing here runs or holds state: a constexpr pointer at namespace scope
 * has internal linkage, so the header can be included in many sources without a separate
 * definition. The constants are plain C strings, so == between two of them compares addresses;
 * compare them as text instead.
 */
#pragma once
// The services SDK's named constants: its identity, the names of the notifications it posts
// on the default notification centre, and the keys and values of their user information.

namespace TesselConstants {

constexpr const char* kTesselId = "Tessel";
constexpr const char* kTesselDomain = "com.korv.tessel";
// The same text as kReleaseVersion plus one more group. Neither literal is derived from the other,
// so a version change has to touch both.
constexpr const char* kSdkVersion = "1.39.0.36.0622";
constexpr const char* kReleaseVersion = "1.39.0.36";

// The spelling of these names follows no single scheme (networkStatusChange,
// age_compliance_refreshed, setupcomplete), so a name can't be built from its constant or from its
// neighbours. A changed character makes a different notification name, and an observer registered
// under the old text no longer matches.
constexpr const char* kNotificationNetworkStatusChange = "tessel.notification.networkStatusChange";
constexpr const char* kNotificationLanguageChange = "tessel.notification.languageChange";
constexpr const char* kNotificationLoginStatusChange = "tessel.notification.loginStatusChange";
constexpr const char* kNotificationComponentIndependentSetupFinished =
    "tessel.notification.componentIndependentSetupFinished";
constexpr const char* kNotificationPlayerIdMapChange = "tessel.notification.pidMapChange";
constexpr const char* kNotificationAgeComplianceRefreshed = "tessel.notification.age_compliance_refreshed";
constexpr const char* kNotificationTrackingLogEvent = "tessel.notification.tracking2.logEvent";
constexpr const char* kNotificationIdentityAuthenticationUpdate = "tessel.notification.identity.authentication.update";
constexpr const char* kNotificationIdentityPidInfoUpdate = "tessel.notification.identity.authenticator.pid.info.update";
constexpr const char* kNotificationIdentityPersonaInfoUpdate =
    "tessel.notification.identity.authenticator.persona.info.update";
constexpr const char* kNotificationIdentityUserInfoUpdate = "tessel.notification.identity.authenticator.user.info.update";
constexpr const char* kNotificationIdentityMainAuthenticatorChange =
    "tessel.notification.identity.main.authenticator.change";
constexpr const char* kNotificationIdentityUpdate = "tessel.notification.identity.update";
// Posted by the push service's connection once it is set up (that service lies outside this
// program).
constexpr const char* kNotificationPushSetupComplete = "tessel.notification.pushnotification.setupcomplete";

// This group has its own prefix, "tessel.environment.notification.", so a filter on
// "tessel.notification." misses these names.
constexpr const char* kEnvironmentStartupRequestsStarted = "tessel.environment.notification.startup_requests_started";
constexpr const char* kEnvironmentStartupRequestsFinished = "tessel.environment.notification.startup_requests_finished";
constexpr const char* kEnvironmentStartupDataChanged = "tessel.environment.notification.startup_environment_data_changed";
constexpr const char* kEnvironmentAppVersionCheckFinished = "tessel.environment.notification.app_version_check_finished";
constexpr const char* kEnvironmentRestoredFromPersistent = "tessel.environment.notification.restored_from_persistent";

constexpr const char* kKeyReason = "reason";
constexpr const char* kKeyCause = "cause";
constexpr const char* kKeyResult = "result";
constexpr const char* kKeyError = "error";
constexpr const char* kKeyState = "state";
constexpr const char* kKeyStatus = "status";
constexpr const char* kKeyMode = "mode";
constexpr const char* kKeyAuthenticatorId = "authenticatorId";
constexpr const char* kKeyPidMapId = "pidMapId";
// Results are the texts "1" and "0", not numbers or booleans. Both pointers are non-null, so
// testing one for truth doesn't tell success from failure.
constexpr const char* kValueResultSuccess = "1";
constexpr const char* kValueResultFailure = "0";

constexpr const char* kAuthenticatorAnonymous = "anonymous";
constexpr const char* kAuthenticatorOstrev = "ostrev";
constexpr const char* kAuthenticatorFacebook = "facebook";

// An error code has meaning only together with its domain: the same number may occur in several of
// them.
constexpr const char* kErrorDomain = "TesselError";
constexpr const char* kHttpErrorDomain = "HttpError";
constexpr const char* kBrivoxServerErrorDomain = "BrivoxServerError";
constexpr const char* kIdentityErrorDomain = "TesselIdentityError";

} // namespace TesselConstants
