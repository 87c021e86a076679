/*
 * Finds the countdown disc inside a HUD layout, then turns and shifts its parts. SetLayout picks
 * the cop or the racer disc and keeps its layout; the other two methods return early without one
 * and use the presence of the stars layout to choose which entity turns.
 */
#include "general/ui/DiscBacking.h"

#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"

namespace general {
namespace ui {

void DiscBacking::SetLayout(const std::shared_ptr<zo::layout::Layout>& layout)
{
    // Cleared first, so a null layout or one without a disc leaves nothing of the previous one.
    mDiscLayout.reset();
    mStarsLayout.reset();
    if (!layout)
        return;
    if (const auto cop = layout->GetSubLayout(u"DISC_COP"))
    {
        mDiscLayout = cop->referencedLayout;
        // A cop disc without stars keeps mStarsLayout null and is then turned by its numbers, like
        // the racer's.
        if (mDiscLayout)
            if (const auto stars = mDiscLayout->GetSubLayout(u"DISC_STARS_HUD"))
                mStarsLayout = stars->referencedLayout;
    }
    else if (const auto racer = layout->GetSubLayout(u"DISC_RACER"))
        mDiscLayout = racer->referencedLayout;
}

void DiscBacking::SetCountdownRotation(float radians)
{
    if (!mDiscLayout)
        return;
    mDiscLayout->SetImageRotation(u"DISC_BG", radians);
    mDiscLayout->SetImageRotation(u"DISC_LOGO", 0.0f);
    if (mStarsLayout)
        mDiscLayout->SetEntityRotation(u"DISC_STARS_HUD", radians);
    else
        mDiscLayout->SetEntityRotation(u"DISC_NUMBERS", radians, 0.5f, 0.568f);
}

void DiscBacking::SetLayoutOffset(float x, float y)
{
    if (!mDiscLayout)
        return;
    for (const char16_t* name : {u"DISC_BG", u"DISC_LOGO", u"UI_DISC_BG_HUD"})
        if (const auto entity = mDiscLayout->GetEntity(zo::String(name)))
            entity->SetAnchorOffset(x, y);
    if (const auto turning = mDiscLayout->GetEntity(zo::String(mStarsLayout ? u"DISC_STARS_HUD" : u"DISC_NUMBERS")))
        turning->SetAnchorOffset(x, y);
}

} // namespace ui
} // namespace general
