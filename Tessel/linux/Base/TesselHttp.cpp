/*
 * Translates a request's method between text and enum, and gives the response's fields their
 * locked reads and writes. The exchange fills a response through the setters while callers may
 * read it from other threads, so each response method holds the one mutex just for its own copy or
 * change. Getters return copies, which later pieces of body do not alter. Two getter calls are two
 * separate lock periods, and a write can fall between them.
 */
#include "TesselHttp.h"

#include "TesselLog.h"

namespace {

// Indexed by the HTTPMethod value, so the order must follow the enum: kPost is 2 and entry 2 is
// "POST".
const char* const kMethodTexts[] = {"GET", "HEAD", "POST", "PUT", "DELETE"};

} // namespace

int32_t TesselHttpRequest::method() const
{
    // The comparison is exact: "POST" gives 2, while "post" or "PATCH" matches no entry and ends
    // in the fatal line.
    for (int32_t method = kGet; method <= kDelete; ++method)
    {
        if (m_methodText == kMethodTexts[method])
            return method;
    }
    TesselLog::shared().write(TesselLogLevel::kFatal, "Unknown HTTP method %s", m_methodText.c_str());
    return kGet;
}

void TesselHttpRequest::setMethod(int32_t method)
{
    if (method < kGet || method > kDelete)
    {
        TesselLog::shared().write(TesselLogLevel::kFatal, "Unknown HTTPMethod enum %d", method);
        return;
    }
    m_methodText = kMethodTexts[method];
}

bool TesselHttpResponse::isCompleted() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_isCompleted;
}

std::string TesselHttpResponse::url() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_url;
}

int64_t TesselHttpResponse::statusCode() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_statusCode;
}

TesselHttpResponse::Headers TesselHttpResponse::headers() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_headers;
}

int64_t TesselHttpResponse::expectedContentLength() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_expectedContentLength;
}

int64_t TesselHttpResponse::downloadedContentLength() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_downloadedContentLength;
}

plat::Value TesselHttpResponse::lastModified() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastModified;
}

plat::Value::Bytes TesselHttpResponse::data() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_data;
}

plat::Value TesselHttpResponse::error() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_error;
}

// All four change under one lock, so a reader who sees the new status code also finds its headers
// and length in place.
void TesselHttpResponse::setHead(std::string url, int64_t statusCode, Headers headers, int64_t expectedContentLength)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_url = std::move(url);
    m_statusCode = statusCode;
    m_headers = std::move(headers);
    m_expectedContentLength = expectedContentLength;
}

void TesselHttpResponse::setLastModified(plat::Value date)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lastModified = std::move(date);
}

// The count grows with the buffer but does not shrink with takeData: 300 bytes appended and taken,
// then 200 appended, leave bufferedSize at 200 and the downloaded length at 500.
void TesselHttpResponse::appendData(const char* bytes, size_t size)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_data.insert(m_data.end(), bytes, bytes + size);
    m_downloadedContentLength += static_cast<int64_t>(size);
}

size_t TesselHttpResponse::bufferedSize() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_data.size();
}

plat::Value::Bytes TesselHttpResponse::takeData()
{
    std::lock_guard<std::mutex> guard(m_lock);
    plat::Value::Bytes taken;
    taken.swap(m_data);
    return taken;
}

// Unlike takeData this also sets the downloaded length back to 0, for a body that starts over.
void TesselHttpResponse::clearData(size_t capacity)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_downloadedContentLength = 0;
    m_data.clear();
    m_data.reserve(capacity);
}

void TesselHttpResponse::setError(plat::Value error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_error = std::move(error);
}

// Test and set share one lock, so when several threads try to end an exchange exactly one gets
// true.
bool TesselHttpResponse::markCompleted()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_isCompleted)
        return false;
    m_isCompleted = true;
    return true;
}
