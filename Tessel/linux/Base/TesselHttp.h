#pragma once
// One HTTP exchange as its callers see it: the request they fill in, the response the exchange
// fills, and the handle through which they follow it (callbacks, wait, cancel). The network
// component (TesselNetwork) carries exchanges on its thread; every HTTP status but 200 (206
// for downloads) ends as an error of the domain "HttpError" with the status as its code.
//
// Threads: a request is filled in by its caller before it is sent and only read after. A
// response is written on the network thread; its accessors lock, so a caller may read it from
// any thread (what it reads before completion is whatever has arrived).

#include <plat/Value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class TesselHttpRequest
{
public:
    enum HTTPMethod : int32_t
    {
        kGet = 0,
        kHead = 1,
        kPost = 2,
        kPut = 3,
        kDelete = 4,
    };
    using Headers = std::map<std::string, std::string>;
    static constexpr double kDefaultTimeout = 30.0; // seconds

    TesselHttpRequest() = default;
    explicit TesselHttpRequest(std::string url) : m_url(std::move(url)) {}
    static std::shared_ptr<TesselHttpRequest> requestWithURL(std::string url)
    {
        return std::make_shared<TesselHttpRequest>(std::move(url));
    }

    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    // The method of the method text; an unknown text reads as GET after a fatal line.
    int32_t method() const;
    // 0 to 4; any other value changes nothing, after a fatal line.
    void setMethod(int32_t method);
    const std::string& methodText() const { return m_methodText; }
    void setMethodText(std::string text) { m_methodText = std::move(text); }
    const plat::Value::Bytes& data() const { return m_data; }
    void setData(plat::Value::Bytes data) { m_data = std::move(data); }
    const Headers& headers() const { return m_headers; }
    void setHeaders(Headers headers) { m_headers = std::move(headers); }
    void setHeader(const std::string& name, std::string value) { m_headers[name] = std::move(value); }
    double timeout() const { return m_timeout; }
    void setTimeout(double seconds) { m_timeout = seconds; }
    // When set, a successful body goes to this file (replacing it in one step) instead of
    // memory.
    const std::string& targetFilePath() const { return m_targetFilePath; }
    void setTargetFilePath(std::string path) { m_targetFilePath = std::move(path); }
    bool runInBackground() const { return m_runInBackground; }
    void setRunInBackground(bool background) { m_runInBackground = background; }

private:
    std::string m_url;
    std::string m_methodText = "GET";
    plat::Value::Bytes m_data;
    Headers m_headers;
    double m_timeout = kDefaultTimeout;
    std::string m_targetFilePath;
    bool m_runInBackground = false;
};

class TesselHttpResponse
{
public:
    using Headers = TesselHttpRequest::Headers;

    bool isCompleted() const;
    std::string url() const;
    // 0 while no response head has arrived.
    int64_t statusCode() const;
    Headers headers() const;
    // Negative when the server announced none.
    int64_t expectedContentLength() const;
    int64_t downloadedContentLength() const;
    // Set for downloads to a file only.
    plat::Value lastModified() const;
    // The body (for a download, the part not yet written to the file).
    plat::Value::Bytes data() const;
    plat::Value error() const;

    // The exchange's side.
    void setHead(std::string url, int64_t statusCode, Headers headers, int64_t expectedContentLength);
    void setLastModified(plat::Value date);
    void appendData(const char* bytes, size_t size);
    size_t bufferedSize() const;
    // Hands the buffered body over and empties the buffer.
    plat::Value::Bytes takeData();
    void clearData(size_t capacity);
    void setError(plat::Value error);
    // False when already completed.
    bool markCompleted();

private:
    mutable std::mutex m_lock; // guards every field below
    std::string m_url;
    int64_t m_statusCode = 0;
    Headers m_headers;
    int64_t m_expectedContentLength = -1;
    bool m_isCompleted = false;
    int64_t m_downloadedContentLength = 0;
    plat::Value m_lastModified;
    plat::Value::Bytes m_data;
    plat::Value m_error;
};

// What a caller holds of a running exchange.
class TesselNetworkConnectionHandle
{
public:
    using Callback = std::function<void(const std::shared_ptr<TesselNetworkConnectionHandle>& handle)>;

    virtual ~TesselNetworkConnectionHandle() = default;

    virtual std::shared_ptr<TesselHttpRequest> request() const = 0;
    virtual std::shared_ptr<TesselHttpResponse> response() const = 0;
    // Once the response head has arrived; after each piece of body; once at the end (success
    // or failure). A callback set after its event is not called for it.
    virtual void setHeaderCallback(Callback callback) = 0;
    virtual Callback headerCallback() const = 0;
    virtual void setProgressCallback(Callback callback) = 0;
    virtual Callback progressCallback() const = 0;
    virtual void setCompletionCallback(Callback callback) = 0;
    virtual Callback completionCallback() const = 0;
    // Blocks until the response is completed; never on the network thread.
    virtual void wait() = 0;
    // Ends the exchange with the cancellation error 1005.
    virtual void cancel() = 0;
};
