#include "TesselBrivoxNetwork.h"

#include "TesselApplicationEnvironment.h"
#include "TesselBaseCore.h"
#include "TesselBrivoxEnvironment.h"
#include "TesselBrivoxIdManager.h"
#include "TesselComponentManager.h"
#include "TesselConstants.h"
#include "TesselError.h"
#include "TesselLog.h"
#include "TesselNetwork.h"
#include "TesselUtility.h"

#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kBrivoxNetworkTitle = "BrivoxNetworkConnection";

std::shared_ptr<TesselApplicationEnvironment> applicationEnvironment()
{
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::existingInstance();
    return core ? core->applicationEnvironment() : nullptr;
}

void putText(plat::Value::Dictionary& map, const char* key, const plat::Value& value)
{
    if (value.isString())
        map[key] = value;
}

} // namespace

// Request

TesselBrivoxRequest::TesselBrivoxRequest(std::string api, int32_t method, PrepareRequestCallback callback)
    : m_httpRequest(std::make_shared<TesselHttpRequest>()), m_api(std::move(api)), m_prepareRequestCallback(std::move(callback))
{
    m_httpRequest->setMethod(method);
    if (std::shared_ptr<TesselNetwork> network = TesselNetwork::getComponent())
        m_httpRequest->setTimeout(network->backendRequestTimeout());
    TesselHttpRequest::Headers headers{
        {"Content-Type", "application/json"},
        {"SDK-VERSION", kSdkVersion},
        {"SDK-TYPE", kSdkType},
    };
    if (std::shared_ptr<TesselBrivoxNetwork> network = TesselBrivoxNetwork::getComponent())
        headers["KORVM-SESSION"] = network->getValidSessionId();
    if (std::shared_ptr<TesselBrivoxIdManager> ids = TesselBrivoxIdManager::getComponent())
    {
        const plat::Value userId = ids->getBrivoxId();
        if (TesselUtility::validString(userId))
            headers["KORVM-USER-ID"] = userId.asString();
    }
    if (std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent())
    {
        const plat::Value sellId = environment->getSellId();
        if (TesselUtility::validString(sellId))
            headers["KORV-SELL-ID"] = sellId.asString();
    }
    m_httpRequest->setHeaders(std::move(headers));
}

void TesselBrivoxRequest::prepare(const std::shared_ptr<TesselBrivoxNetworkConnection>& connection)
{
    m_connection = connection;
    if (m_prepareRequestCallback)
        m_prepareRequestCallback(*this);
    else
        send();
}

void TesselBrivoxRequest::send()
{
    if (std::shared_ptr<TesselBrivoxNetworkConnection> connection = m_connection.lock())
        connection->send();
}

plat::Value TesselBrivoxRequest::build()
{
    if (m_baseUrl.empty() || m_api.empty())
        return TesselError::errorWithErrorCode(TesselError::kInvalidArgument,
                                               "Invalid brivox request parameter (%s, %s) to build http request url",
                                               m_baseUrl.empty() ? "(null)" : m_baseUrl.c_str(),
                                               m_api.empty() ? "(null)" : m_api.c_str());
    plat::Value::Dictionary parameters;
    if (std::shared_ptr<TesselApplicationEnvironment> application = applicationEnvironment())
    {
        putText(parameters, "appVer", application->getApplicationVersion());
        putText(parameters, "appLang", application->getShortApplicationLanguageCode());
        putText(parameters, "localization", application->getApplicationLanguageCode());
        putText(parameters, "deviceLanguage", plat::Value::string(application->getDeviceLanguage()));
        putText(parameters, "deviceLocale", plat::Value::string(application->getStandardDeviceLocale()));
    }
    if (std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent())
    {
        const plat::Value hardwareId = environment->getKorvHardwareId();
        if (TesselUtility::validString(hardwareId))
            parameters["hwId"] = hardwareId;
    }
    for (const auto& [name, value] : m_urlParameters)
        parameters[name] = value;
    const plat::Value url = TesselNetwork::generateURL(m_baseUrl + m_api, plat::Value::dictionary(std::move(parameters)));
    m_httpRequest->setUrl(url.asString());
    const int32_t method = m_httpRequest->method();
    if ((method == TesselHttpRequest::kPost || method == TesselHttpRequest::kPut) && !m_jsonData.isAbsent())
    {
        const std::optional<std::string> json = TesselUtility::convertObjectToJSONString(m_jsonData);
        if (json)
            m_httpRequest->setData(plat::Value::Bytes(json->begin(), json->end()));
    }
    return plat::Value();
}

