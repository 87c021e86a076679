#include "velmor/track/SceneryDetailComponent.h"

#include "velmor/track/Log.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmor {
namespace track {

using zo::componentsold::Component;
using zo::serialization::Array;
using zo::serialization::Object;

SceneryDetailComponent::SceneryDetailComponent() : m_Far(std::numeric_limits<float>::infinity()) {}

SceneryDetailComponent::~SceneryDetailComponent() = default;

ZO_COMPONENT_TYPE(SceneryDetailComponent, Component, {.loads = true});

namespace {

// A negative or unreadable near distance is 0, a far one no limit.
SceneryDetailComponent::Band ReadBand(const Object& record)
{
    const float nearDistance = record.Get<float>(u"NearDistance");
    const float farDistance = record.Get<float>(u"FarDistance");
    return {std::isfinite(nearDistance) && nearDistance > 0.0f ? nearDistance : 0.0f,
            std::isfinite(farDistance) && farDistance > 0.0f ? farDistance : std::numeric_limits<float>::infinity()};
}

} // namespace

void SceneryDetailComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    const Band band = ReadBand(record);
    m_Near = band.nearDistance;
    m_Far = band.farDistance;
    m_ViewStep = record.Get<float>(u"ViewStep");
    m_ViewHeight = record.Get<float>(u"ViewHeight");
    m_ViewHalfWidth = record.Get<float>(u"ViewHalfWidth");
    const zo::String hidden = record.Get<zo::String>(u"HiddenFrom");
    if (!hidden.empty() && !(std::isfinite(m_ViewStep) && m_ViewStep > 0.0f && std::isfinite(m_ViewHeight) &&
                             std::isfinite(m_ViewHalfWidth) && ReadHiddenFrom(hidden)))
    {
        m_HiddenFrom.clear();
        if (error.enabled)
            error.stream << "track: a scenery mesh's \"HiddenFrom\" does not read; the mesh is drawn from everywhere";
    }
    m_Parts.clear();
    if (!record.HasField(u"Parts"))
        return;
    const Array parts = record.Get<Array>(u"Parts");
    for (int i = 0; i < parts.Size(); ++i)
        m_Parts.push_back(ReadBand(parts.Get<Object>(i)));
}

bool SceneryDetailComponent::ReadHiddenFrom(const zo::String& text)
{
    m_HiddenFrom.clear();
    // "piece:stretch,stretch;piece:...": numbers of at most 16 bits each.
    uint32_t number = 0, piece = 0;
    bool digits = false, inPiece = true;
    for (size_t i = 0; i <= text.size(); ++i)
    {
        const char16_t c = i < text.size() ? text[i] : u';';
        if (c >= u'0' && c <= u'9')
        {
            number = number * 10 + uint32_t(c - u'0');
            digits = true;
            if (number > 0xFFFF)
                return false;
            continue;
        }
        if (!digits)
            return false;
        if (c == u':' && inPiece)
            piece = number, inPiece = false;
        else if ((c == u',' || c == u';') && !inPiece)
        {
            m_HiddenFrom.push_back(piece << 16 | number);
            inPiece = c == u';';
        }
        else
            return false;
        number = 0;
        digits = false;
    }
    std::sort(m_HiddenFrom.begin(), m_HiddenFrom.end());
    return true;
}

bool SceneryDetailComponent::IsHiddenFrom(const RoadView& view) const
{
    if (m_HiddenFrom.empty() || !view.known || view.along < 0.0f || view.height > m_ViewHeight ||
        std::fabs(view.across) > m_ViewHalfWidth || view.piece < 0 || view.piece > 0xFFFF)
        return false;
    const float stretch = std::floor(view.along / m_ViewStep);
    if (!(stretch <= float(0xFFFF)))
        return false;
    const uint32_t key = uint32_t(view.piece) << 16 | uint32_t(stretch);
    return std::binary_search(m_HiddenFrom.begin(), m_HiddenFrom.end(), key);
}

} // namespace track
} // namespace velmor
