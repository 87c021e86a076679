#pragma once
// The registered face of a tracker: every call reaches the wrapped tracker on the shared
// tracking worker queue. setup, restore, resume, logging, custom values and attributes are
// queued; suspend, cleanup, teardown and the two switches wait for the queue (suspend so that
// the session end's upload has started before the application goes to the background). The
// switches' and the session id's reads go straight to the tracker. Before setup and after
// teardown the queued calls are dropped.
//
// On quit (cleanup) the proxy first waits, at most the setting "TesselTrackingQuitWait"
// seconds (default 2), for an upload in flight (the session end's), since this platform has no
// background task that would let it finish after the process is gone.
//
// Threads: the caller's (main) thread; the tracker runs on the worker queue.

#include "TesselTrackingImplBase.h"

class TesselTrackingThreadProxy : public TesselTracking
{
public:
    static constexpr const char* kQuitWaitSetting = "TesselTrackingQuitWait";
    static constexpr double kDefaultQuitWait = 2.0;

    explicit TesselTrackingThreadProxy(std::shared_ptr<TesselTrackingImplBase> impl);
    ~TesselTrackingThreadProxy() override;

    std::string getComponentId() const override { return m_impl->getComponentId(); }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;
    void teardown() override;

    void logEvent(const std::string& type, const plat::Value& parameters) override;
    void setEnable(bool on) override;
    bool enable() override { return m_impl->enable(); }
    void setPostEnable(bool on) override;
    bool postEnable() override { return m_impl->postEnable(); }
    void addCustomSessionValue(const plat::Value& value, const std::string& key) override;
    void removeCustomSessionValue(const std::string& key) override;
    void setTrackingAttribute(const std::string& value, const std::string& key) override;
    std::string getSessionId() override { return m_impl->getSessionId(); }

    const std::shared_ptr<TesselTrackingImplBase>& impl() const { return m_impl; }
    // Runs the work on the worker queue and waits for it (tests and tools).
    void runAndWait(const std::function<void(TesselTrackingImplBase&)>& work);

private:
    void queue(std::function<void(TesselTrackingImplBase&)> work, bool wait = false);

    std::shared_ptr<TesselTrackingImplBase> m_impl;
    std::shared_ptr<TesselTrackingThreadManager> m_threadManager;
};
