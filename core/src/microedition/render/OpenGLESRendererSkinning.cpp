// Software skinning: the positions (and arrays marked for skinning) of the vertices a draw
// uses are blended from the bone palette on the CPU at every skinned draw.

#include "microedition/render/OpenGLESRenderer.h"

#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/render/RendererAPI.h"

#include <algorithm>
#include <cstdint>

namespace m3g {

using Vectormath::Aos::Vector4;

namespace {

// The vertex range [first, first + count) cut to the vertices every array read holds.
bool ClipRange(int& first, int& count, int limit)
{
    // A negative start loses its leading vertices: first = -2, count = 5 becomes first = 0, count
    // = 3. With a limit of 2 the next step then cuts count to 2.
    if (first < 0)
    {
        count += first;
        first = 0;
    }
    count = std::min(count, limit - first);
    return count > 0;
}

// The weights and bone indices of one vertex; false for layouts the skinning cannot read.
struct Influences
{
    // Entries below count are valid in both arrays, and bones[i] belongs with weights[i]. They are
    // packed, so a skipped influence leaves no gap.
    int count = 0;
    int bones[8] = {};
    float weights[8] = {};
};

bool ReadInfluences(const VertexArray* indices, const VertexArray* weights, int v, size_t boneCount, Influences& out)
{
    if (!indices || !weights || indices->GetComponentType() != VertexArray::BYTE)
        return false;
    const int weightType = weights->GetComponentType();
    if (weightType != VertexArray::SHORT && weightType != VertexArray::FLOAT)
        return false;
    // The smaller component count decides how many pairs are read, capped at the eight entries
    // Influences can hold.
    const int n = std::min({indices->GetComponentCount(), weights->GetComponentCount(), 8});
    const auto* indexBytes = static_cast<const unsigned char*>(indices->GetData()) + v * indices->GetByteStride();
    const auto* weightBytes = static_cast<const unsigned char*>(weights->GetData()) + v * weights->GetByteStride();
    out.count = 0;
    for (int i = 0; i < n; ++i)
    {
        // Short weights are read as unsigned, so the full 16-bit range maps to 0 to 1: 65535 gives
        // 1.0 and 13107 gives 0.2.
        const float w = weightType == VertexArray::SHORT
                            ? reinterpret_cast<const uint16_t*>(weightBytes)[i] / 65535.0f
                            : reinterpret_cast<const float*>(weightBytes)[i];
        // A zero weight ends the list, so influences stored after it are not read. Weights have to
        // be packed to the front of the vertex.
        if (w == 0.0f)
            break;
        const int bone = indexBytes[i];
        // A bone index past the palette contributes nothing rather than reading beyond it.
        if (static_cast<size_t>(bone) >= boneCount)
            continue;
        out.bones[out.count] = bone;
        out.weights[out.count] = w;
        ++out.count;
    }
    // True even when count is 0; false is kept for a layout problem, on which SkinRange stops
    // altogether.
    return true;
}

// The shortest of the arrays bounds the vertex loop. A null skin array does not narrow the limit
// here, because ReadInfluences rejects it before anything is read.
int SkinVertexLimit(const VertexArray* source, const VertexArray* indices, const VertexArray* weights)
{
    int limit = source->GetVertexCount();
    if (indices)
        limit = std::min(limit, indices->GetVertexCount());
    if (weights)
        limit = std::min(limit, weights->GetVertexCount());
    return limit;
}

} // namespace

// Skins the positions of one draw and hands the result to the API. It keeps the address of ranges
// for SkinAdditionalVertexArray, so it has to run before the other arrays of the draw are skinned,
// and ranges has to stay alive until they are.
void OpenGLESRenderer::SkinVertexBuffer(const VertexBuffer* vb, const std::vector<IndexBuffer::IndexRange>& ranges)
{
    m_CurrentIndexRanges = &ranges;
    float scaleBias[4];
    const VertexArray* positions = vb->GetPositions(scaleBias);
    if (!positions)
        return;
    const int components = positions->GetComponentCount();
    const size_t needed = static_cast<size_t>(positions->GetVertexCount()) * components;
    // The buffer grows but does not shrink, and output indices equal source indices. Vertices
    // outside the ranges keep old contents, which is harmless as long as the draw's indices stay
    // within the ranges.
    if (m_SkinnedPositions.size() < needed)
        m_SkinnedPositions.resize(needed, 0.0f);
    float* output = m_SkinnedPositions.data();
    // No ranges means the whole array is skinned; the loop below then has nothing to do.
    if (ranges.empty())
    {
        m_Statistics.skinnedVertices += positions->GetVertexCount();
        ProcessVertexBufferPositionsSoftwareSkinnedRange(positions, scaleBias, 0, positions->GetVertexCount(), output);
    }
    // Ranges may overlap: the blend reads the source array and writes to a separate buffer, so
    // skinning a vertex twice gives the same result.
    for (const IndexBuffer::IndexRange& range : ranges)
    {
        m_Statistics.skinnedVertices += std::max(0, range.m_VertexCount);
        ProcessVertexBufferPositionsSoftwareSkinnedRange(positions, scaleBias, range.m_FirstVertex,
                                                         range.m_VertexCount, output);
    }
    // Stride 0 tells GL that the floats are tightly packed, which matches how SkinRange lays them
    // out.
    m_API->SetPositionArray(components, GL_FLOAT, 0, output);
}

namespace {

// Blends the vertices [first, first + count) of one array over their bones into skinOutput,
// laid out like the array with float components. w is 1 for points and 0 for directions;
// readComponent(vertex, c) gives component c of a vertex as the float the blend starts from.
template <typename BoneList, typename ReadComponent>
void SkinRange(const VertexArray* source, const BoneList& bones, const VertexArray* indices,
               const VertexArray* weights, int first, int count, float w, float* skinOutput,
               ReadComponent readComponent)
{
    if (!ClipRange(first, count, SkinVertexLimit(source, indices, weights)))
        return;
    const int components = source->GetComponentCount();
    // At most three components are read, since the blend works on x, y and z. Missing ones stay 0
    // in p.
    const int read = std::min(components, 3);
    const auto* bytes = static_cast<const unsigned char*>(source->GetData());
    for (int v = first; v < first + count; ++v)
    {
        Influences influences;
        // The layout is the same for each vertex of the arrays, so a failure shows on the first
        // vertex, before anything is written.
        if (!ReadInfluences(indices, weights, v, bones.size(), influences))
            return;
        float p[3] = {0.0f, 0.0f, 0.0f};
        const unsigned char* vertex = bytes + v * source->GetByteStride();
        for (int c = 0; c < read; ++c)
            p[c] = readComponent(vertex, c);
        // With w = 1 the translation column of a bone matrix takes effect; with w = 0 it drops
        // out, which is what a direction needs.
        const Vector4 local(p[0], p[1], p[2], w);
        Vector4 sum(0.0f, 0.0f, 0.0f, 0.0f);
        // Sums weight times transformed vertex. The weights are used as they are, without
        // normalising: a single bone at 1.0 gives exactly that bone's transform, and a vertex with
        // no influences comes out as zeros.
        for (int i = 0; i < influences.count; ++i)
            sum += (bones[influences.bones[i]].GetMatrix() * local) * influences.weights[i];
        float* out = skinOutput + static_cast<size_t>(v) * components;
        const float result[3] = {sum.getX(), sum.getY(), sum.getZ()};
        for (int c = 0; c < read; ++c)
            out[c] = result[c];
    }
}

} // namespace

void OpenGLESRenderer::ProcessVertexBufferPositionsSoftwareSkinnedRange(const VertexArray* positions,
                                                                        const float* scaleBias, int first, int count,
                                                                        float* skinOutput) const
{
    const int type = positions->GetComponentType();
    if ((type != VertexArray::SHORT && type != VertexArray::FLOAT) || !m_BoneTransforms)
        return;
    SkinRange(positions, *m_BoneTransforms, m_SkinIndices, m_SkinWeights, first, count, 1.0f, skinOutput,
              [type, scaleBias](const unsigned char* vertex, int c) {
                  const float value = type == VertexArray::SHORT ? reinterpret_cast<const int16_t*>(vertex)[c]
                                                                 : reinterpret_cast<const float*>(vertex)[c];
                  // scaleBias holds one scale followed by a bias for each axis. It is applied
                  // before the bones, so the blend sees decoded coordinates: a stored 200 with
                  // scale 0.01 and bias 3 enters as 5.
                  return value * scaleBias[0] + scaleBias[1 + c];
              });
}

void OpenGLESRenderer::ProcessVertexBufferNormalsSoftwareSkinnedRange(const VertexArray* normals, int first, int count,
                                                                      float* skinOutput) const
{
    const int type = normals->GetComponentType();
    if ((type != VertexArray::BYTE && type != VertexArray::SHORT && type != VertexArray::FLOAT) || !m_BoneTransforms)
        return;
    SkinRange(normals, *m_BoneTransforms, m_SkinIndices, m_SkinWeights, first, count, 0.0f, skinOutput,
              [type](const unsigned char* vertex, int c) {
                  // The factors are 1/127 for bytes and 1/32767 for shorts, so the largest
                  // positive value of each type becomes 1.0.
                  if (type == VertexArray::BYTE)
                      return reinterpret_cast<const int8_t*>(vertex)[c] * 0.007874016f;
                  if (type == VertexArray::SHORT)
                      return reinterpret_cast<const int16_t*>(vertex)[c] * 3.0518509e-05f;
                  return reinterpret_cast<const float*>(vertex)[c];
              });
}

// Finds or claims the output buffer for an array. The key is the array's address, and fresh tells
// the caller whether the contents still have to be computed.
OpenGLESRenderer::AdditionalSkinningBuffer& OpenGLESRenderer::PrepareAdditionalSkinningSlot(const VertexBuffer*,
                                                                                            const VertexArray* array,
                                                                                            bool& fresh)
{
    // The slots below m_AdditionalSlotsUsed are the ones in use. Any beyond it are spare storage,
    // and their source must not be matched.
    for (int i = 0; i < m_AdditionalSlotsUsed; ++i)
    {
        if (m_AdditionalSkinningBuffers[static_cast<size_t>(i)].source == array)
        {
            fresh = false;
            return m_AdditionalSkinningBuffers[static_cast<size_t>(i)];
        }
    }
    if (m_AdditionalSlotsUsed == static_cast<int>(m_AdditionalSkinningBuffers.size()))
        m_AdditionalSkinningBuffers.emplace_back();
    AdditionalSkinningBuffer& slot = m_AdditionalSkinningBuffers[static_cast<size_t>(m_AdditionalSlotsUsed++)];
    slot.source = array;
    const size_t needed = static_cast<size_t>(array->GetVertexCount()) * array->GetComponentCount();
    if (slot.data.size() < needed)
        slot.data.resize(needed, 0.0f);
    fresh = true;
    return slot;
}

// Returns the skinned floats of an array, computing them when its slot is first claimed. Texture
// units sharing an array therefore share one blend.
const float* OpenGLESRenderer::SkinAdditionalVertexArray(const VertexBuffer* vb, const VertexArray* array,
                                                         const float* scaleBias)
{
    bool fresh = false;
    AdditionalSkinningBuffer& slot = PrepareAdditionalSkinningSlot(vb, array, fresh);
    if (!fresh)
        return slot.data.data();
    static const std::vector<IndexBuffer::IndexRange> kNoRanges;
    const std::vector<IndexBuffer::IndexRange>& ranges = m_CurrentIndexRanges ? *m_CurrentIndexRanges : kNoRanges;
    // The statistic adds the requested count, before SkinRange clips it. The skinning kind picks
    // between directions, which ignore scaleBias, and points, which apply it.
    auto run = [&](int first, int count) {
        m_Statistics.skinnedVertices += std::max(0, count);
        if (array->m_SkinningKind == VertexArray::SKIN_AS_NORMALS)
            ProcessVertexBufferNormalsSoftwareSkinnedRange(array, first, count, slot.data.data());
        else if (array->m_SkinningKind == VertexArray::SKIN_AS_POSITIONS)
            ProcessVertexBufferPositionsSoftwareSkinnedRange(array, scaleBias, first, count, slot.data.data());
    };
    // Uses the ranges of the positions, so both streams cover the same vertices; without ranges
    // the whole array is done.
    if (ranges.empty())
        run(0, array->GetVertexCount());
    for (const IndexBuffer::IndexRange& range : ranges)
        run(range.m_FirstVertex, range.m_VertexCount);
    return slot.data.data();
}

} // namespace m3g