// Response

std::shared_ptr<TesselHttpResponse> TesselBrivoxResponse::httpResponse() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_httpResponse;
}

void TesselBrivoxResponse::setHttpResponse(std::shared_ptr<TesselHttpResponse> response)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_httpResponse = std::move(response);
}

bool TesselBrivoxResponse::isCompleted() const
{
    std::shared_ptr<TesselHttpResponse> response = httpResponse();
    return response && response->isCompleted();
}

plat::Value TesselBrivoxResponse::error() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_error.isAbsent())
        return m_error;
    return m_httpResponse ? m_httpResponse->error() : plat::Value();
}

void TesselBrivoxResponse::setError(plat::Value error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_error = std::move(error);
}

plat::Value TesselBrivoxResponse::jsonData() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_jsonData;
}

void TesselBrivoxResponse::setJsonData(plat::Value json)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_jsonData = std::move(json);
}

std::optional<int32_t> TesselBrivoxResponse::resultCodeOf(const plat::Value& value)
{
    if (value.isAbsent())
        return 0;
    if (value.isNumber())
    {
        const double real = value.asDouble();
        if (!std::isfinite(real) || real != std::floor(real) || real < std::numeric_limits<int32_t>::min() ||
            real > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(value.asInt64());
    }
    if (value.isString())
    {
        const std::string& text = value.asString();
        int32_t code = 0;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), code);
        if (text.empty() || failure != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return code;
    }
    return std::nullopt;
}

void TesselBrivoxResponse::parseData()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_jsonData.isAbsent())
        return;
    if (!m_httpResponse || !m_httpResponse->error().isAbsent())
    {
        m_error = plat::Value();
        return;
    }
    const plat::Value::Bytes body = m_httpResponse->data();
    const std::string text(body.begin(), body.end());
    const plat::Value answer = TesselUtility::convertJSONStringToObject(text);
    const std::optional<int32_t> resultCode = answer.isDictionary() ? resultCodeOf(answer["resultCode"]) : std::nullopt;
    if (!answer.isDictionary() || !resultCode)
    {
        // Not the backend's kind of answer: a list, a scalar, no JSON, or a "resultCode"
        // that is no integer. The body is cut for the reason: it may be anything.
        const std::string shown = plat::Value::isValidUtf8(text) ? text.substr(0, 256) : "<binary>";
        m_error = TesselError::errorWithErrorCode(TesselError::kInvalidResponse, "Unparseable brivox json response %s", shown.c_str());
        return;
    }
    m_jsonData = answer;
    const int32_t code = resultCode.value_or(0);
    if (code < 0)
    {
        const plat::Value& message = answer["message"];
        m_error = TesselError::make(plat::Value(), TesselConstants::kBrivoxServerErrorDomain, code,
                                    message.isString() ? message : plat::Value());
    }
}

// Connection

TesselBrivoxNetworkConnection::TesselBrivoxNetworkConnection(std::shared_ptr<TesselBrivoxRequest> request, Callback completion)
    : m_request(std::move(request)), m_response(std::make_shared<TesselBrivoxResponse>()), m_completionCallback(std::move(completion))
{
}

std::shared_ptr<TesselNetworkConnectionHandle> TesselBrivoxNetworkConnection::networkHandle() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_networkHandle;
}

void TesselBrivoxNetworkConnection::setHeaderCallback(Callback callback)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_headerCallback = std::move(callback);
    }
    updateNetworkHeaderHandler();
}

TesselBrivoxNetworkConnection::Callback TesselBrivoxNetworkConnection::headerCallback() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_headerCallback;
}

void TesselBrivoxNetworkConnection::setProgressCallback(Callback callback)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_progressCallback = std::move(callback);
    }
    updateNetworkProgressHandler();
}

TesselBrivoxNetworkConnection::Callback TesselBrivoxNetworkConnection::progressCallback() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_progressCallback;
}

void TesselBrivoxNetworkConnection::setCompletionCallback(Callback callback)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_completionCallback = std::move(callback);
}

TesselBrivoxNetworkConnection::Callback TesselBrivoxNetworkConnection::completionCallback() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_completionCallback;
}

void TesselBrivoxNetworkConnection::wait()
{
    if (std::shared_ptr<TesselNetworkConnectionHandle> handle = networkHandle())
        handle->wait();
}

