/*
 * Follows the physical orientation of the device and announces changes as a bus message and to
 * listeners. Raw changes arrive as bus messages, are converted to the shell's bits, and are
 * announced only while the handler is enabled and display 0 is not locked. Gaining and losing the
 * application's focus switches the handler on and off. The platform subclass gets its raw readings
 * from a delegate, which must exist before the base Init runs, because that Init already asks for
 * the current orientation.
 */
#include <KorvMCore/device/DeviceOrientationHandler.h>

#include <KorvMCore/device/DeviceOrientationHandlerIosDelegate.h>
#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/input/DisplayFacts.h>
#include <KorvMCore/input/InputServices.h>
#include <KorvMCore/lifecycle/ILifeCycle.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/Server.h>
#include <plat/DeviceOrientation.h>

namespace Korv {
namespace Plarn {

// Init adds and Shutdown or the destructor removes handlers by this one list; an id added here
// also needs a case in HandleMessage.
const uint32_t DeviceOrientationHandler::kHandledMessageIds[3] = {
    MessageIds::kRawDeviceOrientationChanged,
    MessageIds::kLifeCycleFocusLost,
    MessageIds::kLifeCycleFocusGained,
};

// Removes the handlers only if Shutdown has not done so, since the bus would otherwise keep a
// pointer to a destroyed object.
DeviceOrientationHandler::~DeviceOrientationHandler()
{
    if (mRegistered && mMessageDispatcher)
        for (uint32_t id : kHandledMessageIds)
            mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
}

bool DeviceOrientationHandler::Init(ISystem* system, Allocator::ICoreAllocator* allocator, IDevice* device)
{
    mAllocator = allocator;
    mMessageDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    mDevice = device;
    mSystem = system;
    // A virtual call: the starting value is stored without an announcement, and later changes are
    // compared with it.
    mOrientation = GetOsDeviceOrientation();
    if (!mMessageDispatcher)
        return false;
    for (uint32_t id : kHandledMessageIds)
        mMessageDispatcher->AddHandler(this, id, false, 0);
    mRegistered = true;
    ILifeCycle* lifeCycle = system->GetLifeCycle();
    // If the application is already focused, the message that reported it has gone by, so the
    // handler is switched on here instead of waiting for the next one.
    if (lifeCycle && lifeCycle->GetState() == ILifeCycle::kStateFocused)
        OnLifeCycleFocusGained();
    return true;
}

void DeviceOrientationHandler::Shutdown()
{
    if (mRegistered && mMessageDispatcher)
        for (uint32_t id : kHandledMessageIds)
            mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
    // Cleared so that the destructor, or a second Shutdown, does not remove the handlers again.
    mRegistered = false;
    SetEnabled(false);
}

bool DeviceOrientationHandler::HandleMessage(uint32_t id, void* data)
{
    switch (id)
    {
    case MessageIds::kLifeCycleFocusLost:
        OnLifeCycleFocusLost();
        break;
    case MessageIds::kLifeCycleFocusGained:
        OnLifeCycleFocusGained();
        break;
    case MessageIds::kRawDeviceOrientationChanged:
        // A raw change without a record carries no orientation and is ignored; the focus messages
        // do not look at their data.
        if (data)
            OnRawDeviceOrientationChange(MessageRC::FromData<MessageOrientation>(data)->mOrientation);
        break;
    default:
        break;
    }
    return true;
}

bool DeviceOrientationHandler::AddDeviceOrientationListener(IDeviceOrientationListener* listener)
{
    return mListeners.Add(listener);
}

bool DeviceOrientationHandler::RemoveDeviceOrientationListener(IDeviceOrientationListener* listener)
{
    return mListeners.Remove(listener);
}

// The platform's numbers are not the shell's bits, so each is mapped by name. Any other number,
// such as an unknown orientation, becomes kOrientationNone.
Orientation DeviceOrientationHandler::RawToStdOrientation(int raw)
{
    switch (raw)
    {
    case plat::kDevicePortrait: return kOrientationPortrait;
    case plat::kDevicePortraitUpsideDown: return kOrientationPortraitUpsideDown;
    case plat::kDeviceLandscapeLeft: return kOrientationLandscapeLeft;
    case plat::kDeviceLandscapeRight: return kOrientationLandscapeRight;
    case plat::kDeviceFaceUp: return kOrientationFaceUp;
    case plat::kDeviceFaceDown: return kOrientationFaceDown;
    default: return kOrientationNone;
    }
}

void DeviceOrientationHandler::OnRawDeviceOrientationChange(int raw)
{
    OnStdDeviceOrientationChange(RawToStdOrientation(raw));
}

void DeviceOrientationHandler::OnStdDeviceOrientationChange(Orientation orientation)
{
    if (orientation == mOrientation)
        return;
    // Stored before the checks below, so a turn made while disabled or locked is still recorded,
    // though not announced.
    mOrientation = orientation;
    if (!mEnabled)
        return;
    // A display locked to its orientation does not follow the device, so the turn is not
    // news to anyone.
    DisplayFacts display;
    // If the facts of display 0 cannot be read, the change is not announced either.
    if (!ReadDisplayFacts(mSystem, 0, display) || display.mOrientationLockState == 1)
        return;
    NotifyDeviceOrientationChange(orientation);
}

// Sends the bus message first and then calls the listeners. If no record can be created, the
// listeners are still told.
void DeviceOrientationHandler::NotifyDeviceOrientationChange(Orientation orientation)
{
    if (mMessageDispatcher)
    {
        if (MessageOrientation* record =
                CreateMessage<MessageOrientation>(mAllocator, "KorvMCore::DeviceOrientationHandler::MessageOrientation"))
        {
            // This reference keeps the record alive through the send; the Release below gives it
            // up.
            record->AddRef();
            record->mOrientation = orientation;
            mMessageDispatcher->MessageSend(MessageIds::kDeviceOrientationChanged,
                                            static_cast<Messaging::IMessageRC*>(record));
            record->Release();
        }
    }
    mListeners.Notify(&IDeviceOrientationListener::OnDeviceOrientationChanged, mDevice, orientation);
}

void DeviceOrientationHandler::OnLifeCycleFocusLost()
{
    // Remembered so that the next focus gain can tell whether the device was turned in between.
    mOrientationAtFocusLoss = mOrientation;
    SetEnabled(false);
}

void DeviceOrientationHandler::OnLifeCycleFocusGained()
{
    // Enabling comes first because OnStdDeviceOrientationChange announces nothing while mEnabled
    // is false. For example, portrait (1) at focus loss and landscape right (2) now leads to one
    // announcement, provided that mOrientation is still 1 and the display is not locked.
    SetEnabled(true);
    const Orientation now = GetOsDeviceOrientation();
    if (now != mOrientationAtFocusLoss)
        OnStdDeviceOrientationChange(now);
}

// This platform's handler.

DeviceOrientationHandlerIos::DeviceOrientationHandlerIos() = default;

DeviceOrientationHandlerIos::~DeviceOrientationHandlerIos() = default;

bool DeviceOrientationHandlerIos::Init(ISystem* system, Allocator::ICoreAllocator* allocator, IDevice* device)
{
    // The delegate gets its allocator and dispatcher before the base Init, which may enable it at
    // once when the application already has focus.
    mDelegate = std::make_unique<DeviceOrientationHandlerIosDelegate>(GetInputServices().mDeviceOrientation);
    mDelegate->SetAllocator(allocator);
    mDelegate->SetDispatcher(system ? system->GetMessageDispatcher() : nullptr);
    return DeviceOrientationHandler::Init(system, allocator, device);
}

void DeviceOrientationHandlerIos::Shutdown()
{
    DeviceOrientationHandler::Shutdown();
}

void DeviceOrientationHandlerIos::SetEnabled(bool enabled)
{
    // Keeps the base flag and the delegate's observation in step. The delegate is absent until
    // Init has run.
    DeviceOrientationHandler::SetEnabled(enabled);
    if (mDelegate)
        mDelegate->SetEnabled(enabled);
}

Orientation DeviceOrientationHandlerIos::GetOsDeviceOrientation()
{
    return mDelegate ? RawToStdOrientation(mDelegate->GetIosDeviceOrientation()) : kOrientationNone;
}

} // namespace Plarn
} // namespace Korv
