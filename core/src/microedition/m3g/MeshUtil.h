#pragma once
// Geometry operations used when meshes are merged: offsetting and joining index buffers, and
// reading a vertex array as floats with its scale and bias applied.

#include <boost/intrusive_ptr.hpp>

namespace m3g {
class IndexBuffer;
class VertexArray;
} // namespace m3g

namespace zo::m3g {

class MeshUtil
{
public:
    // A new TRIANGLES buffer whose indices are the source's explicit indices plus offset
    // (kept to 16 bits). A source with strip lengths gives its strips collapsed into a list;
    // a source with implicit indices gives a buffer without indices. Null for a null source.
    static boost::intrusive_ptr<::m3g::IndexBuffer> DuplicateOffsetIndexBuffer(
        const boost::intrusive_ptr<::m3g::IndexBuffer>& source, int offset);

    // A new buffer with a's indices followed by b's (not offset: both address the same vertex
    // buffer), the sum of the primitive counts and a's ranges followed by b's. Null unless
    // both have explicit indices, neither has strip lengths and their primitive types match.
    static boost::intrusive_ptr<::m3g::IndexBuffer> ConcatIndexBuffers(const boost::intrusive_ptr<::m3g::IndexBuffer>& a,
                                                                       const boost::intrusive_ptr<::m3g::IndexBuffer>& b);

    // Every vertex of the array as floats into out (vertex count * component count values),
    // then x = x * scale + bias x, y = y * scale + bias y and, for three components,
    // z = z * scale + bias z. scaleBias is laid out as VertexBuffer::GetPositions and
    // GetTexCoords write it: scale, then the biases. Nothing for a null array.
    static void ApplyScaleAndBias(float* out, const boost::intrusive_ptr<::m3g::VertexArray>& array,
                                  const float* scaleBias);
};

} // namespace zo::m3g
