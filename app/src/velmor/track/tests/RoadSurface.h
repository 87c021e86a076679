#pragma once
// A road surface of a track as triangles in world coordinates, and the height of it over a point.

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <Vectormath/Aos.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmor::track::test {

// A road surface as triangles in world coordinates, three corners each, with a grid of 4 m
// cells over the ground listing the triangles whose box reaches into each cell.
class Road
{
public:
    explicit Road(std::string name) : name(std::move(name)) {}

    // The triangles of the index buffer over the vertices, placed by `world`.
    void Add(const ::m3g::VertexBuffer& vertices, const ::m3g::IndexBuffer& indices,
             const Vectormath::Aos::Matrix4& world = Vectormath::Aos::Matrix4::identity())
    {
        float scaleBias[4];
        const ::m3g::VertexArray* positions = vertices.GetPositions(scaleBias);
        ASSERT_TRUE(positions && positions->GetComponentType() == ::m3g::VertexArray::SHORT) << name;
        ASSERT_TRUE(indices.GetStripLengths().IsEmpty()) << name << ": not a list of triangles";
        std::vector<short> packed(size_t(positions->GetVertexCount()) * 3);
        positions->Get(0, positions->GetVertexCount(), packed.data());
        std::vector<int> order(size_t(indices.GetIndexCount()));
        indices.GetIndices(order.data(), int(order.size()));
        for (int index : order)
        {
            const short* p = &packed[size_t(index) * 3];
            const Vectormath::Aos::Point3 local(p[0] * scaleBias[0] + scaleBias[1], p[1] * scaleBias[0] + scaleBias[2],
                                                p[2] * scaleBias[0] + scaleBias[3]);
            const Vectormath::Aos::Vector4 at = world * local;
            corners.emplace_back(at.getX(), at.getY(), at.getZ());
        }
        m_Cells.clear();
        for (size_t t = 0; t + 2 < corners.size(); t += 3)
        {
            float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
            for (size_t k = t; k < t + 3; ++k)
            {
                lo[0] = std::min(lo[0], corners[k].getX()), hi[0] = std::max(hi[0], corners[k].getX());
                lo[1] = std::min(lo[1], corners[k].getZ()), hi[1] = std::max(hi[1], corners[k].getZ());
            }
            for (int x = Cell(lo[0]); x <= Cell(hi[0]); ++x)
                for (int z = Cell(lo[1]); z <= Cell(hi[1]); ++z)
                    m_Cells[{x, z}].push_back(t);
        }
    }

    // The height of the surface over (x, z), when the road covers it.
    bool HeightOver(float x, float z, float& height) const
    {
        const auto cell = m_Cells.find({Cell(x), Cell(z)});
        if (cell == m_Cells.end())
            return false;
        for (size_t t : cell->second)
        {
            const Vectormath::Aos::Vector3 &a = corners[t], &b = corners[t + 1], &c = corners[t + 2];
            const float d = (b.getZ() - c.getZ()) * (a.getX() - c.getX()) + (c.getX() - b.getX()) * (a.getZ() - c.getZ());
            if (std::fabs(d) < 1e-9f)
                continue;
            const float u = ((b.getZ() - c.getZ()) * (x - c.getX()) + (c.getX() - b.getX()) * (z - c.getZ())) / d;
            const float v = ((c.getZ() - a.getZ()) * (x - c.getX()) + (a.getX() - c.getX()) * (z - c.getZ())) / d;
            const float w = 1.0f - u - v;
            constexpr float kInside = -1e-4f;
            if (u >= kInside && v >= kInside && w >= kInside)
            {
                height = u * a.getY() + v * b.getY() + w * c.getY();
                return true;
            }
        }
        return false;
    }

    std::string name;
    std::vector<Vectormath::Aos::Vector3> corners;

private:
    static int Cell(float at) { return int(std::floor(at / 4.0f)); }
    std::map<std::pair<int, int>, std::vector<size_t>> m_Cells;
};

} // namespace velmor::track::test
