#pragma once
// A start or finish line that an event mode builds in code from a fixed position at a named
// track location. Held by shared pointer by the mode.

#include "velmor/track/TrackForward.h"
#include "zo/componentsold/ComponentPtr.h"

#include <cstdint>

namespace velmor {
namespace track {

class CrossableLine
{
public:
    enum LineType : int32_t
    {
        Default = 0, // every line built so far
    };

    CrossableLine(const zo::componentsold::component_ptr<TrackFixedPositionComponent>& fixedPosition, LineType type)
        : m_Type(type), m_FixedPosition(fixedPosition)
    {
    }

    LineType GetType() const { return m_Type; }
    const zo::componentsold::component_ptr<TrackFixedPositionComponent>& GetFixedPosition() const
    {
        return m_FixedPosition;
    }

private:
    LineType m_Type;
    zo::componentsold::component_ptr<TrackFixedPositionComponent> m_FixedPosition;
};

} // namespace track
} // namespace velmor