void TesselBrivoxNetworkConnection::cancel()
{
    if (std::shared_ptr<TesselNetworkConnectionHandle> handle = networkHandle())
        handle->cancel();
}

void TesselBrivoxNetworkConnection::start()
{
    m_request->prepare(shared_from_this());
}

void TesselBrivoxNetworkConnection::send()
{
    const plat::Value failure = m_request->build();
    if (!failure.isAbsent())
    {
        errorPriorToSend(failure);
        return;
    }
    std::shared_ptr<TesselNetwork> network = TesselNetwork::getComponent();
    if (!network)
    {
        errorPriorToSend(TesselError::errorWithErrorCode(TesselError::kNoNetwork, "No network component"));
        return;
    }
    if (!m_otDispatch)
        m_otDispatch = std::make_shared<BrivoxOperationalTelemetryDispatch>(shared_from_this());
    const std::shared_ptr<TesselBrivoxNetworkConnection> self = shared_from_this();
    // The HTTP layer's completion holds the connection until it has run.
    std::shared_ptr<TesselNetworkConnectionHandle> handle = network->sendRequest(
        m_request->httpRequest(), [self](const std::shared_ptr<TesselNetworkConnectionHandle>& done) { self->onNetworkCompletion(done); },
        m_otDispatch);
    setNetworkHandle(handle);
    updateNetworkHeaderHandler();
    updateNetworkProgressHandler();
}

void TesselBrivoxNetworkConnection::setNetworkHandle(const std::shared_ptr<TesselNetworkConnectionHandle>& handle)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The HTTP layer may have completed (and stored it) before the hand-over returned.
        if (!m_networkHandle)
            m_networkHandle = handle;
    }
    m_response->setHttpResponse(handle ? handle->response() : nullptr);
}

void TesselBrivoxNetworkConnection::onNetworkCompletion(const std::shared_ptr<TesselNetworkConnectionHandle>& handle)
{
    TesselLog::shared().writeTitle(TesselLogLevel::kInfo, kBrivoxNetworkTitle, "send sendRequest completed; callback triggered");
    setNetworkHandle(handle);
    parseDataFromNetworkHandle();
    handle->setHeaderCallback(nullptr);
    handle->setProgressCallback(nullptr);
    handle->setCompletionCallback(nullptr);
    if (Callback completion = completionCallback())
        completion(shared_from_this());
}

void TesselBrivoxNetworkConnection::errorPriorToSend(const plat::Value& error)
{
    auto response = std::make_shared<TesselHttpResponse>();
    response->setError(error);
    response->markCompleted();
    m_response->setHttpResponse(response);
    if (Callback completion = completionCallback())
        completion(shared_from_this());
}

void TesselBrivoxNetworkConnection::parseDataFromNetworkHandle()
{
    std::shared_ptr<TesselNetworkConnectionHandle> handle = networkHandle();
    if (!handle)
        return;
    m_response->setHttpResponse(handle->response());
    m_response->parseData();
}

void TesselBrivoxNetworkConnection::updateNetworkHeaderHandler()
{
    std::shared_ptr<TesselNetworkConnectionHandle> handle = networkHandle();
    if (!handle)
        return;
    if (!headerCallback())
    {
        handle->setHeaderCallback(nullptr);
        return;
    }
    const std::weak_ptr<TesselBrivoxNetworkConnection> weak = weak_from_this();
    handle->setHeaderCallback([weak](const std::shared_ptr<TesselNetworkConnectionHandle>&) {
        TesselLog::shared().writeTitle(TesselLogLevel::kInfo, kBrivoxNetworkTitle, "updateNetworkHeaderHandler completed; callback triggered");
        if (std::shared_ptr<TesselBrivoxNetworkConnection> self = weak.lock())
        {
            if (Callback callback = self->headerCallback())
                callback(self);
        }
    });
}

void TesselBrivoxNetworkConnection::updateNetworkProgressHandler()
{
    std::shared_ptr<TesselNetworkConnectionHandle> handle = networkHandle();
    if (!handle)
        return;
    if (!progressCallback())
    {
        handle->setProgressCallback(nullptr);
        return;
    }
    const std::weak_ptr<TesselBrivoxNetworkConnection> weak = weak_from_this();
    handle->setProgressCallback([weak](const std::shared_ptr<TesselNetworkConnectionHandle>&) {
        TesselLog::shared().writeTitle(TesselLogLevel::kInfo, kBrivoxNetworkTitle, "updateNetworkProgressHandler completed; callback triggered");
        if (std::shared_ptr<TesselBrivoxNetworkConnection> self = weak.lock())
        {
            if (Callback callback = self->progressCallback())
                callback(self);
        }
    });
}

