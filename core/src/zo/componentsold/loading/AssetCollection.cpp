/*
 * Loads model files through one reader, keeps the root objects of each file by name, and finds
 * single objects inside them by path. A request runs from GetM3GObject through the optional filter
 * to GetM3GFile, then to FindM3GObject, which descends one segment at a time with
 * FindM3GObjectChild. A lookup that finds nothing gives a null pointer, and files that gave no
 * roots are also listed by name for GetFilesNotLoaded.
 */
#include "zo/componentsold/AssetCollection.h"

#include "zo/Fnv1.h"
#include "zo/Path.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/serialization/Database.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexBuffer.h"

namespace zo {
namespace componentsold {

namespace {

// Class id of a plain mesh; a skinned mesh has its own.
constexpr int kMeshClassId = 14;

// Digits after optional white space and sign, as wcstol reads them in base 10; 0 when there
// are none. Saturates rather than overflowing.
long ParseDecimal(const String& text, size_t from)
{
    size_t i = from;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long value = 0;
    // Growth stops once the value is above 100000000, so the largest result is 1000000009, which
    // fits a 32-bit long. Further digits are consumed without changing it.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value > 100000000 ? value : value * 10 + (text[i] - u'0');
    return negative ? -value : value;
}

struct PathHash
{
    size_t operator()(const String& path) const { return Fnv1Hash32(path.data(), path.size()); }
};

} // namespace

struct AssetCollection::State
{
    explicit State(zo::m3g::ObjectCache& cache) : cache(cache), reader(cache) {}

