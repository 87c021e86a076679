/*
 * Answers questions about the device from the system's string properties and passes orientation
 * requests to a DeviceOrientationHandler that the platform subclass creates. Init sets up the base
 * module before making the handler, and Shutdown releases the handler before the base module shuts
 * down. Without a handler the orientation calls answer false or kOrientationNone. The module
 * registry makes a DeviceIos on demand through AllocDeviceModule.
 */
#include <KorvMCore/device/Device.h>

#include <KorvMCore/device/DeviceOrientationHandler.h>
#include <KorvMCore/properties/PropertyKeys.h>
#include <KorvMCore/system/CoreAllocation.h>
#include <KorvMCore/system/ModuleRegistry.h>
#include <KorvMCore/system/ModuleTypeIds.h>

namespace Korv {
namespace Plarn {

// Covers a device destroyed without Shutdown. After Shutdown the pointer is null, so the handler
// is not deleted twice.
Device::~Device()
{
    if (mOrientationHandler)
    {
        mOrientationHandler->Shutdown();
        DeleteObject(mAllocator, mOrientationHandler);
    }
}

bool Device::Init(ISystem* system, const ModuleInfo* info, Allocator::ICoreAllocator* allocator)
{
    ParametrizedModule<IDevice>::Init(system, info, allocator);
    mOrientationHandler = CreateOrientationHandler(allocator);
    // The handler's result is dropped: it returns false without a message dispatcher, but the
    // device still counts as initialised.
    if (mOrientationHandler)
        mOrientationHandler->Init(system, allocator, this);
    return true;
}

void Device::Shutdown()
{
    if (mOrientationHandler)
    {
        mOrientationHandler->Shutdown();
        // The handler was made from the allocator passed to Init, so it must go back through that
        // same one, before the base class shuts down.
        DeleteObject(mAllocator, mOrientationHandler);
        mOrientationHandler = nullptr;
    }
    ParametrizedModule<IDevice>::Shutdown();
}

// Without a system the answer is an empty string, not null.
const char* Device::Property(const char* key) const
{
    return mSystem ? mSystem->GetPropertyAsString(key) : "";
}

const char* Device::GetName() const
{
    return Property(kPropertyDeviceName);
}

const char* Device::GetManufacturer()
{
    return Property(kPropertyDeviceManufacturer);
}

const char* Device::GetModel()
{
    return Property(kPropertyDeviceModel);
}

const char* Device::GetLanguage()
{
    return Property(kPropertySystemLanguage);
}

const char* Device::GetLocale()
{
    return Property(kPropertySystemLocale);
}

const char* Device::GetPlatformName()
{
    return Property(kPropertyOsStdName);
}

const char* Device::GetPlatformVersion()
{
    return Property(kPropertyOsVersion);
}

const char* Device::GetUniqueId()
{
    return Property(kPropertyDeviceUniqueId);
}

// False without a handler; otherwise the result is that of the handler's listener list.
bool Device::AddDeviceOrientationListener(IDeviceOrientationListener* listener)
{
    return mOrientationHandler && mOrientationHandler->AddDeviceOrientationListener(listener);
}

bool Device::RemoveDeviceOrientationListener(IDeviceOrientationListener* listener)
{
    return mOrientationHandler && mOrientationHandler->RemoveDeviceOrientationListener(listener);
}

Orientation Device::GetDeviceOrientation()
{
    return mOrientationHandler ? mOrientationHandler->GetDeviceOrientation() : kOrientationNone;
}

bool Device::IsDeviceOrientationSupported()
{
    return mOrientationHandler && mOrientationHandler->IsDeviceOrientationSupported();
}

DeviceOrientationHandler* DeviceIos::CreateOrientationHandler(Allocator::ICoreAllocator* allocator)
{
    return NewObject<DeviceOrientationHandlerIos>(allocator, "KorvMCore::DeviceOrientationHandlerIos");
}

namespace {

Module* AllocDeviceModule(Allocator::ICoreAllocator* allocator, ISystem*)
{
    return NewObject<DeviceIos>(allocator, "KorvMCore::DeviceIos");
}

} // namespace

void RegisterDeviceModule()
{
    ModuleRegistry::AddEntry("Device", ModuleRegistryEntry(&AllocDeviceModule, kModuleTypeIdDevice, "Device",
                                                           "device hardware", ModuleRegistryEntry::kInstantiationModeOnDemand));
}

} // namespace Plarn
} // namespace Korv
