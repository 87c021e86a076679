#pragma once
// The surface of a part of the ground mesh: whether it counts as off-road, and which material
// it is. Nothing else: grip, bumps, smoke and tyre sounds live in their readers.

#include "zo/String.h"

#include <cstdint>

namespace velmor {
namespace physics {

enum GroundMaterialType : int32_t
{
    GroundMaterialTypeOnRoad = 0,
    GroundMaterialTypeOffRoad = 1,
};

enum GroundMaterial : int32_t
{
    GroundMaterialAsphalt = 0,
    GroundMaterialCement = 1,
    GroundMaterialGravel = 2,
    GroundMaterialDirt = 3, // "dirt" and "cobblestone"
    GroundMaterialSand = 4,
    GroundMaterialGrass = 5,
    // 6 is no surface; no name gives it.
    GroundMaterialNone = 7,
};

// A part's material name is "<anything>_<type>_<material>": type "offroad" is off-road,
// anything else on-road; the material piece matches exactly (case-sensitive). A name with
// fewer than two underscores is on-road without a known material.
void ParseGroundMaterialName(const zo::String& name, GroundMaterialType& type, GroundMaterial& material);

} // namespace physics
} // namespace velmor
