#pragma once
// The vertex arrays of one mesh: positions with a uniform scale and a bias, normals,
// colours, a default colour, two texture-coordinate units with their own scale and bias, and
// the bone influences of skinned meshes. Filled while mutable, then committed: the arrays are
// copied into one interleaved block and the geometry becomes read-only.

#include "microedition/m3g/Object3D.h"
#include "microedition/m3g/VertexArray.h"

namespace m3g {

// One texture-coordinate unit of a vertex buffer: the array and its scale and (s, t) bias.
// Owned by its slot in the buffer; replacing or clearing the slot deletes the unit.
class VertexArrayTextureUnit
{
public:
    VertexArrayTextureUnit(VertexArray* array, float scale, float biasS, float biasT);
    virtual ~VertexArrayTextureUnit();

    midp::ReferenceCountedPointer<VertexArray> m_Array;
    float m_Scale = 1.0f;
    float m_Bias[2] = {0.0f, 0.0f};
};

class VertexBuffer : public Object3D
{
public:
    static constexpr int TEXTURE_UNITS = 2;

    // Vertex count 0, opaque white default colour, no arrays, position scale 1 and bias 0,
    // mutable.
    VertexBuffer();
    ~VertexBuffer() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // Shares the source's arrays (the target's own views when the source is committed, which
    // hold the committed block alive); the target stays mutable.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;

    // The geometry setters do nothing once the buffer is committed. After each, the vertex
    // count becomes that of the first array present among positions, colours, normals,
    // texture unit 0 and texture unit 1 (0 when none is).
    // bias is three floats (x, y, z); null means 0, 0, 0.
    void SetPositions(VertexArray* positions, float scale, const float* bias);
    // An empty bias means 0, 0, 0.
    void SetPositions(VertexArray* positions, float scale, midp::array<float> bias);
    // When scaleBias is not null: scale, bias x, bias y, bias z.
    VertexArray* GetPositions(float* scaleBias) const;
    void SetColors(VertexArray* colors);
    VertexArray* GetColors() const { return m_Colors.get(); }
    void SetNormals(VertexArray* normals);
    VertexArray* GetNormals() const { return m_Normals.get(); }
    // unit 0 or 1 (others are ignored); bias is two floats (s, t), null meaning 0, 0. A null
    // array empties the unit.
    void SetTexCoords(int unit, VertexArray* array, float scale, const float* bias);
    void SetTexCoords(int unit, VertexArray* array, float scale, const midp::array<float>& bias);
    // Null for a unit outside 0 .. 1 or an empty unit (nothing written); otherwise the unit's
    // array and, when scaleBias is not null, scale, bias s, bias t and 0.
    VertexArray* GetTexCoords(int unit, float* scaleBias) const;
    // The unit in slot unit, or null.
    const VertexArrayTextureUnit* GetTexCoordUnit(int unit) const;

    // 0xAARRGGBB; the renderer takes -1 (0xFFFFFFFF) as the absence of a default colour.
    void SetDefaultColor(int argb) { m_DefaultColor = argb; }
    int GetDefaultColor() const { return m_DefaultColor; }

    // Bone indices and weights of a skinned mesh. Each non-null argument replaces the stored
    // array; null leaves it. Works whether or not the buffer is committed.
    void SetBoneInfluences(VertexArray* skinIndices, VertexArray* skinWeights);
    VertexArray* GetSkinIndices() const { return m_SkinIndices.get(); }
    VertexArray* GetSkinWeights() const { return m_SkinWeights.get(); }

    // Copies positions, normals, colours and both texture units into one interleaved block:
    // attributes in that order, each starting at a multiple of 4 bytes, the record padded to
    // a multiple of 4. Half-float attributes are converted to 32-bit floats on the way, since
    // the graphics library has no half-float vertex type. The buffer then holds views into
    // the block and is no longer mutable; skin indices and weights stay as they are.
    // Nothing when already committed (true). False, with nothing changed, when an array's
    // vertex count differs from the buffer's: the block is sized by the buffer's count.
    bool Commit();

    int GetVertexCount() const { return m_VertexCount; }
    float GetPositionScale() const { return m_PositionScale; }
    const float* GetPositionBias() const { return m_PositionBias; }
    bool IsMutable() const { return m_Mutable; }
    // The committed block (null until Commit). Each view into it holds a reference too.
    midp::array_data* GetCommittedBlock() const { return m_CommittedBlock.get(); }

    // The renderer feeds the normal array to the graphics library only when set; nothing in
    // the scene graph sets it.
    bool m_NormalsEnabled = false;

private:
    void UpdateVertexCount();
    void StorePositions(VertexArray* positions, float scale, float x, float y, float z);
    void StoreTexCoords(int unit, VertexArray* array, float scale, float s, float t);

    int m_VertexCount = 0;
    int m_DefaultColor = -1; // 0xFFFFFFFF, opaque white
    midp::ReferenceCountedPointer<VertexArray> m_Positions;
    float m_PositionScale = 1.0f;
    float m_PositionBias[3] = {0.0f, 0.0f, 0.0f};
    midp::ReferenceCountedPointer<VertexArray> m_Colors;
    midp::ReferenceCountedPointer<VertexArray> m_Normals;
    midp::array<VertexArrayTextureUnit*> m_TexCoords{TEXTURE_UNITS}; // owned units, null when empty
    midp::ReferenceCountedPointer<VertexArray> m_SkinIndices;
    midp::ReferenceCountedPointer<VertexArray> m_SkinWeights;
    bool m_Mutable = true;
    midp::ReferenceCountedPointer<midp::array_data> m_CommittedBlock;
};

} // namespace m3g
