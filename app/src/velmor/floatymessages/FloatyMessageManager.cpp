/*
 * Ages and draws the live messages in one list, front to back, so older ones are drawn before
 * newer ones.
 */
#include "velmor/floatymessages/FloatyMessageManager.h"

#include "velmor/debug/Tweaks.h"
#include "zo/IFont.h"
#include "zo/SpriteGraphics.h"

namespace velmor {
namespace floatymessages {

FloatyMessageManager::FloatyMessageManager()
    : m_defaultFont(zo::IFont::CreateDefaultFont(debug::Tweaks::GetDeviceTier() == 2 ? 28.8f : 18.0f))
{
}

FloatyMessageManager::~FloatyMessageManager()
{
    m_floatyMessages.clear();
}

void FloatyMessageManager::OnUpdate(const zo::Timestep& step)
{
    // A message added from within an Update lands at the list's end and is still updated in this
    // same pass.
    for (auto it = m_floatyMessages.begin(); it != m_floatyMessages.end();)
    {
        (*it)->Update(step);
        // Erasing returns the next element, hence no increment in the loop header.
        it = (*it)->IsFinished() ? m_floatyMessages.erase(it) : std::next(it);
    }
}

void FloatyMessageManager::OnDraw(zo::SpriteGraphics& graphics, const Vectormath::Aos::Matrix4& viewProjection)
{
    for (const auto& message : m_floatyMessages)
    {
        graphics.SetFont(message->m_font ? message->m_font : m_defaultFont);
        message->Draw(graphics, viewProjection);
    }
}

} // namespace floatymessages
} // namespace velmor
