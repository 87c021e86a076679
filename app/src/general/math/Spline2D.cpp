/*
 * Builds a curve through control points and evaluates y from x. The constructor creates every node
 * before it computes a tangent, because Tangent reads the neighbours; the distances it adds up
 * later scale those tangents in GetYValueAt. Previous and Next settle the ends: they wrap on a
 * closed curve and stay on the end node of an open one, whose tangent then follows its only
 * segment.
 */
#include "general/math/Spline2D.h"

#include <algorithm>

namespace general {
namespace math {

using Vectormath::Aos::Vector2;

Spline2D::Spline2D(const korvstl::vector<Vector2>& points, bool isClosed, float) : closed(isClosed)
{
    for (const Vector2& point : points)
    {
        auto node = std::make_shared<SplineNode2D>();
        node->point = point;
        nodes.push_back(std::move(node));
    }
    const int n = static_cast<int>(nodes.size());
    for (int i = 0; i < n; ++i)
    {
        SplineNode2D& node = *nodes[static_cast<size_t>(i)];
        node.tangent = Tangent(i);
        node.distance = length;
        // The last node of an open curve has no segment after it; on a closed one the way back to
        // the first point counts towards length.
        if (closed || i + 1 < n)
            length += Vectormath::Aos::length(nodes[static_cast<size_t>(Next(i))]->point - node.point);
    }
}

int Spline2D::Previous(int i) const
{
    const int n = static_cast<int>(nodes.size());
    if (i > 0)
        return i - 1;
    return closed ? n - 1 : 0;
}

int Spline2D::Next(int i) const
{
    const int n = static_cast<int>(nodes.size());
    if (i + 1 < n)
        return i + 1;
    return closed ? 0 : n - 1;
}

Vector2 Spline2D::Tangent(int i) const
{
    // An inner node takes the direction between its neighbours, whatever its own position: for (0,
    // 0), (1, 1), (2, 0) the middle tangent is (1, 0).
    const Vector2 d = nodes[static_cast<size_t>(Next(i))]->point - nodes[static_cast<size_t>(Previous(i))]->point;
    // A single point has no direction.
    return Vectormath::Aos::lengthSqr(d) > 0.0f ? Vectormath::Aos::normalize(d) : Vector2(0.0f, 0.0f);
}

float Spline2D::GetYValueAt(float x) const
{
    const size_t n = nodes.size();
    if (n == 0)
        return 0.0f;
    // From here on there are two nodes or more, so the loop below runs and sets both a and b.
    if (n == 1)
        return nodes[0]->point.getY();
    const SplineNode2D* a = nullptr;
    const SplineNode2D* b = nullptr;
    for (size_t i = 1; i < n; ++i)
    {
        a = nodes[i - 1].get();
        b = nodes[i].get();
        // Both ends are inclusive and the first match wins, so an x shared by two segments belongs
        // to the earlier one.
        if (a->point.getX() <= x && x <= b->point.getX())
            break;
        if (i + 1 == n && closed)
        {
            a = nodes[n - 1].get();
            b = nodes[0].get();
        }
    }
    const float span = b->point.getX() - a->point.getX();
    // Two points with the same x would divide by zero; t = 0 picks the first one's y instead.
    const float t = span != 0.0f ? std::clamp((x - a->point.getX()) / span, 0.0f, 1.0f) : 0.0f;
    // This local hides the member length: it is the distance between the two nodes, not that of
    // the whole curve.
    const float length = b->distance - a->distance;
    const double td = t;
    // Hermite weights: at t = 0 only h00 is 1 and at t = 1 only h01 is, the rest being 0, so the
    // curve meets both points.
    const float h00 = static_cast<float>(2.0 * td * td * td - 3.0 * td * td + 1.0);
    const float h10 = static_cast<float>(td * td * td - 2.0 * td * td + td);
    const float h01 = static_cast<float>(3.0 * td * td - 2.0 * td * td * td);
    const float h11 = static_cast<float>(td * td * td - td * td);
    return a->point.getY() * h00 + length * a->tangent.getY() * h10 + b->point.getY() * h01 +
           length * b->tangent.getY() * h11;
}

float Spline2D::GetXOfNode(int index) const
{
    if (index < 0 || index >= static_cast<int>(nodes.size()))
        return 0.0f;
    return nodes[static_cast<size_t>(index)]->point.getX();
}

float Spline2D::GetYOfNode(int index) const
{
    if (index < 0 || index >= static_cast<int>(nodes.size()))
        return 0.0f;
    return nodes[static_cast<size_t>(index)]->point.getY();
}

void Spline2D::SetXOfNode(int index, float value)
{
    if (index < 0 || index >= static_cast<int>(nodes.size()))
        return;
    nodes[static_cast<size_t>(index)]->point.setX(value);
    nodes[static_cast<size_t>(index)]->tangent = Tangent(index);
}

void Spline2D::SetYOfNode(int index, float value)
{
    if (index < 0 || index >= static_cast<int>(nodes.size()))
        return;
    nodes[static_cast<size_t>(index)]->point.setY(value);
    nodes[static_cast<size_t>(index)]->tangent = Tangent(index);
}

} // namespace math
} // namespace general
