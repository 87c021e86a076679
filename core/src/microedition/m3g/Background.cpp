/*
 * Supplies the new-instance and class-number overrides; the clear settings themselves are read and
 * written inline in the header.
 */
#include "microedition/m3g/Background.h"

#include "microedition/m3g/Constants.h"

namespace m3g {

Background::Background() = default;

Background::~Background() = default;

Object3D* Background::NewInstance() const
{
    return new Background();
}

int Background::GetM3GUniqueClassID() const
{
    return classid::BACKGROUND;
}

} // namespace m3g
