/*
 * Holds a submesh's indices as 16-bit values and derives from them the span of vertices they
 * touch. Integer input is narrowed and strips are unrolled into a triangle list before storage,
 * and both SetIndices overloads then advance the generation and recompute the ranges. A first
 * index of 0 or more makes the range come from the primitive count instead of the stored indices.
 */
#include "microedition/m3g/IndexBuffer.h"

#include "microedition/m3g/Constants.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace m3g {

IndexBuffer::IndexBuffer() = default;

IndexBuffer::IndexBuffer(int primitiveType, int primitiveCount, int firstIndex)
    : m_FirstIndex(firstIndex), m_PrimitiveCount(primitiveCount), m_PrimitiveType(primitiveType)
{
}

IndexBuffer::IndexBuffer(int primitiveType, int primitiveCount, const midp::array<int>& indices)
    : m_PrimitiveCount(primitiveCount), m_PrimitiveType(primitiveType)
{
    SetIndices(indices);
}

// m_FirstIndex keeps its default of -1, so SetIndices scans the collapsed list for its range.
// CollapseStrips has set the primitive count by then.
IndexBuffer::IndexBuffer(int primitiveType, const midp::array<int>& stripLengths, const midp::array<int>& indices)
    : m_PrimitiveType(TRIANGLES)
{
    SetIndices(CollapseStrips(stripLengths, indices));
}

IndexBuffer::~IndexBuffer()
{
    // Runs while m_PlatformData still exists, since members are destroyed only after this body.
    if (m_PlatformData.m_Renderer)
        m_PlatformData.m_Renderer->DeleteBufferPlatformData(m_PlatformData);
}

Object3D* IndexBuffer::NewInstance() const
{
    return new IndexBuffer();
}

int IndexBuffer::GetM3GUniqueClassID() const
{
    return classid::INDEX_BUFFER;
}

void IndexBuffer::Commit()
{
    m_Committed = true;
}

IndexBuffer* IndexBuffer::CommitDuplicate() const
{
    return const_cast<IndexBuffer*>(this);
}

void IndexBuffer::SetIndices(const midp::array<int>& indices)
{
    // Values wrap silently: 65541 is stored as 5 and -1 as 65535.
    midp::array<unsigned short> narrowed(indices.Length());
    for (int i = 0; i < indices.Length(); ++i)
        narrowed[i] = static_cast<unsigned short>(indices[i]);
    m_Indices = narrowed;
    ++m_Generation;
    CalculateIndexRanges();
}

void IndexBuffer::SetIndices(midp::array<unsigned short>& indices)
{
    m_Indices = indices;
    ++m_Generation;
    CalculateIndexRanges();
}

void IndexBuffer::GetIndices(int* out, int count) const
{
    int n = std::min(count, m_Indices.Length());
    for (int i = 0; i < n; ++i)
        out[i] = m_Indices[i];
}

void IndexBuffer::SetStripLengths(const midp::array<int>& lengths)
{
    midp::array<unsigned short> narrowed(lengths.Length());
    for (int i = 0; i < lengths.Length(); ++i)
        narrowed[i] = static_cast<unsigned short>(lengths[i]);
    m_StripLengths = narrowed;
}

// A strip of length 4 over indices 0, 1, 2, 3 gives 0, 1, 2 and 2, 1, 3, so the count becomes 2.
// Lengths below 3 give no triangle.
midp::array<int> IndexBuffer::CollapseStrips(const midp::array<int>& stripLengths, const midp::array<int>& indices)
{
    std::vector<int> list;
    int64_t start = 0; // index position where the current strip begins
    for (int length : stripLengths)
    {
        for (int64_t t = 0; t + 2 < length; ++t)
        {
            int64_t v = start + t;
            if (v + 2 >= indices.Length())
                break;
            const int i = static_cast<int>(v);
            // An odd triangle swaps its first two corners, so every triangle of the strip
            // keeps the winding of the first.
            if (t % 2 == 0)
                list.insert(list.end(), {indices[i], indices[i + 1], indices[i + 2]});
            else
                list.insert(list.end(), {indices[i + 1], indices[i], indices[i + 2]});
        }
        // Advances by the whole strip length, even when the strip gave no triangles, so the next
        // strip starts at its own indices. A negative length counts as 0 and cannot move the start
        // backwards.
        start += std::max(length, 0);
    }
    m_PrimitiveCount = static_cast<int>(list.size() / 3);
    midp::array<int> result(static_cast<int>(list.size()));
    std::copy(list.begin(), list.end(), result.begin());
    return result;
}

void IndexBuffer::CalculateIndexRanges()
{
    m_IndexRanges.clear();
    IndexRange range;
    if (m_FirstIndex >= 0)
    {
        range.m_FirstVertex = m_FirstIndex;
        range.m_VertexCount = static_cast<int>(static_cast<int64_t>(m_PrimitiveCount) * 3);
    }
    else
    {
        // The start values lose to the first index met: 7, 3, 9 end as smallest 3 and largest 9, a
        // range of 7 vertices from 3.
        int smallest = INT_MAX;
        int largest = 0;
        for (unsigned short index : m_Indices)
        {
            smallest = std::min<int>(smallest, index);
            largest = std::max<int>(largest, index);
        }
        range.m_FirstVertex = smallest;
        range.m_VertexCount = largest - smallest + 1;
    }
    m_IndexRanges.push_back(range);
}

} // namespace m3g
