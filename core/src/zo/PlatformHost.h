#pragma once
// What the game module knows about the screen and the application and the platform object
// asks of it: the display size, the application's identifier and version, and the locale.
// The game module fills the record at start-up; until then the answers are empty.
// Main thread only.

#include <string>

namespace zo {

struct PlatformHostFacts
{
    int screenWidth = 0; // the display module's size, pixels
    int screenHeight = 0;
    std::string applicationId;
    std::string applicationVersion;
    std::string locale; // language, underscore, region: "en_US"
};

void SetPlatformHostFacts(const PlatformHostFacts& facts);
const PlatformHostFacts& GetPlatformHostFacts();

int getScreenWidth_impl();
int getScreenHeight_impl();
const char* getApplicationId_Impl();
const char* getApplicationVersion_Impl();
const char* getLocale_Impl();

} // namespace zo
