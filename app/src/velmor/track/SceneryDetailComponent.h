#pragma once
// The distances between which one scenery mesh of a track piece is drawn: "NearDistance" and
// "FarDistance" in metres from the camera to the nearest point of the mesh's box, measured
// across the ground as the track culler measures. A stretch of roadside scenery comes twice,
// the full shapes near the road's camera and a plainer copy (fewer sides, none of the parts
// too thin to cover a pixel) beyond, so that far away the scenery costs few triangles. A far
// distance of 0 sets no limit; a mesh without this component is drawn at any distance.
// A race car's wheels carry the same band, measured from the camera to the car
// (car::CarDetailComponent): the full wheel near, a plain six-sided one beyond.
// On a track piece's road actor the component gives each part of the road mesh (its
// stretches) its own band instead, in "Parts" (one record of "NearDistance" and "FarDistance"
// a part, in submesh order), measured to that part's box: the road's stretches as laid near the
// camera, coarser copies of them beyond. A part the list does not reach is drawn at any distance.
// A part's record may also list the stretches from which the ground hides it, as below.
//
// The record may also say from which stretches of road the ground hides the mesh ("HiddenFrom",
// written by the track's generator, which looks from cameras over each stretch along every line
// of sight): "piece:stretch,stretch;piece:..." with the piece's place in the track's list and
// stretches of "ViewStep" metres of its road from its start, for a camera at most "ViewHeight"
// above the road's centre and at most "ViewHalfWidth" from its centre line. A second list for a
// lower camera nearer the centre line ("HiddenNearFrom", with "NearViewStep", "NearViewHeight"
// and "NearViewHalfWidth"), such as the chase camera keeps, adds the stretches from which the
// ground hides the mesh from such a camera only. A camera anywhere else (a cinematic's, one
// above the track) sees it as the other tests say.

#include "zo/componentsold/Component.h"
#include "zo/KorvSTL.h"

#include <cstdint>

namespace velmor {
namespace track {

// Where the camera is on the road: the piece under it (its place in the track's list), how far
// along that piece's centre line, how far right of it and how high above it; known is false off
// the road.
struct RoadView
{
    bool known = false;
    int piece = 0;
    float along = 0.0f, across = 0.0f, height = 0.0f;
};

class SceneryDetailComponent : public zo::componentsold::Component
{
public:
    SceneryDetailComponent();
    ~SceneryDetailComponent() override;

    ZO_COMPONENT(SceneryDetailComponent);
    // "NearDistance", "FarDistance"; a negative or unreadable distance counts as 0.
    void LoadData(zo::componentsold::ISceneLookup& lookup, const zo::serialization::Object& record) override;

    float GetNearDistance() const { return m_Near; }
    // Infinity when the record sets no limit.
    float GetFarDistance() const { return m_Far; }
    // Whether a mesh this far away is drawn: from the near distance on, up to (not at) the far one.
    bool Shows(float distance) const { return distance >= m_Near && distance < m_Far; }
    // Whether the ground hides the mesh from a camera there (never off the road, above the
    // height the tables were made for or out across it).
    bool IsHiddenFrom(const RoadView& view) const;
    // "HiddenFrom" and "HiddenNearFrom": false (and nothing hidden) when it does not read.
    bool ReadHiddenFrom(const zo::String& text) { return m_Wide.Read(text); }
    bool ReadHiddenNearFrom(const zo::String& text) { return m_Narrow.Read(text); }

    struct Band
    {
        float nearDistance = 0.0f;
        float farDistance = 0.0f;
    };
    // The bands of the parts of a mesh in parts ("Parts"); empty without one.
    const korvstl::vector<Band>& GetPartBands() const { return m_Parts; }
    // Whether the ground hides that part from a camera there, as IsHiddenFrom; false for a part
    // the list does not reach.
    bool IsPartHiddenFrom(size_t part, const RoadView& view) const;

private:
    float m_Near = 0.0f;
    float m_Far;
    // One view's table: the stretches the mesh is hidden from, piece << 16 | stretch,
    // ascending, for a camera within its height and half width.
    struct Views
    {
        korvstl::vector<uint32_t> hidden;
        float step = 0.0f, height = 0.0f, halfWidth = 0.0f;
        bool Read(const zo::String& text);
        // Reads the list and its view's fields; an unreadable one logs and hides nothing.
        void Load(const zo::serialization::Object& record, const char16_t* list, const char16_t* step,
                  const char16_t* height, const char16_t* halfWidth);
        bool Hides(const RoadView& view) const;
    };
    Views m_Wide, m_Narrow;
    korvstl::vector<Band> m_Parts;
    // Each part's two views, in part order.
    korvstl::vector<Views> m_PartWide, m_PartNarrow;
};

} // namespace track
} // namespace velmor
