#pragma once
// One per-vertex attribute (positions, normals, colours, texture coordinates, bone indices or
// weights): a run of small fixed-size components per vertex, in storage of its own or as a
// view into storage that somebody else owns (the committed block of a vertex buffer).

#include "microedition/m3g/BufferPlatformData.h"
#include "microedition/m3g/Object3D.h"

#include <cstdint>

namespace m3g {

class VertexArray : public Object3D
{
public:
    // Component type codes. Any other code has no storage and a component size of 0.
    static constexpr int BYTE = 1;       // signed 8-bit integer
    static constexpr int SHORT = 2;      // signed 16-bit integer
    static constexpr int FIXED = 3;      // signed 32-bit, 16 fraction bits
    static constexpr int FLOAT = 4;      // 32-bit float
    static constexpr int HALF_FLOAT = 5; // IEEE 754 binary16, the engine's own

    // Kinds of software skinning the renderer applies to an array besides the positions.
    static constexpr uint32_t SKIN_NONE = 0;
    static constexpr uint32_t SKIN_AS_POSITIONS = 1;
    static constexpr uint32_t SKIN_AS_NORMALS = 2;

    // No format, no storage.
    VertexArray();
    // Owned storage of vertexCount * componentCount components, contents not initialised.
    VertexArray(int vertexCount, int componentCount, int componentType);
    // A view into storage that the caller keeps owning; nothing is allocated or copied.
    VertexArray(int vertexCount, int componentCount, int componentType, void* storage, int byteOffset,
                int byteStride);
    // A view into a counted block that the view keeps alive for as long as it exists.
    VertexArray(int vertexCount, int componentCount, int componentType, midp::array_data* block, int byteOffset,
                int byteStride);
    ~VertexArray() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;

    // Owned storage is freed and allocated anew for the format (contents not initialised);
    // a view only takes the new format and keeps its storage, offset and stride.
    void SetFormat(int vertexCount, int componentCount, int componentType);
    // Frees owned storage allocated for componentType; nothing for null or an unknown type.
    static void Deallocate(void* storage, int componentType);
    // Bytes of one component: 1, 2, 4, 4, 2 for the codes 1 to 5; 0 for any other code.
    static int GetComponentSize(int componentType);
    // The IEEE 754 binary16 value of a stored 16-bit pattern.
    static float HalfToFloat(uint16_t bits);

    // Bytes of one vertex: component count * component size (0 for an unknown type).
    int GetVertexDataSize() const;
    // The first component of vertex 0.
    void* GetData() const { return m_Storage ? m_Storage + m_ByteOffset : nullptr; }

    int GetVertexCount() const { return m_VertexCount; }
    int GetComponentCount() const { return m_ComponentCount; }
    int GetComponentType() const { return m_ComponentType; }
    int GetByteOffset() const { return m_ByteOffset; }
    int GetByteStride() const { return m_ByteStride; }
    // The stride counted in components of the array's type.
    int GetElementStride() const { return m_ElementStride; }
    bool IsShared() const { return m_Shared; }

    // Copy the components of vertices first .. first + count - 1 into out, packed (component
    // count values per vertex). The integer forms copy the stored bits unchanged whatever the
    // type; the caller picks the element type whose size is the component size, and an
    // element of another size copies nothing (it would read past the vertex). The float form
    // converts (fixed point * 2^-16, half floats by binary16). count <= 0 writes nothing.
    // Vertex indices are the caller's responsibility.
    void Get(int first, int count, signed char* out) const;
    void Get(int first, int count, midp::array<signed char>& out) const;
    void Get(int first, int count, short* out) const;
    void Get(int first, int count, midp::array<short>& out) const;
    void Get(int first, int count, midp::array<int>& out) const;
    void Get(int first, int count, float* out) const;
    void Get(int first, int count, midp::array<float>& out) const;

    // Copy count * component count packed values into vertices first .. first + count - 1,
    // bits unchanged whatever the type: fixed point through the int form, half floats
    // through the short form. As for Get, an element whose size is not the component size
    // copies nothing. count <= 0 copies nothing.
    void Set(int first, int count, const signed char* in);
    void Set(int first, int count, midp::array<signed char> in);
    void Set(int first, int count, const float* in);
    void Set(int first, int count, midp::array<float> in);
    void Set(int first, int count, midp::array<int> in);
    void Set(int first, int count, midp::array<short> in);

    // Turns an array of half floats in storage of its own into 32-bit floats of the same
    // values, so that it can be handed to the graphics library, which has no half-float
    // vertex type. False (and no change) for a view, whose storage belongs to somebody else,
    // and for any other component type.
    bool ConvertHalfToFloat();

    // The contents' generation: every change made through this class (Set, SetFormat,
    // ConvertHalfToFloat) and every MarkChanged counts one up. The renderer keeps an array
    // that does not change in a GL buffer object and hands it over again only when the
    // generation moved.
    uint32_t GetGeneration() const { return m_Generation; }
    // For code that writes through GetData: the contents changed.
    void MarkChanged() { ++m_Generation; }
    // Contents rewritten through GetData between draws (particles, sprites, debug lines): the
    // renderer always reads such an array from client memory, as it is at the draw.
    void SetDynamic(bool dynamic) { m_Dynamic = dynamic; }
    bool IsDynamic() const { return m_Dynamic; }
    // A sphere holding every vertex, from the first three components (a missing one reads as
    // 0), in the array's own units before any scale and bias. Worked out when first asked for
    // and again only after the generation moved. False for a dynamic array, whose contents
    // change behind the generation, and for an array without vertices, storage or a known
    // component type, or with a value that is not finite (main thread only).
    bool GetBoundingSphere(float centre[3], float& radius) const;

    // The renderer's record of the buffer object (main thread only).
    BufferPlatformData& GetPlatformData() const { return m_PlatformData; }

    // The renderer's software skinning reads it for arrays it skins besides the positions
    // (SKIN_AS_POSITIONS, SKIN_AS_NORMALS); nothing in the scene graph sets it.
    uint32_t m_SkinningKind = SKIN_NONE;

private:
    void SetUpStrides();
    // Address of component 0 of vertex v.
    unsigned char* VertexAddress(int v) const { return m_Storage + m_ByteOffset + v * m_ByteStride; }
    template <class T>
    void CopyOut(int first, int count, T* out) const;
    template <class T>
    void CopyIn(int first, int count, const T* in);

    int m_VertexCount = 0;
    int m_ComponentCount = 0;
    int m_ComponentType = 0;
    unsigned char* m_Storage = nullptr;
    bool m_Shared = false;
    int m_ByteOffset = 0;
    int m_ByteStride = 0;
    int m_ElementStride = 0;
    uint32_t m_Generation = 0;
    // GetBoundingSphere's answer for m_BoundsGeneration while m_BoundsKnown.
    mutable bool m_BoundsKnown = false;
    mutable uint32_t m_BoundsGeneration = 0;
    mutable float m_BoundsCentre[3] = {0.0f, 0.0f, 0.0f};
    mutable float m_BoundsRadius = 0.0f;
    // A view into storage somebody else owns may be written by its owner at any time.
    bool m_Dynamic = false;
    mutable BufferPlatformData m_PlatformData;
    // The counted block that a view's storage lies in, when the view was made over one; it
    // keeps that storage alive after its first owner (a committed vertex buffer) is gone.
    midp::ReferenceCountedPointer<midp::array_data> m_Block;
};

} // namespace m3g
