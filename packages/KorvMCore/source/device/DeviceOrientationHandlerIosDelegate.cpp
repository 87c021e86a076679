/*
 * Turns the platform's rotation callbacks into raw orientation messages on the bus, and reads the
 * current raw orientation on request. The dispatcher must be set for rotations to be posted.
 */
#include <KorvMCore/device/DeviceOrientationHandlerIosDelegate.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMessage/Server.h>
#include <plat/DeviceOrientation.h>

namespace Korv {
namespace Plarn {

DeviceOrientationHandlerIosDelegate::DeviceOrientationHandlerIosDelegate(plat::DeviceOrientation* device)
    : mDevice(device)
{
    // Without a device from the caller the delegate makes and owns one, so mDevice is not null
    // afterwards.
    if (!mDevice)
    {
        mOwnDevice = std::make_unique<plat::DeviceOrientation>();
        mDevice = mOwnDevice.get();
    }
}

DeviceOrientationHandlerIosDelegate::~DeviceOrientationHandlerIosDelegate()
{
    // The device's callback holds this object's pointer, so observation must end before the object
    // goes.
    SetEnabled(false);
}

void DeviceOrientationHandlerIosDelegate::SetEnabled(bool enabled)
{
    if (enabled)
    {
        // Enabling twice starts notifications once.
        if (!mObserving)
            mDevice->beginGeneratingNotifications([this](int) { DidRotate(); });
        mObserving = true;
        return;
    }
    if (mObserving && mDevice->isGeneratingNotifications())
        mDevice->endGeneratingNotifications();
    mObserving = false;
}

void DeviceOrientationHandlerIosDelegate::DidRotate()
{
    if (!mDispatcher)
        return;
    MessageOrientation* record =
        CreateMessage<MessageOrientation>(mAllocator, "KorvMCore::DeviceOrientationHandlerIos::MessageOrientation");
    if (!record)
        return;
    // Reads the device afresh instead of using the callback's argument. The value stays a platform
    // number; DeviceOrientationHandler converts it on receipt.
    record->mOrientation = GetIosDeviceOrientation();
    mDispatcher->MessagePost(MessageIds::kRawDeviceOrientationChanged, record, 0);
}

int DeviceOrientationHandlerIosDelegate::GetIosDeviceOrientation() const
{
    return mDevice->current();
}

} // namespace Plarn
} // namespace Korv
