#pragma once
// A small application on the engine's application base, with a probe layer that records what
// reaches it. The game module's tests host it on the shell the way the game is hosted.

#include "zo/BackgroundLayer.h"
#include "zo/Event.h"
#include "zo/LayerStack.h"

#include "zo/M3GApplication.h"
#include "microedition/render/Renderer.h"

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

} // namespace zotest
