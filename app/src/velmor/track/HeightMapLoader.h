#pragma once
// Height-map databases: each entry is a grid of 3 m cells over one track piece's local X-Z
// plane, each present cell with the ground heights at its four corners. A database file
// ("HeightMapResourceDatabase" -> "HeightMapResourceEntries", each with "TrackPieceName" and
// "HeightMapResource": "Width", "Height", "GridOffsetX/Y/Z" and "GridSquares" of struct
// "HeightMapGridSquare") is read once per track load however many pieces name it: the track
// loader makes one HeightMapLoader for the load and every piece's height-map component loads
// its entry through it.
//
// An entry of non-positive size, or of more cells than a grid holds, is reported on the
// "Track" error channel and left out, so its piece answers no heights. The loader and the
// collections live on the loader thread for one load; resources are read-only afterwards.

#include "general/partitioning/UniformGridPartition.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/StringTable.h"

#include <Vectormath/Aos.h>

#include <memory>

namespace zo {
namespace serialization {
class Database;
}
} // namespace zo

namespace velmor {
namespace track {

// The corners (x0, z0), (x0, z1), (x1, z1), (x1, z0) of a cell, x0 and z0 its low edges.
struct HeightMapCornerHeights
{
    float CornerHeight1 = 0.0f;
    float CornerHeight2 = 0.0f;
    float CornerHeight3 = 0.0f;
    float CornerHeight4 = 0.0f;
};

class HeightMapResource
{
public:
    using Grid = general::partitioning::UniformGridPartition<HeightMapCornerHeights>;

    explicit HeightMapResource(const std::shared_ptr<Grid>& grid) : m_Grid(grid) {}

    // The height at a position in the piece's frame, bilinear in its cell; false, height
    // untouched, outside the grid or over an absent cell.
    bool get(const Vectormath::Aos::Vector3& localPosition, float& height) const;

    const std::shared_ptr<Grid>& GetGrid() const { return m_Grid; }

private:
    std::shared_ptr<Grid> m_Grid;
};

class HeightMapCollection
{
public:
    using ResourceMap = korvstl::hash_map<zo::String, std::shared_ptr<HeightMapResource>, zo::StringHashFnv1>;

    // The collection of a database file; empty when the file does not load as a database. A
    // later entry of the same piece name replaces an earlier one.
    static std::shared_ptr<HeightMapCollection> Load(const zo::String& path);
    // The same from a database already open; source names it in the log.
    static std::shared_ptr<HeightMapCollection> Read(zo::serialization::Database& database,
                                                     const zo::String& source);

    std::shared_ptr<HeightMapResource> Find(const zo::String& trackPieceName) const;
    const ResourceMap& GetResources() const { return m_Resources; }

private:
    ResourceMap m_Resources;
};

class HeightMapLoader
{
public:
    virtual ~HeightMapLoader();

    // The entry section of the database at asset; empty when the file does not exist, does not
    // load, or has no such entry. A file that exists is read once, loaded or not; a missing one
    // is looked for again on the next call.
    std::shared_ptr<HeightMapResource> Load(const zo::String& asset, const zo::String& section);

private:
    korvstl::hash_map<zo::String, std::shared_ptr<HeightMapCollection>, zo::StringHashFnv1> m_Collections;
};

} // namespace track
} // namespace velmor
