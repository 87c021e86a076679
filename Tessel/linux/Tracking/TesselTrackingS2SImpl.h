#pragma once
// The tracker of the backend's server-to-server endpoint ("/s2s/api/core/postEvents" on
// "brivox.s2s"): install and normal launches, resumes, registration, tutorial completion,
// level-up and custom "BRIVOXS2S::" events, one tracking session per post, with application,
// device and install-attribution data. After an install launch it waits (at most three times
// 5 s) for the attribution data and keeps the install session on the first trimming pass.
//
// Only an answer of status 200 (and no backend error) settles a post; 400 and 415 drop the
// session; everything else keeps it first in the queue and retries after 1, 2, 4 ... 300 s.
//
// Threads: the tracking worker queue (through TesselTrackingS2SComponent).

#include "TesselTrackingImplBase.h"
#include "TesselTrackingThreadProxy.h"

class TesselBrivoxNetworkConnection;
class TesselBrivoxRequest;

class TesselTrackingS2SImpl : public TesselTrackingImplBase
{
public:
    static constexpr const char* kComponentId = "com.korv.tessel.trackingimpl.s2s";
    static constexpr const char* kServerKey = "brivox.s2s";
    static constexpr const char* kApi = "/s2s/api/core/postEvents";
    static constexpr const char* kS2SPrefix = "BRIVOXS2S::";
    static constexpr int kMaxAttributionChecks = 3;
    static constexpr double kAttributionWait = 5.0;
    static constexpr double kStartPostDelay = 0.1;

    TesselTrackingS2SImpl() { setName("S2SImpl"); }

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "TrackingS2S"; }
    std::string getFeatureTag() const override { return "S2STracker"; }

    plat::Value::Array convertEvent(const TesselTrackingEventBase& event) override;
    void prepareForPost() override;
    void postPendingEvents(bool inBackground) override;
    bool canDropSession(const Sessions& sessions) override;
    bool shouldAttemptReTrans(const plat::Value& error) override;
    double getRetryTime(const plat::Value& error) override;

    std::shared_ptr<TesselBrivoxRequest> createPostRequest(const TesselTrackingBaseSessionObject& session);
    void onPostComplete(const std::shared_ptr<TesselBrivoxNetworkConnection>& connection, const TesselTrackingSessionPtr& session);
    Dictionary createEventRequestPostDictionary();
    bool checkForAttributionData();
    static bool sessionContainsAppInstallEvent(const TesselTrackingBaseSessionObject& session);
    static bool isS2SEvent(const plat::Value& type);

    bool isAppLaunchAfterInstall() const { return m_isAppLaunchAfterInstall; }

private:
    int m_attributionDataCheckRetryCount = 0;
    bool m_isAppLaunchAfterInstall = false;
};

class TesselTrackingS2SComponent : public TesselTrackingThreadProxy
{
public:
    TesselTrackingS2SComponent() : TesselTrackingThreadProxy(std::make_shared<TesselTrackingS2SImpl>()) {}
};
