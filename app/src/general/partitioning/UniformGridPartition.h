#pragma once
// A dense grid of square cells (kCellSize world units a side) over the X-Z plane, each cell
// either absent or holding one value: the height maps keep the corner heights of the ground
// in it. Cell (x, z) is entry x + z * width. The offset is added to a position before its cell
// is found; its Y is kept but not used.
//
// Sizes come from data files: a grid whose width or height is not positive, or whose cell count
// would exceed kMaximumCells, allocates nothing and every query on it fails (IsUsable tells the
// loader, which reports it). Read-only after loading; any thread may query.

#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

#include <cstdint>

namespace general {
namespace partitioning {

template <class T>
class UniformGridPartition
{
public:
    static constexpr float kCellSize = 3.0f;
    // About 6 km square at 3 m cells; far beyond any track piece.
    static constexpr int64_t kMaximumCells = int64_t(1) << 22;

    UniformGridPartition(int32_t width, int32_t height, const Vectormath::Aos::Vector3& offset)
        : m_Width(width), m_Height(height), m_Offset(offset)
    {
        if (IsUsableSize(width, height))
            m_Cells.resize(static_cast<size_t>(int64_t(width) * int64_t(height)));
    }

    // The product is taken in 64 bits, so no size wraps round into a small grid.
    static bool IsUsableSize(int32_t width, int32_t height)
    {
        return width > 0 && height > 0 && int64_t(width) * int64_t(height) <= kMaximumCells;
    }
    bool IsUsable() const { return !m_Cells.empty(); }

    // Cells outside the grid are ignored.
    void Add(int32_t x, int32_t z, const T& value)
    {
        if (!IsUsable() || x < 0 || z < 0 || x >= m_Width || z >= m_Height)
            return;
        Cell& cell = m_Cells[static_cast<size_t>(x) + static_cast<size_t>(z) * static_cast<size_t>(m_Width)];
        cell.present = true;
        cell.value = value;
    }

    // The value of the cell under p and p's place in it (0 to 1 along X and Z). Cell indexes
    // are truncated toward zero, so a point less than a cell before the low edge lands in cell
    // 0 with a negative fraction and the cell's plane is extrapolated there. False, outputs
    // untouched, outside the grid or over an absent cell.
    bool get(const Vectormath::Aos::Vector3& p, T& value, float& fx, float& fz) const
    {
        if (!IsUsable())
            return false;
        const float u = p.getX() + m_Offset.getX();
        const float v = p.getZ() + m_Offset.getZ();
        // Compared before converting, so that no position (huge, or not a number) is ever
        // converted out of the integers' range.
        if (!(u / kCellSize > -1.0f) || !(v / kCellSize > -1.0f) || !(u / kCellSize < float(m_Width)) ||
            !(v / kCellSize < float(m_Height)))
            return false;
        const int32_t cx = static_cast<int32_t>(u / kCellSize);
        const int32_t cz = static_cast<int32_t>(v / kCellSize);
        if (cx >= m_Width || cz >= m_Height)
            return false;
        const Cell& cell = m_Cells[static_cast<size_t>(cx) + static_cast<size_t>(cz) * static_cast<size_t>(m_Width)];
        if (!cell.present)
            return false;
        fx = (u - kCellSize * float(cx)) / kCellSize;
        fz = (v - kCellSize * float(cz)) / kCellSize;
        value = cell.value;
        return true;
    }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const Vectormath::Aos::Vector3& GetOffset() const { return m_Offset; }

private:
    struct Cell
    {
        bool present = false;
        T value{};
    };

    korvstl::vector<Cell> m_Cells;
    int32_t m_Width;
    int32_t m_Height;
    Vectormath::Aos::Vector3 m_Offset;
};

} // namespace partitioning
} // namespace general
