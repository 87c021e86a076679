/*
 * Cuts quads against a rectangle or a convex polygon and sends the remainder back to the sprite
 * context as quads. Each Clip turns the four corners into vertices, runs one ClipPass per edge,
 * with two working lists swapping the roles of input and output, and lets Emit split the result
 * into quads. The lists belong to the region, so Clip must not be re-entered on the same region
 * while it runs.
 */
#include "zo/ClipRegion.h"

#include "zo/SpriteGraphics.h"

namespace zo {

using Vectormath::Aos::Vector2;
using Vectormath::Aos::Vector4;

namespace {

// Depth and w are blended like the rest; x and y are used as given, with no division by w.
ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t)
{
    return ClipVertex{a.x + (b.x - a.x) * t,    a.y + (b.y - a.y) * t,    a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t,    a.u0 + (b.u0 - a.u0) * t, a.v0 + (b.v0 - a.v0) * t,
                      a.u1 + (b.u1 - a.u1) * t, a.v1 + (b.v1 - a.v1) * t};
}

// The quad's four corners as clipper vertices.
template <class Append>
void Corners(const Vector4 positions[4], const float texCoords0[8], const float texCoords1[8], Append append)
{
    for (int i = 0; i < 4; ++i)
        append(ClipVertex{positions[i].getX(), positions[i].getY(), positions[i].getZ(), positions[i].getW(),
                          texCoords0[2 * i], texCoords0[2 * i + 1], texCoords1[2 * i], texCoords1[2 * i + 1]});
}

// One Sutherland-Hodgman pass: input [in, in + count) against one edge, given as the signed
// distance side(v) (inside where inside(side) holds) and the crossing parameter.
template <class Side, class Inside, class Append>
void ClipPass(const ClipVertex* in, int count, Side side, Inside inside, Append append)
{
    // Fewer than three corners enclose no area. Nothing is appended, so the output list stays
    // empty, as the caller left it, and later passes fall through here too.
    if (count < 3)
        return;
    // Starting from the last corner makes the first step cover the closing edge, from the last
    // corner back to corner 0.
    const ClipVertex* a = &in[count - 1];
    float sideA = side(*a);
    for (int i = 0; i < count; ++i)
    {
        const ClipVertex* b = &in[i];
        const float sideB = side(*b);
        const bool aInside = inside(sideA);
        if (inside(sideB))
        {
            // Entering: the crossing point goes in before the corner itself, which keeps the
            // outline in order. With sideA = -1 and sideB = 3 the parameter is -1 / -4 = 0.25. One
            // end is inside and the other is not, so the two distances differ and the divisor is
            // not zero.
            if (!aInside)
                append(Lerp(*a, *b, sideA / (sideA - sideB)));
            append(*b);
        }
        else if (aInside)
        {
            // Leaving: only the crossing point is kept, and b is dropped.
            append(Lerp(*a, *b, sideA / (sideA - sideB)));
        }
        a = b;
        sideA = sideB;
    }
}

// The fan (v0, v[k], v[k + 1]) as quads (v0, v[i - 1], v[i], v[i + 1]); an odd leftover gives
// a quad with a repeated corner.
void Emit(const ClipVertex* v, int count, SpriteGraphics& graphics)
{
    for (int i = 2; i < count; i += 2)
    {
        // Five corners give (v0, v1, v2, v3) and then (v0, v3, v4, v4). Each quad starts at the
        // last corner of the one before, so the pieces meet without a gap.
        const ClipVertex* corners[4] = {&v[0], &v[i - 1], &v[i], i + 1 < count ? &v[i + 1] : &v[i]};
        Vector4 positions[4];
        float texCoords0[8];
        float texCoords1[8];
        for (int c = 0; c < 4; ++c)
        {
            const ClipVertex& corner = *corners[c];
            positions[c] = Vector4(corner.x, corner.y, corner.z, corner.w);
            texCoords0[2 * c] = corner.u0;
            texCoords0[2 * c + 1] = corner.v0;
            texCoords1[2 * c] = corner.u1;
            texCoords1[2 * c + 1] = corner.v1;
        }
        graphics.FillClippedQuad(positions, texCoords0, texCoords1);
    }
}

} // namespace

