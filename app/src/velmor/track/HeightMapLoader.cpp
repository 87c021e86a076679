/*
 * Reads height-map databases into grids of cell corners and answers interpolated heights from
 * them. HeightMapLoader caches one collection per asset path, a collection maps piece names to
 * resources, and a resource asks its grid for the cell and the position within it. While reading,
 * a grid square is copied into a GridSquare through a struct layout and then added to the grid.
 * Results are shared pointers, so a resource outlives the loader and its collection for as long as
 * a component holds it.
 */
#include "velmor/track/HeightMapLoader.h"

#include "velmor/track/Log.h"
#include "zo/VFS.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/StructLayout.h"

#include <cstddef>

namespace velmor {
namespace track {

using zo::serialization::Array;
using zo::serialization::Database;
using zo::serialization::FieldType;
using zo::serialization::Object;
using zo::serialization::PrimitiveType;

namespace {

// One "HeightMapGridSquare" as the file stores it.
struct GridSquare
{
    int32_t XIndex = 0;
    int32_t ZIndex = 0;
    HeightMapCornerHeights CornerHeights;
};

// Ties the file's field names to offsets in GridSquare so that Deserialize can write straight into
// one. The corner offsets count from the start of HeightMapCornerHeights, and the nested layout is
// then placed at CornerHeights. A member added to either struct is filled only if it gets a line
// here.
zo::serialization::StructLayout GridSquareLayout()
{
    const FieldType f32{PrimitiveType::Float, 0};
    zo::serialization::StructLayout corners;
    corners.AddField(u"CornerHeight1", f32, offsetof(HeightMapCornerHeights, CornerHeight1));
    corners.AddField(u"CornerHeight2", f32, offsetof(HeightMapCornerHeights, CornerHeight2));
    corners.AddField(u"CornerHeight3", f32, offsetof(HeightMapCornerHeights, CornerHeight3));
    corners.AddField(u"CornerHeight4", f32, offsetof(HeightMapCornerHeights, CornerHeight4));
    zo::serialization::StructLayout square;
    square.AddField(u"XIndex", {PrimitiveType::Int32, 0}, offsetof(GridSquare, XIndex));
    square.AddField(u"ZIndex", {PrimitiveType::Int32, 0}, offsetof(GridSquare, ZIndex));
    square.AddInlineStructInternal(u"CornerHeights", offsetof(GridSquare, CornerHeights), corners);
    return square;
}

// Null, reported, for a grid the size of which no grid can hold.
std::shared_ptr<HeightMapResource> BuildResource(const zo::String& path, const zo::String& name, const Object& data,
                                                 const zo::serialization::BoundStructLayout& layout)
{
    const int32_t width = data.Get<int32_t>(u"Width");
    const int32_t height = data.Get<int32_t>(u"Height");
    // The size is checked before a grid is constructed from it.
    if (!HeightMapResource::Grid::IsUsableSize(width, height))
    {
        if (error.enabled)
            error.stream << zo::StringToStdString(path) << ": the height map of \"" << zo::StringToStdString(name)
                         << "\" is " << width << " x " << height << " cells; left out\n";
        return nullptr;
    }
    const Vectormath::Aos::Vector3 offset(data.Get<float>(u"GridOffsetX"), data.Get<float>(u"GridOffsetY"),
                                          data.Get<float>(u"GridOffsetZ"));
    auto grid = std::make_shared<HeightMapResource::Grid>(width, height, offset);
    const Array squares = data.Get<Array>(u"GridSquares");
    for (int i = 0; i < squares.Size(); ++i)
    {
        GridSquare square;
        // A square that does not deserialize is skipped, which leaves its cell absent.
        if (layout.Deserialize(squares.Get<Object>(i), &square))
            grid->Add(square.XIndex, square.ZIndex, square.CornerHeights);
    }
    return std::make_shared<HeightMapResource>(grid);
}

} // namespace

bool HeightMapResource::get(const Vectormath::Aos::Vector3& localPosition, float& height) const
{
    HeightMapCornerHeights corners;
    float fx = 0.0f, fz = 0.0f;
    if (!m_Grid || !m_Grid->get(localPosition, corners, fx, fz))
        return false;
    // Interpolates along z on the low and high x edges, then along x between them. Corners 0, 2, 6
    // and 4 with fx and fz both 0.5 give a = 1, b = 5 and a height of 3.
    const float a = corners.CornerHeight1 + fz * (corners.CornerHeight2 - corners.CornerHeight1);
    const float b = corners.CornerHeight4 + fz * (corners.CornerHeight3 - corners.CornerHeight4);
    height = a + fx * (b - a);
    return true;
}

std::shared_ptr<HeightMapCollection> HeightMapCollection::Load(const zo::String& path)
{
    Database database(path, true);
    if (!database.IsValid())
        return nullptr;
    return Read(database, path);
}

std::shared_ptr<HeightMapCollection> HeightMapCollection::Read(Database& database, const zo::String& source)
{
    // Bound once for the database and shared by its entries.
    const zo::serialization::BoundStructLayout layout(GridSquareLayout(), database.GetStruct(u"HeightMapGridSquare"));
    auto collection = std::make_shared<HeightMapCollection>();
    const Array entries =
        database.GetRoot().Get<Object>(u"HeightMapResourceDatabase").Get<Array>(u"HeightMapResourceEntries");
    for (int i = 0; i < entries.Size(); ++i)
    {
        const Object entry = entries.Get<Object>(i);
        const zo::String name = entry.Get<zo::String>(u"TrackPieceName");
        // The last entry of a name decides even when it is unusable: erasing stops an earlier grid
        // from standing in for it.
        if (auto resource = BuildResource(source, name, entry.Get<Object>(u"HeightMapResource"), layout))
            collection->m_Resources[name] = resource;
        else
            collection->m_Resources.erase(name);
    }
    return collection;
}

std::shared_ptr<HeightMapResource> HeightMapCollection::Find(const zo::String& trackPieceName) const
{
    auto it = m_Resources.find(trackPieceName);
    return it == m_Resources.end() ? nullptr : it->second;
}

HeightMapLoader::~HeightMapLoader() = default;

std::shared_ptr<HeightMapResource> HeightMapLoader::Load(const zo::String& asset, const zo::String& section)
{
    auto it = m_Collections.find(asset);
    if (it == m_Collections.end())
    {
        // The check comes before the insertion so that a missing file leaves no cache entry.
        zo::IFileSystem::FileInfo info{};
        if (!zo::VFS::GetVFS()->GetFileInfo(asset, info))
            return nullptr;
        // A failed load is stored as a null collection, which is why the return tests the pointer
        // before calling Find.
        it = m_Collections.emplace(asset, HeightMapCollection::Load(asset)).first;
    }
    return it->second ? it->second->Find(section) : nullptr;
}

} // namespace track
} // namespace velmor
