#include "TesselNetworkConnection.h"

#include "TesselBaseCore.h"
#include "TesselClock.h"
#include "TesselCommunicationLog.h"
#include "TesselConstants.h"
#include "TesselError.h"
#include "TesselLog.h"
#include "TesselNetworkImpl.h"
#include "TesselOperationalTelemetry.h"
#include "TesselUtility.h"

#include <KorvIO/ReplacementFile.h>
#include <plat/AppHost.h>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

constexpr const char* kConnectionTitle = "Network";

std::atomic<int> s_idCount{100};

double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

size_t curlHeaderCallback(char* data, size_t size, size_t count, void* connection)
{
    return static_cast<TesselNetworkConnection*>(connection)->onHeaderLine(data, size * count);
}

size_t curlWriteCallback(char* data, size_t size, size_t count, void* connection)
{
    return static_cast<TesselNetworkConnection*>(connection)->onBody(data, size * count);
}

// The loopback addresses never go through a proxy, whatever the environment names.
std::string noProxyList()
{
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* variable : {"no_proxy", "NO_PROXY"})
    {
        if (const char* value = std::getenv(variable); value && *value)
            return list + "," + value;
    }
    return list;
}

// A header that could not end its line or start another one.
bool isSafeHeader(const std::string& name, const std::string& value)
{
    const auto unsafe = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !name.empty() && name.find(':') == std::string::npos && std::none_of(name.begin(), name.end(), unsafe) &&
           std::none_of(value.begin(), value.end(), unsafe);
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "Last-Modified": "EEE, dd MMM yyyy HH:mm:ss" and a zone name in its last three
// characters; now when it is missing, short or does not parse.
plat::Value lastModifiedOf(const TesselHttpRequest::Headers& headers)
{
    const double now = TesselClock::now();
    auto found = headers.find("Last-Modified");
    if (found == headers.end() || found->second.size() < 5)
        return plat::Value::dateSince1970(now);
    const std::string& text = found->second;
    const std::string zone = text.substr(text.size() - 3);
    std::tm moment{};
    const char* end = strptime(text.substr(0, text.size() - 3).c_str(), "%a, %d %b %Y %H:%M:%S", &moment);
    if (!end || (zone != "GMT" && zone != "UTC"))
        return plat::Value::dateSince1970(now);
    return plat::Value::dateSince1970(static_cast<double>(timegm(&moment)));
}

} // namespace

TesselNetworkConnection::TesselNetworkConnection(const std::shared_ptr<TesselNetworkImpl>& manager,
                                                 std::shared_ptr<TesselHttpRequest> request,
                                                 std::shared_ptr<TesselOperationalTelemetryDispatch> dispatch, std::string caFile)
    : m_manager(manager), m_request(request ? std::move(request) : std::make_shared<TesselHttpRequest>()),
      m_response(std::make_shared<TesselHttpResponse>()), m_otDispatch(std::move(dispatch)), m_caFile(std::move(caFile)),
      m_loggingId(nextConnectionId())
{
}

TesselNetworkConnection::~TesselNetworkConnection()
{
    if (m_easy)
        curl_easy_cleanup(static_cast<CURL*>(m_easy));
    curl_slist_free_all(static_cast<curl_slist*>(m_headerList));
}

std::string TesselNetworkConnection::nextConnectionId()
{
    // Take and advance in one step: 100 ... 1000, then 100 again.
    int id = s_idCount.load();
    while (!s_idCount.compare_exchange_weak(id, id <= 999 ? id + 1 : 100))
    {
    }
    return std::to_string(id);
}

std::string TesselNetworkConnection::description() const
{
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return std::string("<TesselNetworkConnection: ") + address + ", ID: " + m_loggingId +
           ", url: " + TesselUtility::redactedUrl(m_request->url()) + ">";
}

// Callback slots

void TesselNetworkConnection::setHeaderCallback(Callback callback)
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_headerCallback = std::move(callback);
}

TesselNetworkConnection::Callback TesselNetworkConnection::headerCallback() const
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    return m_headerCallback;
}

void TesselNetworkConnection::setProgressCallback(Callback callback)
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_progressCallback = std::move(callback);
}

TesselNetworkConnection::Callback TesselNetworkConnection::progressCallback() const
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    return m_progressCallback;
}

void TesselNetworkConnection::setCompletionCallback(Callback callback)
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_completionCallback = std::move(callback);
}

