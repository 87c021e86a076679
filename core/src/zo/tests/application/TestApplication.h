#pragma once
// A small application on the engine's application base, with a probe layer that records what
// reaches it, and the glue that hosts it on the platform layer's headless host the way the
// game module will host the game.

#include "zo/BackgroundLayer.h"
#include "zo/BufferedPlatformDelegate.h"
#include "zo/Event.h"
#include "zo/IAccelerometer.h"
#include "zo/AccelerometerKORVMT.h"
#include "zo/LayerStack.h"

#include "microedition/render/Renderer.h"
#include "zo/M3GApplication.h"
#include "zo/Platform.h"
#include "zo/PlatformHost.h"
#include "zo/Timer.h"
#include "zo/ViewInteractive.h"

#include "../FakeDevice.h"

#include "zo/gles/GLES.h"

#include <KorvMGraphics/OpenGLES11.h>
#include <plat/AppHost.h>
#include <plat/GLProcAddress.h>
#include <plat/AppHostDelegate.h>
#include <plat/DeviceInfo.h>
#include <plat/FrameClock.h>
#include <plat/MotionSource.h>
#include <plat/PointerSource.h>
#include <plat/Screen.h>

#include <functional>
#include <string>
#include <vector>

namespace zotest {

using Log = std::vector<std::string>;

class ProbeLayer : public zo::Layer
{
public:
    explicit ProbeLayer(Log& log) : zo::Layer("ProbeLayer"), m_Log(log) {}

    bool OnEvent(const zo::Event& event) override
    {
        m_Log.push_back(zo::StringToStdString(event.ToString()));
        return false;
    }
    void OnDraw(const boost::intrusive_ptr<m3g::Renderer>&) override { ++draws; }
    bool OnUpdate(const zo::Timestep& step) override
    {
        steps.push_back(step.m_Milliseconds);
        return false;
    }

    int draws = 0;
    std::vector<int> steps;

private:
    Log& m_Log;
};

class TestApplication : public zo::M3GApplication
{
public:
    static constexpr uint32_t kClearColour = 0xFF336699;

    // The layers write to this object's log: they hear their removal while it still exists,
    // not from the base destructor after it is gone.
    ~TestApplication() override
    {
        if (GetLayerStack())
            GetLayerStack()->Clear();
    }

    void OnCreate() override
    {
        zo::M3GApplication::OnCreate();
        ++creates;
        GetLayerStack()->Push(std::make_shared<zo::BackgroundLayer>(kClearColour, "BackgroundLayer"));
        probe = std::make_shared<ProbeLayer>(log);
        GetLayerStack()->Push(probe);
    }
    void OnDestroy() override
    {
        log.push_back("OnDestroy");
        probe.reset();
        zo::M3GApplication::OnDestroy();
    }
    void OnUserMusicStop() override {}
    void OnUserMusicPlay() override {}

    Log log;
    int creates = 0;
    std::shared_ptr<ProbeLayer> probe;
};

// The game module's part, reduced to what the application base needs: screen and device
// facts for the platform object, life cycle to the application, touches and keys as raw
// records, tilt to the engine accelerometer, and the run-loop tick on focused frames.
class HostGlue : public plat::AppHostDelegate
{
public:
    using FrameHook = std::function<void(plat::AppHost&, TestApplication&)>;

    explicit HostGlue(FrameHook afterTick = nullptr) : m_AfterTick(std::move(afterTick)) {}

    bool didFinishLaunching(plat::AppHost& host) override
    {
        m_Host = &host;
        zo::gles::Init(1, &m_GL);
        zo::PlatformHostFacts facts;
        facts.screenWidth = host.screen().width();
        facts.screenHeight = host.screen().height();
        facts.applicationId = "org.velmor.test";
        facts.applicationVersion = "0.1";
        facts.locale = host.deviceInfo().locale;
        zo::SetPlatformHostFacts(facts);
        const plat::DeviceInfo& info = host.deviceInfo();
        // The shell's device module stands on the shell system; its answers come from the same
        // device facts.
        m_Device = std::make_unique<FakeDevice>(info.systemVersion, info.systemName, info.model);
        zo::Platform::GetPlatform()->ImplInit(m_Device.get(), nullptr);

        zo::IApplication::SetFactory([] { return new TestApplication(); });
        app = static_cast<TestApplication*>(zo::IApplication::GetApplication());
        app->GetPlatformDelegate()->OnCreate();

        host.pointerSource().setHandler([](const plat::TouchEvent& touch) {
            zo::Korvmt_Event record;
            switch (touch.phase)
            {
            case plat::TouchPhase::Began: record.Type = zo::Korvmt_Event::kPointerDown; break;
            case plat::TouchPhase::Moved: record.Type = zo::Korvmt_Event::kPointerMove; break;
            case plat::TouchPhase::Ended: record.Type = zo::Korvmt_Event::kPointerUp; break;
            case plat::TouchPhase::Cancelled: record.Type = zo::Korvmt_Event::kClearInput; break;
            }
            record.Value = static_cast<int32_t>(touch.id);
            record.Position = zo::Korvmt_Event::PackPosition(static_cast<int>(touch.x), static_cast<int>(touch.y));
            zo::Platform::GetPlatform()->_processEvent(&record);
        });
        host.setKeyHandler([](const std::string& key, bool down) {
            zo::Korvmt_Event record;
            record.Type = down ? zo::Korvmt_Event::kKeyDown : zo::Korvmt_Event::kKeyUp;
            record.Value = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
            zo::Platform::GetPlatform()->_processEvent(&record);
        });
        auto* accelerometer = static_cast<zo::AccelerometerKORVMT*>(zo::IAccelerometer::GetAccelerometer());
        host.motionSource().start(plat::MotionSource::kMinInterval, [accelerometer](const plat::Acceleration& a) {
            accelerometer->GetListener().OnAcceleration(nullptr, a.x, a.y, a.z);
        });
        host.frameClock().setFrameCallback([this] {
            if (!m_Focused || app == nullptr)
                return;
            app->OnRunLoopTick();
            if (m_AfterTick)
                m_AfterTick(*m_Host, *app);
        });
        host.frameClock().startAnimation();
        return true;
    }
    void willResignActive() override
    {
        m_Focused = false;
        if (app)
            app->OnDeactivate();
    }
    void didBecomeActive() override
    {
        m_Focused = true;
        if (app)
            app->OnActivate();
    }
    void didEnterBackground() override
    {
        if (app)
            app->OnSuspend();
    }
    void willEnterForeground() override
    {
        if (app)
            app->OnResume();
    }
    void willTerminate() override
    {
        m_Host->motionSource().stop();
        if (app)
            app->GetPlatformDelegate()->OnDestroy();
    }

    TestApplication* app = nullptr;

private:
    plat::AppHost* m_Host = nullptr;
    std::unique_ptr<FakeDevice> m_Device;
    Korv::Graphics::OpenGLES11 m_GL{&plat::getGLProcAddress};
    bool m_Focused = false;
    FrameHook m_AfterTick;
};

} // namespace zotest
