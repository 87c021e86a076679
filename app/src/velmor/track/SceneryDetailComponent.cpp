/*
 * Loads the distance bands and hidden-stretch tables of a scenery mesh and its parts, and answers
 * whether the ground hides them from a camera on the road. Loading packs each text list into
 * sorted integer keys; a query packs the camera's piece and stretch the same way and searches for
 * that key. The wide and narrow tables are tested separately, and a hit in either one hides the
 * mesh or part.
 */
#include "velmor/track/SceneryDetailComponent.h"

#include "velmor/track/Log.h"
#include "zo/componentsold/ComponentTypeDefinition.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Handles.h"
#include "zo/String.h"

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
    // A near distance of -5 with a far distance of 0 gives 0 to infinity, so Shows accepts every
    // distance from 0 up.
    return {std::isfinite(nearDistance) && nearDistance > 0.0f ? nearDistance : 0.0f,
            std::isfinite(farDistance) && farDistance > 0.0f ? farDistance : std::numeric_limits<float>::infinity()};
}

} // namespace

void SceneryDetailComponent::LoadData(zo::componentsold::ISceneLookup&, const Object& record)
{
    const Band band = ReadBand(record);
    m_Near = band.nearDistance;
    m_Far = band.farDistance;
    m_Wide.Load(record, u"HiddenFrom", u"ViewStep", u"ViewHeight", u"ViewHalfWidth");
    m_Narrow.Load(record, u"HiddenNearFrom", u"NearViewStep", u"NearViewHeight", u"NearViewHalfWidth");
    // The three part lists run in parallel: the loop below adds one entry to each per record, so
    // one index serves them all.
    m_Parts.clear();
    m_PartWide.clear();
    m_PartNarrow.clear();
    if (!record.HasField(u"Parts"))
        return;
    const Array parts = record.Get<Array>(u"Parts");
    for (int i = 0; i < parts.Size(); ++i)
    {
        const Object part = parts.Get<Object>(i);
        m_Parts.push_back(ReadBand(part));
        m_PartWide.emplace_back().Load(part, u"HiddenFrom", u"ViewStep", u"ViewHeight", u"ViewHalfWidth");
        m_PartNarrow.emplace_back().Load(part, u"HiddenNearFrom", u"NearViewStep", u"NearViewHeight",
                                         u"NearViewHalfWidth");
    }
}

bool SceneryDetailComponent::IsPartHiddenFrom(size_t part, const RoadView& view) const
{
    // Testing one list's size is enough because the three grow together.
    return part < m_PartWide.size() && (m_PartWide[part].Hides(view) || m_PartNarrow[part].Hides(view));
}

void SceneryDetailComponent::Views::Load(const Object& record, const char16_t* list, const char16_t* stepField,
                                         const char16_t* heightField, const char16_t* halfWidthField)
{
    step = record.Get<float>(stepField);
    height = record.Get<float>(heightField);
    halfWidth = record.Get<float>(halfWidthField);
    const zo::String text = record.Get<zo::String>(list);
    // An empty list means no table and logs nothing. The step is checked before Read because Hides
    // divides by it.
    if (!text.empty() &&
        !(std::isfinite(step) && step > 0.0f && std::isfinite(height) && std::isfinite(halfWidth) && Read(text)))
    {
        // Read may have stored some entries before it met the bad character.
        hidden.clear();
        if (error.enabled)
            error.stream << "track: a scenery mesh's \"" << zo::StringToStdString(zo::String(list))
                         << "\" does not read; the mesh is drawn from everywhere";
    }
}

bool SceneryDetailComponent::Views::Read(const zo::String& text)
{
    hidden.clear();
    // "piece:stretch,stretch;piece:...": numbers of at most 16 bits each.
    uint32_t number = 0, piece = 0;
    bool digits = false, inPiece = true;
    for (size_t i = 0; i <= text.size(); ++i)
    {
        // A made-up ';' after the last character closes the final number, so the text itself must
        // not end in one: the made-up one would then find no digits and fail the read.
        const char16_t c = i < text.size() ? text[i] : u';';
        if (c >= u'0' && c <= u'9')
        {
            number = number * 10 + uint32_t(c - u'0');
            digits = true;
            // Checked after each digit, so number never exceeds 655359 and cannot overflow before
            // it is rejected.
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
            // "3:4,5;7:1" gives 3 << 16 | 4 = 196612, then 196613 and 458753. A ',' keeps the
            // piece for the next stretch; a ';' makes the next number a piece.
            hidden.push_back(piece << 16 | number);
            inPiece = c == u';';
        }
        else
            return false;
        number = 0;
        digits = false;
    }
    // Hides uses a binary search, which needs ascending keys whatever order the text had.
    std::sort(hidden.begin(), hidden.end());
    return true;
}

bool SceneryDetailComponent::Views::Hides(const RoadView& view) const
{
    // The piece must fit 16 bits, or the shift below would drop its high bits and could match
    // another piece's key.
    if (hidden.empty() || !view.known || view.along < 0.0f || view.height > height ||
        std::fabs(view.across) > halfWidth || view.piece < 0 || view.piece > 0xFFFF)
        return false;
    // With a step of 10, a camera 25 along the piece is in stretch 2.
    const float stretch = std::floor(view.along / step);
    // Written as a negated comparison so that NaN is turned away too, before the conversion to an
    // integer.
    if (!(stretch <= float(0xFFFF)))
        return false;
    const uint32_t key = uint32_t(view.piece) << 16 | uint32_t(stretch);
    return std::binary_search(hidden.begin(), hidden.end(), key);
}

bool SceneryDetailComponent::IsHiddenFrom(const RoadView& view) const
{
    return m_Wide.Hides(view) || m_Narrow.Hides(view);
}

} // namespace track
} // namespace velmor
