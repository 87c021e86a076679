/*
 * Holds a texture's image with its blending, filter and wrap settings, and keeps the level filter
 * in line with the image. Each method that changes the image or the filters ends in
 * ApplyLevelFilterRule, so their order does not matter for an image without mipmaps.
 */
#include "microedition/m3g/Texture2D.h"

#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Image2D.h"

namespace m3g {

Texture2D::Texture2D() = default;

Texture2D::Texture2D(Image2D* image)
{
    SetImage(image);
}

Texture2D::~Texture2D() = default;

Object3D* Texture2D::NewInstance() const
{
    return new Texture2D();
}

int Texture2D::GetM3GUniqueClassID() const
{
    return classid::TEXTURE_2D;
}

void Texture2D::DuplicateTo(Object3D* copy, DuplicateContext& context) const
{
    Transformable::DuplicateTo(copy, context);
    auto* target = static_cast<Texture2D*>(copy);
    // The image itself is shared with the copy, not duplicated.
    target->m_Image = m_Image;
    target->m_Blending = m_Blending;
    target->m_ImageFilter = m_ImageFilter;
    target->m_LevelFilter = m_LevelFilter;
    target->m_WrapS = m_WrapS;
    target->m_WrapT = m_WrapT;
    target->ApplyLevelFilterRule();
}

void Texture2D::SetImage(Image2D* image)
{
    m_Image = image;
    ApplyLevelFilterRule();
}

void Texture2D::SetFiltering(int levelFilter, int imageFilter)
{
    m_LevelFilter = levelFilter;
    m_ImageFilter = imageFilter;
    ApplyLevelFilterRule();
}

void Texture2D::SetWrapping(int wrapS, int wrapT)
{
    m_WrapS = wrapS;
    m_WrapT = wrapT;
}

void Texture2D::ApplyLevelFilterRule()
{
    // The requested filter is overwritten, not remembered: after a later change to an image with
    // mipmaps it stays at the base level until SetFiltering is called again. Without an image the
    // request is kept as given.
    if (m_Image && (m_Image->GetFormat() & Image2D::NO_MIPMAPS))
        m_LevelFilter = FILTER_BASE_LEVEL;
}

} // namespace m3g
