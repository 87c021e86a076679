#include "zo/AccelerometerKORVMT.h"
#include "zo/Orientation.h"

#include <gtest/gtest.h>

namespace {

TEST(OrientationTest, SizesAndTransformsOfTheFourRotations)
{
    // Device 320 x 480 (W x H). Raw points away from the edges so that the single-precision
    // transform's near-zero entries cannot pull a result below the exact value's integer.
    struct Case
    {
        int rotation;
        int width, height;         // logical
        int untransformedWidth, untransformedHeight;
        int rawX, rawY;
        int screenX, screenY;      // exact results; the transform may give one less
    };
    const Case cases[] = {
        {0, 320, 480, 320, 480, 100, 200, 100, 200},
        {90, 480, 320, 320, 480, 100, 200, 200, 220},   // (y, W - x)
        {180, 320, 480, 320, 480, 100, 200, 220, 280},  // (W - x, H - y)
        {-90, 480, 320, 320, 480, 100, 200, 280, 100},  // (H - y, x)
        {45, 320, 480, 0, 0, 100, 200, 100, 200},       // not a rotation: identity, no device size
    };
    for (const Case& c : cases)
    {
        zo::Orientation o(320, 480, c.rotation);
        EXPECT_EQ(o.GetWidth(), c.width) << c.rotation;
        EXPECT_EQ(o.GetHeight(), c.height) << c.rotation;
        EXPECT_EQ(o.GetRotation(), c.rotation);
        EXPECT_EQ(o.GetUntransformedWidth(), c.untransformedWidth) << c.rotation;
        EXPECT_EQ(o.GetUntransformedHeight(), c.untransformedHeight) << c.rotation;
        int x = c.rawX, y = c.rawY;
        o.Transform(x, y);
        EXPECT_LE(x, c.screenX) << c.rotation;
        EXPECT_GE(x, c.screenX - 1) << c.rotation;
        EXPECT_LE(y, c.screenY) << c.rotation;
        EXPECT_GE(y, c.screenY - 1) << c.rotation;
    }
}

TEST(OrientationTest, LandscapeLeftTurnsOnlyPortraitSizes)
{
    auto landscape = zo::Orientation::GetLandscapeLeft(480, 320);
    EXPECT_EQ(landscape->GetRotation(), 0);
    EXPECT_EQ(landscape->GetWidth(), 480);
    EXPECT_EQ(landscape->GetHeight(), 320);

    auto turned = zo::Orientation::GetLandscapeLeft(320, 480);
    EXPECT_EQ(turned->GetRotation(), 90);
    EXPECT_EQ(turned->GetWidth(), 480);
    EXPECT_EQ(turned->GetHeight(), 320);

    EXPECT_EQ(zo::Orientation::GetLandscapeLeft(500, 500)->GetRotation(), 90);
}

zo::AccelerationSample Take(zo::AccelerometerKORVMT& a, int& count)
{
    zo::AccelerationSample s;
    count = a.GetSamples(1, &s);
    return s;
}

TEST(AccelerometerTest, SamplesComeOutInTheScreensFrame)
{
    struct Case
    {
        int rotation;
        float x, y;
    };
    const Case cases[] = {{0, 1, 2}, {90, 2, 1}, {180, -1, -2}, {-90, 2, -1}};
    for (const Case& c : cases)
    {
        zo::AccelerometerKORVMT accelerometer;
        accelerometer.SetBufferSize(4);
        accelerometer.SetOrientation(std::make_shared<zo::Orientation>(320, 480, c.rotation));
        accelerometer.GetListener().OnAcceleration(nullptr, 1.0f, 2.0f, 3.0f);
        int count = 0;
        zo::AccelerationSample s = Take(accelerometer, count);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(s.m_Time, 0);
        EXPECT_FLOAT_EQ(s.m_Acceleration.getX(), c.x) << c.rotation;
        EXPECT_FLOAT_EQ(s.m_Acceleration.getY(), c.y) << c.rotation;
        EXPECT_FLOAT_EQ(s.m_Acceleration.getZ(), 3.0f);
    }
}

TEST(AccelerometerTest, TheRingKeepsTheNewestSamplesOnly)
{
    zo::AccelerometerKORVMT accelerometer;
    int count = 0;
    accelerometer.GetListener().OnAcceleration(nullptr, 1, 0, 0); // capacity 0 keeps nothing
    Take(accelerometer, count);
    EXPECT_EQ(count, 0);

    accelerometer.SetBufferSize(1);
    accelerometer.GetListener().OnAcceleration(nullptr, 1, 0, 0);
    accelerometer.GetListener().OnAcceleration(nullptr, 2, 0, 0);
    zo::AccelerationSample s = Take(accelerometer, count);
    ASSERT_EQ(count, 1);
    EXPECT_FLOAT_EQ(s.m_Acceleration.getX(), 2.0f);
    Take(accelerometer, count);
    EXPECT_EQ(count, 0);

    accelerometer.SetBufferSize(3);
    for (int i = 1; i <= 4; ++i)
        accelerometer.GetListener().OnAcceleration(nullptr, static_cast<float>(i), 0, 0);
    zo::AccelerationSample out[5];
    ASSERT_EQ(accelerometer.GetSamples(5, out), 3);
    EXPECT_FLOAT_EQ(out[0].m_Acceleration.getX(), 2.0f); // oldest first
    EXPECT_FLOAT_EQ(out[2].m_Acceleration.getX(), 4.0f);
    EXPECT_EQ(accelerometer.GetSamples(0, out), 0);
}

// The shell's accelerometer module, reduced to what the engine accelerometer uses.
class FakeShellAccelerometer : public Korv::Plarn::IAccelerometer
{
public:
    int32_t GetId() const override { return 0; }
    int32_t GetTypeId() const override { return 100; }
    const char* GetName() const override { return "FakeAccelerometer"; }
    const char* GetDescription() const override { return ""; }
    const Korv::Plarn::IModuleInfo* GetModuleInfo() const override { return nullptr; }
    bool IsAvailable() const override { return true; }
    bool AddAccelerationListener(Korv::Plarn::IAccelerationListener* l) override
    {
        listener = l;
        return true;
    }
    bool RemoveAccelerationListener(Korv::Plarn::IAccelerationListener* l) override
    {
        if (listener == l)
            listener = nullptr;
        return true;
    }
    void GetAcceleration(float& x, float& y, float& z) override { x = y = z = 0.0f; }
    float GetUpdateFrequency() override { return frequency; }
    void SetUpdateFrequency(float hertz) override { frequency = hertz; }
    Korv::Plarn::Orientation GetOrientation() override { return Korv::Plarn::kOrientationNone; }
    void SetOrientation(Korv::Plarn::Orientation) override {}
    void SetEnabled(bool) override {}
    bool IsEnabled() override { return true; }

