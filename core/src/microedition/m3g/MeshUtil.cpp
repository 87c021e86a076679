/*
 * Builds new index buffers from existing ones and decodes vertex arrays into floats, without
 * keeping any state. The index operations read their sources and return a fresh counted buffer, or
 * null when the input does not qualify. Callers have to check for that null: the mesh's draw cache
 * takes it as a sign to keep two draws apart.
 */
#include "microedition/m3g/MeshUtil.h"

#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexArray.h"

#include <algorithm>

namespace zo::m3g {

using ::m3g::IndexBuffer;

boost::intrusive_ptr<IndexBuffer> MeshUtil::DuplicateOffsetIndexBuffer(const boost::intrusive_ptr<IndexBuffer>& source,
                                                                       int offset)
{
    if (!source)
        return nullptr;
    const midp::array<unsigned short>& indices = source->GetIndices();
    midp::array<int> offsetIndices(indices.Length());
    // Unsigned addition wraps where signed addition could overflow, and negative offsets still
    // work: index 5 with offset -2 gives 3.
    for (int i = 0; i < indices.Length(); ++i)
        offsetIndices[i] = static_cast<int>(static_cast<unsigned>(indices[i]) + static_cast<unsigned>(offset));

    const midp::array<unsigned short>& strips = source->GetStripLengths();
    // Without strip lengths the primitive count has to be passed on; with them, the lengths
    // describe the triangles.
    if (strips.IsEmpty())
        return new IndexBuffer(IndexBuffer::TRIANGLES, source->GetPrimitiveCount(), offsetIndices);
    midp::array<int> lengths(strips.Length());
    std::copy(strips.begin(), strips.end(), lengths.begin());
    return new IndexBuffer(IndexBuffer::TRIANGLES, lengths, offsetIndices);
}

boost::intrusive_ptr<IndexBuffer> MeshUtil::ConcatIndexBuffers(const boost::intrusive_ptr<IndexBuffer>& a,
                                                               const boost::intrusive_ptr<IndexBuffer>& b)
{
    // A first index of 0 or more marks implicit indices, which leave no list to append.
    if (!a || !b || a->GetFirstIndex() >= 0 || b->GetFirstIndex() >= 0 || !a->GetStripLengths().IsEmpty() ||
        !b->GetStripLengths().IsEmpty() || a->GetPrimitiveType() != b->GetPrimitiveType())
        return nullptr;

    const midp::array<unsigned short>& first = a->GetIndices();
    const midp::array<unsigned short>& second = b->GetIndices();
    // Indices {0, 1, 2} and {2, 1, 3} become {0, 1, 2, 2, 1, 3}, with primitive counts 1 and 1
    // adding up to 2.
    midp::array<int> joined(first.Length() + second.Length());
    std::copy(first.begin(), first.end(), joined.begin());
    std::copy(second.begin(), second.end(), joined.begin() + first.Length());
    boost::intrusive_ptr<IndexBuffer> result(
        new IndexBuffer(a->GetPrimitiveType(), a->GetPrimitiveCount() + b->GetPrimitiveCount(), joined));

    // One range per part, so that skinning still covers only the vertices each part uses.
    std::vector<IndexBuffer::IndexRange> ranges = a->GetIndexRanges();
    ranges.insert(ranges.end(), b->GetIndexRanges().begin(), b->GetIndexRanges().end());
    result->SetIndexRanges(std::move(ranges));
    return result;
}

void MeshUtil::ApplyScaleAndBias(float* out, const boost::intrusive_ptr<::m3g::VertexArray>& array,
                                 const float* scaleBias)
{
    if (!array)
        return;
    int vertices = array->GetVertexCount();
    int components = array->GetComponentCount();
    // Fills out with the raw values, which the loop then changes in place; out must have room for
    // all components, including those left unscaled.
    array->Get(0, vertices, out);
    float scale = scaleBias[0];
    for (int v = 0; v < vertices; ++v)
    {
        float* vertex = out + v * components;
        // Four-component arrays get only x and y scaled, and one-component arrays only x.
        for (int c = 0; c < components && c < 3; ++c)
        {
            // Only x and y of two-component arrays; z too of three-component ones.
            if (c == 2 && components != 3)
                break;
            // With scale 0.5 and an x bias of 10, a stored 4 becomes 12. The one scale serves
            // every axis, while the biases start at element 1.
            vertex[c] = vertex[c] * scale + scaleBias[1 + c];
        }
    }
}

} // namespace zo::m3g
