/*
 * Gathers a mesh's vertex arrays through setters, then packs them into one interleaved block. The
 * public position and texture-coordinate setters end in StorePositions and StoreTexCoords, which
 * check the mutable flag and refresh the vertex count after each accepted change. Commit checks
 * every array against that count, builds views over a new block, puts them in place through the
 * same setters and clears the flag last. DuplicateTo hands references to the same arrays to the
 * copy instead of copying vertices.
 */
#include "microedition/m3g/VertexBuffer.h"

#include "microedition/m3g/Constants.h"

namespace m3g {

namespace {

// Adds 3 and clears the two low bits: 0 stays 0, 5 becomes 8, 8 stays 8.
int RoundUpTo4(int bytes)
{
    return (bytes + 3) & ~3;
}

// The type an attribute has in the committed block: half floats become floats.
int CommittedType(const VertexArray& source)
{
    return source.GetComponentType() == VertexArray::HALF_FLOAT ? VertexArray::FLOAT : source.GetComponentType();
}

// Bytes one vertex takes in the block, which can exceed its size in the source: three half floats
// fill 6 bytes there and 12 here.
int CommittedVertexSize(const VertexArray& source)
{
    return source.GetComponentCount() * VertexArray::GetComponentSize(CommittedType(source));
}

// T must be as large as the source's component, or Get copies nothing. Half floats are the
// exception: Get converts them to float, and Set then finds a view of 4-byte floats.
template <class T>
void CopyVertices(const VertexArray& source, VertexArray& view)
{
    int vertices = source.GetVertexCount();
    // The packed scratch copy separates the two layouts: Get steps by the source's stride, Set by
    // the view's.
    midp::array<T> scratch(vertices * source.GetComponentCount());
    source.Get(0, vertices, scratch);
    view.Set(0, vertices, scratch);
}

// A view over the block with the source's format at offset and stride, holding a copy of
// every vertex of the source: bit for bit, except that half floats are written as floats.
VertexArray* CreateSharedVertexArray(const VertexArray& source, midp::array_data* block, int offset, int stride)
{
    // The new view has no holder yet; the caller's counted pointer takes the first reference.
    auto* view = new VertexArray(source.GetVertexCount(), source.GetComponentCount(), CommittedType(source), block,
                                 offset, stride);
    // A new array starts with SKIN_NONE, and this view is about to replace the source in the
    // buffer.
    view->m_SkinningKind = source.m_SkinningKind;
    switch (source.GetComponentType())
    {
    case VertexArray::BYTE: CopyVertices<signed char>(source, *view); break;
    case VertexArray::SHORT: CopyVertices<short>(source, *view); break;
    case VertexArray::FIXED: CopyVertices<int>(source, *view); break;
    case VertexArray::FLOAT:
    case VertexArray::HALF_FLOAT: CopyVertices<float>(source, *view); break;
    // An unknown type has component size 0, so it takes no room in the block and there is nothing
    // to copy.
    default: break;
    }
    return view;
}

} // namespace

VertexArrayTextureUnit::VertexArrayTextureUnit(VertexArray* array, float scale, float biasS, float biasT)
    : m_Array(array), m_Scale(scale), m_Bias{biasS, biasT}
{
}

VertexArrayTextureUnit::~VertexArrayTextureUnit() = default;

VertexBuffer::VertexBuffer() = default;

VertexBuffer::~VertexBuffer()
{
    // The slots are raw pointers, so the units have to be deleted here; each unit then releases
    // its array.
    for (VertexArrayTextureUnit*& unit : m_TexCoords)
    {
        delete unit;
        unit = nullptr;
    }
}

Object3D* VertexBuffer::NewInstance() const
{
    return new VertexBuffer();
}

int VertexBuffer::GetM3GUniqueClassID() const
{
    return classid::VERTEX_BUFFER;
}

// Only the first array found is asked for its count. Arrays that disagree are accepted at this
// point and make Commit return false later.
void VertexBuffer::UpdateVertexCount()
{
    const VertexArray* first = m_Positions ? m_Positions.get()
                               : m_Colors  ? m_Colors.get()
                               : m_Normals ? m_Normals.get()
                                           : nullptr;
    for (int unit = 0; !first && unit < TEXTURE_UNITS; ++unit)
    {
        if (m_TexCoords[unit])
            first = m_TexCoords[unit]->m_Array.get();
    }
    m_VertexCount = first ? first->GetVertexCount() : 0;
}

void VertexBuffer::StorePositions(VertexArray* positions, float scale, float x, float y, float z)
{
    if (!m_Mutable)
        return;
    m_Positions = positions;
    m_PositionScale = scale;
    m_PositionBias[0] = x;
    m_PositionBias[1] = y;
    m_PositionBias[2] = z;
    UpdateVertexCount();
}

void VertexBuffer::SetPositions(VertexArray* positions, float scale, const float* bias)
{
    if (bias)
        StorePositions(positions, scale, bias[0], bias[1], bias[2]);
    else
        StorePositions(positions, scale, 0.0f, 0.0f, 0.0f);
}

void VertexBuffer::SetPositions(VertexArray* positions, float scale, midp::array<float> bias)
{
    // A short array supplies what it has; the rest of the bias is 0.
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3 && i < bias.Length(); ++i)
        xyz[i] = bias[i];
    StorePositions(positions, scale, xyz[0], xyz[1], xyz[2]);
}

