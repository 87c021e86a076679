#include "velmor/carmarkers/CarMarker.h"

namespace velmor {
namespace carmarkers {

void CarMarker::OnUpdate(const zo::Timestep&)
{
}

void CarMarker::OnDraw(zo::SpriteGraphics&)
{
    m_drawn = true;
}

} // namespace carmarkers
} // namespace velmor
