#pragma once
// Clip regions cut every quad the sprite context draws while one is set on its current
// appearance record, and hand the surviving piece back as quads (SpriteGraphics::
// FillClippedQuad). Regions are given in the coordinates of the transformed quad corners:
// the layer's screen pixels under the identity transform. Every attribute of a cut corner
// (position, both texture coordinate pairs) is interpolated linearly.
//
// Main thread only: a region's working lists are scratch state of one Clip call.

#include "zo/BaseRectangle.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Vector.h>
#include <Vectormath/Vector2.h>

namespace zo {

class SpriteGraphics;

class IClipRegion
{
public:
    // Clips one quad (corners in the context's corner order) and emits what survives through
    // the context's FillClippedQuad.
    virtual void Clip(const Vectormath::Aos::Vector4 positions[4], const float texCoords0[8], const float texCoords1[8],
                      SpriteGraphics& graphics) = 0;

protected:
    ~IClipRegion() = default;
};

// One corner of the clipper: position, unit-0 and unit-1 texture coordinates.
struct ClipVertex
{
    float x, y, z, w;
    float u0, v0;
    float u1, v1;
};

// An axis-aligned rectangle (text boxes, image regions, the HUD's message area). Its working
// lists live inside it: clipping never allocates.
class ClipRectangle : public IClipRegion
{
public:
    explicit ClipRectangle(const BaseRectangle<float>& rect) : m_Rect(rect) {}
    virtual ~ClipRectangle() = default;

    void Clip(const Vectormath::Aos::Vector4 positions[4], const float texCoords0[8], const float texCoords1[8],
              SpriteGraphics& graphics) override;

    const BaseRectangle<float>& GetRect() const { return m_Rect; }

    // A convex quad cut by four edges has at most eight corners; a self-intersecting one can
    // gain more, which are dropped (each pass keeps the first kMaxVertices).
    static constexpr int kMaxVertices = 8;

private:
    BaseRectangle<float> m_Rect;
    ClipVertex m_Lists[2][kMaxVertices];
};

// A convex polygon whose corners run clockwise on screen (y down): health bars, progress
// bars. A polygon without corners leaves quads unchanged; one with one or two removes
// everything.
class ClipPolygon : public IClipRegion
{
public:
    using Vertex = ClipVertex;

    explicit ClipPolygon(const korvstl::vector<Vectormath::Aos::Vector2>& corners);
    virtual ~ClipPolygon() = default;

    void SetVertices(const korvstl::vector<Vectormath::Aos::Vector2>& corners);
    const korvstl::vector<Vectormath::Aos::Vector2>& GetVertices() const { return m_Corners; }

    void Clip(const Vectormath::Aos::Vector4 positions[4], const float texCoords0[8], const float texCoords1[8],
              SpriteGraphics& graphics) override;

private:
    korvstl::vector<Vectormath::Aos::Vector2> m_Corners;
    // Working lists; they keep their capacity between calls.
    korvstl::vector<Vertex> m_Lists[2];
};

} // namespace zo