// Telemetry of one exchange

namespace {

std::shared_ptr<TesselOperationalTelemetryDispatch> activeTelemetry()
{
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::existingInstance();
    if (!core || !core->isActive())
        return nullptr;
    return TesselOperationalTelemetryDispatch::getComponent();
}

} // namespace

void BrivoxOperationalTelemetryDispatch::logEvent(const std::string&, const plat::Value::Dictionary& eventDictionary)
{
    std::shared_ptr<TesselBaseCore> core = TesselBaseCore::existingInstance();
    if (!core || !core->isActive())
    {
        TesselLog::shared().write(TesselLogLevel::kVerbose, "BaseCore not active for operational telemetry logging.");
        return;
    }
    std::shared_ptr<TesselOperationalTelemetryDispatch> telemetry = TesselOperationalTelemetryDispatch::getComponent();
    if (!telemetry)
        return;
    plat::Value::Dictionary event = eventDictionary;
    if (std::shared_ptr<TesselBrivoxNetworkConnection> connection = m_brivoxConnection.lock())
    {
        connection->parseDataFromNetworkHandle();
        const plat::Value& code = connection->response()->jsonData()["resultCode"];
        if (code.isString())
            event["BRIVOX_RESULT_CODE"] = code;
        else if (const std::optional<int32_t> number = TesselBrivoxResponse::resultCodeOf(code); code.isNumber() && number)
            event["BRIVOX_RESULT_CODE"] = plat::Value::string(std::to_string(*number));
    }
    telemetry->logEvent(EVENTTYPE_NETWORK_METRICS, event);
}

std::optional<std::vector<TesselOperationalTelemetryEvent>> BrivoxOperationalTelemetryDispatch::getEvents(const std::string& eventType)
{
    std::shared_ptr<TesselOperationalTelemetryDispatch> telemetry = activeTelemetry();
    return telemetry ? telemetry->getEvents(eventType) : std::nullopt;
}

void BrivoxOperationalTelemetryDispatch::setMaxEventCount(const std::string& eventType, int32_t count)
{
    if (std::shared_ptr<TesselOperationalTelemetryDispatch> telemetry = activeTelemetry())
        telemetry->setMaxEventCount(eventType, count);
}

int32_t BrivoxOperationalTelemetryDispatch::getMaxEventCount(const std::string& eventType)
{
    std::shared_ptr<TesselOperationalTelemetryDispatch> telemetry = activeTelemetry();
    return telemetry ? telemetry->getMaxEventCount(eventType) : 0;
}

// Component

std::shared_ptr<TesselBrivoxNetwork> TesselBrivoxNetwork::getComponent()
{
    return TesselBase::getComponentAs<TesselBrivoxNetwork>(kComponentId);
}

std::string TesselBrivoxNetworkImpl::generateSessionId()
{
    // A random (version 4) UUID without its dashes, in lower case.
    uint8_t bytes[16] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1)
    {
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(std::rand());
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (const uint8_t byte : bytes)
    {
        id += kHex[byte >> 4];
        id += kHex[byte & 0x0F];
    }
    return id;
}

std::string TesselBrivoxNetworkImpl::getValidSessionId()
{
    int stage = TesselComponentManager::kStageNone;
    if (std::shared_ptr<TesselBaseCore> core = TesselBaseCore::existingInstance())
        stage = core->componentManager().stage();
    std::lock_guard<std::mutex> guard(m_lock);
    // Renewed once back in the foreground, never while in the background.
    if (m_sessionId.empty() || (m_sessionIdNeedsRefresh && stage == TesselComponentManager::kStageRestored))
    {
        m_sessionId = generateSessionId();
        m_sessionIdNeedsRefresh = false;
    }
    return m_sessionId;
}

std::string TesselBrivoxNetworkImpl::sessionId()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sessionId;
}

void TesselBrivoxNetworkImpl::setup()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pendingRequests.clear();
    }
    getValidSessionId();
}

void TesselBrivoxNetworkImpl::restore()
{
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    if (environment && environment->isDataAvailable())
        return;
    const std::weak_ptr<TesselBrivoxNetworkImpl> weak = weak_from_this();
    m_environmentObserver = plat::NotificationCenter::defaultCenter().addObserver(
        TesselBrivoxEnvironment::kNotificationStartupRequestsFinished, nullptr, [weak](const plat::Notification& notification) {
            if (std::shared_ptr<TesselBrivoxNetworkImpl> self = weak.lock())
                self->onEnvironmentNotification(notification);
        });
}