void ClipRectangle::Clip(const Vector4 positions[4], const float texCoords0[8], const float texCoords1[8],
                         SpriteGraphics& graphics)
{
    const float left = m_Rect.x;
    const float top = m_Rect.y;
    const float right = m_Rect.x + m_Rect.width;
    const float bottom = m_Rect.y + m_Rect.height;

    // Quads wholly within the rectangle skip the passes. This test leaves out the right and bottom
    // edges while the passes include them, so a quad touching those edges takes the longer way and
    // still comes out with its corners unchanged.
    bool inside = true;
    for (int i = 0; i < 4 && inside; ++i)
    {
        const float dx = positions[i].getX() - left;
        const float dy = positions[i].getY() - top;
        inside = dx >= 0.0f && dx < m_Rect.width && dy >= 0.0f && dy < m_Rect.height;
    }
    if (inside)
    {
        graphics.FillClippedQuad(positions, texCoords0, texCoords1);
        return;
    }

    int counts[2] = {0, 0};
    int current = 0;
    // Appends to the other list; corners past its room are dropped (only a self-intersecting
    // quad makes more than eight).
    auto into = [this, &counts](int list) {
        return [this, &counts, list](const ClipVertex& v) {
            if (counts[list] < kMaxVertices)
                m_Lists[list][counts[list]++] = v;
        };
    };
    Corners(positions, texCoords0, texCoords1, into(0));

    // Inside includes the edge itself; the side is the signed distance, positive inside.
    const auto pass = [&](auto side) {
        const int next = 1 - current;
        // Emptied before the pass because the list still holds the corners from two passes ago.
        counts[next] = 0;
        ClipPass(m_Lists[current], counts[current], side, [](float s) { return s >= 0.0f; }, into(next));
        current = next;
    };
    pass([right](const ClipVertex& v) { return right - v.x; });
    pass([left](const ClipVertex& v) { return v.x - left; });
    pass([top](const ClipVertex& v) { return v.y - top; });
    pass([bottom](const ClipVertex& v) { return bottom - v.y; });

    if (counts[current] >= 3)
        Emit(m_Lists[current], counts[current], graphics);
}

ClipPolygon::ClipPolygon(const korvstl::vector<Vector2>& corners) : m_Corners(corners)
{
    for (auto& list : m_Lists)
        list = korvstl::vector<Vertex>(KorvSTLAllocator<Vertex>("ClippedVertexList", "2d"));
}

void ClipPolygon::SetVertices(const korvstl::vector<Vector2>& corners)
{
    // GetVertices returns m_Corners itself, so a caller may hand the same object back; there is
    // then nothing to copy.
    if (&corners != &m_Corners)
        m_Corners = corners;
}

void ClipPolygon::Clip(const Vector4 positions[4], const float texCoords0[8], const float texCoords1[8],
                       SpriteGraphics& graphics)
{
    int current = 0;
    m_Lists[0].clear();
    Corners(positions, texCoords0, texCoords1, [this](const Vertex& v) { m_Lists[0].push_back(v); });

    const size_t count = m_Corners.size();
    for (size_t e = 0; e < count; ++e)
    {
        // Edge 0 runs from the last corner to corner 0, which closes the polygon. A single corner
        // gives an edge of zero length, whose side value is 0 for every vertex, so all of them
        // count as outside.
        const Vector2& s = m_Corners[e == 0 ? count - 1 : e - 1];
        const Vector2& end = m_Corners[e];
        // For the edge (0,0) to (10,0), ex = 10 and ey = 0: a vertex at (5,5), below it on screen,
        // gets 0 * 5 - 5 * 10 = -50 and is inside. Corners in the opposite order would flip the
        // sign and keep the wrong side.
        const float ex = end.getX() - s.getX();
        const float ey = end.getY() - s.getY();
        // Negative on the inside of a clockwise (on screen) polygon; the edge line itself is
        // outside.
        const auto side = [&](const Vertex& v) { return ey * (v.x - s.getX()) - (v.y - s.getY()) * ex; };
        const int next = 1 - current;
        m_Lists[next].clear();
        ClipPass(m_Lists[current].data(), static_cast<int>(m_Lists[current].size()), side,
                 [](float d) { return d < 0.0f; }, [this, next](const Vertex& v) { m_Lists[next].push_back(v); });
        current = next;
    }
    const korvstl::vector<Vertex>& result = m_Lists[current];
    if (result.size() >= 3)
        Emit(result.data(), static_cast<int>(result.size()), graphics);
}

} // namespace zo
