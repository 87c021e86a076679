#pragma once
// The network and backend components of the core, as the least stand-ins until the network
// and backend client is built: each takes its place and id in the core's registration list
// and its stages, and nothing more. The network status comes from the machine's interfaces
// (usable when one is up, with no probe); there is no backend, so no server is known and every
// request completes at once with "no network connection" (1002). The core makes them with
// createBackendComponents, in its creation order.

#include "TesselNetwork.h"

#include <memory>

class TesselBaseCore;

struct TesselBackendComponents
{
    std::shared_ptr<TesselComponent> network;            // "com.korv.tessel.network"
    std::shared_ptr<TesselComponent> environment;        // "com.korv.tessel.environment.brivox"
    std::shared_ptr<TesselComponent> brivoxNetwork;      // "com.korv.tessel.brivoxnetwork"
    std::shared_ptr<TesselComponent> idManager;          // "com.korv.tessel.brivoxidmanager"
    std::shared_ptr<TesselComponent> telemetryDispatch;  // "com.korv.tessel.operationaltelemetrydispatch"
};

TesselBackendComponents createBackendComponents(const std::shared_ptr<TesselBaseCore>& core);
