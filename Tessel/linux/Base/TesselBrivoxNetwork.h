#pragma once
// The backend request layer: every call the SDK makes to the backend's servers. A request
// names a base URL (as a rule a server URL of the backend environment), an API path, URL
// parameters and a JSON body; the layer adds the standard headers and parameters, hands the
// request to the network, parses the JSON answer and turns a negative "resultCode" into an
// error of the domain "BrivoxServerError". Requests sent through the waiting entry point
// (sendRequest) before the environment has its director data wait for the end of the
// environment's start-up requests.
//
// Headers: "Content-Type" "application/json", "SDK-VERSION", "SDK-TYPE" "Tessel",
// "KORVM-SESSION" (the session id), "KORVM-USER-ID" and "KORV-SELL-ID" when known; fixed when
// the request is made. URL parameters: "appVer", "appLang", "localization", "deviceLanguage",
// "deviceLocale", "hwId" when known, under the caller's own.
//
// Failures reach the completion as the response's error: 300 (no base URL or API path), the
// environment's refusal (2006), the end notification's error for held requests, the HTTP
// layer's errors, 1006 for an answer that is not a JSON map or whose "resultCode" is not an
// integer, and the backend's own negative codes.
//
// Threads: requests come from any thread. The component's lock guards the held list and the
// session id; nothing is started, failed or completed while it is held. A completion runs on
// the network thread, or on the calling thread for a request that fails before it is handed
// over, or on the notifying thread for held requests.

#include "TesselComponent.h"
#include "TesselHttp.h"
#include "TesselOperationalTelemetry.h"

#include <plat/NotificationCenter.h>
#include <plat/Value.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TesselBrivoxNetworkConnection;

class TesselBrivoxRequest
{
public:
    using Method = TesselHttpRequest::HTTPMethod;
    // Given the request once it may be sent; it completes the request (its base URL, as a
    // rule) and calls send().
    using PrepareRequestCallback = std::function<void(TesselBrivoxRequest& request)>;

    static constexpr const char* kSdkVersion = "1.39.0.36";
    static constexpr const char* kSdkType = "Tessel";

    // The HTTP request with the method and the standard headers.
    TesselBrivoxRequest(std::string api, int32_t method, PrepareRequestCallback callback);

    const std::shared_ptr<TesselHttpRequest>& httpRequest() const { return m_httpRequest; }
    const std::string& baseUrl() const { return m_baseUrl; }
    void setBaseUrl(std::string url) { m_baseUrl = std::move(url); }
    const std::string& api() const { return m_api; }
    void setApi(std::string api) { m_api = std::move(api); }
    const plat::Value::Dictionary& urlParameters() const { return m_urlParameters; }
    void setUrlParameters(plat::Value::Dictionary parameters) { m_urlParameters = std::move(parameters); }
    // A map or list sent as the body of a POST or PUT; absent for none.
    const plat::Value& jsonData() const { return m_jsonData; }
    void setJsonData(plat::Value json) { m_jsonData = std::move(json); }
    const PrepareRequestCallback& prepareRequestCallback() const { return m_prepareRequestCallback; }
    void setPrepareRequestCallback(PrepareRequestCallback callback) { m_prepareRequestCallback = std::move(callback); }
    int32_t method() const { return m_httpRequest->method(); }

    // The connection's start: remembers it and runs the prepare callback (or send()).
    void prepare(const std::shared_ptr<TesselBrivoxNetworkConnection>& connection);
    void send();
    // Fills in the HTTP request's URL and body: none on success, else error 300.
    plat::Value build();

private:
    std::shared_ptr<TesselHttpRequest> m_httpRequest;
    std::string m_baseUrl;
    std::string m_api;
    plat::Value::Dictionary m_urlParameters;
    plat::Value m_jsonData;
    PrepareRequestCallback m_prepareRequestCallback;
    std::weak_ptr<TesselBrivoxNetworkConnection> m_connection;
};

// The backend's answer to one request.
class TesselBrivoxResponse
{
public:
    std::shared_ptr<TesselHttpResponse> httpResponse() const;
    void setHttpResponse(std::shared_ptr<TesselHttpResponse> response);
    // False until the HTTP response has completed.
    bool isCompleted() const;
    // Its own error (parse or backend result), else the HTTP response's.
    plat::Value error() const;
    void setError(plat::Value error);
    // The answer's map.
    plat::Value jsonData() const;
    void setJsonData(plat::Value json);
    // Reads the answer once per exchange.
    void parseData();
    // The integer of a "resultCode" (a number or decimal text; absent reads 0); none when it
    // is neither or does not fit 32 bits.
    static std::optional<int32_t> resultCodeOf(const plat::Value& value);

private:
    mutable std::mutex m_lock; // guards the three fields
    std::shared_ptr<TesselHttpResponse> m_httpResponse;
    plat::Value m_error;
    plat::Value m_jsonData;
};

// One request on its way: what the caller holds.
class TesselBrivoxNetworkConnection : public std::enable_shared_from_this<TesselBrivoxNetworkConnection>
{
public:
    using Callback = std::function<void(const std::shared_ptr<TesselBrivoxNetworkConnection>& connection)>;

    TesselBrivoxNetworkConnection(std::shared_ptr<TesselBrivoxRequest> request, Callback completion);

    const std::shared_ptr<TesselBrivoxRequest>& request() const { return m_request; }
    const std::shared_ptr<TesselBrivoxResponse>& response() const { return m_response; }
    std::shared_ptr<TesselNetworkConnectionHandle> networkHandle() const;
    void setHeaderCallback(Callback callback);
    Callback headerCallback() const;
    void setProgressCallback(Callback callback);
    Callback progressCallback() const;
    void setCompletionCallback(Callback callback);
    Callback completionCallback() const;
    // Passed to the HTTP exchange; nothing before the hand-over.
    void wait();
    void cancel();

