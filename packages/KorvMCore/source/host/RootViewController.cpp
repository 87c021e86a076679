/*
 * Answers which interface orientations are allowed and announces a coming rotation to the rest of
 * the program. The allowed set is read from the core configuration on each query, and a local lock
 * flag can refuse autorotation on top of it. When a rotation starts, two raw display messages go
 * out through the dispatcher, first the orientation and then the pixel size; nothing is resized
 * here.
 */
#include <KorvMCore/host/RootViewController.h>

#include <KorvMCore/Message.h>
#include <KorvMCore/MessageIds.h>
#include <KorvMCore/system/CoreConfiguration.h>
#include <KorvMCore/system/ModuleTypeIds.h>
#include <KorvMCore/view/Orientation.h>
#include <KorvMCore/view/OrientationHelper.h>
#include <KorvMessage/Server.h>
#include <plat/AppHost.h>
#include <plat/Screen.h>

#include <algorithm>
#include <utility>

namespace Korv {
namespace Plarn {

bool RootViewController::shouldAutorotate() const
{
    return !mOrientationLocked && GetCoreConfiguration()->IsAutorotateEnabled();
}

// Standard orientations are bits, so one is tested against the supported mask with a bitwise and.
// A platform value that converts to 0 stands for no orientation and is refused.
bool RootViewController::shouldAutorotateToInterfaceOrientation(int platformOrientation) const
{
    const int orientation = OrientationHelper::rawToStdOrientation(platformOrientation);
    return shouldAutorotate() && orientation != 0 &&
           (orientation & GetCoreConfiguration()->GetSupportedOrientationMask()) != 0;
}

unsigned RootViewController::supportedInterfaceOrientations() const
{
    return OrientationHelper::stdOrientationMaskToRawOrientationMask(GetCoreConfiguration()->GetSupportedOrientationMask());
}

void RootViewController::willRotateToInterfaceOrientation(int platformOrientation, float durationSeconds)
{
    (void)durationSeconds;
    if (!shouldAutorotate() || !mAllocator || !mDispatcher)
        return;
    plat::AppHost* host = plat::AppHost::running();
    const float scale = host && host->screen().scale() > 0.0f ? host->screen().scale() : 1.0f;
    // The screen's bounds as the upright device has them (the smaller side across), in
    // pixels; a landscape orientation turns them.
    const int across = host ? std::min(host->screen().width(), host->screen().height()) : 0;
    // With no running host both sides are 0, and the size message below still goes out, as 0 by 0.
    const int along = host ? std::max(host->screen().width(), host->screen().height()) : 0;
    int width = static_cast<int>(static_cast<float>(across) * scale);
    int height = static_cast<int>(static_cast<float>(along) * scale);
    // For example, a 320 by 480 screen at scale 2 gives 640 by 960 upright, and 960 by 640 after
    // this swap.
    if (platformOrientation == kPlatformOrientationLandscapeRight ||
        platformOrientation == kPlatformOrientationLandscapeLeft)
        std::swap(width, height);

    if (auto* orientation = CreateMessage<MessageOrientation>(mAllocator, "KorvMCore::RootViewController"))
    {
        orientation->SetSource(kModuleTypeIdDisplay, 0);
        // The message carries the platform's own value, not the standard one that the checks above
        // work with.
        orientation->mOrientation = platformOrientation;
        mDispatcher->MessagePost(MessageIds::kRawDisplayOrientationChanged, orientation, 0);
    }
    // Each message is created on its own, so a failed allocation loses that message but not the
    // other.
    if (auto* size = CreateMessage<MessageCoord2i>(mAllocator, "KorvMCore::RootViewController"))
    {
        size->SetSource(kModuleTypeIdDisplay, 0);
        size->mX = width;
        size->mY = height;
        mDispatcher->MessagePost(MessageIds::kRawDisplaySizeChanged, size, 0);
    }
}

} // namespace Plarn
} // namespace Korv
