/*
 * Keeps one display's size, orientation, views and graphics context, and tells the bus and its
 * listeners when they change. Platform events are posted as raw messages, come back through
 * HandleMessage, update the stored state and then go out as notifications. Display 0 with
 * autorotation enabled derives its size and orientation from the platform; other displays use the
 * stored values and can be turned by SetOrientation. Init must register the handlers before the
 * first size is announced, and Shutdown removes them before it destroys the context and the view.
 */
#include <KorvMCore/display/Display.h>

#include <KorvMCore/input/DisplayFacts.h>
#include <KorvMCore/system/IModuleManager.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMCore/view/IView.h>
#include <KorvMGraphics/DSA.h>
#include <KorvMGraphics/OpenGLES11.h>
#include <KorvMGraphics/OpenGLES20.h>
#include <KorvMessage/Server.h>
#include <KorvStdC/Sprintf.h>
#include <plat/GLProcAddress.h>

#include <algorithm>
#include <cstring>

namespace Korv {
namespace Plarn {

namespace {

namespace Ids = MessageIds;

// Every raw display message is (k << 17) | 5; the kind is the id less the category, turned
// right by 17 bits, so that an id of another category gives a kind out of range.
constexpr uint32_t KindOf(uint32_t id)
{
    // The rotation moves any low bits left over to the top. A difference of 0x60000 gives 3, a
    // context reset, while a difference of 1 gives 0x8000, which matches no kind.
    const uint32_t v = id - Ids::kCategoryDisplay;
    return (v >> 17) | (v << 15);
}

// These values are the k of the raw message ids, so they must change together with that numbering.
enum Kind : uint32_t
{
    kKindResize = 0,
    kKindOrientation = 1,
    kKindContextLost = 2,
    kKindContextReset = 3,
    kKindConnected = 4,
    kKindDisconnected = 5,
};

// What the input modules read of a display: its own answers, as its listeners hear them.
bool ReadDisplayModuleFacts(ISystem* system, uint32_t index, DisplayFacts& facts)
{
    IModuleManager* manager = system ? system->GetModuleManager() : nullptr;
    // A display that is not loaded gives false before GetModule is asked for it; the facts are
    // then left untouched.
    if (!manager || !manager->IsModuleLoaded(kModuleTypeIdDisplay, index))
        return false;
    auto* display = static_cast<IDisplay*>(manager->GetModule(kModuleTypeIdDisplay, index));
    if (!display)
        return false;
    facts.mWidth = display->GetWidth();
    facts.mHeight = display->GetHeight();
    facts.mOrientation = display->GetOrientation();
    facts.mOrientationLockState = display->GetDisplayOrientationLockState();
    // Balances the GetModule above. The facts are plain copies by now, so they stay usable after
    // the release.
    manager->ReleaseModule(display);
    return true;
}

} // namespace

// Shared by Init and Shutdown, so that the same handlers are added and removed. Each id has its
// case in HandleMessage.
const uint32_t Display::kRawMessageIds[6] = {
    Ids::kRawDisplaySizeChanged, Ids::kRawDisplayOrientationChanged, Ids::kRawDisplayContextLost,
    Ids::kRawDisplayContextReset, Ids::kRawDisplayConnected, Ids::kRawDisplayDisconnected,
};

// Makes an entry for display n without creating the display. The facts reader is the same function
// each time, so registering several displays sets it again to no effect.
void RegisterDisplayModule(unsigned n)
{
    char name[ModuleInfo::kTextCapacity];
    char description[ModuleInfo::kTextCapacity];
    StdC::Snprintf(name, sizeof(name), "%s%d", "Display", static_cast<int>(n));
    StdC::Snprintf(description, sizeof(description), "display %d", static_cast<int>(n));
    SetDisplayFactsReader(&ReadDisplayModuleFacts);
    // The index travels as the user data, read back by the factory.
    ModuleRegistry::AddEntry(name, ModuleRegistryEntry(&AllocDisplayModule, kModuleTypeIdDisplay, n, name,
                                                       description, ModuleRegistryEntry::kInstantiationModeOnDemand,
                                                       reinterpret_cast<void*>(static_cast<uintptr_t>(n))));
}

Module* AllocDisplayModule(Allocator::ICoreAllocator* allocator, ISystem* system, const void* userData)
{
    const int64_t index = static_cast<int64_t>(reinterpret_cast<uintptr_t>(userData));
    // The number of displays is checked only at creation: with a count of 1, index 0 gets a
    // display and index 1 gets null.
    if (!system || index >= system->GetPropertyAsInt(kPropertyDisplayCount))
        return nullptr;
    return Display::Create(allocator);
}

Display::Display(Allocator::ICoreAllocator* allocator)
    : mDisplayListeners(allocator, "KorvMCore::Display::mDisplayListeners")
    , mContextListeners(allocator, "KorvMCore::Display::mContextListeners")
    , mConnectionListeners(allocator, "KorvMCore::Display::mConnectionListeners")
{
}

Display::~Display() = default;

bool Display::Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator)
{
    // Set before InitSizeAndOrientation, which takes the autorotation path only for index 0.
    mIndex = info ? info->GetIndex() : 0;
    ParametrizedModule<IDisplay>::Init(system, info, allocator);
    if (mMessageDispatcher)
    {
        for (uint32_t id : kRawMessageIds)
            mMessageDispatcher->AddHandler(this, id, false, 0);
        mRegistered = true;
    }
    InitSizeAndOrientation();
    // Without a message dispatcher the size is still set up, but the result is false.
    return mRegistered;
}

void Display::Shutdown()
{
    // Incoming messages are cut off first, so none reaches a display whose context or view is
    // gone. The base shutdown comes last because the steps above it still use the dispatcher and
    // the allocator.
    if (mMessageDispatcher && mRegistered)
        for (uint32_t id : kRawMessageIds)
            mMessageDispatcher->RemoveHandler(this, id, Messaging::Server::kPriorityAny);
    mRegistered = false;
    DestroyGraphicsContext();
    DestroyView();
    ParametrizedModule<IDisplay>::Shutdown();
}

bool Display::HandleMessage(uint32_t id, void* data)
{
    auto* record = data ? MessageRC::FromData<MessageRC>(data) : nullptr;
    // All displays listen to the same ids, so a record counts only if its source index is this
    // display's.
    const bool forThisDisplay = record && record->GetSourceIndex() == mIndex;
    switch (KindOf(id))
    {
    case kKindResize:
        if (forThisDisplay)
        {
            auto* size = MessageRC::FromData<MessageCoord2i>(data);
            OnRawSizeChanged(size->mX, size->mY);
        }
        break;
    case kKindOrientation:
        if (forThisDisplay)
            OnRawDisplayOrientationChanged(MessageRC::FromData<MessageOrientation>(data)->mOrientation);
        break;
    case kKindContextLost:
    case kKindContextReset:
        // A context message without a record concerns every display; one with a record concerns
        // only the display it names.
        if (!record || forThisDisplay)
            NotifyContext(KindOf(id) == kKindContextLost);
        break;
    case kKindConnected:
        if (forThisDisplay)
            OnRawDisplayConnected();
        break;
    case kKindDisconnected:
        if (forThisDisplay)
            OnRawDisplayDisconnected();
        break;
    default:
        break;
    }
    return true;
}

void Display::InitSizeAndOrientation()
{
    if (IsAutoOrientationEnabled())
    {
        // Stores the platform's current size. GetWidth and GetHeight compute it here and do not
        // read mWidth and mHeight.
        OnStdSizeChanged(GetWidth(), GetHeight());
        return;
    }
    // Without autorotation the display starts upright, with the default size unswapped. Both calls
    // notify only if the stored value changes.
    SetOrientation(kOrientationPortrait);
    OnStdSizeChanged(GetDefaultWidth(), GetDefaultHeight());
}

// Only the first display can follow the device; any other keeps its stored orientation even when
// the configuration allows autorotation.
bool Display::IsAutoOrientationEnabled()
{
    return GetCoreConfiguration()->IsAutorotateEnabled() && mIndex == 0;
}

Orientation Display::GetOrientation()
{
    return IsAutoOrientationEnabled() ? GetPlatformOrientation() : mOrientation;
}

unsigned Display::GetWidth()
{
    if (!IsAutoOrientationEnabled())
        return mWidth;
    // The default size is the portrait one, so a landscape display swaps its sides. With defaults
    // of 320 by 480, GetWidth gives 480 and GetHeight 320.
    const bool landscape = (GetOrientation() & (kOrientationLandscapeRight | kOrientationLandscapeLeft)) != 0;
    return landscape ? GetDefaultHeight() : GetDefaultWidth();
}

unsigned Display::GetHeight()
{
    if (!IsAutoOrientationEnabled())
        return mHeight;
    const bool landscape = (GetOrientation() & (kOrientationLandscapeRight | kOrientationLandscapeLeft)) != 0;
    return landscape ? GetDefaultWidth() : GetDefaultHeight();
}

// True if no bit lies outside the supported set. With a supported mask of 3, orientation 2 passes
// and 4 does not.
bool Display::IsSupportedOrientation(Orientation orientation)
{
    const unsigned bits = static_cast<unsigned>(orientation);
    return (bits & ~GetSupportedOrientations()) == 0;
}

bool Display::SetOrientation(Orientation orientation)
{
    // With autorotation the platform decides the orientation, so a request is refused, as is one
    // for an unsupported orientation.
    if (IsAutoOrientationEnabled() || !IsSupportedOrientation(orientation))
        return false;
    // The platform is told even if the stored orientation already matches; only the notification
    // depends on a change.
    SetNativeOrientation(StdToRawOrientation(orientation));
    if (orientation != mOrientation)
    {
        mOrientation = orientation;
        NotifyOrientationChange();
    }
    return true;
}

// Only records the settings; it starts no rotation.
bool Display::SetOrientationRotationAnimated(bool animated, float seconds)
{
    mRotationAnimated = animated;
    mRotationSeconds = seconds;
    return true;
}

// The mask lives in the core configuration, not in the display, so setting it through one display
// changes it for all.
void Display::SetSupportedAutoOrientationsMask(unsigned mask)
{
    GetCoreConfiguration()->SetSupportedOrientationMask(static_cast<int32_t>(mask));
}

unsigned Display::GetSupportedAutoOrientationsMask()
{
    return static_cast<unsigned>(GetCoreConfiguration()->GetSupportedOrientationMask());
}

// The two numberings differ, so a cast will not do: landscape right is 2 here and 3 on the
// platform, upside down 4 and 2. A combination of several bits gives kPlatformOrientationUnknown.
int Display::StdToRawOrientation(Orientation orientation)
{
    switch (orientation)
    {
    case kOrientationPortrait: return kPlatformOrientationPortrait;
    case kOrientationLandscapeRight: return kPlatformOrientationLandscapeRight;
    case kOrientationPortraitUpsideDown: return kPlatformOrientationPortraitUpsideDown;
    case kOrientationLandscapeLeft: return kPlatformOrientationLandscapeLeft;
    default: return kPlatformOrientationUnknown;
    }
}

Orientation Display::RawToStdOrientation(int platformOrientation)
{
    switch (platformOrientation)
    {
    case kPlatformOrientationPortrait: return kOrientationPortrait;
    case kPlatformOrientationLandscapeRight: return kOrientationLandscapeRight;
    case kPlatformOrientationPortraitUpsideDown: return kOrientationPortraitUpsideDown;
    case kPlatformOrientationLandscapeLeft: return kOrientationLandscapeLeft;
    default: return kOrientationNone;
    }
}

// Without the clamp a width of -1 would turn into a huge unsigned number.
void Display::OnRawSizeChanged(int width, int height)
{
    // A negative side is no size a screen can have.
    OnStdSizeChanged(static_cast<unsigned>(std::max(width, 0)), static_cast<unsigned>(std::max(height, 0)));
}

void Display::OnStdSizeChanged(unsigned width, unsigned height)
{
    if (width == mWidth && height == mHeight)
        return;
    // Stored before notifying, because NotifyResize reads the new size from these fields.
    mWidth = width;
    mHeight = height;
    NotifyResize();
}

// Takes a platform number and updates only the stored state; unlike SetOrientation it does not
// turn the platform's display, which has already turned.
void Display::OnRawDisplayOrientationChanged(int platformOrientation)
{
    const Orientation orientation = RawToStdOrientation(platformOrientation);
    if (orientation == mOrientation)
        return;
    mOrientation = orientation;
    NotifyOrientationChange();
}

void Display::OnRawDisplayConnected()
{
    // Size and orientation are renewed first, so that the connection message carries the current
    // size.
    InitSizeAndOrientation();
    NotifyConnection(true);
}

void Display::OnRawDisplayDisconnected()
{
    NotifyConnection(false);
}

// The bus message goes out before the listeners are called. Both carry the size in pixels as
// stored, and the source index tells receivers which display changed.
void Display::NotifyResize()
{
    if (mMessageDispatcher)
    {
        MessageCoord2i record(mAllocator);
        record.SetSource(kModuleTypeIdDisplay, mIndex);
        record.mX = static_cast<int32_t>(mWidth);
        record.mY = static_cast<int32_t>(mHeight);
        // The record lives on the stack: the bus must not free it.
        record.AddRef();
        mMessageDispatcher->MessageSend(Ids::kDisplaySizeChanged, static_cast<Messaging::IMessageRC*>(&record));
    }
    mDisplayListeners.Notify(&IDisplayListener::OnDisplayResize, static_cast<void*>(AsIModule()), mWidth, mHeight);
}

void Display::NotifyOrientationChange()
{
    if (mMessageDispatcher)
    {
        MessageOrientation record(mAllocator);
        record.SetSource(kModuleTypeIdDisplay, mIndex);
        record.mOrientation = mOrientation;
        // As in NotifyResize, the extra reference keeps the bus from freeing a record on the
        // stack.
        record.AddRef();
        mMessageDispatcher->MessageSend(Ids::kDisplayOrientationChanged, static_cast<Messaging::IMessageRC*>(&record));
    }
    mDisplayListeners.Notify(&IDisplayListener::OnDisplayOrientationChange, static_cast<void*>(AsIModule()),
                             mOrientation);
}

// One function serves both events: the flag picks the message id and the listener method, which
// must agree.
void Display::NotifyContext(bool lost)
{
    if (mMessageDispatcher)
    {
        Message record(mAllocator);
        record.SetSource(kModuleTypeIdDisplay, mIndex);
        record.AddRef();
        mMessageDispatcher->MessageSend(lost ? Ids::kDisplayContextLost : Ids::kDisplayContextReset, static_cast<Messaging::IMessageRC*>(&record));
    }
    if (lost)
        mContextListeners.Notify(&IDisplayContextListener::OnDisplayContextLost, static_cast<void*>(AsIModule()));
    else
        mContextListeners.Notify(&IDisplayContextListener::OnDisplayContextReset, static_cast<void*>(AsIModule()));
}

// On disconnection the record carries the last stored size, since nothing resets it beforehand.
void Display::NotifyConnection(bool connected)
{
    if (mMessageDispatcher)
    {
        MessageCoord2i record(mAllocator);
        record.SetSource(kModuleTypeIdDisplay, mIndex);
        record.mX = static_cast<int32_t>(mWidth);
        record.mY = static_cast<int32_t>(mHeight);
        record.AddRef();
        mMessageDispatcher->MessageSend(connected ? Ids::kDisplayConnected : Ids::kDisplayDisconnected, static_cast<Messaging::IMessageRC*>(&record));
    }
    if (connected)
        mConnectionListeners.Notify(&IDisplayConnectionListener::OnDisplayConnected, static_cast<void*>(AsIModule()),
                                    mDisplayType);
    else
        mConnectionListeners.Notify(&IDisplayConnectionListener::OnDisplayDisconnected,
                                    static_cast<void*>(AsIModule()), mDisplayType);
}

// Queues a size for later handling instead of applying it now. The record comes from the
// allocator, not the stack, because a posted message outlives this call.
void Display::PostRawSize(int width, int height)
{
    if (!mMessageDispatcher)
        return;
    auto* record = CreateMessage<MessageCoord2i>(mAllocator, "KorvMCore::Display::MessageCoord2i");
    if (!record)
        return;
    // HandleMessage compares this index with its own; without it the size could be taken for
    // another display's.
    record->SetSource(kModuleTypeIdDisplay, mIndex);
    record->mX = width;
    record->mY = height;
    mMessageDispatcher->MessagePost(Ids::kRawDisplaySizeChanged, record, 0);
}

void Display::PostRawOrientation(int platformOrientation)
{
    if (!mMessageDispatcher)
        return;
    auto* record = CreateMessage<MessageOrientation>(mAllocator, "KorvMCore::Display::MessageOrientation");
    if (!record)
        return;
    record->SetSource(kModuleTypeIdDisplay, mIndex);
    // Left as the platform number; OnRawDisplayOrientationChanged converts it when the message
    // arrives.
    record->mOrientation = platformOrientation;
    mMessageDispatcher->MessagePost(Ids::kRawDisplayOrientationChanged, record, 0);
}

// The main view is not handled here, so null and the main view are ignored. A view without a
// native object is listed but not inserted on the platform.
void Display::AddView(IView* view)
{
    if (!view || view == mMainView)
        return;
    mViews.push_back(view);
    view->SetDisplay(this);
    if (view->GetNativeViewObject())
        InsertNativeView(view);
}

void Display::RemoveView(IView* view)
{
    if (!view || view == mMainView)
        return;
    // Removes every entry of the view, so one that was added twice is gone after a single call.
    mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
    view->SetDisplay(nullptr);
    RemoveNativeView(view);
}

// Changes only the platform's stacking; the order of mViews stays as it was.
void Display::BringViewToFront(IView* view)
{
    if (!view || !view->GetNativeViewObject())
        return;
    BringNativeViewToFront(view);
}

// Creates the one context the display may have; a second call returns false until
// DestroyGraphicsContext has run. Each type works only with certain native views: OpenGLES20 needs
// a GLES2 view, for instance, and DSA a direct screen. A mismatch returns false before anything is
// allocated.
bool Display::CreateGraphicsContext(GraphicsImplementationType type, Allocator::ICoreAllocator* allocator)
{
    (void)allocator;  // the context always comes from the display's own allocator
    if (mGraphicsContext || !mAllocator)
        return false;
    Graphics::IGraphicsContext* context = nullptr;
    if (type == kGraphicsImplementationTypeOpenGLES11)
    {
        if (mNativeViewType != kNativeViewTypeEglWindow && mNativeViewType != kNativeViewTypeGLES &&
            mNativeViewType != kNativeViewTypeEglPixmap)
            return false;
        // Extension entry points are looked up through the platform's GL loader.
        context = NewObject<Graphics::OpenGLES11>(mAllocator, "KorvMCore::Display::mGraphicsContext",
                                                  &plat::getGLProcAddress);
    }
    else if (type == kGraphicsImplementationTypeOpenGLES20)
    {
        if (mNativeViewType != kNativeViewTypeGLES2)
            return false;
        context = NewObject<Graphics::OpenGLES20>(mAllocator, "KorvMCore::Display::mGraphicsContext");
    }
    else if (type == kGraphicsImplementationTypeDSA)
    {
        if (mNativeViewType != kNativeViewTypeDirectScreen)
            return false;
        context = NewObject<Graphics::DSA>(mAllocator, "KorvMCore::Display::mGraphicsContext");
    }
    // Reached with null for a type not handled above, or when the allocation yields nothing; the
    // display's state is then unchanged.
    if (!context)
        return false;
    mGraphicsContext = context;
    mGraphicsType = type;
    return true;
}

// May be called with no context present, and leaves the display ready for a new
// CreateGraphicsContext.
void Display::DestroyGraphicsContext()
{
    if (mGraphicsContext)
        DeleteObject(mAllocator ? mAllocator : Allocator::ICoreAllocator::GetDefaultAllocator(), mGraphicsContext);
    mGraphicsContext = nullptr;
    mGraphicsType = kGraphicsImplementationTypeNone;
}

// Null without a context or without a name; otherwise the context itself looks the name up.
void* Display::GetGraphicsInterface(const char* name)
{
    return mGraphicsContext && name ? mGraphicsContext->GetGraphicsInterface(name) : nullptr;
}

} // namespace Plarn
} // namespace Korv