    Korv::Plarn::IAccelerationListener* listener = nullptr;
    float frequency = 0.0f;
};

TEST(AccelerometerTest, FrequencyIsCappedAt30AndReachesTheShell)
{
    zo::AccelerometerKORVMT accelerometer;
    accelerometer.SetFrequency(60.0f);
    EXPECT_FLOAT_EQ(accelerometer.GetFrequency(), 30.0f); // no shell module yet

    FakeShellAccelerometer shell;
    accelerometer.Init(&shell);
    accelerometer.SetFrequency(60.0f);
    EXPECT_FLOAT_EQ(shell.frequency, 30.0f);
    shell.frequency = 12.0f; // the answer is the shell's
    EXPECT_FLOAT_EQ(accelerometer.GetFrequency(), 12.0f);
    accelerometer.SetFrequency(10.0f);
    EXPECT_FLOAT_EQ(shell.frequency, 10.0f);
    accelerometer.Shutdown();
}

TEST(AccelerometerTest, SamplesOfTheShellModuleReachTheRing)
{
    zo::AccelerometerKORVMT accelerometer;
    FakeShellAccelerometer shell;
    accelerometer.Init(&shell);
    accelerometer.SetBufferSize(2);
    ASSERT_NE(shell.listener, nullptr);
    shell.listener->OnAcceleration(&shell, 0.5f, 0.0f, -1.0f);
    zo::AccelerationSample s;
    ASSERT_EQ(accelerometer.GetSamples(1, &s), 1);
    EXPECT_FLOAT_EQ(s.m_Acceleration.getX(), 0.5f);
    accelerometer.Shutdown();
    EXPECT_EQ(shell.listener, nullptr);
}

TEST(AccelerometerTest, ThePollerKeepsTheLastAccelerationWhenNoSampleCame)
{
    auto* engine = static_cast<zo::AccelerometerKORVMT*>(zo::IAccelerometer::GetAccelerometer());
    engine->SetOrientation(nullptr);
    zo::Accelerometer poller; // buffer size 1
    poller.Update();
    EXPECT_FLOAT_EQ(poller.GetAcceleration().getX(), 0.0f);
    engine->GetListener().OnAcceleration(nullptr, 0.5f, -0.25f, -1.0f);
    poller.Update();
    poller.Update(); // no new sample
    EXPECT_FLOAT_EQ(poller.GetAcceleration().getX(), 0.5f);
    EXPECT_FLOAT_EQ(poller.GetAcceleration().getY(), -0.25f);
    EXPECT_FLOAT_EQ(poller.GetAcceleration().getZ(), -1.0f);
}

} // namespace
