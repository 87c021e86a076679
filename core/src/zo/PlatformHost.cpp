/*
 * Keeps one set of host facts for the whole process; setting them replaces the entire set, and the
 * getters read it at each call.
 */
#include "zo/PlatformHost.h"

namespace zo {

namespace {

PlatformHostFacts& Facts()
{
    static PlatformHostFacts facts;
    return facts;
}

} // namespace

void SetPlatformHostFacts(const PlatformHostFacts& facts)
{
    Facts() = facts;
}

const PlatformHostFacts& GetPlatformHostFacts()
{
    return Facts();
}

int getScreenWidth_impl()
{
    return Facts().screenWidth;
}

int getScreenHeight_impl()
{
    return Facts().screenHeight;
}

const char* getApplicationId_Impl()
{
    // Points into the stored text, so use or copy it before the facts are set again.
    return Facts().applicationId.c_str();
}

const char* getApplicationVersion_Impl()
{
    return Facts().applicationVersion.c_str();
}

const char* getLocale_Impl()
{
    return Facts().locale.c_str();
}

} // namespace zo
