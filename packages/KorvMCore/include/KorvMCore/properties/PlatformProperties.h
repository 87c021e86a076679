#pragma once
// Filling the shell's property set at start-up, in this order (later sources win):
// the launch values, InitDefaultProperties, InitOsProperties, then the optional platform ini
// file "KorvMCore.ini" (else "korvmcore.ini") in the resource directory.

namespace Korv {
namespace Allocator {
class ICoreAllocator;
}

namespace Plarn {

class Properties;

// What this system cannot ask the operating system: the application's identity, and the
// choices of the shell's configuration.
struct PlatformConfig
{
    const char* mApplicationId = nullptr;       // "sys.applicationId"; null: left as default
    const char* mApplicationVersion = nullptr;  // "sys.applicationVersion"
    const char* mDeviceName = nullptr;          // "sys.dev.name"; null: the host name
    const char* mManufacturer = nullptr;        // "sys.dev.manufacturer"; null: left empty
    bool mExternalScreen = false;               // "sys.displayCount" 2 instead of 1
};

// Every "sys." key that has a default, replacing values already present.
void InitDefaultProperties(Properties& properties);

// The values this machine gives: kernel name, release and machine (uname), the host name, the
// locale and language from the environment (LC_ALL, else LANG; LANGUAGE first for the
// language), and the device counts of this platform's stand-ins. Texts are cut to 255 bytes.
void InitOsProperties(Properties& properties, const PlatformConfig& config);

// Reads the ini file of that name from the resource directory (a memory copy) and merges its
// applicable sections into the set. False, and the set unchanged, when it cannot be opened.
bool LoadProperties(Properties& properties, const char* fileName, Allocator::ICoreAllocator* allocator);

// "KorvMCore.ini", or "korvmcore.ini" only when the first cannot be opened.
bool LoadPlatformConfiguration(Properties& properties, Allocator::ICoreAllocator* allocator);

} // namespace Plarn
} // namespace Korv