    void start();
    void send();
    // Ends the request without sending it: a completed response carrying the error.
    void errorPriorToSend(const plat::Value& error);
    void parseDataFromNetworkHandle();

private:
    void setNetworkHandle(const std::shared_ptr<TesselNetworkConnectionHandle>& handle);
    void updateNetworkHeaderHandler();
    void updateNetworkProgressHandler();
    void onNetworkCompletion(const std::shared_ptr<TesselNetworkConnectionHandle>& handle);

    std::shared_ptr<TesselBrivoxRequest> m_request;
    std::shared_ptr<TesselBrivoxResponse> m_response;
    std::shared_ptr<TesselOperationalTelemetryDispatch> m_otDispatch;

    mutable std::mutex m_lock; // guards the handle and the three callbacks
    std::shared_ptr<TesselNetworkConnectionHandle> m_networkHandle;
    Callback m_headerCallback;
    Callback m_progressCallback;
    Callback m_completionCallback;
};

// The telemetry of one exchange: the HTTP layer's metrics event, with the backend's
// "resultCode" added as "BRIVOX_RESULT_CODE".
class BrivoxOperationalTelemetryDispatch : public TesselOperationalTelemetryDispatch
{
public:
    explicit BrivoxOperationalTelemetryDispatch(const std::shared_ptr<TesselBrivoxNetworkConnection>& connection)
        : m_brivoxConnection(connection)
    {
    }

    void logEvent(const std::string& eventType, const plat::Value::Dictionary& eventDictionary) override;
    std::optional<std::vector<TesselOperationalTelemetryEvent>> getEvents(const std::string& eventType) override;
    void setMaxEventCount(const std::string& eventType, int32_t count) override;
    int32_t getMaxEventCount(const std::string& eventType) override;

private:
    std::weak_ptr<TesselBrivoxNetworkConnection> m_brivoxConnection;
};

class TesselBrivoxNetwork : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.brivoxnetwork";
    using Completion = TesselBrivoxNetworkConnection::Callback;
    using Headers = TesselHttpRequest::Headers;

    // The registered component (null while the core is not active).
    static std::shared_ptr<TesselBrivoxNetwork> getComponent();

    // Sent at once (not waiting for the environment); the handle is already started.
    virtual std::shared_ptr<TesselBrivoxNetworkConnection> sendGetRequestWithBaseUrl(const std::string& baseUrl, const std::string& api,
                                                                                    const plat::Value::Dictionary& urlParameters,
                                                                                    Completion completion) = 0;
    virtual std::shared_ptr<TesselBrivoxNetworkConnection> sendPostRequestWithBaseUrl(const std::string& baseUrl, const std::string& api,
                                                                                     const Headers& additionalHeaders,
                                                                                     const plat::Value::Dictionary& urlParameters,
                                                                                     const plat::Value& jsonPostData,
                                                                                     Completion completion) = 0;
    std::shared_ptr<TesselBrivoxNetworkConnection> sendPostRequestWithBaseUrl(const std::string& baseUrl, const std::string& api,
                                                                             const plat::Value::Dictionary& urlParameters,
                                                                             const plat::Value& jsonPostData, Completion completion)
    {
        return sendPostRequestWithBaseUrl(baseUrl, api, Headers(), urlParameters, jsonPostData, std::move(completion));
    }
    // Waits for the environment's director data when there is none yet.
    virtual void sendRequest(const std::shared_ptr<TesselBrivoxRequest>& request, Completion completion) = 0;
    // The backend session id (32 lower-case hexadecimal digits), renewed after a return to
    // the foreground.
    virtual std::string getValidSessionId() = 0;
};

class TesselBrivoxNetworkImpl : public TesselBrivoxNetwork,
                                public TesselLogSource,
                                public std::enable_shared_from_this<TesselBrivoxNetworkImpl>
{
public:
    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "BrivoxNetwork"; }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    std::shared_ptr<TesselBrivoxNetworkConnection> sendGetRequestWithBaseUrl(const std::string& baseUrl, const std::string& api,
                                                                            const plat::Value::Dictionary& urlParameters,
                                                                            Completion completion) override;
    std::shared_ptr<TesselBrivoxNetworkConnection> sendPostRequestWithBaseUrl(const std::string& baseUrl, const std::string& api,
                                                                             const Headers& additionalHeaders,
                                                                             const plat::Value::Dictionary& urlParameters,
                                                                             const plat::Value& jsonPostData, Completion completion) override;
    using TesselBrivoxNetwork::sendPostRequestWithBaseUrl;
    void sendRequest(const std::shared_ptr<TesselBrivoxRequest>& request, Completion completion) override;
    std::string getValidSessionId() override;

    static std::string generateSessionId();
    std::string sessionId();
    std::shared_ptr<TesselBrivoxNetworkConnection> sendBrivoxRequest(const std::shared_ptr<TesselBrivoxRequest>& request,
                                                                     Completion completion);
    void onEnvironmentNotification(const plat::Notification& notification);

private:
    std::mutex m_lock; // guards the three fields below
    std::vector<std::shared_ptr<TesselBrivoxNetworkConnection>> m_pendingRequests;
    std::string m_sessionId;
    bool m_sessionIdNeedsRefresh = false;
    plat::NotificationCenter::Subscription m_environmentObserver; // main thread
};