TesselNetworkConnection::Callback TesselNetworkConnection::completionCallback() const
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    return m_completionCallback;
}

void TesselNetworkConnection::callback(const Callback& callback)
{
    if (callback)
        callback(shared_from_this());
}

// Caller's operations

void TesselNetworkConnection::wait()
{
    std::unique_lock<std::mutex> lock(m_completionLock);
    m_completion.wait(lock, [this] { return m_response->isCompleted(); });
}

void TesselNetworkConnection::cancel()
{
    // Always through the loop while it runs: curl's handles may not be touched from inside
    // its own callbacks, where a caller's callback may well cancel.
    const std::shared_ptr<TesselNetworkConnection> self = shared_from_this();
    if (std::shared_ptr<TesselNetworkRunLoop> loop = this->loop())
    {
        if (loop->post([self] { self->error(TesselError::errorWithErrorCode(TesselError::kCanceled, nullptr)); }))
            return;
    }
    error(TesselError::errorWithErrorCode(TesselError::kCanceled, nullptr));
}

void TesselNetworkConnection::failWith(const plat::Value& failure)
{
    if (failure.isError() && failure.errorDomain() == TesselError::kDomain)
        finishWithError(failure);
    else
        finishWithError(TesselError::errorWithErrorCause(failure, TesselError::kSystemFailure, "Unexpected error."));
}

// Starting

std::shared_ptr<TesselNetworkRunLoop> TesselNetworkConnection::loop() const
{
    std::lock_guard<std::mutex> guard(m_callbackLock);
    return m_loop.lock();
}

void TesselNetworkConnection::runOnRunLoop(const std::shared_ptr<TesselNetworkRunLoop>& loop)
{
    {
        std::lock_guard<std::mutex> guard(m_callbackLock);
        m_loop = loop;
    }
    const std::shared_ptr<TesselNetworkConnection> self = shared_from_this();
    if (!loop->post([self, loop] { self->startTransfer(loop); }))
        error(TesselError::errorWithErrorCode(TesselError::kCanceled, nullptr));
}

void TesselNetworkConnection::startTransfer(const std::shared_ptr<TesselNetworkRunLoop>& loop)
{
    if (m_finished || m_easy)
        return;
    m_requestDataForLog.clear();
    logRequest();
    m_connectionStartTimestamp = monotonicSeconds();
    if (!TesselNetwork::isAcceptedUrl(m_request->url()))
    {
        const std::string scheme = TesselNetwork::splitURL(m_request->url()).scheme;
        error(TesselError::errorWithErrorCode(TesselError::kUnsupportedConnection,
                                              "Request %s failed for unsupported connection type %s", description().c_str(),
                                              scheme.c_str()));
        return;
    }
    if (!configureTransfer() || !loop->addTransfer(this, m_easy))
    {
        error(TesselError::errorWithErrorCode(TesselError::kUnexpectedConnectionError, "Unexpected connection error"));
        return;
    }
    m_inTransfer = true;
}

bool TesselNetworkConnection::configureTransfer()
{
    CURL* easy = curl_easy_init();
    if (!easy)
        return false;
    m_easy = easy;
    const TesselHttpRequest& request = *m_request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url().c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // https only, with the peer's certificate and name always checked; no redirects.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_caFile.c_str());
    const std::string noProxy = noProxyList();
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    const double timeout = request.timeout() > 0.0 ? request.timeout() : TesselHttpRequest::kDefaultTimeout;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000.0));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000.0));

    switch (request.method())
    {
    case TesselHttpRequest::kHead: curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
    case TesselHttpRequest::kPost:
    case TesselHttpRequest::kPut:
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.data().size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.data().empty() ? "" : reinterpret_cast<const char*>(request.data().data()));
        if (request.method() == TesselHttpRequest::kPut)
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        break;
    case TesselHttpRequest::kDelete: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
    default: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
    }

    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers())
    {
        if (!isSafeHeader(name, value))
        {
            TesselLog::shared().writeTitle(TesselLogLevel::kWarn, kConnectionTitle, "Header %s dropped: it may not hold line breaks",
                                           name.c_str());
            continue;
        }
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    // The body goes at once; nobody waits for a "100 Continue".
    headers = curl_slist_append(headers, "Expect:");
    m_headerList = headers;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, curlHeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, curlWriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    return true;
}

// curl's callbacks

