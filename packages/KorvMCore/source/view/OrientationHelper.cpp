#include <KorvMCore/view/OrientationHelper.h>

#include <KorvMCore/view/Orientation.h>

#include <cstring>

namespace Korv {
namespace Plarn {

namespace {

struct NamedOrientation
{
    const char* mName;
    int mOrientation;
};

// The names of the platform's supported-orientations list, as the application lists them.
const NamedOrientation stringToOrientationDictionary[] = {
    {"UIInterfaceOrientationPortrait", kOrientationPortrait},
    {"UIInterfaceOrientationLandscapeRight", kOrientationLandscapeRight},
    {"UIInterfaceOrientationPortraitUpsideDown", kOrientationPortraitUpsideDown},
    {"UIInterfaceOrientationLandscapeLeft", kOrientationLandscapeLeft},
};

} // namespace

int OrientationHelper::stringToOrientation(const char* name)
{
    if (!name)
        return kOrientationNone;
    for (const NamedOrientation& entry : stringToOrientationDictionary)
        if (std::strcmp(entry.mName, name) == 0)
            return entry.mOrientation;
    return kOrientationNone;
}

int OrientationHelper::nsArrayOrientationToIntOrientationMask(const char* const* names, size_t count)
{
    int mask = 0;
    if (!names)
        return mask;
    for (size_t i = 0; i < count; ++i)
        mask |= stringToOrientation(names[i]);
    return mask;
}

int OrientationHelper::rawToStdOrientation(int rawOrientation)
{
    switch (rawOrientation)
    {
    case kPlatformOrientationPortrait:
        return kOrientationPortrait;
    case kPlatformOrientationPortraitUpsideDown:
        return kOrientationPortraitUpsideDown;
    case kPlatformOrientationLandscapeRight:
        return kOrientationLandscapeRight;
    case kPlatformOrientationLandscapeLeft:
        return kOrientationLandscapeLeft;
    default:
        return kOrientationNone;
    }
}

unsigned OrientationHelper::stdOrientationMaskToRawOrientationMask(int stdOrientationMask)
{
    unsigned rawMask = 0;
    if (stdOrientationMask & kOrientationPortrait)
        rawMask |= 1u << kPlatformOrientationPortrait;
    if (stdOrientationMask & kOrientationLandscapeRight)
        rawMask |= 1u << kPlatformOrientationLandscapeRight;
    if (stdOrientationMask & kOrientationPortraitUpsideDown)
        rawMask |= 1u << kPlatformOrientationPortraitUpsideDown;
    if (stdOrientationMask & kOrientationLandscapeLeft)
        rawMask |= 1u << kPlatformOrientationLandscapeLeft;
    return rawMask;
}

} // namespace Plarn
} // namespace Korv
