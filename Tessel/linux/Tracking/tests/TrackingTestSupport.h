#pragma once
// The services SDK started as the program starts it, in a sandbox, with reach to the trackers'
// state on the worker queue.

#include "TesselBaseCore.h"
#include "TesselSandbox.h"
#include "TesselStartup.h"
#include "TesselClock.h"
#include "TesselTrackingBrivoxImpl.h"
#include "TesselTrackingEventWrangler.h"
#include "TesselTrackingS2SImpl.h"
#include "TesselTrackingWrangler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace trackingtest {

inline std::shared_ptr<TesselTrackingThreadProxy> proxyOf(const char* id)
{
    return TesselBase::getComponentAs<TesselTrackingThreadProxy>(id);
}

// Runs the work with the backend tracker on the worker queue and waits for it.
inline void onBrivox(const std::function<void(TesselTrackingBrivoxImpl&)>& work)
{
    std::shared_ptr<TesselTrackingThreadProxy> proxy = proxyOf(TesselTrackingBrivoxImpl::kComponentId);
    ASSERT_NE(proxy, nullptr);
    proxy->runAndWait([&](TesselTrackingImplBase& impl) { work(static_cast<TesselTrackingBrivoxImpl&>(impl)); });
}

inline void onS2S(const std::function<void(TesselTrackingS2SImpl&)>& work)
{
    std::shared_ptr<TesselTrackingThreadProxy> proxy = proxyOf(TesselTrackingS2SImpl::kComponentId);
    ASSERT_NE(proxy, nullptr);
    proxy->runAndWait([&](TesselTrackingImplBase& impl) { work(static_cast<TesselTrackingS2SImpl&>(impl)); });
}

inline std::shared_ptr<TesselTrackingWrangler> wrangler()
{
    return TesselBase::getComponentAs<TesselTrackingWrangler>(TesselTracking::kComponentId);
}

inline plat::Value texts(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    plat::Value::Dictionary dictionary;
    for (const auto& [key, value] : entries)
        dictionary[key] = plat::Value::string(value);
    return plat::Value::dictionary(std::move(dictionary));
}

} // namespace trackingtest
