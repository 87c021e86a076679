#pragma once
// The material an appearance can point to. The type exists so that the slot has one; the
// engine lights nothing and no material object is ever made, so it stays abstract.

#include "microedition/m3g/Object3D.h"

namespace m3g {

class Material : public Object3D
{
public:
    ~Material() override;
};

} // namespace m3g
