#pragma once
// What the services core needs of the network and backend client: the network component's
// status, and the backend request layer (a request for an API path with a method, prepared
// when the backend client is ready to send it, completed with the backend's response). The
// components behind these interfaces are registered by the core under their ids.

#include "TesselComponent.h"

#include <plat/Value.h>

#include <functional>
#include <memory>
#include <string>

class TesselNetwork : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.network";
    enum Status : int
    {
        kStatusUnknown = 0,
        kStatusNoNetwork = 1,
        kStatusProbeFailed = 2, // a network, but the probe did not get through
        kStatusUsable = 3,
    };

    // The registered component (through TesselBase, so null while the core is not active).
    static std::shared_ptr<TesselNetwork> getComponent();
    virtual int getNetworkStatus() = 0;
};

class TesselBrivoxRequest
{
public:
    enum Method : int
    {
        kGet = 0,
        kHead = 1,
        kPost = 2,
        kPut = 3,
        kDelete = 4,
    };
    // Receives the request once the backend client can send it; sets what it needs and calls
    // send().
    using Prepare = std::function<void(TesselBrivoxRequest& request)>;

    TesselBrivoxRequest(std::string api, int method, Prepare prepare);

    const std::string& api() const { return m_api; }
    int method() const { return m_method; }
    const std::string& baseUrl() const { return m_baseUrl; }
    void setBaseUrl(std::string url) { m_baseUrl = std::move(url); }
    // Hands the prepared request to its connection.
    void send();

    // The backend client's side: how the request goes out, then the prepare step (or send()
    // at once without one).
    void setSender(std::function<void(TesselBrivoxRequest&)> sender) { m_sender = std::move(sender); }
    void prepare();

private:
    std::string m_api;
    int m_method;
    Prepare m_prepare;
    std::string m_baseUrl;
    std::function<void(TesselBrivoxRequest&)> m_sender;
};

// The end of one exchange with the backend.
class TesselBrivoxNetworkConnection
{
public:
    struct Response
    {
        plat::Value error;    // absent on success
        plat::Value jsonData; // the parsed body; absent when empty or not JSON
    };
    explicit TesselBrivoxNetworkConnection(Response response) : m_response(std::move(response)) {}
    const Response& response() const { return m_response; }

private:
    Response m_response;
};

class TesselBrivoxNetwork : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.brivoxnetwork";
    using Completion = std::function<void(const TesselBrivoxNetworkConnection& connection)>;

    static std::shared_ptr<TesselBrivoxNetwork> getComponent();
    virtual void sendRequest(std::shared_ptr<TesselBrivoxRequest> request, Completion completion) = 0;
};

class TesselBrivoxEnvironment : public TesselComponent
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.environment.brivox";
    static std::shared_ptr<TesselBrivoxEnvironment> getComponent();
    // The server the backend director named under the key ("geoip.url", ...), or absent.
    virtual plat::Value getServerUrlWithKey(const std::string& key) = 0;
};
