#include <KorvMCore/lifecycle/LifeCycle.h>

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ISystem.h>
#include <KorvMessage/Server.h>

namespace Korv {
namespace Plarn {

const uint32_t LifeCycle::kRawMessageIds[8] = {
    MessageIds::kRawLifeCycleExit,         MessageIds::kRawLifeCycleFocusGained,
    MessageIds::kRawLifeCycleFocusLost,    MessageIds::kRawLifeCyclePause,
    MessageIds::kRawLifeCycleResume,       MessageIds::kRawLifeCycleStart,
    MessageIds::kRawAudioInterruptionBegin, MessageIds::kRawAudioInterruptionEnd,
};

LifeCycle* LifeCycle::Create(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    // This platform has no volume keys that steal the focus, so the plain life cycle serves
    // every system.
    return NewObject<LifeCycle>(allocator, "KorvMCore::LifeCycle", allocator);
}

LifeCycle::LifeCycle(Allocator::ICoreAllocator* allocator)
    : mAllocator(allocator)
    , mListeners(allocator, "KorvMCore::LifeCycle::mListeners")
{
}

LifeCycle::~LifeCycle()
{
    Shutdown();
}

bool LifeCycle::Init(ISystem* system, Allocator::ICoreAllocator* allocator)
{
    mSystem = system;
    mAllocator = allocator;
    mMessageDispatcher = system ? system->GetMessageDispatcher() : nullptr;
    if (!mMessageDispatcher)
        return false;
    for (uint32_t id : kRawMessageIds)
        mMessageDispatcher->AddHandler(this, id, false, 0);
    mRegistered = true;
    // Start, resume and focus all happen here, before anyone can listen.
    mMessageDispatcher->MessageSend(MessageIds::kRawLifeCycleStart, nullptr);
    return true;
}

void LifeCycle::Shutdown()
{
    if (!mRegistered || !mMessageDispatcher)
        return;
    for (uint32_t id : kRawMessageIds)
        mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
    mRegistered = false;
}

bool LifeCycle::AddLifeCycleListener(ILifeCycleListener* listener)
{
    return mListeners.Add(listener);
}

bool LifeCycle::RemoveLifeCycleListener(ILifeCycleListener* listener)
{
    return mListeners.Remove(listener);
}

bool LifeCycle::HandleMessage(uint32_t id, void* data)
{
    if (HasExitBegun())
        return true;
    if (mState == kStateCreated)
    {
        if (id == MessageIds::kRawLifeCycleStart)
            OnRawStart();
        return true;
    }
    switch (id)
    {
    case MessageIds::kRawLifeCycleExit:
        OnRawExit();
        break;
    case MessageIds::kRawLifeCycleFocusGained:
        OnRawFocusGained();
        break;
    case MessageIds::kRawLifeCycleFocusLost:
        OnRawFocusLost();
        break;
    case MessageIds::kRawLifeCyclePause:
        OnRawPause();
        break;
    case MessageIds::kRawLifeCycleResume:
        OnRawResume();
        break;
    case MessageIds::kRawAudioInterruptionBegin:
        NotifyLifeCycleEvent(MessageIds::kAudioInterruptionBegin, &ILifeCycleListener::OnAudioInterruptionBegin);
        break;
    case MessageIds::kRawAudioInterruptionEnd:
        NotifyLifeCycleEvent(MessageIds::kAudioInterruptionEnd, &ILifeCycleListener::OnAudioInterruptionEnd);
        break;
    default:
        // A second start, or a message of no concern.
        break;
    }
    return true;
}

// In the transitions below, every condition that follows a notification reads the state
// again: a listener may have moved the life cycle on by sending raw messages. An exit that
// ran during a notification ends the transition that was interrupted.

void LifeCycle::OnRawStart()
{
    bool focusStep = false;
    if (mState != kStateStarted)
    {
        SetStateAndNotify(kStateStarted, MessageIds::kLifeCycleStart, &ILifeCycleListener::OnLifeCycleStart);
        if (HasExitBegun())
            return;
        focusStep = mState == kStateResumed;
    }
    if (!focusStep)
    {
        SetStateAndNotify(kStateResumed, MessageIds::kLifeCycleResume, &ILifeCycleListener::OnLifeCycleResume);
        if (HasExitBegun() || mState == kStateFocused)
            return;
    }
    SetStateAndNotify(kStateFocused, MessageIds::kLifeCycleFocusGained, &ILifeCycleListener::OnLifeCycleFocusGained);
}

void LifeCycle::OnRawFocusGained()
{
    if (mState == kStateFocused)
        return;
    SetStateAndNotify(kStateFocused, MessageIds::kLifeCycleFocusGained, &ILifeCycleListener::OnLifeCycleFocusGained);
}

void LifeCycle::OnRawFocusLost()
{
    if (mState == kStatePaused || mState == kStateResumed)
        return;
    SetStateAndNotify(kStateResumed, MessageIds::kLifeCycleFocusLost, &ILifeCycleListener::OnLifeCycleFocusLost);
}

void LifeCycle::OnRawPause()
{
    if (mState == kStateFocused)
    {
        SetStateAndNotify(kStateResumed, MessageIds::kLifeCycleFocusLost, &ILifeCycleListener::OnLifeCycleFocusLost);
        if (mState != kStateResumed)
            return;
    }
    if (mState == kStateResumed)
        SetStateAndNotify(kStatePaused, MessageIds::kLifeCyclePause, &ILifeCycleListener::OnLifeCyclePause);
}

void LifeCycle::OnRawResume()
{
    if (mState == kStateResumed || mState == kStateFocused)
        return;
    SetStateAndNotify(kStateResumed, MessageIds::kLifeCycleResume, &ILifeCycleListener::OnLifeCycleResume);
}

void LifeCycle::OnRawExit()
{
    // Exit is announced once: an exit that has begun is not begun again.
    if (HasExitBegun())
        return;
    if (mState == kStateFocused)
    {
        SetStateAndNotify(kStateResumed, MessageIds::kLifeCycleFocusLost, &ILifeCycleListener::OnLifeCycleFocusLost);
        if (HasExitBegun())
            return;
    }
    if (mState == kStateResumed)
    {
        SetStateAndNotify(kStatePaused, MessageIds::kLifeCyclePause, &ILifeCycleListener::OnLifeCyclePause);
        if (HasExitBegun())
            return;
    }
    SetStateAndNotify(kStateExiting, MessageIds::kLifeCycleExit, &ILifeCycleListener::OnLifeCycleExit);
    mState = kStateExited;
}

void LifeCycle::SetStateAndNotify(int32_t state, uint32_t standardId, ListenerMethod method)
{
    mState = state;
    NotifyLifeCycleEvent(standardId, method);
}

void LifeCycle::NotifyLifeCycleEvent(uint32_t standardId, ListenerMethod method)
{
    if (mMessageDispatcher)
        mMessageDispatcher->MessageSend(standardId, nullptr);
    mListeners.Notify(method);
}

} // namespace Plarn
} // namespace Korv
