/*
 * A request given to the network is recorded, answered and completed on the caller's own thread
 * before sendRequest returns, so a test has no other thread to wait for. The response is built
 * from the one answer set beforehand and travels with its request in a handle that has nothing
 * left to wait for or cancel. The environment is separate from the network: it looks server URLs
 * up in a map fixed at construction and gives absent values for the identifiers.
 */
#pragma once
// Stand-ins of the network and the backend environment for tests that need the request layer
// but no transfer: the network answers every request at once from a canned answer and keeps
// what was asked; the environment knows a fixed set of server URLs.

#include "TesselBrivoxEnvironment.h"
#include "TesselNetwork.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tesseltest {

// A finished exchange.
class CannedHandle : public TesselNetworkConnectionHandle
{
public:
    CannedHandle(std::shared_ptr<TesselHttpRequest> request, std::shared_ptr<TesselHttpResponse> response)
        : m_request(std::move(request)), m_response(std::move(response))
    {
    }
    std::shared_ptr<TesselHttpRequest> request() const override { return m_request; }
    std::shared_ptr<TesselHttpResponse> response() const override { return m_response; }
    // The callback is dropped and its getter gives null, as with the other setters here: one set
    // on the handle never runs. Completion is reported only through the argument of sendRequest.
    void setHeaderCallback(Callback) override {}
    Callback headerCallback() const override { return nullptr; }
    void setProgressCallback(Callback) override {}
    Callback progressCallback() const override { return nullptr; }
    void setCompletionCallback(Callback) override {}
    Callback completionCallback() const override { return nullptr; }
    // Can return at once because sendRequest marks the response completed before it makes the
    // handle.
    void wait() override {}
    void cancel() override {}

private:
    std::shared_ptr<TesselHttpRequest> m_request;
    std::shared_ptr<TesselHttpResponse> m_response;
};

class CannedNetwork : public TesselNetwork
{
public:
    struct Answer
    {
        int64_t status = 200;
        std::string body;
        // While this is absent, status is reported as set; once it holds a value the response's
        // status is 0, though body is still appended.
        plat::Value error; // a transport failure instead of an answer
    };

    std::string getComponentId() const override { return kComponentId; }
    int32_t getNetworkStatus() override { return status; }
    bool isNetworkWifi() override { return true; }
    void forceRedetectNetworkStatus() override {}

    // The same answer serves each request until the test changes it; the URL and the method make
    // no difference.
    std::shared_ptr<TesselNetworkConnectionHandle> sendRequest(const std::shared_ptr<TesselHttpRequest>& request, Completion completion,
                                                               const std::shared_ptr<TesselOperationalTelemetryDispatch>&) override
    {
        // Copied under the lock and used outside it, so the completion may itself call sendRequest
        // or sentUrls; holding the non-recursive mutex across the callback would deadlock there.
        Answer given;
        {
            std::lock_guard<std::mutex> guard(lock);
            sent.push_back(request);
            given = answer;
        }
        auto response = std::make_shared<TesselHttpResponse>();
        // With status 503 and no error the head carries 503; with an error set as well it carries
        // 0.
        response->setHead(request->url(), given.error.isAbsent() ? given.status : 0, {}, -1);
        response->appendData(given.body.data(), given.body.size());
        response->setError(given.error);
        response->markCompleted();
        auto handle = std::make_shared<CannedHandle>(request, response);
        // The callback may be empty. When present it runs before the caller has the returned
        // handle, so it must use the one passed to it.
        if (completion)
            completion(handle);
        return handle;
    }

    // URLs come in sending order with repeats kept: asking for one URL twice gives two entries.
    std::vector<std::string> sentUrls()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<std::string> urls;
        for (const auto& request : sent)
            urls.push_back(request->url());
        return urls;
    }

    // Only what getNetworkStatus reports; sendRequest does not look at it and answers whatever its
    // value.
    int32_t status = kStatusOk;
    std::mutex lock; // guards sent and answer
    std::vector<std::shared_ptr<TesselHttpRequest>> sent;
    Answer answer;
};

// An environment that has its director data: the given server URLs and nothing else.
class StaticEnvironment : public TesselBrivoxEnvironment
{
public:
    explicit StaticEnvironment(std::map<std::string, std::string> servers) : m_servers(std::move(servers)) {}

    std::string getComponentId() const override { return kComponentId; }
    plat::Value getKorvDeviceId() override { return plat::Value(); }
    plat::Value getBrivoxId() override { return plat::Value(); }
    plat::Value getSellId() override { return plat::Value(); }
    plat::Value getProductId() override { return plat::Value(); }
    plat::Value getKorvHardwareId() override { return plat::Value(); }
    plat::Value getVerrinClientId() override { return plat::Value(); }
    plat::Value getVerrinClientSecret() override { return plat::Value(); }
    plat::Value getZerlMdmAppKey() override { return plat::Value(); }
    plat::Value getServerUrlWithKey(const std::string& key) override
    {
        // An unknown key gives an absent value, while a key mapped to an empty string still gives
        // a string value.
        auto found = m_servers.find(key);
        return found == m_servers.end() ? plat::Value() : plat::Value::string(found->second);
    }
    bool isFeatureDisabled(const std::string&) override { return false; }
    int32_t getLatestAppVersionCheckResult() override { return 0; }
    int32_t getTrackingPostInterval() override { return -1; }
    plat::Value getAnonymousUserToken() override { return plat::Value(); }
    bool isDataAvailable() override { return true; }
    bool isUpdateInProgress() override { return false; }
    plat::Value checkAndInitiateBrivoxEnvironmentUpdate() override { return plat::Value(); }

private:
    std::map<std::string, std::string> m_servers;
};

} // namespace tesseltest
