/*
 * Runs a motion source and posts each of its samples as a raw acceleration message, with the
 * values unchanged. The interval is remembered while the source is stopped and handed over at the
 * next start.
 */
#include <KorvMCore/input/AccelerometerIosDelegateMotionManager.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/input/Accelerometer.h>
#include <KorvMessage/Server.h>
#include <plat/MotionSource.h>

#include <cmath>

namespace Korv {
namespace Plarn {

AccelerometerIosDelegateMotionManager::AccelerometerIosDelegateMotionManager(plat::MotionSource* source)
    : mSource(source)
    , mIntervalSeconds(1.0 / Accelerometer::kDefaultUpdateFrequency)
{
    // Without a source from the host the delegate makes its own, so mSource is never null after
    // construction.
    if (!mSource)
    {
        mOwnSource = std::make_unique<plat::MotionSource>();
        mSource = mOwnSource.get();
    }
}

AccelerometerIosDelegateMotionManager::~AccelerometerIosDelegateMotionManager()
{
    // The source's callback captures this object, so it has to be stopped before the object goes.
    SetEnabled(false);
}

void AccelerometerIosDelegateMotionManager::SetEnabled(bool enabled)
{
    if (!enabled)
    {
        if (mStarted)
            mSource->stop();
        mStarted = false;
        return;
    }
    // A source that has stopped by itself is started again, even though mStarted is still set.
    if (mStarted && mSource->isRunning())
        return;
    mStarted = mSource->start(mIntervalSeconds, [this](const plat::Acceleration& sample) { OnAccelerometerEvent(sample); });
}

void AccelerometerIosDelegateMotionManager::SetUpdateFrequency(float hertz)
{
    // Zero, negative, infinite and NaN rates leave the interval as it was. A rate of 50 gives an
    // interval of 0.02 seconds.
    if (!std::isfinite(hertz) || hertz <= 0.0f)
        return;
    mIntervalSeconds = 1.0 / hertz;
    mSource->setUpdateInterval(mIntervalSeconds);
}

bool AccelerometerIosDelegateMotionManager::IsActive() const
{
    return mStarted && mSource->isRunning();
}

void AccelerometerIosDelegateMotionManager::OnAccelerometerEvent(const plat::Acceleration& sample)
{
    if (!mDispatcher)
        return;
    MessageCoord3f* record = CreateMessage<MessageCoord3f>(mAllocator, "KorvMCore::AccelerometerIos::MessageCoord3f");
    if (!record)
        return;
    record->mX = sample.x;
    record->mY = sample.y;
    record->mZ = sample.z;
    mDispatcher->MessagePost(MessageIds::kRawAcceleration, record, 0);
}

} // namespace Plarn
} // namespace Korv