void TesselBrivoxNetworkImpl::suspend()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sessionIdNeedsRefresh = true;
}

void TesselBrivoxNetworkImpl::resume() { getValidSessionId(); }

void TesselBrivoxNetworkImpl::cleanup()
{
    m_environmentObserver.cancel();
    std::lock_guard<std::mutex> guard(m_lock);
    m_pendingRequests.clear();
}

std::shared_ptr<TesselBrivoxNetworkConnection> TesselBrivoxNetworkImpl::sendBrivoxRequest(const std::shared_ptr<TesselBrivoxRequest>& request,
                                                                                         Completion completion)
{
    auto connection = std::make_shared<TesselBrivoxNetworkConnection>(request, std::move(completion));
    connection->start();
    return connection;
}

std::shared_ptr<TesselBrivoxNetworkConnection> TesselBrivoxNetworkImpl::sendGetRequestWithBaseUrl(const std::string& baseUrl,
                                                                                                 const std::string& api,
                                                                                                 const plat::Value::Dictionary& urlParameters,
                                                                                                 Completion completion)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    auto request = std::make_shared<TesselBrivoxRequest>(api, TesselHttpRequest::kGet, nullptr);
    request->setBaseUrl(baseUrl);
    request->setUrlParameters(urlParameters);
    return sendBrivoxRequest(request, std::move(completion));
}

std::shared_ptr<TesselBrivoxNetworkConnection> TesselBrivoxNetworkImpl::sendPostRequestWithBaseUrl(
    const std::string& baseUrl, const std::string& api, const Headers& additionalHeaders, const plat::Value::Dictionary& urlParameters,
    const plat::Value& jsonPostData, Completion completion)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    auto request = std::make_shared<TesselBrivoxRequest>(api, TesselHttpRequest::kPost, nullptr);
    request->setBaseUrl(baseUrl);
    request->setUrlParameters(urlParameters);
    request->setJsonData(jsonPostData);
    for (const auto& [name, value] : additionalHeaders)
        request->httpRequest()->setHeader(name, value);
    return sendBrivoxRequest(request, std::move(completion));
}

void TesselBrivoxNetworkImpl::sendRequest(const std::shared_ptr<TesselBrivoxRequest>& request, Completion completion)
{
    TesselLog::shared().trace(TesselLogLevel::kVerbose, this);
    std::shared_ptr<TesselBrivoxEnvironment> environment = TesselBrivoxEnvironment::getComponent();
    if (!environment || environment->isDataAvailable())
    {
        sendBrivoxRequest(request, std::move(completion));
        return;
    }
    auto connection = std::make_shared<TesselBrivoxNetworkConnection>(request, std::move(completion));
    // Held first, then the update asked for: an update that ends at once (on this thread, or
    // on the network thread meanwhile) still finds it.
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pendingRequests.push_back(connection);
    }
    const auto takeBack = [this, &connection] {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = std::find(m_pendingRequests.begin(), m_pendingRequests.end(), connection);
        if (found == m_pendingRequests.end())
            return false;
        m_pendingRequests.erase(found);
        return true;
    };
    if (environment->isDataAvailable())
    {
        if (takeBack())
            connection->start();
        return;
    }
    if (environment->isUpdateInProgress())
        return;
    const plat::Value refusal = environment->checkAndInitiateBrivoxEnvironmentUpdate();
    if (!refusal.isAbsent() && takeBack())
        connection->errorPriorToSend(refusal);
}

void TesselBrivoxNetworkImpl::onEnvironmentNotification(const plat::Notification& notification)
{
    std::vector<std::shared_ptr<TesselBrivoxNetworkConnection>> held;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        held.swap(m_pendingRequests);
    }
    const plat::Value& info = notification.userInfo;
    if (info[TesselConstants::kKeyResult].asString() == TesselConstants::kValueResultFailure)
    {
        // A failure without its error would read as success to the held requests' callers.
        plat::Value failure = info[TesselConstants::kKeyError];
        if (failure.isAbsent())
            failure = TesselError::errorWithErrorCode(TesselError::kCanceled, "Brivox environment update failed without an error.");
        for (const auto& connection : held)
            connection->errorPriorToSend(failure);
        return;
    }
    for (const auto& connection : held)
        connection->start();
}
