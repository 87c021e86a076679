#pragma once
// A 2D curve that maps x to y through control points (steering and tyre-friction curves): a
// cubic Hermite segment between each pair of neighbouring points, with unit tangents from the
// neighbours scaled by the polyline distance between the two points.

#include "zo/KorvSTL.h"

#include <Vectormath/Vector2.h>

#include <memory>

namespace general {
namespace math {

struct SplineNode2D
{
    Vectormath::Aos::Vector2 tangent; // unit direction of the curve at the node
    Vectormath::Aos::Vector2 point;
    float distance = 0.0f; // polyline distance from the first point
};

class Spline2D
{
public:
    // unused: a value the curve does not read (callers pass 0).
    Spline2D(const korvstl::vector<Vectormath::Aos::Vector2>& points, bool closed, float unused);

    // y at x on the segment whose x range holds it (the last segment of an open curve beyond
    // its ends, t held to [0, 1]). 0 without points; the point's y with one.
    float GetYValueAt(float x) const;
    // One control point's coordinates; 0 for an index without a node.
    float GetXOfNode(int index) const;
    float GetYOfNode(int index) const;
    // Move one control point and recompute its tangent; distances stay as they were.
    void SetXOfNode(int index, float value);
    void SetYOfNode(int index, float value);

    float GetLength() const { return length; }
    bool IsClosed() const { return closed; }
    const korvstl::vector<std::shared_ptr<SplineNode2D>>& GetNodes() const { return nodes; }

private:
    // The tangent of node i from its neighbours.
    Vectormath::Aos::Vector2 Tangent(int i) const;
    int Previous(int i) const;
    int Next(int i) const;

    korvstl::vector<std::shared_ptr<SplineNode2D>> nodes;
    float length = 0.0f;
    bool closed = false;
};

} // namespace math
} // namespace general
