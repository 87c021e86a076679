#include "microedition/m3g/Material.h"

namespace m3g {

Material::~Material() = default;

} // namespace m3g
