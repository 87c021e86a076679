/*
 * Stores vertex components as raw bytes, either in a block the array owns or in storage handed in
 * from outside, where byte offset and stride allow interleaving. SetFormat settles the layout, and
 * the typed Get and Set overloads then copy whole vertices between that layout and tightly packed
 * caller buffers. A generation counter rises whenever the format or the data changes through this
 * class; the cached bounding sphere compares it to know when to rescan. The shared flag decides
 * who frees the bytes and whether the layout may be rebuilt.
 */
#include "microedition/m3g/VertexArray.h"

#include "microedition/m3g/Constants.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace m3g {

namespace {

// Component sizes indexed by type code - 1.
constexpr int kComponentSizes[] = {1, 2, 4, 4, 2};

// Bytes of owned storage for a format; 0 for an unknown type or a negative count.
size_t StorageSize(int vertexCount, int componentCount, int componentType)
{
    if (vertexCount <= 0 || componentCount <= 0)
        return 0;
    // Widened before multiplying: 200,000,000 vertices of four floats need 3,200,000,000 bytes,
    // which an int cannot hold.
    return static_cast<size_t>(vertexCount) * static_cast<size_t>(componentCount) *
           static_cast<size_t>(VertexArray::GetComponentSize(componentType));
}

template <class T>
T Load(const unsigned char* at)
{
    // The address may not be aligned for T; memcpy reads it without that requirement.
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

} // namespace

VertexArray::VertexArray() = default;

VertexArray::VertexArray(int vertexCount, int componentCount, int componentType)
{
    SetFormat(vertexCount, componentCount, componentType);
}

VertexArray::VertexArray(int vertexCount, int componentCount, int componentType, void* storage, int byteOffset,
                         int byteStride)
    : m_Storage(static_cast<unsigned char*>(storage)), m_Shared(true), m_ByteOffset(byteOffset),
      m_ByteStride(byteStride), m_Dynamic(true)
{
    // The shared flag is already set by the initialisers, so SetFormat allocates nothing and keeps
    // the given storage and stride. The array counts as dynamic, because the outside storage can
    // be written without the generation rising.
    SetFormat(vertexCount, componentCount, componentType);
}

VertexArray::VertexArray(int vertexCount, int componentCount, int componentType, midp::array_data* block,
                         int byteOffset, int byteStride)
    : VertexArray(vertexCount, componentCount, componentType, block ? block->GetStorage() : nullptr, byteOffset,
                  byteStride)
{
    // Assigned here because a delegating constructor cannot initialise members itself. A null
    // block leaves no storage, and copies and bounds then do nothing.
    m_Block = block;
    // A counted block is a committed vertex buffer's, read-only from then on.
    m_Dynamic = false;
}

VertexArray::~VertexArray()
{
    if (m_PlatformData.m_Renderer)
        m_PlatformData.m_Renderer->DeleteBufferPlatformData(m_PlatformData);
    // Shared bytes belong to whoever supplied them and are left alone.
    if (!m_Shared)
        Deallocate(m_Storage, m_ComponentType);
}

Object3D* VertexArray::NewInstance() const
{
    return new VertexArray();
}

int VertexArray::GetM3GUniqueClassID() const
{
    return classid::VERTEX_ARRAY;
}

void VertexArray::SetFormat(int vertexCount, int componentCount, int componentType)
{
    // Any format change makes the cached bounds stale, even one to the same format.
    ++m_Generation;
    if (!m_Shared)
    {
        // Must run before m_ComponentType changes, since Deallocate judges the old block by its
        // old type. The previous vertices are lost.
        Deallocate(m_Storage, m_ComponentType);
        m_Storage = nullptr;
        m_VertexCount = vertexCount;
        m_ComponentCount = componentCount;
        m_ComponentType = componentType;
        // The new bytes are uninitialised until a Set. An unknown type leaves the storage null,
        // while a zero count gives a non-null empty block, so the pointer alone does not prove
        // there are vertices.
        if (GetComponentSize(componentType) > 0)
            m_Storage = new unsigned char[StorageSize(vertexCount, componentCount, componentType)];
        m_ByteStride = componentCount * GetComponentSize(componentType);
    }
    else
    {
        // The stride stays as the constructor was given it, since the outside layout does not
        // follow from the format.
        m_VertexCount = vertexCount;
        m_ComponentCount = componentCount;
        m_ComponentType = componentType;
    }
    SetUpStrides();
}

void VertexArray::SetUpStrides()
{
    int size = GetComponentSize(m_ComponentType);
    // The stride counted in components rather than bytes: shorts at a byte stride of 8 give 4. An
    // unknown type has size 0 and must not reach the division.
    m_ElementStride = size ? m_ByteStride / size : 0;
}

void VertexArray::Deallocate(void* storage, int componentType)
{
    if (!storage || GetComponentSize(componentType) == 0)
        return;
    // The cast restores the type used by new[]; deleting through void* would be undefined.
    delete[] static_cast<unsigned char*>(storage);
}

int VertexArray::GetComponentSize(int componentType)
{
    if (componentType < BYTE || componentType > HALF_FLOAT)
        return 0;
    return kComponentSizes[componentType - 1];
}

float VertexArray::HalfToFloat(uint16_t bits)
{
    // One sign bit, five exponent bits biased by 15, ten fraction bits. 0xC100 has exponent 16 and
    // fraction 256, so it is -(1 + 256/1024) * 2 = -2.5. Exponent 0 has no implicit leading 1 and
    // covers zero and the subnormals; exponent 31 holds infinity (fraction 0) and NaN.
    int exponent = (bits >> 10) & 0x1F;
    int fraction = bits & 0x3FF;
    float magnitude;
    if (exponent == 0)
        magnitude = static_cast<float>(fraction) * 0x1p-24f;
    else if (exponent == 31)
        magnitude = fraction ? std::bit_cast<float>(0x7FC00000u) : std::bit_cast<float>(0x7F800000u);
    else
        magnitude = std::ldexp(1.0f + static_cast<float>(fraction) * 0x1p-10f, exponent - 15);
    return (bits & 0x8000) ? -magnitude : magnitude;
}

int VertexArray::GetVertexDataSize() const
{
    // The packed size of one vertex, without stride padding: three shorts are 6 bytes even at a
    // stride of 8.
    return m_ComponentCount * GetComponentSize(m_ComponentType);
}

bool VertexArray::GetBoundingSphere(float centre[3], float& radius) const
{
    // A dynamic array is refused because its cached bounds could go stale unnoticed. On every
    // false return, centre and radius keep the caller's values.
    if (m_Dynamic || !m_Storage || m_VertexCount <= 0 || m_ComponentCount <= 0 || GetComponentSize(m_ComponentType) == 0)
        return false;
    if (!m_BoundsKnown || m_BoundsGeneration != m_Generation)
    {
        // Components past the third are ignored, and an axis the format lacks stays at 0.
        const int components = std::min(m_ComponentCount, 3);
        float low[3] = {0.0f, 0.0f, 0.0f};
        float high[3] = {0.0f, 0.0f, 0.0f};
        for (int v = 0; v < m_VertexCount; ++v)
        {
            const unsigned char* vertex = VertexAddress(v);
            for (int c = 0; c < components; ++c)
            {
                float value = 0.0f;
                switch (m_ComponentType)
                {
                case BYTE: value = static_cast<float>(reinterpret_cast<const int8_t*>(vertex)[c]); break;
                case SHORT: value = static_cast<float>(reinterpret_cast<const int16_t*>(vertex)[c]); break;
                case FIXED: value = static_cast<float>(reinterpret_cast<const int32_t*>(vertex)[c]) * 0x1p-16f; break;
                case FLOAT: value = reinterpret_cast<const float*>(vertex)[c]; break;
                default: value = HalfToFloat(reinterpret_cast<const uint16_t*>(vertex)[c]); break;
                }
                // The first vertex seeds both limits. Starting from the zeros instead would pull
                // the origin into the box, turning a range of 5 to 7 into 0 to 7.
                if (v == 0 || value < low[c])
                    low[c] = value;
                if (v == 0 || value > high[c])
                    high[c] = value;
            }
        }
        float squared = 0.0f;
        for (int c = 0; c < 3; ++c)
        {
            // The sphere surrounds the bounding box, so it may be larger than the tightest one. A
            // box from (0, 0, 0) to (2, 4, 4) gives centre (1, 2, 2) and radius sqrt(1 + 4 + 4) =
            // 3.
            m_BoundsCentre[c] = 0.5f * (low[c] + high[c]);
            const float half = 0.5f * (high[c] - low[c]);
            squared += half * half;
        }
        m_BoundsRadius = std::sqrt(squared);
        m_BoundsGeneration = m_Generation;
        m_BoundsKnown = true;
    }
    // Infinite input ends here. The cache is already marked known, so later calls refuse at once
    // without a rescan.
    if (!std::isfinite(m_BoundsRadius) || !std::isfinite(m_BoundsCentre[0]) || !std::isfinite(m_BoundsCentre[1]) ||
        !std::isfinite(m_BoundsCentre[2]))
        return false;
    for (int c = 0; c < 3; ++c)
        centre[c] = m_BoundsCentre[c];
    radius = m_BoundsRadius;
    return true;
}

template <class T>
void VertexArray::CopyOut(int first, int count, T* out) const
{
    // The element width is compared, not the type: the short overload also reads HALF_FLOAT, as
    // raw bits. A mismatch leaves out untouched. The caller keeps first + count within the array
    // and provides count * m_ComponentCount elements.
    if (count <= 0 || !m_Storage || static_cast<int>(sizeof(T)) != GetComponentSize(m_ComponentType))
        return;
    for (int v = 0; v < count; ++v)
        std::memcpy(out + v * m_ComponentCount, VertexAddress(first + v), sizeof(T) * m_ComponentCount);
}

template <class T>
void VertexArray::CopyIn(int first, int count, const T* in)
{
    if (count <= 0 || !m_Storage || static_cast<int>(sizeof(T)) != GetComponentSize(m_ComponentType))
        return;
    // Raised only after the checks, so a rejected write does not discard valid bounds. For shared
    // storage the write goes straight into the outside block.
    ++m_Generation;
    for (int v = 0; v < count; ++v)
        std::memcpy(VertexAddress(first + v), in + v * m_ComponentCount, sizeof(T) * m_ComponentCount);
}

void VertexArray::Get(int first, int count, signed char* out) const
{
    CopyOut(first, count, out);
}

void VertexArray::Get(int first, int count, midp::array<signed char>& out) const
{
    CopyOut(first, count, out.Data());
}

void VertexArray::Get(int first, int count, short* out) const
{
    CopyOut(first, count, out);
}

void VertexArray::Get(int first, int count, midp::array<short>& out) const
{
    CopyOut(first, count, out.Data());
}

void VertexArray::Get(int first, int count, midp::array<int>& out) const
{
    CopyOut(first, count, out.Data());
}

void VertexArray::Get(int first, int count, float* out) const
{
    // Unlike the other overloads this one converts, so it has no width check. Integers keep their
    // magnitude (a byte of 127 becomes 127.0), and FIXED is divided by 65536, so 0x18000 becomes
    // 1.5.
    if (count <= 0 || !m_Storage)
        return;
    int size = GetComponentSize(m_ComponentType);
    for (int v = 0; v < count; ++v)
    {
        const unsigned char* vertex = VertexAddress(first + v);
        float* to = out + v * m_ComponentCount;
        for (int c = 0; c < m_ComponentCount; ++c)
        {
            const unsigned char* at = vertex + c * size;
            switch (m_ComponentType)
            {
            case BYTE: to[c] = static_cast<float>(Load<int8_t>(at)); break;
            case SHORT: to[c] = static_cast<float>(Load<int16_t>(at)); break;
            case FIXED: to[c] = static_cast<float>(Load<int32_t>(at)) * 0x1p-16f; break;
            case FLOAT: to[c] = Load<float>(at); break;
            case HALF_FLOAT: to[c] = HalfToFloat(Load<uint16_t>(at)); break;
            default: return;
            }
        }
    }
}

void VertexArray::Get(int first, int count, midp::array<float>& out) const
{
    Get(first, count, out.Data());
}

void VertexArray::Set(int first, int count, const signed char* in)
{
    CopyIn(first, count, in);
}

void VertexArray::Set(int first, int count, midp::array<signed char> in)
{
    CopyIn(first, count, in.Data());
}

void VertexArray::Set(int first, int count, const float* in)
{
    // No conversion happens in this direction: a BYTE, SHORT or HALF_FLOAT array ignores the call.
    CopyIn(first, count, in);
}

void VertexArray::Set(int first, int count, midp::array<float> in)
{
    CopyIn(first, count, in.Data());
}

void VertexArray::Set(int first, int count, midp::array<int> in)
{
    CopyIn(first, count, in.Data());
}

void VertexArray::Set(int first, int count, midp::array<short> in)
{
    CopyIn(first, count, in.Data());
}

bool VertexArray::ConvertHalfToFloat()
{
    // Outside storage cannot be replaced or widened here, so a shared array keeps its half floats.
    if (m_Shared || m_ComponentType != HALF_FLOAT)
        return false;
    // Owned storage is packed, so one running index covers every component. 100 vertices of 3 give
    // 300 components, growing from 600 to 1200 bytes.
    size_t components = StorageSize(m_VertexCount, m_ComponentCount, FLOAT) / sizeof(float);
    auto* converted = new unsigned char[components * sizeof(float)];
    for (size_t i = 0; i < components; ++i)
    {
        float value = HalfToFloat(Load<uint16_t>(m_Storage + i * sizeof(uint16_t)));
        std::memcpy(converted + i * sizeof(float), &value, sizeof(float));
    }
    // The old block is released only after every value has been read from it, and while
    // m_ComponentType still describes it.
    Deallocate(m_Storage, m_ComponentType);
    m_Storage = converted;
    ++m_Generation;
    m_ComponentType = FLOAT;
    m_ByteStride = m_ComponentCount * static_cast<int>(sizeof(float));
    // Comes after the new type and byte stride, from which it derives the element stride: 12 / 4 =
    // 3 for three components.
    SetUpStrides();
    return true;
}

} // namespace m3g
