#pragma once
// Reads one model file into scene-graph objects and returns the file's root objects: the
// objects that no later record refers to, in file order. Every record takes the next index
// of the file's object table, whether or not its type is read; references name earlier
// entries and are cast to the class the field expects (null when the object is another
// class). Images may be replaced by the first object of another model file, fetched through
// the object cache (user parameter 900).
//
// Bad input never reads outside the file or the table: every count, length, index and
// reference is checked against the record, the section and the table, and allocations
// without bytes behind them (mutable images, vertex arrays and keyframes whose data the file
// does not carry, implicit triangle strips) are held to a budget. A fault logs one error on
// "m3g::Loader" and the load returns nothing. A compressed section, or the end of the file
// where a section would begin, ends the file: the roots of the sections before it are
// returned.
//
// A reader serves one load at a time on one thread; it keeps the table of its last file (and
// so every object of it) until the next load or its destruction.

#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace m3g {
class AnimationController;
class AnimationTrack;
class Appearance;
class Camera;
class CompositingMode;
class Group;
class Image2D;
class IndexBuffer;
class KeyframeSequence;
class Mesh;
class Node;
class Object3D;
class PolygonMode;
class SkinnedMesh;
class Submesh;
class Texture2D;
class Transformable;
class TriangleStripArray;
class VertexArray;
class VertexBuffer;
class World;
} // namespace m3g

namespace zo {

class IInputStream;
class ProcessContext;

namespace m3g {

class ObjectCache;

using ObjectList = korvstl::vector<boost::intrusive_ptr<::m3g::Object3D>>;

class Loader
{
public:
    // One entry of the object table.
    struct FileObject
    {
        bool m_Root = false; // set when the entry gets an object; cleared by any later reference
        boost::intrusive_ptr<::m3g::Object3D> m_Object;
    };

    // Allocations a file may make without bytes of its own behind them, per load.
    static constexpr int64_t kUnbackedAllocationBudget = 64 << 20;
    // Image sides above this are refused.
    static constexpr int kMaxImageSide = 1 << 15;

    explicit Loader(ObjectCache& cache);
    ~Loader();

    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // The roots of the file at the virtual path; roots without a name are named after the
    // path. Empty when the file cannot be opened, is not a model file or is faulty.
    ObjectList Load(const String& path, bool externalImages);
    // The same from an open stream; relative external image paths are resolved against
    // baseDirectory.
    ObjectList Load(std::unique_ptr<IInputStream> stream, const String& baseDirectory, bool externalImages);

    // Reads the file with external images on, through the default object cache or, when none
    // is set, a temporary one (whose images are not kept). Nothing is cached.
    static ObjectList Load(const String& path);
    // The default cache is a part of the process context, with the texture validator
    // (MakeProcessParts, which the program calls with the engine's services); without one
    // (after the engine's end) every load has a temporary cache.
    static void SetDefaultObjectCache(ObjectCache& cache);
    // No default any more, when it is cache (which is going).
    static void ClearDefaultObjectCache(const ObjectCache& cache);
    static ObjectCache* GetDefaultObjectCache();
    static void MakeProcessParts(ProcessContext& context);

    // The table of the last file read (index 0 is the null entry).
    const korvstl::vector<FileObject>& GetObjectTable() const { return m_Objects; }

private:
    ObjectList LoadStream(std::unique_ptr<IInputStream> stream, const String& baseDirectory, bool externalImages,
                          const String& sourceName);
    bool LoadSection();
    bool LoadObject();
    ObjectList Roots() const;

    boost::intrusive_ptr<::m3g::Object3D> LoadAnimationController();
    boost::intrusive_ptr<::m3g::Object3D> LoadAnimationTrack();
    boost::intrusive_ptr<::m3g::Object3D> LoadAppearance();
    boost::intrusive_ptr<::m3g::Object3D> LoadCamera();
    boost::intrusive_ptr<::m3g::Object3D> LoadCompositingMode();
    boost::intrusive_ptr<::m3g::Object3D> LoadImage2D();
    boost::intrusive_ptr<::m3g::Object3D> LoadKeyframeSequence();
    boost::intrusive_ptr<::m3g::Object3D> LoadPolygonMode();
    boost::intrusive_ptr<::m3g::Object3D> LoadSkinnedMesh();
    boost::intrusive_ptr<::m3g::Object3D> LoadSubmesh();
    boost::intrusive_ptr<::m3g::Object3D> LoadTexture2D();
    boost::intrusive_ptr<::m3g::Object3D> LoadTriangleStripArray();
    boost::intrusive_ptr<::m3g::Object3D> LoadVertexArray();
    boost::intrusive_ptr<::m3g::Object3D> LoadVertexBuffer();
    boost::intrusive_ptr<::m3g::Object3D> LoadWorld();
    void LoadHeader();
    void LoadObject3D(::m3g::Object3D& object);
    void LoadTransformable(::m3g::Transformable& object);
    void LoadNode(::m3g::Node& node);
    void LoadAnimationGroup(::m3g::Node& node);
    void LoadGroup(::m3g::Group& group);
    void LoadMesh(::m3g::Mesh& mesh);
    void LoadIndexBuffer(::m3g::IndexBuffer& buffer);

    // Reading inside the current record; each fails the load when the record ends first.
    bool Read(void* out, int64_t size);
    uint8_t ReadByte();
    bool ReadBool() { return ReadByte() != 0; }
    int8_t ReadInt8() { return static_cast<int8_t>(ReadByte()); }
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    float ReadFloat();
    void ReadFloats(float* out, int count);
    // A count of elements of at least elementSize bytes each: negative reads as 0, and a count
    // whose elements cannot fit in the rest of the record fails the load (and answers 0).
    int ReadCount(int64_t elementSize);
    int ReadCount16(int64_t elementSize);
    int CheckCount(int64_t count, int64_t elementSize);
    // The entry an ObjectIndex names, its root mark cleared; null for index 0 and null
    // entries. An index outside the entries read so far fails the load.
    ::m3g::Object3D* ReadReference();
    template <class T>
    T* ReadReference();
    // Counts bytes allocated without file bytes behind them; false (and a fault) past the budget.
    bool Charge(int64_t bytes);
    int64_t Remaining() const { return m_Limit - m_Position; }
    bool Seek(int64_t position);
    // Records the first fault of the load.
    void Fail(const char* what);
    bool Failed() const { return m_Fault != nullptr; }
    void Warn(const char* what);

    korvstl::vector<FileObject> m_Objects;
    ObjectCache& m_Cache;
    String m_BaseDirectory;
    bool m_ExternalImages = true;

    // The load in progress.
    IInputStream* m_Stream = nullptr;
    int64_t m_Position = 0; // in the stream
    int64_t m_Size = 0;     // of the stream
    int64_t m_Limit = 0;    // the end of what may be read now: record, section or file
    int64_t m_Unbacked = 0;
    int m_Warnings = 0;
    const char* m_Fault = nullptr;
    int m_RecordType = -1;
    String m_SourceName; // the path or the base directory, for messages
};

} // namespace m3g
} // namespace zo
