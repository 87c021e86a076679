/*
 * Answers device queries with constants, except for the version, platform name and model, which a
 * test picks through the constructor.
 */
#pragma once
// A device module with fixed answers, for the platform object's tests.

#include <KorvMCore/device/IDevice.h>

#include <string>

namespace zotest {

class FakeDevice : public Korv::Plarn::IDevice
{
public:
    // The parameter order is version, platform, model. All three are strings, so swapped arguments
    // would still compile.
    FakeDevice(std::string version, std::string platform, std::string model)
        : m_Version(std::move(version)), m_Platform(std::move(platform)), m_Model(std::move(model))
    {
    }

    int32_t GetId() const override { return 0; }
    int32_t GetTypeId() const override { return 300; }
    const char* GetName() const override { return "FakeDevice"; }
    const char* GetDescription() const override { return ""; }
    const Korv::Plarn::IModuleInfo* GetModuleInfo() const override { return nullptr; }
    bool IsAvailable() const override { return true; }
    const char* GetManufacturer() override { return ""; }
    // The pointer leads into the member string, which is not changed after construction, so it
    // stays valid for as long as this object lives. The same goes for the platform name and
    // version.
    const char* GetModel() override { return m_Model.c_str(); }
    const char* GetPlatformName() override { return m_Platform.c_str(); }
    const char* GetPlatformVersion() override { return m_Version.c_str(); }
    const char* GetLanguage() override { return "en"; }
    const char* GetLocale() override { return "en_US"; }
    // Refuses the listener and keeps no pointer to it, so there is nothing to remove later.
    bool AddDeviceOrientationListener(Korv::Plarn::IDeviceOrientationListener*) override { return false; }
    bool RemoveDeviceOrientationListener(Korv::Plarn::IDeviceOrientationListener*) override { return false; }
    Korv::Plarn::Orientation GetDeviceOrientation() override { return Korv::Plarn::kOrientationNone; }
    bool IsDeviceOrientationSupported() override { return false; }

private:
    std::string m_Version;
    std::string m_Platform;
    std::string m_Model;
};

} // namespace zotest
