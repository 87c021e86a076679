/*
 * Both sides' colours come from one lookup by string id, which falls back to white when there is
 * no layout data instance.
 */
#include "general/ui/SideColours.h"

#include "zo/Color.h"
#include "zo/layout/LayoutData.h"

namespace general {
namespace ui {

namespace {

const zo::Color& LayoutColour(const char16_t* id)
{
    // Static because the function returns a reference, which would dangle on a plain local.
    static const zo::Color white = zo::Color::WHITE;
    const zo::layout::LayoutData* data = zo::layout::LayoutData::GetInstance();
    return data ? data->GetColorByID(id) : white;
}

} // namespace

const zo::Color& CopUIEntityColour()
{
    return LayoutColour(u"COP_BLUE");
}

const zo::Color& RacerUIEntityColour()
{
    return LayoutColour(u"RACER_ORANGE");
}

} // namespace ui
} // namespace general
