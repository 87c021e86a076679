// The accelerometer: samples taken on the sensor's thread reach the listeners in the frame's
// drain of the bus, turned to the orientation, while the module is enabled and focused.

#include "input/InputTestShell.h"

#include <KorvMCore/input/Accelerometer.h>
#include <KorvMCore/input/AccelerometerIosDelegateMotionManager.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/ModuleTypeIds.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace Korv {
namespace Plarn {
namespace {

namespace Ids = MessageIds;

// Feeds the accelerometer module and compares what its listener receives with what GetAcceleration
// answers. Samples come in two ways: PostSample puts a raw record on the bus and drains it, while
// the motion source posts from its own thread once the module is enabled and focused. The fixture
// hands each test a module with the listener attached but not yet enabled, so a test that expects
// samples calls SetEnabled(true) first.
struct Sample
{
    float x, y, z;
    std::thread::id thread;
};

class RecordingAccelerationListener : public IAccelerationListener
{
public:
    void OnAcceleration(void* source, float x, float y, float z) override
    {
        mSource = source;
        // The thread id is taken inside the callback, so it names the thread that delivers the
        // sample, not the one that measured it.
        mSamples.push_back(Sample{x, y, z, std::this_thread::get_id()});
    }
    std::vector<Sample> mSamples;
    void* mSource = nullptr;
};

class AccelerometerTest : public InputTest::InputShellTest
{
protected:
    void SetUp() override
    {
        InputShellTest::SetUp();
        RegisterAccelerometerModule();
        mAccelerometer = GetModule<IAccelerometer>(kModuleTypeIdAccelerometer);
        // A failure here ends SetUp before the listener call and skips the test body, but TearDown
        // still runs; that is one reason for its null check.
        ASSERT_NE(mAccelerometer, nullptr);
        mAccelerometer->AddAccelerationListener(&mListener);
    }

    void TearDown() override
    {
        if (mAccelerometer)
            Release(mAccelerometer);
        // Runs the queue once more after the release, so messages still waiting are handled before
        // the base takes its part down.
        mBus->ProcessQueue();
        InputShellTest::TearDown();
    }

    AccelerometerIos& Module() { return *dynamic_cast<AccelerometerIos*>(mAccelerometer); }

    // A sample as the sensor posts it, then the frame's drain.
    void PostSample(float x, float y, float z)
    {
        MessageCoord3f* record = CreateMessage<MessageCoord3f>(&mAllocator);
        record->mX = x;
        record->mY = y;
        record->mZ = z;
        // Posting only queues the record; the module sees it when RunFrame drains the bus.
        mBus->MessagePost(Ids::kRawAcceleration, record, 0);
        RunFrame();
    }

    void SendDisplayOrientation(Orientation orientation)
    {
        MessageOrientation turn(&mAllocator);
        // The message lives on the stack, so this function holds a reference of its own: handlers
        // that add and release in balance cannot bring the count to zero. The send is handled
        // before it returns, so callers can check the effect without a frame.
        turn.AddRef();
        turn.mOrientation = orientation;
        mBus->MessageSend(Ids::kDisplayOrientationChanged, static_cast<Messaging::IMessageRC*>(&turn));
    }

