#pragma once
// Which vertices of a vertex buffer form a submesh's primitives: explicit 16-bit indices, or
// consecutive vertices from a first index; optionally cut into strips by a list of strip
// lengths. Keeps the vertex ranges its indices touch, which bound the renderer's software
// skinning.

#include "microedition/m3g/BufferPlatformData.h"
#include "microedition/m3g/Object3D.h"

#include <vector>

namespace m3g {

class IndexBuffer : public Object3D
{
public:
    // Primitive types; the renderer draws any other value as points.
    static constexpr int TRIANGLES = 8;
    static constexpr int LINES = 9;

    // The vertices first .. first + count - 1.
    struct IndexRange
    {
        int m_FirstVertex = 0;
        int m_VertexCount = 0;
    };

    // Explicit (first index -1), no indices, primitive count -1, type 0.
    IndexBuffer();
    // Implicit indices: primitiveCount primitives over consecutive vertices from firstIndex.
    // The index ranges stay empty.
    IndexBuffer(int primitiveType, int primitiveCount, int firstIndex);
    // Explicit indices, stored through SetIndices.
    IndexBuffer(int primitiveType, int primitiveCount, const midp::array<int>& indices);
    // Explicit triangle strips collapsed into a triangle list (CollapseStrips). The type
    // argument is not used: the buffer holds TRIANGLES, without strip lengths.
    IndexBuffer(int primitiveType, const midp::array<int>& stripLengths, const midp::array<int>& indices);
    ~IndexBuffer() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;

    // Sets the committed flag, which nothing depends on.
    virtual void Commit();
    // The buffer to keep in place of this one once it is read: this buffer itself here; a
    // triangle-strip array answers a new triangle list. Not referenced: the caller holds it.
    virtual IndexBuffer* CommitDuplicate() const;

    // Store the value; nothing else is recomputed.
    void SetPrimitiveType(int type) { m_PrimitiveType = type; }
    void SetPrimitiveCount(int count) { m_PrimitiveCount = count; }
    void SetFirstIndex(int first) { m_FirstIndex = first; }
    int GetPrimitiveType() const { return m_PrimitiveType; }
    int GetPrimitiveCount() const { return m_PrimitiveCount; }
    // >= 0: implicit indices from here; -1: explicit indices.
    int GetFirstIndex() const { return m_FirstIndex; }
    bool IsCommitted() const { return m_Committed; }

    // A new 16-bit array of the values, each truncated to its low 16 bits; then the ranges.
    void SetIndices(const midp::array<int>& indices);
    // Shares the caller's storage (later writes through it are seen here); then the ranges.
    void SetIndices(midp::array<unsigned short>& indices);
    const midp::array<unsigned short>& GetIndices() const { return m_Indices; }
    // Writes the first count explicit indices, zero-extended (at most as many as there are).
    void GetIndices(int* out, int count) const;
    int GetIndexCount() const { return m_Indices.Length(); }

    // Each length truncated to 16 bits. Nothing else changes.
    void SetStripLengths(const midp::array<int>& lengths);
    const midp::array<unsigned short>& GetStripLengths() const { return m_StripLengths; }

    // The strips as a triangle list, winding kept along each strip (odd triangles swap their
    // first two corners); degenerate triangles stay. Sets the primitive count to the number
    // of triangles. A strip that runs past the end of the indices gives only the triangles
    // that lie within them.
    midp::array<int> CollapseStrips(const midp::array<int>& stripLengths, const midp::array<int>& indices);

    // Replaces the ranges by one: implicit, (first index, primitive count * 3); explicit,
    // smallest index to largest. No indices give (2147483647, a negative count), which
    // covers no vertex.
    void CalculateIndexRanges();
    const std::vector<IndexRange>& GetIndexRanges() const { return m_IndexRanges; }
    void SetIndexRanges(std::vector<IndexRange> ranges) { m_IndexRanges = std::move(ranges); }

    // The explicit indices' generation: each SetIndices and MarkChanged counts one up. The
    // renderer keeps indices that do not change in a GL buffer object.
    uint32_t GetGeneration() const { return m_Generation; }
    // For code that writes into storage it shares with this buffer: the indices changed.
    void MarkChanged() { ++m_Generation; }
    // The renderer's record of the buffer object (main thread only).
    BufferPlatformData& GetPlatformData() const { return m_PlatformData; }

private:
    int m_FirstIndex = -1;
    int m_PrimitiveCount = -1;
    midp::array<unsigned short> m_Indices;
    midp::array<unsigned short> m_StripLengths;
    bool m_Committed = false;
    int m_PrimitiveType = 0;
    std::vector<IndexRange> m_IndexRanges;
    uint32_t m_Generation = 0;
    mutable BufferPlatformData m_PlatformData;
};

} // namespace m3g