size_t TesselNetworkConnection::onHeaderLine(const char* data, size_t size)
{
    if (!m_ownError.isAbsent())
        return 0;
    const std::string line = trimmed(std::string(data, size));
    if (line.rfind("HTTP/", 0) == 0)
    {
        // A new response: an informational one may come before the real one.
        m_headHeaders.clear();
        return size;
    }
    if (line.empty())
    {
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(m_easy), CURLINFO_RESPONSE_CODE, &status);
        if (status < 200)
        {
            m_headHeaders.clear();
            return size;
        }
        return onResponseHead(status) ? size : 0;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return size;
    const std::string name = trimmed(line.substr(0, colon));
    const std::string value = trimmed(line.substr(colon + 1));
    auto found = m_headHeaders.find(name);
    if (found == m_headHeaders.end())
        m_headHeaders[name] = value;
    else
        found->second += ", " + value;
    return size;
}

bool TesselNetworkConnection::onResponseHead(long status)
{
    CURL* easy = static_cast<CURL*>(m_easy);
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    const std::string url = effective ? effective : m_request->url();
    m_response->setHead(url, status, m_headHeaders, announced);
    if (status < 200 || status > 299)
        TesselLog::shared().writeTitle(TesselLogLevel::kDebug, kConnectionTitle, "Request %s is responded with http status %ld and url %s",
                                       description().c_str(), status, TesselUtility::redactedUrl(url).c_str());

    const int64_t length = std::max<int64_t>(announced, 0);
    if (length > kMaxBodyInMemory && m_request->targetFilePath().empty() && !isHead())
    {
        m_ownError = TesselError::errorWithErrorCode(TesselError::kResponseTooLarge,
                                                     "Request %s is oversize, please provide a local file path to download it as file",
                                                     description().c_str());
        return false;
    }
    m_response->clearData(static_cast<size_t>(std::min<int64_t>(length, kMaxBodyInMemory)));
    callback(headerCallback());

    if (!m_request->targetFilePath().empty() && !isHead() && (status == 200 || status == 206))
    {
        m_response->setLastModified(lastModifiedOf(m_headHeaders));
        if (!openDownload())
        {
            m_ownError = TesselError::errorWithErrorCode(TesselError::kSystemFailure, "Cannot create file handle for file %s",
                                                         m_request->targetFilePath().c_str());
            return false;
        }
    }
    return true;
}

bool TesselNetworkConnection::openDownload()
{
    const std::filesystem::path target(m_request->targetFilePath());
    std::error_code code;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), code);
    auto file = std::make_unique<Korv::IO::ReplacementFile>();
    if (!file->Begin(target.c_str(), false))
        return false;
    m_file = std::move(file);
    m_usedFile = true;
    return true;
}

size_t TesselNetworkConnection::onBody(const char* data, size_t size)
{
    if (!m_ownError.isAbsent())
        return 0;
    // Also when no length was announced: a body in memory never grows past the limit.
    if (!m_file && m_response->downloadedContentLength() + static_cast<int64_t>(size) > kMaxBodyInMemory)
    {
        m_ownError = TesselError::errorWithErrorCode(TesselError::kResponseTooLarge,
                                                     "Request %s is oversize, please provide a local file path to download it as file",
                                                     description().c_str());
        return 0;
    }
    m_response->appendData(data, size);
    bool written = true;
    if (m_file && m_response->bufferedSize() >= kDownloadBufferSize)
    {
        const plat::Value::Bytes buffered = m_response->takeData();
        if (!m_file->Write(buffered.data(), buffered.size()))
        {
            const std::string reason = std::strerror(m_file->GetError());
            TesselLog::shared().writeTitle(TesselLogLevel::kError, kConnectionTitle, "didReceiveData(): Error writing data : %s", reason.c_str());
            m_ownError = TesselError::errorWithErrorCode(TesselError::kCanceled, "didReceiveData(): Error writing data : %s",
                                                         reason.c_str());
            written = false;
        }
    }
    callback(progressCallback());
    return written ? size : 0;
}

// Ending

void TesselNetworkConnection::transferDone(int curlResult)
{
    m_inTransfer = false;
    if (curlResult == CURLE_OK && m_ownError.isAbsent())
        didFinishLoading();
    else if (!m_ownError.isAbsent())
        finishWithError(m_ownError);
    else
    {
        std::shared_ptr<TesselNetworkImpl> manager = m_manager.lock();
        const int32_t status = manager ? manager->getNetworkStatus() : TesselNetwork::kStatusUnknown;
        finishWithError(errorForCurlResult(curlResult, TesselNetwork::stringFromTesselNetworkStatus(status)));
    }
}

