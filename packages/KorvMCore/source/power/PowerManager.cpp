/*
 * Keeps the device awake while the application has focus and keep-awake is requested. Focus
 * messages and SetKeepAwakeEnabled each change one of two flags, and UpdateKeepAwake posts
 * kKeepAwakeChanged when their combination differs from the value last announced. The manager also
 * handles that message itself, and the iOS subclass then switches the platform's idle timer, so a
 * change reaches the timer through the dispatcher and not from the call that caused it.
 */
#include <KorvMCore/power/PowerManager.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/power/PlatformServices.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/Server.h>
#include <plat/IdleTimer.h>

namespace Korv {
namespace Plarn {

namespace {

const uint32_t kHandledIds[] = {
    MessageIds::kLifeCycleFocusGained,
    MessageIds::kLifeCycleFocusLost,
    MessageIds::kKeepAwakeChanged,
};

} // namespace

PowerManager* PowerManager::Create(Allocator::ICoreAllocator* allocator)
{
    return NewObject<PowerManagerIos>(allocator, "KorvMCore::PowerManagerIos", allocator);
}

PowerManager::PowerManager(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator)
{
}

PowerManager::~PowerManager()
{
    // Shutdown clears the dispatcher, so after it nothing is removed a second time.
    if (mMessageDispatcher)
        for (uint32_t id : kHandledIds)
            mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
}

bool PowerManager::Init(ISystem* system, Allocator::ICoreAllocator* allocator)
{
    mSystem = system;
    mAllocator = allocator;
    mMessageDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    if (!mMessageDispatcher)
        return false;
    for (uint32_t id : kHandledIds)
        mMessageDispatcher->AddHandler(this, id, false, 0);
    // Both flags start true, so keep-awake is wanted from Init on, without waiting for a focus
    // message.
    mFocused = true;
    mKeepAwakeRequested = true;
    UpdateKeepAwake();
    return true;
}

void PowerManager::Shutdown()
{
    // The flags are cleared while the dispatcher is still set, because UpdateKeepAwake posts
    // nothing without one.
    mFocused = false;
    mKeepAwakeRequested = false;
    UpdateKeepAwake();
    if (mMessageDispatcher)
        for (uint32_t id : kHandledIds)
            mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
    mMessageDispatcher = nullptr;
    mSystem = nullptr;
}

bool PowerManager::IsKeepAwakeEnabled() const
{
    return mFocused && mKeepAwakeRequested;
}

void PowerManager::UpdateKeepAwake()
{
    const bool enabled = IsKeepAwakeEnabled();
    // With true announced, losing focus posts false; a following SetKeepAwakeEnabled(false) leaves
    // the combination false and posts nothing.
    if (enabled == mKeepAwakeAnnounced || !mMessageDispatcher)
        return;
    MessageToggle* message = CreateMessage<MessageToggle>(mAllocator, "KorvMCore::PowerManager::MessageToggle");
    if (!message)
        return;  // not announced: the next change tries again
    mKeepAwakeAnnounced = enabled;
    message->mValue = enabled;
    mMessageDispatcher->MessagePost(MessageIds::kKeepAwakeChanged, message, 0);
}

void PowerManager::OnStdKeepAwakeChanged(bool enabled)
{
}

void PowerManager::OnStdLifeCycleFocusGained()
{
    mFocused = true;
    UpdateKeepAwake();
}

void PowerManager::OnStdLifeCycleFocusLost()
{
    mFocused = false;
    UpdateKeepAwake();
}

void PowerManager::SetKeepAwakeEnabled(bool enabled)
{
    mKeepAwakeRequested = enabled;
    UpdateKeepAwake();
}

bool PowerManager::HandleMessage(uint32_t id, void* data)
{
    switch (id)
    {
    case MessageIds::kLifeCycleFocusGained:
        OnStdLifeCycleFocusGained();
        break;
    case MessageIds::kLifeCycleFocusLost:
        OnStdLifeCycleFocusLost();
        break;
    case MessageIds::kKeepAwakeChanged:
        if (data)
            OnStdKeepAwakeChanged(MessageRC::FromData<MessageToggle>(data)->mValue);
        break;
    default:
        break;
    }
    return true;
}

void PowerManagerIos::OnStdKeepAwakeChanged(bool enabled)
{
    // The sense is reversed: keeping awake means disabling the idle timer. The pointer is fetched
    // at each change and is null when neither an installed set nor a host supplies one.
    if (plat::IdleTimer* idleTimer = GetPlatformServices().mIdleTimer)
        idleTimer->setIdleTimerDisabled(enabled);
}

} // namespace Plarn
} // namespace Korv