    zo::m3g::ObjectCache& cache;
    std::shared_ptr<zo::m3g::ObjectCache> ownCache; // only for CreateWithOwnCache; outlives the reader
    korvstl::hash_map<String, ObjectList, PathHash> files;
    korvstl::vector<String> notLoaded;
    zo::m3g::Loader reader;
};

AssetCollection::AssetCollection(zo::m3g::ObjectCache& cache) : m_State(std::make_unique<State>(cache)) {}

AssetCollection::~AssetCollection() = default;

std::unique_ptr<AssetCollection> AssetCollection::CreateWithOwnCache()
{
    auto cache = std::make_shared<zo::m3g::ObjectCache>();
    auto collection = std::make_unique<AssetCollection>(*cache);
    // The collection knows its cache only by reference; this shared pointer is what keeps the
    // cache alive after the function returns.
    collection->m_State->ownCache = cache;
    return collection;
}

void AssetCollection::SetAssetFilter(const AssetFilter& filter)
{
    m_Filter = filter;
}

zo::m3g::ObjectCache& AssetCollection::GetObjectCache() const
{
    return m_State->cache;
}

AssetCollection::ObjectPtr AssetCollection::GetM3GObject(const serialization::Object& reference)
{
    String asset = reference.Get<String>(u"asset");
    // One leading slash is dropped before the join adds its own, so "/x" and "x" ask for the same
    // file and share one entry in the file table.
    if (!asset.empty() && asset[0] == u'/')
        asset.erase(0, 1);
    return GetM3GObject(Path::Join(u"/", asset), reference.Get<String>(u"path"));
}

AssetCollection::ObjectPtr AssetCollection::GetM3GObject(const String& file, const String& path)
{
    String usedFile = file;
    String usedPath = path;
    if (m_Filter && !m_Filtering)
    {
        // The filter gets the requested names and fills in the ones to use. Both start empty, so
        // it must write them even when it wants no redirection. While it runs, m_Filtering makes
        // its own requests to this collection go straight to the files instead of calling the
        // filter again.
        usedFile.clear();
        usedPath.clear();
        m_Filtering = true;
        m_Filter(this, file, path, usedFile, usedPath);
        m_Filtering = false;
    }
    ObjectList roots = GetM3GFile(usedFile);
    if (roots.empty())
        return nullptr;
    // Only the first root of the file is searched.
    return FindM3GObject(roots[0], usedPath);
}

AssetCollection::ObjectList AssetCollection::GetM3GObjectArray(const serialization::Array& references)
{
    ObjectList objects;
    objects.reserve(references.Size());
    // A reference that finds nothing still adds a null entry, so result i belongs to reference i.
    for (int i = 0; i < references.Size(); ++i)
        objects.push_back(GetM3GObject(references.Get<serialization::Object>(i)));
    return objects;
}

AssetCollection::ObjectList AssetCollection::GetM3GFile(const String& file)
{
    auto it = m_State->files.find(file);
    if (it != m_State->files.end())
        return it->second;
    ObjectList roots = m_State->reader.Load(file, true);
    if (roots.empty())
        m_State->notLoaded.push_back(file);
    // An empty result is stored as well, so a file that failed is not read again and appears once
    // in the not-loaded list.
    return m_State->files.emplace(file, std::move(roots)).first->second;
}

const korvstl::vector<String>& AssetCollection::GetFilesNotLoaded() const
{
    return m_State->notLoaded;
}

AssetCollection::ObjectPtr AssetCollection::FindM3GObject(const ObjectPtr& root, const String& path)
{
    if (path.empty())
        return root;
    ObjectPtr current = root;
    size_t start = 0;
    for (;;)
    {
        // For "body/mesh/vertices" the segments start at 0, 5 and 10: "body" and "mesh" must be
        // nodes to go on, and "vertices" is then looked up in the mesh.
        const size_t slash = path.find(u'/', start);
        const String segment = path.substr(start, slash == String::npos ? String::npos : slash - start);
        bool isNode = false;
        ObjectPtr child = FindM3GObjectChild(current, segment, isNode);
        // Only nodes can be descended into. A missing child ends the walk with null, and a buffer
        // or appearance ends it as the result even if segments remain.
        if (slash == String::npos || !isNode)
            return child;
        current = child;
        start = slash + 1;
    }
}

AssetCollection::ObjectPtr AssetCollection::FindM3GObjectChild(const ObjectPtr& parent, const String& name,
                                                               bool& isNode)
{
    isNode = false;
    if (auto* group = dynamic_cast<::m3g::Group*>(parent.get()))
    {
        for (int i = 0; i < group->GetChildCount(); ++i)
        {
            ::m3g::Node* child = group->GetChild(i);
            if (child && child->m_Name == name)
            {
                isNode = true;
                return child;
            }
        }
        // Reached only when no child carries the name "mesh": the word then stands for the first
        // child that is a plain mesh.
        if (name == u"mesh")
        {
            for (int i = 0; i < group->GetChildCount(); ++i)
            {
                ::m3g::Node* child = group->GetChild(i);
                if (child && child->GetM3GUniqueClassID() == kMeshClassId)
                {
                    isNode = true;
                    return child;
                }
            }
        }
        return nullptr;
    }
    if (auto* mesh = dynamic_cast<::m3g::Mesh*>(parent.get()))
    {
        if (name == u"indices")
            return mesh->GetSubmeshCount() > 0 ? mesh->GetIndexBuffer(0) : nullptr;
        if (name == u"vertices")
            return mesh->GetVertexBuffer();
        static const String kIndicesPrefix = u"indices_";
        // "indices_2" parses to 2 and gives index buffer 1. "indices_" without digits parses to 0
        // and finds nothing, while plain "indices" was answered above with buffer 0.
        if (name.compare(0, kIndicesPrefix.size(), kIndicesPrefix) == 0)
        {
            // Submeshes count from 1; anything outside the mesh's submeshes finds nothing.
            const long n = ParseDecimal(name, kIndicesPrefix.size());
            return n >= 1 && n <= mesh->GetSubmeshCount() ? mesh->GetIndexBuffer(static_cast<int>(n - 1)) : nullptr;
        }
        // Other names are matched against the appearances in submesh order, and the first match
        // wins. An appearance named "indices" or "vertices" cannot be reached, since those words
        // are taken above.
        for (int i = 0; i < mesh->GetSubmeshCount(); ++i)
        {
            ::m3g::AppearanceBase* appearance = mesh->GetAppearance(i);
            if (appearance && appearance->m_Name == name)
                return appearance;
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace componentsold
} // namespace zo
