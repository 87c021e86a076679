// The race's driving input on the headless host, end to end: the arrow keys tilt the host's
// motion source, the engine's accelerometer carries the tilt to the device input layer, which
// posts it as the steering angle every update; the mouse (one pointer) on the accelerator area
// starts and stops accelerating.

#include "velmor/PlarnApplication.h"
#include "velmor/car/DrivingInputEvents.h"
#include "velmor/layers/DeviceInputLayer.h"

#include "TestApplication.h"

#include "zo/IEventListener.h"
#include "zo/Platform.h"

#include <KorvMCore/host/AppDelegate.h>
#include <KorvMIO/StorageDirectory.h>
#include <plat/AppHost.h>
#include <plat/FrameClock.h>
#include <plat/HostConfig.h>
#include <plat/MotionSource.h>
#include <plat/Timeline.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace {

using zotest::TestApplication;

// What the driving listener heard: the steering angle of each frame, the pedal events in order.
struct Heard : zo::IEventListener
{
    bool OnEvent(const zo::Event& event) override
    {
        if (const auto* steering = dynamic_cast<const velmor::car::SteeringEvent*>(&event))
            angles[frame] = steering->GetValue();
        else
            pedals.push_back(event.GetId());
        return false;
    }
    uint64_t frame = 0;
    std::map<uint64_t, float> angles;
    std::vector<int32_t> pedals;
};

class DrivingApplication : public TestApplication
{
public:
    explicit DrivingApplication(Heard& heard) : m_Heard(heard) {}
    ~DrivingApplication() override
    {
        if (GetLayerStack())
            GetLayerStack()->Clear();
    }

    void OnCreate() override
    {
        TestApplication::OnCreate();
        m_Input = std::make_shared<velmor::layers::DeviceInputLayer>();
        m_Input->AddEventListener(&m_Heard);
        GetLayerStack()->Push(m_Input);
    }
    void OnUpdate() override
    {
        // The sensor's samples come with the virtual clock's heartbeats.
        plat::AppHost* host = plat::AppHost::running();
        m_Heard.frame = host ? host->frameClock().currentHeartbeat() : 0;
        TestApplication::OnUpdate();
    }

private:
    Heard& m_Heard;
    std::shared_ptr<velmor::layers::DeviceInputLayer> m_Input;
};

TEST(DrivingHost, ArrowKeysSteerAndTheMousePressesTheAccelerator)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmor-driving-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Korv::IO::StorageDirectory::SetResourceDirectory(pattern.c_str());
    setenv("KORV_DOCUMENTS_DIR", pattern.c_str(), 1);
    zo::Platform::GetPlatform()->SetViewOrientation(nullptr);
    Heard heard;
    zo::IApplication::SetFactory([&heard] { return new DrivingApplication(heard); });

    plat::HostConfig config;
    config.width = 320;
    config.height = 240;
    config.handleSignals = false;
    config.outputDir = pattern;
    config.frameLimit = 80;
    // A key leans the device fully in 0.3 s (18 frames) and back in 0.2 s (12 frames). The
    // accelerator is the right half below the top third: (240, 180) lies in it.
    config.timeline.keyDown(5, "left")
        .keyUp(30, "left")
        .keyDown(32, "right")
        .keyUp(62, "right")
        .touchDown(64, 1, 240, 180)
        .touchUp(66, 1, 240, 180);
    int code = 0;
    {
        Korv::Plarn::AppDelegate delegate;
        plat::AppHost host(delegate);
        code = host.run(config);
    }
    Korv::IO::StorageDirectory::SetResourceDirectory(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    EXPECT_EQ(code, 0);

    ASSERT_TRUE(heard.angles.count(4) && heard.angles.count(28) && heard.angles.count(61) && heard.angles.count(76))
        << "a steering event every update";
    EXPECT_NEAR(heard.angles[4], 0.0f, 0.01f) << "flat at rest";
    const float left = heard.angles[28];
    const float right = heard.angles[61];
    // An arrow key held stands for about 30 degrees of tilt.
    // The left arrow steers to the left (the steering's angles count positive to the left).
    EXPECT_GT(left, 20.0f);
    EXPECT_LT(std::abs(left), 40.0f);
    EXPECT_FLOAT_EQ(right, -left) << "the other key steers the other way as far";
    EXPECT_NEAR(heard.angles[76], 0.0f, 0.01f) << "flat again once released";
    EXPECT_EQ(heard.pedals, (std::vector<int32_t>{1001, 1002})) << "the accelerator pressed and released";
}

} // namespace
