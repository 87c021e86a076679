/*
 * Gives the core components that need no backend. A request given to the network component gets a
 * sender, then runs its prepare step; once that step calls send, the completion is called with the
 * no-network error. The component lookups go through TesselBase, so they depend on the core being
 * active.
 */
#include "TesselBackendStandIns.h"

#include "TesselBaseCore.h"
#include "TesselError.h"

#include <plat/Reachability.h>

TesselBrivoxRequest::TesselBrivoxRequest(std::string api, int method, Prepare prepare)
    : m_api(std::move(api)), m_method(method), m_prepare(std::move(prepare))
{
}

// Does nothing until a sender is set, which is why sendRequest sets it before it calls prepare.
void TesselBrivoxRequest::send()
{
    if (m_sender)
        m_sender(*this);
}

void TesselBrivoxRequest::prepare()
{
    // A prepare callback takes over the request and has to call send itself, now or later; until
    // it does, the completion is not called.
    if (m_prepare)
        m_prepare(*this);
    else
        send();
}

std::shared_ptr<TesselNetwork> TesselNetwork::getComponent()
{
    // Null when the core is not active, and also when the component under this id is of another
    // type, since the lookup ends in a dynamic cast.
    return TesselBase::getComponentAs<TesselNetwork>(kComponentId);
}

std::shared_ptr<TesselBrivoxNetwork> TesselBrivoxNetwork::getComponent()
{
    return TesselBase::getComponentAs<TesselBrivoxNetwork>(kComponentId);
}

std::shared_ptr<TesselBrivoxEnvironment> TesselBrivoxEnvironment::getComponent()
{
    return TesselBase::getComponentAs<TesselBrivoxEnvironment>(kComponentId);
}

namespace {

class TesselNetworkImpl : public TesselNetwork
{
public:
    std::string getComponentId() const override { return kComponentId; }
    int getNetworkStatus() override
    {
        return plat::Reachability::isConnected() ? kStatusUsable : kStatusNoNetwork;
    }
};

class TesselBrivoxEnvironmentImpl : public TesselBrivoxEnvironment
{
public:
    explicit TesselBrivoxEnvironmentImpl(const std::shared_ptr<TesselBaseCore>& core) : m_core(core) {}
    std::string getComponentId() const override { return kComponentId; }
    plat::Value getServerUrlWithKey(const std::string&) override { return plat::Value(); }

private:
    // Weak, so that the component does not keep the core alive.
    std::weak_ptr<TesselBaseCore> m_core;
};

class TesselBrivoxNetworkImpl : public TesselBrivoxNetwork
{
public:
    std::string getComponentId() const override { return kComponentId; }
    void sendRequest(std::shared_ptr<TesselBrivoxRequest> request, Completion completion) override
    {
        if (!request)
            return;
        // The completion is captured by copy, so it is still there when prepare sends after this
        // function has returned.
        request->setSender([completion](TesselBrivoxRequest&) {
            if (completion)
                completion(TesselBrivoxNetworkConnection(
                    {TesselError::errorWithErrorCode(TesselError::kNoNetwork, "No backend on this platform"), plat::Value()}));
        });
        request->prepare();
    }
};

class TesselPlainComponent : public TesselComponent
{
public:
    explicit TesselPlainComponent(const char* id) : m_id(id) {}
    std::string getComponentId() const override { return m_id; }

private:
    // The pointer is kept, not the text, so the id must outlive the component; the string literals
    // passed below do.
    const char* m_id;
};

} // namespace

TesselBackendComponents createBackendComponents(const std::shared_ptr<TesselBaseCore>& core)
{
    TesselBackendComponents components;
    components.network = std::make_shared<TesselNetworkImpl>();
    components.environment = std::make_shared<TesselBrivoxEnvironmentImpl>(core);
    components.brivoxNetwork = std::make_shared<TesselBrivoxNetworkImpl>();
    components.idManager = std::make_shared<TesselPlainComponent>("com.korv.tessel.brivoxidmanager");
    components.telemetryDispatch = std::make_shared<TesselPlainComponent>("com.korv.tessel.operationaltelemetrydispatch");
    return components;
}