void TesselNetworkConnection::didFinishLoading()
{
    if (m_file)
    {
        const plat::Value::Bytes rest = m_response->takeData();
        const bool committed = m_file->Write(rest.data(), rest.size()) && m_file->Commit();
        const int failure = m_file->GetError();
        m_file.reset();
        if (!committed)
        {
            finishWithError(TesselError::make(plat::Value(), "NSPOSIXErrorDomain", failure, plat::Value::string(std::strerror(failure))));
            return;
        }
    }
    const int64_t status = m_response->statusCode();
    if (status == 200 || (status == 206 && m_usedFile))
    {
        finish();
        return;
    }
    finishWithError(TesselError::make(
        plat::Value(), TesselConstants::kHttpErrorDomain, status,
        plat::Value::string("Request " + description() + " is responded with http status " + std::to_string(status) +
                            " and url " + TesselUtility::redactedUrl(m_response->url()))));
}

plat::Value TesselNetworkConnection::errorForCurlResult(int curlResult, const std::string& statusName)
{
    const plat::Value cause = TesselError::make(plat::Value(), "CurlError", curlResult,
                                                plat::Value::string(curl_easy_strerror(static_cast<CURLcode>(curlResult))));
    switch (curlResult)
    {
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return TesselError::errorWithErrorCause(cause, TesselError::kInvalidResponse, "Network request failed with bad server response");
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return TesselError::errorWithErrorCause(cause, TesselError::kNoNetwork, "No network connection, network status %s",
                                                statusName.c_str());
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TesselError::errorWithErrorCause(cause, TesselError::kNotReachable, "Network request failed for unreachable host");
    case CURLE_OPERATION_TIMEDOUT: return TesselError::errorWithErrorCause(cause, TesselError::kTimedOut, "Network request timeout");
    default:
        return TesselError::errorWithErrorCause(cause, TesselError::kUnexpectedConnectionError, "Unexpected connection error");
    }
}

void TesselNetworkConnection::error(const plat::Value& failure)
{
    if (m_inTransfer)
    {
        if (std::shared_ptr<TesselNetworkRunLoop> loop = this->loop(); loop && loop->isCurrentThread())
        {
            loop->removeTransfer(m_easy);
            m_inTransfer = false;
        }
    }
    finishWithError(failure);
}

void TesselNetworkConnection::finishWithError(const plat::Value& failure)
{
    TesselLog& log = TesselLog::shared();
    if (m_finished)
    {
        log.writeTitle(TesselLogLevel::kInfo, kConnectionTitle, "Finished connection %s skipped an error %s", description().c_str(),
                       TesselError::description(failure).c_str());
        return;
    }
    log.writeTitle(TesselLogLevel::kWarn, kConnectionTitle, "Running connection %s failed for error %s", description().c_str(),
                   TesselError::description(failure).c_str());
    m_response->setError(failure);
    finish();
}

void TesselNetworkConnection::finish()
{
    if (m_finished.exchange(true))
        return;
    // Kept alive until the end, whoever drops it meanwhile.
    const std::shared_ptr<TesselNetworkConnection> self = shared_from_this();
    logCommunication(m_file != nullptr);
    // A download cut short leaves the target as it was.
    m_file.reset();
    recordNetworkMetrics();
    callback(completionCallback());
    {
        std::lock_guard<std::mutex> guard(m_completionLock);
        m_response->markCompleted();
    }
    m_completion.notify_all();
    if (std::shared_ptr<TesselNetworkImpl> manager = m_manager.lock())
        manager->removeConnection(this);
    onFinished();
}

// Communication log and telemetry

void TesselNetworkConnection::logRequest()
{
    TesselLog& log = TesselLog::shared();
    if (log.thresholdLevel() > TesselLogLevel::kVerbose)
        return;
    m_requestDataForLog = TesselCommunicationLog::prepareRequestLog(*m_request);
    log.writeTitle(TesselLogLevel::kDebug, kConnectionTitle,
                   "\n>>>> CONNECTION ID %s BEGIN >>>>>>>>>>>>>>>>>>\n%s\n<<<< CONNECTION BEGIN <<<<<<<<<<<<<<<<<<<<<<<<<\n",
                   m_loggingId.c_str(), m_requestDataForLog.c_str());
}

