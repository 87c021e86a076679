#pragma once
// The services SDK's network: the component that carries every HTTP exchange of the SDK on
// its one network thread and keeps the verdict whether the internet can be used (the network
// status), and the class operations on URLs and query strings.
//
// Status: 0 unknown (also after the component stops), 1 none (no route and the probe
// failed), 2 dead (a route, but neither probe answered), 3 OK. Requests start only at OK;
// otherwise they fail at once with 1002. Every change is posted as
// "tessel.notification.networkStatusChange" (sender: the component).
//
// Settings (the bundle's settings file, or the command line's overrides):
//   "TesselBrivoxDirectorUrl"        the backend director's base URL: a text for every
//                                    configuration, or a map by "int", "stage", "live"
//   "TesselNetworkProbeUrl"          the SDK's own probe endpoint (default: the director's
//                                    base URL followed by "/probe")
//   "TesselNetworkFallbackProbeUrl"  the public site probed when the own endpoint fails
//   "TesselNetworkCAFile"            the certificates to trust (default: the system's)
//   "TesselNetworkTimeout"           seconds a backend request may take (default 30)
// Every URL must be https; anything else is refused. None is built in: without a probe
// endpoint the status stays "none", so a program that names no backend sends nothing.

#include "TesselComponent.h"
#include "TesselHttp.h"

#include <plat/Value.h>

#include <cstdint>
#include <memory>
#include <string>

class TesselOperationalTelemetryDispatch;

// What the network reads of the settings, at its start.
struct TesselNetworkSettings
{
    static constexpr const char* kDirectorUrlKey = "TesselBrivoxDirectorUrl";
    static constexpr const char* kProbeUrlKey = "TesselNetworkProbeUrl";
    static constexpr const char* kFallbackProbeUrlKey = "TesselNetworkFallbackProbeUrl";
    static constexpr const char* kCAFileKey = "TesselNetworkCAFile";
    static constexpr const char* kTimeoutKey = "TesselNetworkTimeout";
    static constexpr const char* kProbePath = "/probe";

    std::string probeUrl;         // empty: no probe, the status stays "none"
    std::string fallbackProbeUrl; // empty: the fallback probe fails at once
    std::string caFile;           // empty: the system's certificates
    double timeout = 30.0;

    // The settings as they are now, for the SDK's configuration.
    static TesselNetworkSettings load(int configuration);
    // The director of a configuration ("int", "stage", "live"; other names read "live"); ""
    // when none is set or it is not an https URL (with an error line).
    static std::string directorUrl(const std::string& environmentName);
};

class TesselNetwork : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.network";
    enum Status : int32_t
    {
        kStatusUnknown = 0,
        kStatusNone = 1,
        kStatusDead = 2,
        kStatusOk = 3,
    };
    using Completion = TesselNetworkConnectionHandle::Callback;

    // The registered component (null while the core is not active).
    static std::shared_ptr<TesselNetwork> getComponent();
    // "TESSEL_NETWORK_UNKNOWN", "..._NONE", "..._DEAD", "..._OK"; "<unknown enum value>".
    static std::string stringFromTesselNetworkStatus(int32_t status);

    // URLs. Keys and values are percent-encoded outside the unreserved characters
    // (A-Z a-z 0-9 - . _ ~), so "&", "=", "+", "#" and "?" can never change a query's
    // meaning. A list value gives one pair per element; other values their plain text.
    // Entries with an empty key or an absent value are skipped with a warning; the query
    // text is absent for an absent or empty map.
    static plat::Value generateParameterString(const plat::Value& parameters);
    // "<base>?<query>" (even when the base holds a "?"), or the base alone without a query;
    // absent for an empty base or an ill-formed result.
    static plat::Value generateURL(const std::string& base, const plat::Value& parameters);
    // {"url", "base_url", and when present "anchor" and "params"}; absent for none.
    static plat::Value parseURL(const plat::Value& url);
    // Values percent-decoded (one that does not decode as UTF-8 stays as it came), names as
    // they stand; a repeated name keeps the last value.
    static plat::Value::Dictionary parseParameterString(const std::string& query);
    // The system's HTTPS (else HTTP) proxy from the environment as "host" or "host:port";
    // absent without one.
    static plat::Value getHttpProxy();
    // An absolute URL taken apart (scheme and host lower-cased, path "/" at least); all empty
    // and valid false when it is ill-formed.
    struct UrlParts
    {
        bool valid = false;
        std::string scheme;
        std::string host;
        std::string port;
        std::string path;
        std::string query;
    };
    static UrlParts splitURL(const std::string& url);
    // True for an absolute "https" URL with a host: the only kind the network sends to.
    static bool isAcceptedUrl(const std::string& url);
    // The percent-encoding of the query texts.
    static std::string escape(const std::string& text);

    virtual std::shared_ptr<TesselNetworkConnectionHandle> sendGetRequest(const std::string& url, Completion completion);
    virtual std::shared_ptr<TesselNetworkConnectionHandle> sendPostRequest(const std::string& url, plat::Value::Bytes data,
                                                                           Completion completion);
    virtual std::shared_ptr<TesselNetworkConnectionHandle> sendDeleteRequest(const std::string& url, Completion completion);
    // Starts the exchange, or completes it at once (before returning, on the calling thread)
    // when the status is not OK. The completion runs once, on the network thread otherwise.
    virtual std::shared_ptr<TesselNetworkConnectionHandle> sendRequest(
        const std::shared_ptr<TesselHttpRequest>& request, Completion completion,
        const std::shared_ptr<TesselOperationalTelemetryDispatch>& dispatch = nullptr) = 0;
    virtual void forceRedetectNetworkStatus() = 0;
    // The seconds a backend request may take ("TesselNetworkTimeout").
    virtual double backendRequestTimeout() { return TesselHttpRequest::kDefaultTimeout; }
    // Without a lock: one word.
    virtual int32_t getNetworkStatus() = 0;
    virtual bool isNetworkWifi() = 0;
};
