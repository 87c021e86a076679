#pragma once
// One HTTP exchange carried by libcurl on the network thread: started there, fed by curl's
// header and body callbacks, ended exactly once (finish) with the completion callback, the
// communication log and a network metrics event for operational telemetry.
//
// What is sent and accepted: https only, certificates and host names always checked (against
// the configured CA file, else the system's), redirects never followed (a 3xx is an answer
// like any other status), no proxy for the loopback addresses. A body larger than 1 MiB
// without a target file fails with 1004, whether announced or not. A download to a target
// file is written beside it and renamed over it once complete, so the target is never seen
// half written.
//
// Error codes (domain "TesselError"): 100 a download file cannot be made, 1001 not an https
// URL, 1002 no network (connection lost), 1003 host not found, 1004 oversize, 1005 cancelled or
// the download could not be written, 1006 bad server response, 1007 time-out, 1010 any other
// transport failure (a refused certificate among them). Statuses other than 200 (206 for
// downloads) end with the domain "HttpError" and the status as code; the body stays readable.
//
// Threads: the transfer, its callbacks and the ending run on the network thread, except a
// connection refused before it started, which ends on the refusing thread. Callback slots and
// the completion flag have their own locks.

#include "TesselHttp.h"
#include "TesselNetworkRunLoop.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

class TesselNetworkImpl;
class TesselOperationalTelemetryDispatch;

namespace Korv {
namespace IO {
class ReplacementFile;
}
} // namespace Korv

class TesselNetworkConnection : public TesselNetworkConnectionHandle,
                                public TesselNetworkTransfer,
                                public std::enable_shared_from_this<TesselNetworkConnection>
{
public:
    static constexpr int64_t kMaxBodyInMemory = 1024 * 1024; // bytes
    static constexpr size_t kDownloadBufferSize = 65536;     // bytes kept before writing out

    TesselNetworkConnection(const std::shared_ptr<TesselNetworkImpl>& manager, std::shared_ptr<TesselHttpRequest> request,
                            std::shared_ptr<TesselOperationalTelemetryDispatch> dispatch, std::string caFile);
    ~TesselNetworkConnection() override;

    std::shared_ptr<TesselHttpRequest> request() const override { return m_request; }
    std::shared_ptr<TesselHttpResponse> response() const override { return m_response; }
    void setHeaderCallback(Callback callback) override;
    Callback headerCallback() const override;
    void setProgressCallback(Callback callback) override;
    Callback progressCallback() const override;
    void setCompletionCallback(Callback callback) override;
    Callback completionCallback() const override;
    void wait() override;
    void cancel() override;

    const std::string& connectionId() const { return m_loggingId; }
    // "<TesselNetworkConnection: <address>, ID: <id>, url: <url>>"
    std::string description() const;

    // Starts the transfer on the loop (from any thread; the work runs on the loop's thread).
    void runOnRunLoop(const std::shared_ptr<TesselNetworkRunLoop>& loop);
    // Application suspend: ordinary connections are cancelled, background ones go on.
    virtual void cancelForAppSuspend() { cancel(); }
    // A failure from outside the transfer (the component's refusal): an SDK error is taken as
    // it is.
    void failWith(const plat::Value& error);

    // The SDK error of a curl result; statusName names the network status for 1002.
    static plat::Value errorForCurlResult(int curlResult, const std::string& statusName);
    // The next connection id: "100" ... "1000", then "100" again.
    static std::string nextConnectionId();

    // curl's callbacks (network thread).
    size_t onHeaderLine(const char* data, size_t size);
    size_t onBody(const char* data, size_t size);

protected:
    void transferDone(int curlResult) override;
    virtual void onFinished() {}

private:
    void startTransfer(const std::shared_ptr<TesselNetworkRunLoop>& loop);
    std::shared_ptr<TesselNetworkRunLoop> loop() const;
    bool configureTransfer();
    bool onResponseHead(long status);
    bool openDownload();
    void didFinishLoading();
    // Stops the transfer when it runs, then ends with the error.
    void error(const plat::Value& error);
    void finishWithError(const plat::Value& error);
    void finish();
    void logRequest();
    void logCommunication(bool downloadOpen);
    void recordNetworkMetrics();
    bool isHead() const { return m_request->method() == TesselHttpRequest::kHead; }
    void callback(const Callback& callback);

    std::weak_ptr<TesselNetworkImpl> m_manager;
    std::shared_ptr<TesselHttpRequest> m_request;
    std::shared_ptr<TesselHttpResponse> m_response;
    std::shared_ptr<TesselOperationalTelemetryDispatch> m_otDispatch;
    std::string m_caFile;
    std::string m_loggingId;

    mutable std::mutex m_callbackLock; // guards the three slots and m_loop
    Callback m_headerCallback;
    Callback m_progressCallback;
    Callback m_completionCallback;
    std::weak_ptr<TesselNetworkRunLoop> m_loop; // the loop it was given to run on

    std::mutex m_completionLock; // with m_completion, hands the end over to wait()
    std::condition_variable m_completion;
    std::atomic<bool> m_finished{false}; // set once finish has begun

    // Network thread only.
    void* m_easy = nullptr;    // the curl handle while the transfer is set up
    void* m_headerList = nullptr;
    bool m_inTransfer = false; // the handle is in the loop's multi handle
    TesselHttpRequest::Headers m_headHeaders;
    plat::Value m_ownError; // set by a callback that stopped the transfer
    std::unique_ptr<Korv::IO::ReplacementFile> m_file;
    bool m_usedFile = false;
    std::string m_requestDataForLog;
    double m_connectionStartTimestamp = 0.0; // monotonic seconds
};

// Keeps running while the application is in the background, as a host background task whose
// expiry cancels it.
class TesselBackgroundNetworkConnection : public TesselNetworkConnection
{
public:
    using TesselNetworkConnection::TesselNetworkConnection;

    void beginBackgroundTask();
    void cancelForAppSuspend() override {}

protected:
    void onFinished() override;

private:
    std::atomic<uint64_t> m_taskIdentifier{0};
};
