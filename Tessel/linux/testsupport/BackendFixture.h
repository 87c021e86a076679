#pragma once
// A backend of its own for one test: the fake backend on 127.0.0.1 (a port the system picks)
// with certificates made for the test, the sandbox's settings pointing the SDK at it and
// trusting only that test authority, and the machine's reachability replaced by a switch the
// test sets (a route or none) and flips (a change notification).
//
// The test's thread is the main thread: waitFor() drains the main run loop while it waits for
// the network thread.

#include "TesselNetworkReachability.h"
#include "TesselSandbox.h"

#include <FakeBackend.h>
#include <TestCertificates.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tesseltest {

// The reachability the test controls.
class ReachabilitySwitch
{
public:
    void set(bool route)
    {
        flags = route ? uint32_t(TesselNetworkReachability::kFlagReachable) : 0u;
        std::function<void()> notify;
        {
            std::lock_guard<std::mutex> guard(lock);
            notify = changed;
        }
        if (notify)
            notify();
    }

    std::atomic<uint32_t> flags{TesselNetworkReachability::kFlagReachable};
    std::mutex lock; // guards changed
    std::function<void()> changed;
};

class SwitchSource : public TesselNetworkReachability::Source
{
public:
    explicit SwitchSource(std::shared_ptr<ReachabilitySwitch> control) : m_control(std::move(control)) {}
    bool readFlags(uint32_t& flags) override
    {
        flags = m_control->flags;
        return true;
    }
    bool start(std::function<void()> changed) override
    {
        std::lock_guard<std::mutex> guard(m_control->lock);
        m_control->changed = std::move(changed);
        return true;
    }
    void stop() override
    {
        std::lock_guard<std::mutex> guard(m_control->lock);
        m_control->changed = nullptr;
    }

private:
    std::shared_ptr<ReachabilitySwitch> m_control;
};

class BackendFixture
{
public:
    // extraSettings: more entries of the settings file, as JSON members (",\"Key\": value").
    explicit BackendFixture(TesselSandbox& sandbox, bool route = true, const std::string& extraSettings = "")
        : sandbox(sandbox), reachability(std::make_shared<ReachabilitySwitch>())
    {
        std::string error;
        if (!fakebackend::makeTestPki(sandbox.root + "/pki", "backend", pki, error))
            ADD_FAILURE() << error;
        backend = std::make_unique<fakebackend::FakeBackend>(fakebackend::FakeBackend::Options{pki.certFile, pki.keyFile, 0, ""});
        if (!backend->start(error))
            ADD_FAILURE() << error;
        reachability->flags = route ? uint32_t(TesselNetworkReachability::kFlagReachable) : 0u;
        const std::shared_ptr<ReachabilitySwitch> control = reachability;
        TesselNetworkReachability::setSourceFactory([control](const std::string&) { return std::make_unique<SwitchSource>(control); });
        writeSettings(extraSettings);
    }

    ~BackendFixture()
    {
        // The core (and its network thread) goes before the backend it talks to.
        TesselSandbox::endCore();
        TesselNetworkReachability::setSourceFactory(nullptr);
        backend->stop();
    }

    void writeSettings(const std::string& extraSettings, const char* configuration = "live", double timeout = 5.0)
    {
        sandbox.writeInfo(std::string(R"({
            "CFBundleIdentifier": "com.korv.velmor",
            "CFBundleDisplayName": "Velmor",
            "CFBundleVersion": "1.0",
            "TesselConfiguration": ")") + configuration + R"(",
            "TesselBrivoxDirectorUrl": ")" + backend->baseUrl() + R"(",
            "TesselNetworkCAFile": ")" + pki.caFile + R"(",
            "TesselNetworkTimeout": )" + std::to_string(timeout) + extraSettings + "}");
    }

    // Drains the main run loop until the condition holds; false after the seconds given. The
    // default bound is generous: it only decides how long a failing wait takes, and a loaded
    // machine can take many seconds over a start-up's requests.
    bool waitFor(const std::function<bool()>& condition, double seconds = 60.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;)
        {
            sandbox.queue.drain();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    TesselSandbox& sandbox;
    fakebackend::TestPki pki;
    std::unique_ptr<fakebackend::FakeBackend> backend;
    std::shared_ptr<ReachabilitySwitch> reachability;
};

} // namespace tesseltest
