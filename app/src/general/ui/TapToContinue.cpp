/*
 * Pulses the entity's alpha from accumulated time and latches the first event that counts as a
 * tap. The entity may be null: taps are still recorded, and only the drawing side is skipped.
 */
#include "general/ui/TapToContinue.h"

#include "zo/Event.h"
#include "zo/Timer.h"
#include "zo/layout/AbstractColoredEntity.h"

#include <KorvMCore/input/PhysicalKeyboard.h>

#include <cmath>

namespace general {
namespace ui {

TapToContinue::TapToContinue(const std::shared_ptr<zo::layout::AbstractColoredEntity>& entity, bool visible)
    : mEntity(entity)
{
    SetVisible(visible);
}

TapToContinue::~TapToContinue()
{
    if (mEntity)
        mEntity->SetAlpha(255);
}

void TapToContinue::SetVisible(bool visible)
{
    if (mEntity)
        mEntity->visible = visible;
}

void TapToContinue::Update(const zo::Timestep& step)
{
    mTime += float(step.m_Milliseconds) / 1000.0f;
    // The sine plus one runs from 0 to 2, so the result stays within 0 to 255: a sine of 0 gives
    // 127, a sine of 1 gives 255.
    mAlpha = uint8_t((std::sin(6.0f * mTime) + 1.0f) * 127.5f);
    if (mEntity)
        mEntity->SetAlpha(mAlpha);
}

bool TapToContinue::IsContinue(const zo::Event& event)
{
    if (event.GetId() == zo::PointerReleaseEvent::kId)
        return true;
    if (event.GetId() != zo::KeyPressEvent::kId)
        return false;
    // The static cast relies on the id check above.
    const int key = static_cast<const zo::KeyPressEvent&>(event).GetKey();
    return key == int(Korv::Plarn::PhysicalKeyboard::kKeyReturn) ||
           key == int(Korv::Plarn::PhysicalKeyboard::kKeySpace);
}

bool TapToContinue::OnEvent(const zo::Event& event)
{
    if (!IsContinue(event))
        return false;
    mTapped = true;
    return true;
}

} // namespace ui
} // namespace general