void TesselNetworkConnection::logCommunication(bool downloadOpen)
{
    TesselLog& log = TesselLog::shared();
    if (log.thresholdLevel() > TesselLogLevel::kVerbose)
        return;
    using namespace TesselCommunicationLog;
    if (m_requestDataForLog.empty())
        m_requestDataForLog = prepareRequestLog(*m_request);
    const plat::Value::Bytes body = m_response->data();
    std::string bodyLog;
    const bool fileCase = body.empty() && downloadOpen && !m_request->targetFilePath().empty();
    if (!body.empty())
        bodyLog = bodyText(body);
    else
        bodyLog = fileCase ? kFileBody : kEmptyBody;

    std::string text;
    text.reserve(m_requestDataForLog.size() + bodyLog.size() + 4096);
    text += "\n>>>> CONNECTION ID " + m_loggingId + " FINISH >>>> REQUEST >>>>\n";
    text += m_requestDataForLog;
    text += "<<<< REQUEST <<<<<<<< -- >>>>>>>> RESPONSE >>>>\n";
    text += "RESP URL: " + maskedUrl(m_response->url()) + "\n";
    text += "RESP STATUS: " + std::to_string(m_response->statusCode()) + "\n";
    const plat::Value failure = m_response->error();
    if (!failure.isAbsent())
        text += "RESP ERROR: " + TesselError::description(failure) + "\n";
    if (fileCase)
        text += "RESP FILE: " + m_request->targetFilePath() + "\n";
    text += generateHttpHeaderAndBodyLogString("RESP", m_response->headers(), bodyLog);
    text += "<<<< RESPONSE <<<< CONNECTION FINISH <<<<<<<<<<";
    log.writeTitle(TesselLogLevel::kDebug, kConnectionTitle, "%s", text.c_str());
}

void TesselNetworkConnection::recordNetworkMetrics()
{
    if (!m_otDispatch)
    {
        std::shared_ptr<TesselBaseCore> core = TesselBaseCore::existingInstance();
        if (core && core->isActive())
            m_otDispatch = TesselOperationalTelemetryDispatch::getComponent();
    }
    if (!m_otDispatch)
        return;
    const std::string& url = m_request->url();
    const TesselNetwork::UrlParts parts = TesselNetwork::splitURL(url);
    const double elapsed = m_connectionStartTimestamp > 0.0 ? monotonicSeconds() - m_connectionStartTimestamp : 0.0;
    const plat::Value failure = m_response->error();
    plat::Value::Dictionary event{
        {"CONNECTIONID", plat::Value::string(m_loggingId)},
        {"URL_ABSOLUTE", plat::Value::string(url)},
        {"URL_PROTOCOL", plat::Value::string(parts.scheme)},
        {"URL_PATH", plat::Value::string(parts.path)},
        {"URL_QUERY", plat::Value::string(parts.query)},
        {"URL_HOST", plat::Value::string(parts.host)},
        {"RESPONSE_TIME_MS", plat::Value::string(std::to_string(static_cast<int64_t>(elapsed * 1000.0 + 0.5)))},
        {"HTTP_STATUS_CODE", plat::Value::string(std::to_string(m_response->statusCode()))},
        {"REQUEST_TIMED_OUT", plat::Value::string(failure.isError() && failure.errorCode() == TesselError::kTimedOut ? "true" : "false")},
    };
    if (failure.isError())
    {
        event["TESSEL_ERROR_CODE"] = plat::Value::string(std::to_string(failure.errorCode()));
        event["TESSEL_ERROR_DOMAIN"] = plat::Value::string(failure.errorDomain());
    }
    m_otDispatch->logEvent(TesselOperationalTelemetryDispatch::EVENTTYPE_NETWORK_METRICS, event);
}

// Background connections

void TesselBackgroundNetworkConnection::beginBackgroundTask()
{
    plat::AppHost* host = plat::AppHost::running();
    if (!host)
        return;
    const std::weak_ptr<TesselNetworkConnection> weak = weak_from_this();
    m_taskIdentifier = host->beginBackgroundTask([weak] {
        if (std::shared_ptr<TesselNetworkConnection> self = weak.lock())
            self->cancel();
    });
}

void TesselBackgroundNetworkConnection::onFinished()
{
    const uint64_t task = m_taskIdentifier.exchange(plat::AppHost::kInvalidBackgroundTask);
    if (task == plat::AppHost::kInvalidBackgroundTask)
        return;
    if (plat::AppHost* host = plat::AppHost::running())
        host->endBackgroundTask(task);
}