    IAccelerometer* mAccelerometer = nullptr;
    RecordingAccelerationListener mListener;
};

TEST_F(AccelerometerTest, SamplesAreTurnedToTheOrientation)
{
    struct Row
    {
        int32_t setting;
        Orientation display;  // sent while following the display
        float x, y;           // of the raw sample (0.1, 0.2, -0.97)
    };
    const int32_t kFollow = IAccelerometer::kOrientationFollowDisplay;
    // In the rows with a fixed setting, the display mostly has another orientation, which shows
    // that it is ignored. Display landscape right and fixed landscape left give the same turn, x =
    // -y and y = x: (0.1, 0.2) becomes (-0.2, 0.1). None and face up leave the sample as it is.
    const Row rows[] = {
        {kFollow, kOrientationPortrait, 0.1f, 0.2f},
        // The interface's landscape right is the device turned to its left, and back.
        {kFollow, kOrientationLandscapeRight, -0.2f, 0.1f},
        {kFollow, kOrientationPortraitUpsideDown, -0.1f, -0.2f},
        {kFollow, kOrientationLandscapeLeft, 0.2f, -0.1f},
        {kFollow, kOrientationNone, 0.1f, 0.2f},
        {kOrientationPortrait, kOrientationLandscapeRight, 0.1f, 0.2f},
        {kOrientationLandscapeRight, kOrientationPortrait, 0.2f, -0.1f},
        {kOrientationPortraitUpsideDown, kOrientationPortrait, -0.1f, -0.2f},
        {kOrientationLandscapeLeft, kOrientationPortrait, -0.2f, 0.1f},
        {kOrientationFaceUp, kOrientationPortrait, 0.1f, 0.2f},
    };
    mAccelerometer->SetEnabled(true);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "setting " << row.setting << ", display " << row.display);
        // The rows share one module, so each sets both the setting and the display before its
        // sample; the list is cleared so that exactly one entry belongs to the row.
        mAccelerometer->SetOrientation(static_cast<Orientation>(row.setting));
        SendDisplayOrientation(row.display);
        mListener.mSamples.clear();
        PostSample(0.1f, 0.2f, -0.97f);
        ASSERT_EQ(mListener.mSamples.size(), 1u);
        EXPECT_FLOAT_EQ(mListener.mSamples[0].x, row.x);
        EXPECT_FLOAT_EQ(mListener.mSamples[0].y, row.y);
        EXPECT_FLOAT_EQ(mListener.mSamples[0].z, -0.97f);
        float x = 0, y = 0, z = 0;
        mAccelerometer->GetAcceleration(x, y, z);
        EXPECT_FLOAT_EQ(x, row.x);
        EXPECT_FLOAT_EQ(y, row.y);
    }
    EXPECT_EQ(mListener.mSource, static_cast<void*>(mAccelerometer));
}

TEST_F(AccelerometerTest, FollowsTheDisplayOrientationFromTheStart)
{
    // The orientation has to be in place when the module is created, so the fixture's module is
    // released first and a new one fetched after the display is set up. TearDown releases the new
    // one.
    Release(mAccelerometer);
    InputTest::GetTestDisplay().mLoaded = true;
    InputTest::GetTestDisplay().mFacts.mOrientation = kOrientationLandscapeRight;
    mAccelerometer = GetModule<IAccelerometer>(kModuleTypeIdAccelerometer);
    EXPECT_EQ(mAccelerometer->GetOrientation(), kOrientationLandscapeLeft);
}

TEST_F(AccelerometerTest, SensorRunsWhileEnabledAndFocused)
{
    AccelerometerIosDelegateMotionManager* sensor = Module().GetDelegate();
    EXPECT_FALSE(mAccelerometer->IsEnabled()) << "a fresh module delivers nothing";
    EXPECT_FALSE(sensor->IsActive());
    EXPECT_EQ(mAccelerometer->GetUpdateFrequency(), 10.0f);
    PostSample(0.1f, 0.2f, -0.97f);
    EXPECT_TRUE(mListener.mSamples.empty()) << "a sample while not enabled is dropped";

    // Focus is taken away before enabling, to separate the two conditions: enabled alone must not
    // start the sensor.
    PostAndDrain({Ids::kRawLifeCycleFocusLost});
    mAccelerometer->SetUpdateFrequency(50.0f);
    mAccelerometer->SetEnabled(true);
    EXPECT_FALSE(sensor->IsActive()) << "no focus: the sensor stays off";
    EXPECT_FALSE(mMotion.isRunning());

    PostAndDrain({Ids::kRawLifeCycleFocusGained});
    EXPECT_TRUE(mAccelerometer->IsEnabled());
    EXPECT_TRUE(mMotion.isRunning()) << "the host's motion source drives the module";
    // The interval is the inverse of the frequency set while the sensor was off: 1 / 50 = 0.02 s.
    EXPECT_DOUBLE_EQ(mMotion.updateInterval(), 0.02);

    PostSample(0.1f, 0.2f, -0.97f);
    float x, y, z;
    mAccelerometer->GetAcceleration(x, y, z);
    EXPECT_FLOAT_EQ(z, -0.97f);
    PostAndDrain({Ids::kRawLifeCycleFocusLost});
    EXPECT_FALSE(mMotion.isRunning());
    // Losing focus also clears the stored reading, so a caller gets zeros instead of the last
    // value.
    mAccelerometer->GetAcceleration(x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);

    // A rate that is no rate leaves the sensor's interval alone.
    mAccelerometer->SetUpdateFrequency(-5.0f);
    EXPECT_DOUBLE_EQ(mMotion.updateInterval(), 0.02);
}

