/*
 * Splits a material name at its first two underscores and turns the pieces into a surface type and
 * a material. Both outputs get their fallback values before any parsing, so every early return
 * leaves a usable pair.
 */
#include "velmor/physics/GroundMaterial.h"

namespace velmor {
namespace physics {

void ParseGroundMaterialName(const zo::String& name, GroundMaterialType& type, GroundMaterial& material)
{
    type = GroundMaterialTypeOnRoad;
    material = GroundMaterialNone;
    // In "track_offroad_sand" the underscores are at 5 and 13, so the type piece is the 7
    // characters from 6 and the material piece starts at 14.
    const size_t first = name.find(u'_');
    if (first == zo::String::npos)
        return;
    const size_t second = name.find(u'_', first + 1);
    if (second == zo::String::npos)
        return;

    if (name.compare(first + 1, second - first - 1, u"offroad") == 0)
        type = GroundMaterialTypeOffRoad;

    // The material piece runs to the end of the name, so "track_offroad_sand_2" yields "sand_2",
    // which matches no entry: the part is off-road with no known material.
    static const struct
    {
        const char16_t* piece;
        GroundMaterial material;
    } kPieces[] = {{u"asphalt", GroundMaterialAsphalt}, {u"cement", GroundMaterialCement},
                   {u"gravel", GroundMaterialGravel},   {u"dirt", GroundMaterialDirt},
                   {u"cobblestone", GroundMaterialDirt}, {u"sand", GroundMaterialSand},
                   {u"grass", GroundMaterialGrass}};
    for (const auto& entry : kPieces)
        if (name.compare(second + 1, zo::String::npos, entry.piece) == 0)
        {
            material = entry.material;
            return;
        }
}

} // namespace physics
} // namespace velmor
