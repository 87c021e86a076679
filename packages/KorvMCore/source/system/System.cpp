#include <KorvMCore/system/System.h>

#include <KorvMCore/MessageIds.h>
#include <KorvMCore/lifecycle/LifeCycle.h>
#include <KorvMCore/power/PowerManager.h>
#include <KorvMCore/properties/PlatformProperties.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/Bootstrap.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/FpsLimiter.h>
#include <KorvMCore/system/ModuleManager.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMessage/Server.h>

#include <cstdint>

namespace Korv {
namespace Plarn {

namespace {

// The frame rate of a system that paces its own frames.
constexpr uint32_t kDefaultFpsLimit = 60;

} // namespace

System::System(Allocator::ICoreAllocator* allocator)
    : mAllocator(nullptr)
    , mGivenAllocator(allocator)
    , mStopwatch(StdC::Stopwatch::kUnitsNanoseconds)
{
}

System::~System()
{
    // The owner shuts the system down; this only covers one that was not.
    if (mMessageDispatcher)
        Shutdown();
}

bool System::PreInit(Properties* initial)
{
    mAllocator = mGivenAllocator ? mGivenAllocator : Allocator::ICoreAllocator::GetDefaultAllocator();
    mProperties.SetAllocator(mAllocator);
    if (initial)
        for (const auto& [key, value] : initial->GetPropertyMap())
            mProperties.AddProperty(key.c_str(), value.c_str());

    if (!mMessageDispatcher)
        mMessageDispatcher =
            NewObject<Messaging::Server>(mAllocator, "KorvMCore::System::mMessageDispatcher", mAllocator);
    return mMessageDispatcher && mMessageDispatcher->Init();
}

bool System::Init()
{
    if (!mAllocator || !mMessageDispatcher)
        return false;

    mStopwatch.SetUnits(StdC::Stopwatch::kUnitsNanoseconds);
    mStopwatch.Start();

    if (!ModuleRegistry::Init(mAllocator))
        return false;

    InitDefaultProperties(mProperties);
    InitOsProperties();
    if (!LoadProperties("KorvMCore.ini"))
        LoadProperties("korvmcore.ini");

    mLifeCycle = LifeCycle::Create(mAllocator, this);
    if (!mLifeCycle || !mLifeCycle->Init(this, mAllocator))
        return false;

    CreateFpsLimiter();

    mPowerManager = PowerManager::Create(mAllocator);
    if (!mPowerManager || !mPowerManager->Init(this, mAllocator))
        return false;

    // The application registers its module here, to be made by the module manager below.
    Korv::Plarn::Init();

    mModuleManager = NewObject<ModuleManager>(mAllocator, "KorvMCore::System::mModuleManager", mAllocator);
    if (!mModuleManager)
        return false;
    return mModuleManager->Init(mAllocator, this);
}

void System::Shutdown()
{
    if (mModuleManager)
    {
        mModuleManager->Shutdown();
        DeleteObject(mAllocator, mModuleManager);
        mModuleManager = nullptr;
    }
    if (mPowerManager)
    {
        mPowerManager->Shutdown();
        DeleteObject(mAllocator, mPowerManager);
        mPowerManager = nullptr;
    }
    ReleaseFpsLimiter();
    if (mLifeCycle)
    {
        mLifeCycle->Shutdown();
        DeleteObject(mAllocator, mLifeCycle);
        mLifeCycle = nullptr;
    }
    if (mMessageDispatcher)
    {
        mMessageDispatcher->Shutdown();
        DeleteObject(mAllocator, mMessageDispatcher);
        mMessageDispatcher = nullptr;
    }
    mProperties.Clear();
    mProperties.SetAllocator(nullptr);
    ModuleRegistry::Shutdown();
    mAllocator = nullptr;
}

bool System::LoadProperties(const char* fileName)
{
    return Korv::Plarn::LoadProperties(mProperties, fileName, mAllocator);
}

bool System::IsAlive()
{
    return !mLifeCycle || mLifeCycle->GetState() != ILifeCycle::kStateExited;
}

void* System::GetLaunchOptions()
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(GetPropertyAsInt(kPropertyPlatformLaunchOptions)));
}

uint64_t System::GetTimeNanoseconds()
{
    return mStopwatch.GetElapsedTime();
}

bool System::HasProperty(const char* key)
{
    return mProperties.HasProperty(key);
}

const char* System::GetPropertyAsString(const char* key)
{
    return mProperties.GetPropertyAsString(key);
}

int64_t System::GetPropertyAsInt(const char* key)
{
    return mProperties.GetPropertyAsInt(key);
}

bool System::GetPropertyAsBool(const char* key)
{
    return mProperties.GetPropertyAsBool(key);
}

ILifeCycle* System::GetLifeCycle()
{
    return mLifeCycle;
}

IModuleManager* System::GetModuleManager()
{
    return mModuleManager;
}

void System::Exit(int code)
{
    mExitCode = code;
    if (mMessageDispatcher)
        mMessageDispatcher->MessagePost(MessageIds::kRawLifeCycleExit, nullptr, 0);
}

bool System::IsKeepAwakeEnabled()
{
    return mPowerManager && mPowerManager->IsKeepAwakeEnabled();
}

void System::SetKeepAwakeEnabled(bool enabled)
{
    if (mPowerManager)
        mPowerManager->SetKeepAwakeEnabled(enabled);
}

uint32_t System::GetFpsLimit()
{
    return mFpsLimiter ? mFpsLimiter->GetFpsLimit() : 0;
}

void System::SetFpsLimit(uint32_t limit)
{
    if (mFpsLimiter)
        mFpsLimiter->SetFpsLimit(limit);
}

const char* System::GetProcessorArchitecture()
{
    return GetPropertyAsString(kPropertyProcessorArchitecture);
}

bool System::IsHardwareFloatingPointSupported()
{
    return GetPropertyAsBool(kPropertyHardwareFloatingPointSupport);
}

void System::FpsLimiterEndOfFrame()
{
    if (mFpsLimiter)
        mFpsLimiter->OnEndOfFrame();
}

void System::CreateFpsLimiter()
{
    if (!mFpsLimiter)
        mFpsLimiter = NewObject<FpsLimiter>(mAllocator, "KorvMCore::System::FpsLimiter", kDefaultFpsLimit);
}

void System::ReleaseFpsLimiter()
{
    DeleteObject(mAllocator, mFpsLimiter);
    mFpsLimiter = nullptr;
}

} // namespace Plarn
} // namespace Korv