// scaleBias needs room for four floats. They are written even when no positions are set, unlike in
// GetTexCoords, which writes nothing for an empty unit.
VertexArray* VertexBuffer::GetPositions(float* scaleBias) const
{
    if (scaleBias)
    {
        scaleBias[0] = m_PositionScale;
        scaleBias[1] = m_PositionBias[0];
        scaleBias[2] = m_PositionBias[1];
        scaleBias[3] = m_PositionBias[2];
    }
    return m_Positions.get();
}

void VertexBuffer::SetColors(VertexArray* colors)
{
    if (!m_Mutable)
        return;
    m_Colors = colors;
    UpdateVertexCount();
}

void VertexBuffer::SetNormals(VertexArray* normals)
{
    if (!m_Mutable)
        return;
    m_Normals = normals;
    UpdateVertexCount();
}

void VertexBuffer::StoreTexCoords(int unit, VertexArray* array, float scale, float s, float t)
{
    if (!m_Mutable || unit < 0 || unit >= TEXTURE_UNITS)
        return;
    // The slot is overwritten before the old unit goes, so an array held only by the old
    // unit survives when it is set again.
    VertexArrayTextureUnit* old = m_TexCoords[unit];
    // The new unit takes its own reference to the array. Emptying the slot also drops the old
    // scale and bias.
    m_TexCoords[unit] = array ? new VertexArrayTextureUnit(array, scale, s, t) : nullptr;
    delete old;
    UpdateVertexCount();
}

void VertexBuffer::SetTexCoords(int unit, VertexArray* array, float scale, const float* bias)
{
    if (bias)
        StoreTexCoords(unit, array, scale, bias[0], bias[1]);
    else
        StoreTexCoords(unit, array, scale, 0.0f, 0.0f);
}

void VertexBuffer::SetTexCoords(int unit, VertexArray* array, float scale, const midp::array<float>& bias)
{
    float st[2] = {0.0f, 0.0f};
    // Missing elements stay 0: a bias holding only 0.5 gives s = 0.5 and t = 0.
    for (int i = 0; i < 2 && i < bias.Length(); ++i)
        st[i] = bias[i];
    StoreTexCoords(unit, array, scale, st[0], st[1]);
}

VertexArray* VertexBuffer::GetTexCoords(int unit, float* scaleBias) const
{
    const VertexArrayTextureUnit* held = GetTexCoordUnit(unit);
    if (!held)
        return nullptr;
    if (scaleBias)
    {
        scaleBias[0] = held->m_Scale;
        scaleBias[1] = held->m_Bias[0];
        scaleBias[2] = held->m_Bias[1];
        scaleBias[3] = 0.0f;
    }
    return held->m_Array.get();
}

const VertexArrayTextureUnit* VertexBuffer::GetTexCoordUnit(int unit) const
{
    if (unit < 0 || unit >= TEXTURE_UNITS)
        return nullptr;
    return m_TexCoords[unit];
}

// No mutable check, because Commit leaves these two arrays out of the block.
void VertexBuffer::SetBoneInfluences(VertexArray* skinIndices, VertexArray* skinWeights)
{
    if (skinIndices)
        m_SkinIndices = skinIndices;
    if (skinWeights)
        m_SkinWeights = skinWeights;
}