TEST_F(AccelerometerTest, ListenerAddedTwiceIsCalledOncePerSample)
{
    // SetUp has already added this listener; the second add answers false and leaves a single
    // registration.
    EXPECT_FALSE(mAccelerometer->AddAccelerationListener(&mListener));
    mAccelerometer->SetEnabled(true);
    PostSample(0.0f, 0.0f, -1.0f);
    EXPECT_EQ(mListener.mSamples.size(), 1u);
}

TEST_F(AccelerometerTest, OrientationChangeForgetsTheLastAcceleration)
{
    mAccelerometer->SetEnabled(true);
    PostSample(0.1f, 0.2f, -0.97f);
    SendDisplayOrientation(kOrientationLandscapeLeft);
    float x, y, z;
    mAccelerometer->GetAcceleration(x, y, z);
    // z shows the clearing best: no orientation changes it, so a zero can only mean that the
    // stored -0.97 was dropped.
    EXPECT_EQ(z, 0.0f);

    // A new sample is needed because the display's turn has already cleared the reading; without
    // it the check after SetOrientation would pass whatever that call did.
    PostSample(0.1f, 0.2f, -0.97f);
    mAccelerometer->SetOrientation(kOrientationPortrait);
    mAccelerometer->GetAcceleration(x, y, z);
    EXPECT_EQ(z, 0.0f);
}

// The sensor's thread only posts; the samples wait on the bus and reach the listener in the
// frame's drain, on the main thread, in the order they were taken.
TEST_F(AccelerometerTest, SamplesFromTheSensorThreadArriveInTheFrame)
{
    mMotion.setSample(plat::Acceleration{0.25f, -0.5f, -0.8f});
    mAccelerometer->SetUpdateFrequency(500.0f);
    mAccelerometer->SetEnabled(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // At 500 samples a second three take about 6 ms; the deadline only keeps a sensor that never
    // delivers from hanging the test.
    while (mMotion.samplesDelivered() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(mMotion.samplesDelivered(), 3u);
    EXPECT_TRUE(mListener.mSamples.empty()) << "nothing before the frame";

    RunFrame();
    // At least three, not exactly three, since the sensor goes on posting between the wait and the
    // drain.
    ASSERT_GE(mListener.mSamples.size(), 3u);
    for (const Sample& sample : mListener.mSamples)
    {
        EXPECT_EQ(sample.thread, std::this_thread::get_id());
        EXPECT_FLOAT_EQ(sample.x, 0.25f);
        EXPECT_FLOAT_EQ(sample.y, -0.5f);
        EXPECT_FLOAT_EQ(sample.z, -0.8f);
    }

    // Switched off, the sensor posts no more, and what it posted before is dropped.
    mAccelerometer->SetEnabled(false);
    EXPECT_FALSE(mMotion.isRunning());
    // Drops what the first drain delivered, so anything found after the next frame would be a
    // sample that arrived after switching off.
    mListener.mSamples.clear();
    RunFrame();
    EXPECT_TRUE(mListener.mSamples.empty());
}

TEST_F(AccelerometerTest, ModuleExistsOnlyWithAnAccelerometer)
{
    Release(mAccelerometer);
    // Set to null so that TearDown does not release the module a second time.
    mAccelerometer = nullptr;
    // The count is changed while no module is held, so the next GetModule has to decide afresh,
    // and with a count of 0 it answers null.
    mSystem.GetProperties().AddProperty(kPropertyAccelerometerCount, "0");
    EXPECT_EQ(GetModule<IModule>(kModuleTypeIdAccelerometer), nullptr);
}

TEST(AccelerometerDelegateTest, WithoutAHostItRunsASensorOfItsOwn)
{
    AccelerometerIosDelegateMotionManager sensor(nullptr);
    EXPECT_EQ(AccelerometerIosDelegateMotionManager::GetAccelerometerCount(), 1);
    sensor.SetEnabled(true);
    EXPECT_TRUE(sensor.IsActive());
    // Enabling twice is not counted: a single SetEnabled(false) stops the source.
    sensor.SetEnabled(true);
    sensor.SetEnabled(false);
    EXPECT_FALSE(sensor.GetSource().isRunning());
}

} // namespace
} // namespace Plarn
} // namespace Korv
