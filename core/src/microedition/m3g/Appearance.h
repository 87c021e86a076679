#pragma once
// Everything about how a submesh is drawn apart from its geometry and the base's layer and
// modes: two textures, a material, a fog, a colour, an alpha gain, the texture level-of-
// detail bias and an animatable texture-coordinate offset and rotation. Shared between
// submeshes; the renderer compares appearances by identity.

#include "microedition/m3g/AppearanceBase.h"

namespace m3g {

class Fog;
class Material;
class Texture2D;

class Appearance : public AppearanceBase
{
public:
    static constexpr int TEXTURE_UNITS = 2;

    // No textures, material or fog; white, alpha gain 1, no bias, offset or rotation.
    Appearance();
    ~Appearance() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // Both forms first do what Object3D does. Float form: ALPHA sets the alpha gain, COLOR
    // the four colour channels, UV_OFFSET the two offsets, UV_ANGLE the angle. Integer form
    // (bytes 0..255): ALPHA and COLOR scaled by 1/255, the colour's alpha 1.0 unless exactly
    // four values come; UV_ANGLE converted to float; UV_OFFSET not applied. Samples with too
    // few values for their property are ignored.
    void UpdateAnimationProperty(int property, const float* values) override;
    void UpdateAnimationProperty(int property, const midp::array<int>& values) override;
    // The base part; then the copy shares the textures, material and fog and copies the
    // bias, colour, offsets, angle and alpha gain.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;
    // The base search, then material, fog, texture 0 and texture 1. The modes are not
    // searched.
    void FindReferences(Object3DFinder& finder) const override;
    // The base's references, then material, fog, texture 0 and texture 1 when present.
    int GetReferences(midp::array<Object3D*>& references) const override;

    // Unit 0 or 1, counted; other units are ignored (GetTexture answers null for them).
    void SetTexture(int unit, Texture2D* texture);
    Texture2D* GetTexture(int unit) const;
    void SetMaterial(Material* material);
    Material* GetMaterial() const { return m_Material.get(); }
    void SetFog(Fog* fog);
    Fog* GetFog() const { return m_Fog.get(); }

    void SetColor(float red, float green, float blue, float alpha);
    // 0xAARRGGBB, each channel times 1/255.
    void SetColor(unsigned int argb);
    // red, green, blue, alpha.
    void GetColor(float* out) const;
    float GetAlphaGain() const { return m_AlphaGain; }
    float GetUVAngle() const { return m_UVAngle; }
    void GetUVOffsets(float& u, float& v) const;

    // The texture level-of-detail bias; the model-file reader sets it from the appearance's
    // user data. There is no setter.
    float m_LODBias = 0.0f;

private:
    midp::array<Texture2D*> m_Textures{TEXTURE_UNITS}; // each slot counts its texture
    midp::ReferenceCountedPointer<Material> m_Material;
    midp::ReferenceCountedPointer<Fog> m_Fog;
    float m_UVOffsets[2] = {0.0f, 0.0f};
    float m_UVAngle = 0.0f;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_AlphaGain = 1.0f;
};

} // namespace m3g
