/*
 * Receives raw touch and display messages and drives a touch surface with them. Init registers the
 * handlers and gives the surface its first size; after that HandleMessage sorts the messages,
 * display changes first, then touches by their kind. Touch messages are accepted only from the
 * touch screen source, which is how TouchCapture marks the ones it posts. The file also registers
 * the touch screen and touch pad modules.
 */
#include <KorvMCore/input/TouchScreen.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/input/DisplayFacts.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMessage/Server.h>

namespace Korv {
namespace Plarn {

// Registration and removal both walk this list; a touch id left out of it would never reach
// HandleMessage.
const uint32_t TouchScreen::kHandledMessageIds[7] = {
    MessageIds::kRawTouchCancel,   MessageIds::kRawTouchCancelAll, MessageIds::kRawTouchDown,
    MessageIds::kRawTouchMove,     MessageIds::kRawTouchUp,        MessageIds::kDisplayOrientationChanged,
    MessageIds::kDisplaySizeChanged,
};

namespace {

// The raw touch kinds: the id minus the category, turned right by 17 bits.
enum RawTouchKind : uint32_t
{
    kRawKindCancel = 0,
    kRawKindCancelAll = 1,
    kRawKindMove = 2,
    kRawKindDown = 3,
    kRawKindUp = 4,
};

uint32_t RawTouchKindOf(uint32_t id)
{
    // This is a rotation, not a plain shift, so stray low bits are kept and spoil the match. An
    // offset of 0x60000 gives 3, a touch down, while 0x60001 gives 0x8003, which is no known kind.
    const uint32_t v = id - MessageIds::kCategoryTouch;
    return (v >> 17) | (v << 15);
}

} // namespace

TouchScreen::~TouchScreen()
{
    // Skipped after a Shutdown, which has already removed the handlers and cleared mRegistered.
    if (mRegistered && mMessageDispatcher)
        for (uint32_t id : kHandledMessageIds)
            mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
}

bool TouchScreen::Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator)
{
    ParametrizedModule<ITouchscreen>::Init(system, info, allocator);
    mSurface.Init(this, system, allocator);
    if (!mMessageDispatcher)
        return false;
    for (uint32_t id : kHandledMessageIds)
        mMessageDispatcher->AddHandler(this, id, false, 0);
    mRegistered = true;
    // Size messages report later changes only, so the current size is read once here. If no
    // display can be read, the surface waits for the first message.
    DisplayFacts display;
    if (ReadDisplayFacts(system, 0, display))
        mSurface.SetSize(static_cast<float>(display.mWidth), static_cast<float>(display.mHeight));
    return true;
}

void TouchScreen::Shutdown()
{
    // The surface is shut down first, then the handlers are removed, and the base class goes last
    // because the removal needs its dispatcher pointer.
    mSurface.Shutdown();
    if (mRegistered && mMessageDispatcher)
        for (uint32_t id : kHandledMessageIds)
            mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
    mRegistered = false;
    ParametrizedModule<ITouchscreen>::Shutdown();
}

// Returns true for every message, including those it ignores.
bool TouchScreen::HandleMessage(uint32_t id, void* data)
{
    if (id == MessageIds::kDisplaySizeChanged)
    {
        if (data)
        {
            const MessageCoord2i* size = MessageRC::FromData<MessageCoord2i>(data);
            OnDisplaySizeChanged(static_cast<uint32_t>(size->mX), static_cast<uint32_t>(size->mY));
        }
        return true;
    }
    if (id == MessageIds::kDisplayOrientationChanged)
    {
        // The payload is not looked at, so unlike a size change this also works with null data.
        OnDisplayOrientationChanged();
        return true;
    }
    // Everything past this point reads the payload, so null data has to be turned away here.
    if (MessageIds::GetCategory(id) != MessageIds::kCategoryTouch || MessageIds::IsStandard(id) || !data)
        return true;
    const MessageRC* record = MessageRC::FromData<MessageRC>(data);
    if (record->GetSourceType() != kModuleTypeIdTouchScreen)
        return true;
    const uint32_t kind = RawTouchKindOf(id);
    // Handled before the record is read as a MessagePointer: TouchCapture posts cancel-all as a
    // plain Message, which has no position or touch id.
    if (kind == kRawKindCancelAll)
    {
        OnRawTouchCancelAll();
        return true;
    }
    const MessagePointer* touch = MessageRC::FromData<MessagePointer>(data);
    // The surface keys a touch by the low half of the platform's id.
    const uint32_t rawId = static_cast<uint32_t>(touch->mId);
    switch (kind)
    {
    case kRawKindCancel: OnRawTouchCancel(rawId, touch->mX, touch->mY); break;
    case kRawKindMove: OnRawTouchMove(rawId, touch->mX, touch->mY); break;
    case kRawKindDown: OnRawTouchDown(rawId, touch->mX, touch->mY); break;
    case kRawKindUp: OnRawTouchUp(rawId, touch->mX, touch->mY); break;
    // An id in the touch category that matches no known kind is ignored.
    default: break;
    }
    return true;
}

Module* TouchPad::Create(Allocator::ICoreAllocator*)
{
    // There is no touch pad module to build here, so AllocTouchPadModule gives null whatever count
    // the system reports.
    return nullptr;
}

namespace {

Module* AllocTouchscreenModule(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    // A missing system, or one that reports no touch screen, gets null instead of a module.
    if (!system || system->GetPropertyAsInt(kPropertyTouchScreenCount) < 1)
        return nullptr;
    return NewObject<TouchScreenIos>(allocator, "KorvMCore::TouchScreenIos");
}

Module* AllocTouchPadModule(Allocator::ICoreAllocator* allocator, ISystem* system)
{
    if (!system || system->GetPropertyAsInt(kPropertyTouchPadCount) < 1)
        return nullptr;
    return TouchPad::Create(allocator);
}

} // namespace

void RegisterTouchscreenModule()
{
    // The entry stores the allocation function, so the count is checked when a module is asked
    // for, not at registration.
    ModuleRegistry::AddEntry("TouchScreen",
                             ModuleRegistryEntry(&AllocTouchscreenModule, kModuleTypeIdTouchScreen, "TouchScreen",
                                                 "touch screen", ModuleRegistryEntry::kInstantiationModeOnDemand));
}

void RegisterTouchPadModule()
{
    ModuleRegistry::AddEntry("TouchPad",
                             ModuleRegistryEntry(&AllocTouchPadModule, kModuleTypeIdTouchPad, "TouchPad", "touch pad",
                                                 ModuleRegistryEntry::kInstantiationModeOnDemand));
}

} // namespace Plarn
} // namespace Korv