bool VertexBuffer::Commit()
{
    if (!m_Mutable)
        return true;

    // 1. Hold every interleaved array while the buffer's own references are replaced.
    using ArrayRef = midp::ReferenceCountedPointer<VertexArray>;
    enum Attribute { POSITIONS, NORMALS, COLORS, TEXCOORD0, TEXCOORD1, ATTRIBUTES };
    // The initialisers must follow the order of the enum; the texture units are filled in by the
    // loop below.
    ArrayRef sources[ATTRIBUTES] = {m_Positions, m_Normals, m_Colors};
    float unitScaleBias[TEXTURE_UNITS][3] = {};
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
    {
        if (const VertexArrayTextureUnit* held = m_TexCoords[unit])
        {
            sources[TEXCOORD0 + unit] = held->m_Array;
            unitScaleBias[unit][0] = held->m_Scale;
            unitScaleBias[unit][1] = held->m_Bias[0];
            unitScaleBias[unit][2] = held->m_Bias[1];
        }
    }
    // Each view takes its source's own vertex count, so a longer array would be written past the
    // end of the block. Checking before anything is replaced keeps the buffer intact on failure.
    for (const ArrayRef& source : sources)
    {
        if (source && source->GetVertexCount() != m_VertexCount)
            return false;
    }

    // 2. One record per vertex; each attribute starts at a multiple of 4.
    int offsets[ATTRIBUTES] = {};
    // Example: positions of three shorts lie at 0 to 5, normals of three bytes at 8 to 10, and
    // unit 0 with two shorts at 12 to 15, so the stride is 16.
    int end = 0;
    for (int a = 0; a < ATTRIBUTES; ++a)
    {
        if (!sources[a])
            continue;
        offsets[a] = RoundUpTo4(end);
        end = offsets[a] + CommittedVertexSize(*sources[a]);
    }
    // Padding the record keeps the attributes of every vertex at multiples of 4 within the block,
    // not just those of vertex 0.
    int stride = RoundUpTo4(end);

    // 3, 4. The block, and views into it that replace the arrays.
    midp::ReferenceCountedPointer<midp::array_data> block(new midp::array_data(1, m_VertexCount * stride));
    ArrayRef views[ATTRIBUTES];
    for (int a = 0; a < ATTRIBUTES; ++a)
    {
        if (sources[a])
            views[a] = CreateSharedVertexArray(*sources[a], block.get(), offsets[a], stride);
    }
    // These setters ignore calls once the buffer is committed, so they must run before m_Mutable
    // is cleared. An absent attribute has a null view and stays absent.
    StorePositions(views[POSITIONS].get(), m_PositionScale, m_PositionBias[0], m_PositionBias[1], m_PositionBias[2]);
    SetNormals(views[NORMALS].get());
    SetColors(views[COLORS].get());
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
    {
        if (views[TEXCOORD0 + unit])
            StoreTexCoords(unit, views[TEXCOORD0 + unit].get(), unitScaleBias[unit][0], unitScaleBias[unit][1],
                           unitScaleBias[unit][2]);
    }

    // 5. The held sources go with the scratch references.
    m_CommittedBlock = block;
    m_Mutable = false;
    return true;
}

void VertexBuffer::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Object3D::DuplicateTo(copy, context);
    // The cast is unchecked: copy must be a VertexBuffer, such as NewInstance makes.
    auto* target = static_cast<VertexBuffer*>(copy);
    target->m_DefaultColor = m_DefaultColor;
    if (target->m_Mutable)
    {
        // Both buffers now refer to the same arrays, so vertices changed through one show in the
        // other.
        target->StorePositions(m_Positions.get(), m_PositionScale, m_PositionBias[0], m_PositionBias[1],
                               m_PositionBias[2]);
        target->SetColors(m_Colors.get());
        target->SetNormals(m_Normals.get());
    }
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
    {
        if (const VertexArrayTextureUnit* held = m_TexCoords[unit])
            target->StoreTexCoords(unit, held->m_Array.get(), held->m_Scale, held->m_Bias[0], held->m_Bias[1]);
        else
            target->StoreTexCoords(unit, nullptr, 1.0f, 0.0f, 0.0f);
    }
    // Where the source has no bone array, the target keeps the one it had.
    target->SetBoneInfluences(m_SkinIndices.get(), m_SkinWeights.get());
}

} // namespace m3g
