/*
 * Carries the host's application callbacks into the shell: it builds the root controller and the
 * GL view, prepares and starts mSystem, and then turns life cycle, audio, URL and notification
 * events into messages. Events pass through the dispatcher's queue, and Drain or the next frame
 * tick dispatches them. Until launch has fetched the dispatcher, and again after Terminate,
 * nothing is posted. Terminate does its work once, whichever ending calls it first, and detaches
 * the view before the shell goes down.
 */
#include <KorvMCore/host/AppDelegate.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/TraceSystem.h>
#include <KorvMCore/host/EAGLView.h>
#include <KorvMCore/properties/Properties.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/Bootstrap.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/view/OrientationHelper.h>
#include <KorvMessage/Server.h>
#include <plat/AudioSession.h>
#include <plat/GLSurface.h>
#include <plat/MainQueue.h>
#include <plat/Screen.h>

#include <cinttypes>
#include <cstdio>

namespace Korv {
namespace Plarn {

namespace {

namespace Ids = MessageIds;

AppDelegate* gInstance = nullptr;

// The application's list of supported interface orientations: the screen is landscape, home
// side either way.
const char* const kSupportedInterfaceOrientations[] = {
    "UIInterfaceOrientationLandscapeRight",
    "UIInterfaceOrientationLandscapeLeft",
};

// The audio session's category for a game whose sound gives way to the player's music.
constexpr const char* kAudioCategoryAmbient = "ambient";

std::string PointerText(const void* pointer)
{
    // Signed decimal text, so address 0x10 becomes "16"; 64 bits need at most 20 characters and
    // the terminator, which fits in 32.
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRIdPTR, reinterpret_cast<intptr_t>(pointer));
    return text;
}

} // namespace

AppDelegate::AppDelegate(Allocator::ICoreAllocator* allocator)
    : mSystem(allocator)
{
    gInstance = this;
}

// A run that ended through the host (its frame limit, a quit) has not terminated the shell: it
// is terminated here, while the view its display module still points at exists.
AppDelegate::~AppDelegate()
{
    Terminate(mSystem, false);
    mGLView.reset();
    mRootViewController.reset();
    // A delegate constructed later has taken gInstance over, and this one must then leave it
    // alone.
    if (gInstance == this)
        gInstance = nullptr;
}

AppDelegate* AppDelegate::GetInstance()
{
    return gInstance;
}

RootViewController* GetIOSRootViewController()
{
    AppDelegate* delegate = AppDelegate::GetInstance();
    return delegate ? delegate->GetRootViewController() : nullptr;
}

EAGLView* AppDelegate::GetGLView(unsigned screenIndex) const
{
    return screenIndex == 0 ? mGLView.get() : nullptr;
}

plat::Screen* AppDelegate::GetScreen(unsigned screenIndex) const
{
    return screenIndex == 0 && mHost ? &mHost->screen() : nullptr;
}

bool AppDelegate::didFinishLaunching(plat::AppHost& host)
{
    mHost = &host;
    Korv::Plarn::PreInit();

    host.audioSession().setCategory(kAudioCategoryAmbient);
    host.audioSession().setInterruptionHandler([this](plat::AudioInterruption type) { audioSessionInterrupted(type); });

    InitTraceSystem();

    IOSCoreConfiguration* configuration = GetCoreConfiguration();
    configuration->SetSupportedOrientationMask(OrientationHelper::nsArrayOrientationToIntOrientationMask(
        kSupportedInterfaceOrientations, sizeof(kSupportedInterfaceOrientations) / sizeof(kSupportedInterfaceOrientations[0])));

    Properties launchProperties(Allocator::ICoreAllocator::GetDefaultAllocator());
    mRootViewController = std::make_unique<RootViewController>();
    launchProperties.AddProperty(kPropertyPlatformViewController, PointerText(mRootViewController.get()).c_str());

    // The host's screen is already in the landscape sizes the content is drawn in, so the
    // view covers the drawable as it is.
    const plat::GLSurface::Size size = host.glSurface().size();
    // DisplayIos fetches this view through GetGLView when it is initialised, so the view is made
    // before the shell starts.
    mGLView = std::make_unique<EAGLView>(host, size.width, size.height, configuration->IsRetinaEnabled(), 0);

    // The host launches without options: no notification to hand over.
    if (!mSystem.PreInit(&launchProperties))
    {
        std::fprintf(stderr, "the shell could not be prepared\n");
        Terminate(mSystem, false);
        return false;
    }
    // Read after PreInit and handed to the view and the controller before Init. StartTouchCapture
    // below silently does nothing if either is null.
    mDispatcher = mSystem.GetMessageDispatcher();
    mAllocator = mSystem.GetMemoryAllocator();

    mGLView->SetDispatcher(mDispatcher);
    mGLView->SetAllocator(mAllocator);
    mGLView->SetSystem(&mSystem);
    // The view calls this from drawView once the system is no longer alive; the true makes the
    // host's run end too.
    mGLView->SetTerminateHandler([this] { Terminate(mSystem, true); });
    mRootViewController->setDispatcher(mDispatcher);
    mRootViewController->setAllocator(mAllocator);
    mSystem.SetFrameRateControl(mGLView.get());
    mSystem.SetRootViewController(mRootViewController.get());

    if (!mSystem.Init())
    {
        std::fprintf(stderr, "the shell could not start\n");
        Terminate(mSystem, false);
        return false;
    }
    mGLView->StartTouchCapture();
    mGLView->startAnimation();

    // Once, whatever happened meanwhile: tell the shell whether another program's audio
    // plays, as the session cannot say so at launch.
    host.mainQueue().after(kAudioCheckDelaySeconds, [this] {
        if (mTerminated)
            return;
        PostAudioHint();
        Drain();
    });
    return true;
}

void AppDelegate::willResignActive()
{
    // Focus is gone before the callback returns.
    Post(Ids::kRawLifeCycleFocusLost);
    Drain();
}

void AppDelegate::didBecomeActive()
{
    // Unlike the loss of focus, this is left in the queue for the next Drain or frame tick.
    Post(Ids::kRawLifeCycleFocusGained);
}

void AppDelegate::didEnterBackground()
{
    if (!mHost || mTerminated)
        return;
    mBackgroundTask = mHost->beginBackgroundTask([this] {
        // The system ran out of patience with the task: the frames stop and the shell pauses.
        mBackgroundTask = plat::AppHost::kInvalidBackgroundTask;
        if (mGLView)
            mGLView->stopAnimation();
        Post(Ids::kRawLifeCyclePause);
        Drain();
    });
    // The task's work is done at once, so the expiry runs only when the system ends the task
    // before this does.
    const plat::AppHost::BackgroundTaskId task = mBackgroundTask;
    // The id is captured by value because mBackgroundTask may change before this runs: expiry
    // makes it invalid, and a second trip to the background stores a newer id, which must not be
    // wiped.
    mHost->mainQueue().post([this, task] {
        if (mHost)
            mHost->endBackgroundTask(task);
        if (mBackgroundTask == task)
            mBackgroundTask = plat::AppHost::kInvalidBackgroundTask;
    });
}

void AppDelegate::willEnterForeground()
{
    // Resume is queued ahead of the audio hint, and one Drain at the end handles both.
    // startAnimation does nothing if the frames never stopped.
    Post(Ids::kRawLifeCycleResume);
    if (mGLView && !mTerminated)
        mGLView->startAnimation();
    PostAudioHint();
    Drain();
}

void AppDelegate::didReceiveMemoryWarning()
{
    Post(Ids::kRawMemoryWarning);
}

void AppDelegate::willTerminate()
{
    Terminate(mSystem, false);
}

void AppDelegate::audioSessionInterrupted(plat::AudioInterruption type)
{
    switch (type)
    {
    case plat::AudioInterruption::Begin: Post(Ids::kRawAudioInterruptionBegin); break;
    case plat::AudioInterruption::End: Post(Ids::kRawAudioInterruptionEnd); break;
    }
    Drain();
}

void AppDelegate::Terminate(SystemIos& system, bool forceExit)
{
    if (mTerminated)
        return;
    // Set before the work, so a call made from inside the shutdown returns at once and Post, Drain
    // and PostNotification go quiet.
    mTerminated = true;
    if (mGLView)
    {
        // The view must stop and lose its dispatcher and system before Shutdown, or a later frame
        // would post into a shell that is down.
        mGLView->stopAnimation();
        mGLView->StopTouchCapture();
        mGLView->SetDispatcher(nullptr);
        mGLView->SetSystem(nullptr);
    }
    system.SetFrameRateControl(nullptr);
    // Read before Shutdown, while the system is still up, and handed to the host at the end.
    const int exitCode = system.GetExitCode();
    system.Shutdown();
    mDispatcher = nullptr;
    mAllocator = nullptr;
    if (mRootViewController)
    {
        mRootViewController->setDispatcher(nullptr);
        mRootViewController->setAllocator(nullptr);
    }
    Korv::Plarn::Shutdown();
    ShutdownTraceSystem();
    mDeviceToken.clear();
    mOpenUrlData.Clear();
    mPushNotificationData.Clear();
    mLocalNotificationData.Clear();
    // The handler captures this object; left in place, it would let the session call a delegate
    // that may be destroyed.
    if (mHost)
        mHost->audioSession().setInterruptionHandler(nullptr);
    // The process ends with the shell's code; here the host's run does.
    if (forceExit && mHost)
        mHost->quit(exitCode);
}

std::string AppDelegate::bytes2hex(const uint8_t* bytes, size_t length)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Null gives an empty text whatever the length. Otherwise each byte gives two digits, high
    // half first: 0x0F, 0xA0 become "0FA0".
    if (!bytes)
        return text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

void AppDelegate::didReceiveRemoteNotification(const std::string& description)
{
    // Kept even when no message can be posted, so a notification that comes before launch has
    // finished still stands in the list.
    mPushNotificationData.Push(description);
    PostNotification(Ids::kRawRemoteNotification, description, 0);
}

void AppDelegate::didReceiveLocalNotification(const std::string& notification)
{
    mLocalNotificationData.Push(notification);
    if (!mDispatcher || mTerminated)
        return;
    // No text is put into this message: the notification itself is in mLocalNotificationData.
    if (auto* record = CreateMessage<Message>(mAllocator, "KorvMCore::AppDelegate::Message"))
        mDispatcher->MessagePost(Ids::kRawLocalNotification, record, 0);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const uint8_t* token, size_t length)
{
    // A null token gives an empty range whatever the length. The message's number is the address
    // of mDeviceToken, so it holds only while this delegate lives, and the bytes behind it change
    // with the next registration and are cleared by Terminate.
    mDeviceToken.assign(token, token ? token + length : token);
    PostNotification(Ids::kRawRemoteNotificationsRegistered, bytes2hex(token, length),
                     static_cast<int64_t>(reinterpret_cast<intptr_t>(&mDeviceToken)));
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const std::string& text, int64_t code)
{
    PostNotification(Ids::kRawRemoteNotificationsRegistrationFailed, text, code);
}

bool AppDelegate::handleOpenURL(const std::string& url)
{
    // The list gets the URL as received, the message its decoded form. True is returned even if
    // nothing was posted.
    mOpenUrlData.Push(url);
    PostNotification(Ids::kRawUrlOpened, ReplacePercentEscapes(url), 0);
    return true;
}

void AppDelegate::PostNotification(uint32_t id, const std::string& text, int64_t number)
{
    if (!mDispatcher || mTerminated)
        return;
    auto* record = CreateMessage<MessageNotification>(mAllocator, "KorvMCore::AppDelegate::MessageNotification");
    if (!record)
        return;
    if (!record->SetText(text.c_str()))
    {
        // A notification without its text would tell its handlers something else.
        record->AddRef();
        // The record was never posted, so nothing else holds it; taking one reference and giving
        // it back is what disposes of it.
        record->Release();
        return;
    }
    record->mNumber = number;
    mDispatcher->MessagePost(id, record, 0);
}

std::string AppDelegate::ReplacePercentEscapes(const std::string& text)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The bound asks for two characters after the sign. "a%20b" becomes "a b", while "50%" and
        // "%zz" stay as they are. Decoding is a single pass, so "%2541" ends as "%41".
        if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0)
        {
            result += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
            continue;
        }
        result += text[i];
    }
    return result;
}

void AppDelegate::Post(uint32_t id)
{
    if (mDispatcher && !mTerminated)
        mDispatcher->MessagePost(id, nullptr, 0);
}

void AppDelegate::Drain()
{
    if (mDispatcher && !mTerminated)
        mDispatcher->ProcessQueue();
}

void AppDelegate::PostAudioHint()
{
    if (!mHost)
        return;
    // Other audio playing is reported as the beginning of an interruption, silence as its end,
    // under the same ids that audioSessionInterrupted posts. The hint is only queued here: the
    // caller drains.
    Post(mHost->audioSession().isOtherAudioPlaying() ? Ids::kRawAudioInterruptionBegin : Ids::kRawAudioInterruptionEnd);
}

} // namespace Plarn
} // namespace Korv
