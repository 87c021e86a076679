#pragma once
// An image on a surface: the texture blend function, filtering, wrapping and, through
// Transformable, a texture-coordinate transform. Several textures may share one image.

#include "microedition/m3g/Transformable.h"

namespace m3g {

class Image2D;

class Texture2D : public Transformable
{
public:
    // Texture blend functions.
    static constexpr int FUNC_ADD = 224;
    static constexpr int FUNC_BLEND = 225;
    static constexpr int FUNC_DECAL = 226;
    static constexpr int FUNC_MODULATE = 227;
    static constexpr int FUNC_REPLACE = 228;
    // Filters: the level filter takes all three, the image filter the last two.
    static constexpr int FILTER_BASE_LEVEL = 208;
    static constexpr int FILTER_LINEAR = 209;
    static constexpr int FILTER_NEAREST = 210;
    // Wrapping.
    static constexpr int WRAP_CLAMP = 240;
    static constexpr int WRAP_REPEAT = 241;

    // Modulate, nearest, base level only, repeat in both directions, blend colour
    // 0xFFFFFFFF; with the image when given.
    Texture2D();
    explicit Texture2D(Image2D* image);
    ~Texture2D() override;

    Object3D* NewInstance() const override;
    int GetM3GUniqueClassID() const override;
    // The transformable part; then the copy shares the image and copies blending, filters
    // and wrapping.
    void DuplicateTo(Object3D* copy, DuplicateContext& context) const override;

    // Counted.
    void SetImage(Image2D* image);
    Image2D* GetImage() const { return m_Image.get(); }
    void SetBlending(int function) { m_Blending = function; }
    int GetBlending() const { return m_Blending; }
    void SetFiltering(int levelFilter, int imageFilter);
    // FILTER_BASE_LEVEL whenever the image has no mip-map chain (NO_MIPMAPS in its format),
    // whatever was set: there are no further levels to filter between.
    int GetLevelFilter() const { return m_LevelFilter; }
    int GetImageFilter() const { return m_ImageFilter; }
    void SetWrapping(int wrapS, int wrapT);
    int GetWrappingS() const { return m_WrapS; }
    int GetWrappingT() const { return m_WrapT; }
    // Stored only.
    void SetBlendColor(int argb) { m_BlendColor = argb; }
    int GetBlendColor() const { return m_BlendColor; }

private:
    void ApplyLevelFilterRule();

    midp::ReferenceCountedPointer<Image2D> m_Image;
    int m_BlendColor = -1; // 0xFFFFFFFF
    int m_Blending = FUNC_MODULATE;
    int m_ImageFilter = FILTER_NEAREST;
    int m_LevelFilter = FILTER_BASE_LEVEL;
    int m_WrapS = WRAP_REPEAT;
    int m_WrapT = WRAP_REPEAT;
};

} // namespace m3g
