/*
 * Reads a binary model file into a table of m3g objects and returns the ones that no later record
 * refers to. A load resets the loader's state, checks the identifier and walks the sections; each
 * record in a section goes to the reader for its type, and the result is appended to m_Objects.
 * Records name each other by their place in that table, so a record can use only earlier ones.
 * Values are read through Read, which stops at m_Limit: the end of the file, section or record
 * being read. The first fault pins that limit to the current position, after which values read as
 * zero and the whole load returns an empty list.
 */
#include "zo/m3g/Loader.h"

#include "zo/BufferedInputStream.h"
#include "zo/IInputStream.h"
#include "zo/log/Log.h"
#include "zo/m3g/ModelFormat.h"
#include "zo/m3g/ModelLog.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/MemoryInputStream.h"
#include "zo/Path.h"
#include "zo/ProcessContext.h"
#include "zo/VFS.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationGroup.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Material.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/Submesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/TriangleStripArray.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"

#include <memory>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zo {
namespace m3g {

// Read copies file bytes straight into ints, floats and whole arrays, with no swapping of bytes
// anywhere.
static_assert(std::endian::native == std::endian::little, "model files are read in the machine's byte order");

namespace {

// Written when the application makes or clears its cache, on the main thread; read by every
// static load, on any thread. A part of the process context (Loader::MakeProcessParts).
struct DefaultObjectCache
{
    // Not owned. Null means that no cache is set, and the static Load then makes a temporary one.
    std::atomic<ObjectCache*> cache{nullptr};
};
constinit const ProcessSlot<DefaultObjectCache> kDefaultObjectCacheSlot{
    "the loader's default object cache", "set on the main thread, read on any thread (atomic)"};

// Null both when the current context has no such part and when the part holds no cache; callers
// treat the two alike.
ObjectCache* CurrentDefaultObjectCache()
{
    const DefaultObjectCache* part = ProcessContext::GetCurrent().Get(kDefaultObjectCacheSlot);
    return part ? part->cache.load() : nullptr;
}

// Timing read-outs of the reader; off unless switched on in the debug menu.
namespace m3gext {
log::LogBuffer traceLowLevel(u"Model-perf-lo", &log::trace, false, false);
log::LogBuffer traceHighLevel(u"Model-perf-hi", &log::trace, false, false);
} // namespace m3gext

// Used for log lines only; paths given to the VFS and to the cache stay as String.
std::string Narrow(const String& text)
{
    return StringToStdString(text);
}

// Gives null for a null object and for one of another class, so a cast that does not fit is no
// fault in itself.
template <class T>
T* As(::m3g::Object3D* object)
{
    return dynamic_cast<T*>(object);
}

// Keyframes of a sequence whose encoding is not read are allocated zeroed: counted per value.
constexpr int64_t kBytesPerUnreadKeyframeValue = 4;
// A triangle of an implicit strip becomes three ints in a list, an array of them and three
// 16-bit indices.
constexpr int64_t kBytesPerImplicitTriangle = 3 * (4 + 4 + 2);

// a * b, saturated: the factors come from the file and may be anything up to 2^31.
int64_t Times(int64_t a, int64_t b)
{
    // Three factors can pass 63 bits: (2^31) * (2^31) * 4 is 2^64, which would wrap to 0 and slip
    // under a limit. INT64_MAX fails the comparisons with Remaining() and with the budget instead.
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return INT64_MAX;
    return product;
}

// Saturates for the same reason as Times: a product already at INT64_MAX must stay over the limit
// when more is added to it.
int64_t Plus(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return INT64_MAX;
    return sum;
}

} // namespace

Loader::Loader(ObjectCache& cache) : m_Cache(cache)
{
}

Loader::~Loader() = default;

// Has to run for a context before SetDefaultObjectCache can have an effect there, as that method
// does nothing when the context lacks the part.
void Loader::MakeProcessParts(ProcessContext& context)
{
    context.Make(kDefaultObjectCacheSlot);
    ObjectCache::MakeProcessPart(context);
}

// Only the pointer is kept, so the cache must live until it is cleared or another one takes its
// place.
void Loader::SetDefaultObjectCache(ObjectCache& cache)
{
    if (DefaultObjectCache* part = ProcessContext::GetCurrent().Get(kDefaultObjectCacheSlot))
        part->cache.store(&cache);
}

void Loader::ClearDefaultObjectCache(const ObjectCache& cache)
{
    DefaultObjectCache* part = ProcessContext::GetCurrent().Get(kDefaultObjectCacheSlot);
    // The exchange clears the pointer only while it still names this cache. If A was set and then
    // B, clearing A leaves B in place. The const_cast only serves the comparison of addresses;
    // nothing is written through the pointer.
    ObjectCache* expected = const_cast<ObjectCache*>(&cache);
    if (part)
        part->cache.compare_exchange_strong(expected, nullptr);
}

ObjectCache* Loader::GetDefaultObjectCache()
{
    return CurrentDefaultObjectCache();
}

// External images are on for both paths. With a default cache they are looked up there and can be
// shared between loads; without one the temporary cache ends with this call.
ObjectList Loader::Load(const String& path)
{
    if (ObjectCache* cache = CurrentDefaultObjectCache())
    {
        Loader loader(*cache);
        return loader.Load(path, true);
    }
    ObjectCache temporary;
    Loader loader(temporary);
    return loader.Load(path, true);
}

// A file that cannot be opened is only traced, not logged as an error. The caller gets an empty
// list, the same result as for a damaged file.
ObjectList Loader::Load(const String& path, bool externalImages)
{
    VFS* vfs = VFS::GetVFS();
    std::unique_ptr<IInputStream> file = vfs != nullptr ? vfs->OpenInputStream(path) : nullptr;
    if (!file)
    {
        LogLine(trace, "no model file " + Narrow(path));
        return ObjectList();
    }
    // The switch is sampled once, so turning it on in the middle of a load prints no line for that
    // load.
    const bool timed = m3gext::traceHighLevel.enabled;
    const auto started = std::chrono::steady_clock::now();
    constexpr int kBufferSize = 4096;
    auto buffered = std::make_unique<BufferedInputStream>(std::move(file), kBufferSize);
    // The parent directory is where relative image paths start from; the full path only names the
    // file in log lines.
    ObjectList roots = LoadStream(std::move(buffered), Path::Parent(path), externalImages, path);
    if (timed)
    {
        const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
        LogLine(m3gext::traceHighLevel, Narrow(path) + " read in " + std::to_string(elapsed.count()) + " ms");
    }
    // Only roots get the path as a name, and only when their record gave none. Several unnamed
    // roots of one file end up with the same name.
    for (const auto& root : roots)
    {
        if (root->m_Name.empty())
            root->m_Name = path;
    }
    return roots;
}

// No file name is known here, so the base directory stands in for it in log lines, and unnamed
// roots stay unnamed.
ObjectList Loader::Load(std::unique_ptr<IInputStream> stream, const String& baseDirectory, bool externalImages)
{
    return LoadStream(std::move(stream), baseDirectory, externalImages, baseDirectory);
}

// All state of a load is set anew here, so one loader can run several loads in turn, but not two
// at once. m_Stream points at a local of this method and is set to null before each return that
// follows its assignment.
ObjectList Loader::LoadStream(std::unique_ptr<IInputStream> stream, const String& baseDirectory, bool externalImages,
                              const String& sourceName)
{
    m_ExternalImages = externalImages;
    m_BaseDirectory = baseDirectory;
    m_SourceName = sourceName;
    m_Objects.clear();
    m_Fault = nullptr;
    m_Unbacked = 0;
    m_Warnings = 0;
    m_RecordType = -1;
    if (!stream)
        return ObjectList();

    // A stream that cannot tell its size or position is read whole first: every check below
    // measures against the end of the file.
    std::unique_ptr<IInputStream> source = std::move(stream);
    // Declared before the memory stream built over its bytes, and so destroyed after it.
    IInputStream::ByteVector wholeFile;
    std::unique_ptr<IInputStream> memory;
    m_Size = source->GetSize();
    // Positions are absolute within the stream. One that is handed over partly read starts at its
    // own position, and m_Size still marks its end.
    m_Position = source->GetPosition();
    if (m_Size < 0 || m_Position < 0)
    {
        source->Read(wholeFile);
        memory = std::make_unique<MemoryInputStream>(wholeFile.data(), wholeFile.size());
        m_Stream = memory.get();
        m_Size = static_cast<int64_t>(wholeFile.size());
        m_Position = 0;
    }
    else
    {
        m_Stream = source.get();
    }
    m_Limit = m_Size;

    uint8_t identifier[FILE_IDENTIFIER_SIZE];
    // This read goes past Read, so m_Position is moved by hand below. A short read settles the
    // condition first, and the comparisons never see unset bytes. The three identifiers lead to
    // the same reading code.
    if (m_Stream->Read(identifier, FILE_IDENTIFIER_SIZE) != FILE_IDENTIFIER_SIZE ||
        (std::memcmp(identifier, M3G_FILE_IDENTIFIER, FILE_IDENTIFIER_SIZE) != 0 &&
         std::memcmp(identifier, ZO_M3G_FILE_IDENTIFIER, FILE_IDENTIFIER_SIZE) != 0 &&
         std::memcmp(identifier, ZO_M3G_2_FILE_IDENTIFIER, FILE_IDENTIFIER_SIZE) != 0))
    {
        LogLine(error, Narrow(m_SourceName) + ": not a model file (unknown identifier)");
        m_Stream = nullptr;
        return ObjectList();
    }
    m_Position += FILE_IDENTIFIER_SIZE;

    constexpr size_t kInitialTableSize = 30;
    m_Objects.reserve(kInitialTableSize);
    // Entry 0 is an empty place holder: index 0 means "no object" in the file, and the first
    // record has index 1. It also makes m_Objects.size() the number of the record being read,
    // which the log lines use.
    m_Objects.push_back(FileObject());

    // The loop ends at the end of the file, at a compressed section or at a fault. Only Failed()
    // tells the last from the other two, which keep what was read.
    while (LoadSection())
    {
    }
    m_Stream = nullptr;
    if (Failed())
    {
        LogLine(error, Narrow(m_SourceName) + ": " + m_Fault + " (record " + std::to_string(m_Objects.size()) +
                           ", type " + std::to_string(m_RecordType) + ", byte " + std::to_string(m_Position) +
                           "); nothing loaded");
        // A fault drops the records read before it too: the caller gets a whole model or nothing.
        m_Objects.clear();
        return ObjectList();
    }
    return Roots();
}

// Gives the roots in file order. If record 4 is a mesh and record 5 a group that lists it, only 5
// is returned. The place holder, the header and records of unread types have no object and are
// passed over.
ObjectList Loader::Roots() const
{
    ObjectList roots;
    for (const FileObject& entry : m_Objects)
    {
        if (entry.m_Root && entry.m_Object)
            roots.push_back(entry.m_Object);
    }
    return roots;
}

void Loader::Fail(const char* what)
{
    // The first fault is kept, since those after it may be mere results of it. Only the pointer is
    // stored, so the text must outlive the load, as a string literal does. Code that sets m_Limit
    // again has to test Failed() first, or reading would resume.
    if (m_Fault == nullptr)
        m_Fault = what;
    // Every later read fails at once.
    m_Limit = m_Position;
}

void Loader::Warn(const char* what)
{
    // A file may repeat its mistake in every record: a few lines tell the story.
    constexpr int kMaxWarningsPerLoad = 8;
    // Unlike Fail, this lets the load go on. The eighth warning carries the note that more are
    // left out; from the ninth on nothing is logged.
    if (++m_Warnings > kMaxWarningsPerLoad)
        return;
    LogLine(warning, Narrow(m_SourceName) + ": " + what + " (record " + std::to_string(m_Objects.size()) + ")" +
                         (m_Warnings == kMaxWarningsPerLoad ? "; further warnings of this file are left out" : ""));
}

bool Loader::Seek(int64_t position)
{
    // Measured against the whole file, not m_Limit: LoadObject uses this to leave a record,
    // whatever part of it was read.
    if (position < 0 || position > m_Size)
    {
        Fail("seek outside the file");
        return false;
    }
    // A record read to its last byte leaves the stream in the right place already.
    if (position != m_Position)
    {
        m_Stream->SetPosition(static_cast<int>(position), IInputStream::SeekStart);
        m_Position = position;
    }
    return true;
}

// Fills the output on either outcome: bytes that could not be read become zero. Callers can
// therefore read a run of fields and test Failed() once at the end. A negative size fails and
// writes nothing.
bool Loader::Read(void* out, int64_t size)
{
    if (size < 0 || size > Remaining())
    {
        // A limit below the file size belongs to a section or record, and that decides the
        // wording. After an earlier fault the choice would mean nothing, as Fail has moved the
        // limit.
        if (!Failed())
            Fail(m_Limit < m_Size ? "a value runs past the end of its record" : "the file ends inside a record");
        if (size > 0)
            std::memset(out, 0, static_cast<size_t>(size));
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(out);
    int64_t done = 0;
    while (done < size)
    {
        // The stream takes its count as an int, so large reads go in steps of at most 2^30 bytes:
        // 2.5 GiB takes at least three calls. The loop also carries on after a short read.
        int64_t step = std::min<int64_t>(size - done, 1 << 30);
        int got = m_Stream->Read(bytes + done, static_cast<int>(step));
        if (got <= 0)
            break;
        done += got;
    }
    // Counts the bytes that did arrive, so the position in the error line is where the data
    // stopped.
    m_Position += done;
    if (done != size)
    {
        std::memset(bytes + done, 0, static_cast<size_t>(size - done));
        Fail("the file ends early");
        return false;
    }
    return true;
}

// Like the other readers of single values, this returns 0 after a fault. LoadHeader's loop over a
// text of unknown length ends on that as well.
uint8_t Loader::ReadByte()
{
    uint8_t value = 0;
    Read(&value, 1);
    return value;
}

int16_t Loader::ReadInt16()
{
    int16_t value = 0;
    Read(&value, 2);
    return value;
}

uint16_t Loader::ReadUInt16()
{
    uint16_t value = 0;
    Read(&value, 2);
    return value;
}

int32_t Loader::ReadInt32()
{
    int32_t value = 0;
    Read(&value, 4);
    return value;
}

uint32_t Loader::ReadUInt32()
{
    uint32_t value = 0;
    Read(&value, 4);
    return value;
}

float Loader::ReadFloat()
{
    float value = 0.0f;
    Read(&value, 4);
    return value;
}

void Loader::ReadFloats(float* out, int count)
{
    // The product is formed in 64 bits: 600 million floats are 2.4 billion bytes, more than an int
    // holds.
    Read(out, int64_t{4} * count);
}

// Lets a caller allocate by a count from the file: elementSize is the least number of bytes one
// element takes there, so the record's size bounds the result. With 300 bytes left, a count of
// 1000 at 4 bytes each is a fault. Zero and negative counts give 0 without one.
int Loader::CheckCount(int64_t count, int64_t elementSize)
{
    if (Failed() || count <= 0)
        return 0;
    if (count * elementSize > Remaining())
    {
        Fail("a count needs more bytes than its record holds");
        return 0;
    }
    return static_cast<int>(count);
}

int Loader::ReadCount(int64_t elementSize)
{
    return CheckCount(ReadInt32(), elementSize);
}

// The count is signed: the bytes FF FF read as -1 and give 0 elements, not 65535.
int Loader::ReadCount16(int64_t elementSize)
{
    return CheckCount(ReadInt16(), elementSize);
}

// Counts storage that the file asks for without supplying its bytes, summed over the whole load,
// so many small requests meet the same limit as one large one. An amount of zero or less costs
// nothing and earns no credit. False means the load has failed and the caller should stop.
bool Loader::Charge(int64_t bytes)
{
    if (bytes <= 0)
        return !Failed();
    m_Unbacked = Plus(m_Unbacked, bytes);
    if (m_Unbacked > kUnbackedAllocationBudget)
    {
        Fail("the file asks for more storage than its bytes can fill");
        return false;
    }
    return !Failed();
}

::m3g::Object3D* Loader::ReadReference()
{
    // Null is a normal result: for index 0, and for a record whose type is not read. Only an index
    // outside the table is a fault. The returned pointer is borrowed; the table's counted pointer
    // keeps the object alive while later records are read.
    const int32_t index = ReadInt32();
    if (Failed() || index == 0)
        return nullptr;
    // The current record's own entry is appended after it is read: only earlier ones count.
    if (index < 0 || static_cast<size_t>(index) >= m_Objects.size())
    {
        Fail("an object index names no earlier record");
        return nullptr;
    }
    FileObject& entry = m_Objects[static_cast<size_t>(index)];
    if (!entry.m_Object)
        return nullptr;
    // Being named once takes an object off the list of roots, even if the typed ReadReference then
    // finds it to be of another class.
    entry.m_Root = false;
    return entry.m_Object.get();
}

// A reference to an object of another class comes out as null, with no fault and no warning from
// here. Callers pass the null on or test for it.
template <class T>
T* Loader::ReadReference()
{
    return As<T>(ReadReference());
}

// Sections and records

bool Loader::LoadSection()
{
    // A section is a scheme byte, its total length, the uncompressed length, records and a
    // checksum. The total counts from the scheme byte: with start 12 and total 100 the section
    // ends at 112, and its records end SECTION_CHECKSUM_SIZE bytes before that.
    const int64_t start = m_Position;
    m_Limit = m_Size;
    uint8_t scheme = 0;
    // Read directly from the stream, because running out of bytes here is the normal end of a load
    // while Read would make it a fault.
    if (m_Position >= m_Size || m_Stream->Read(&scheme, 1) != 1)
        return false; // the end of the file
    m_Position += 1;
    if (scheme != 0)
    {
        // Returning without Fail is what keeps the earlier sections.
        Warn("a compressed section ends the file; the sections before it are kept");
        return false;
    }
    const int32_t total = ReadInt32();
    ReadInt32(); // uncompressed length: not needed
    if (Failed())
        return false;
    if (total < MIN_SECTION_SIZE || start + total > m_Size)
    {
        Fail(total < MIN_SECTION_SIZE ? "a section is too short to hold a record" : "a section runs past the end of the file");
        return false;
    }
    const int64_t checksumStart = start + total - SECTION_CHECKSUM_SIZE;
    // The body runs at least once: the length check has made sure of room for one record. No
    // record can cross into the checksum, since LoadObject measures its length against this limit.
    do
    {
        m_Limit = checksumStart;
        if (!LoadObject())
            return false;
    } while (m_Position < checksumStart);
    // Widened by the checksum so that it can be read. Reading it also moves the position to the
    // start of the next section.
    m_Limit = start + total;
    ReadUInt32(); // the checksum is not verified
    return !Failed();
}

bool Loader::LoadObject()
{
    // A fault in the type or length itself is then logged as type -1, not with the type of the
    // record before.
    m_RecordType = -1;
    const uint8_t type = ReadByte();
    const int32_t length = ReadInt32();
    if (Failed())
        return false;
    m_RecordType = type;
    if (length < 0 || length > Remaining())
    {
        Fail("a record runs past the end of its section");
        return false;
    }
    // The limit narrows to this record, so a reader that asks for too much fails instead of taking
    // bytes of the next one. The section's limit is put back once the record is done.
    const int64_t sectionLimit = m_Limit;
    const int64_t end = m_Position + length;
    m_Limit = end;

    boost::intrusive_ptr<::m3g::Object3D> object;
    switch (type)
    {
    case record::HEADER: LoadHeader(); break;
    case record::ANIMATION_CONTROLLER: object = LoadAnimationController(); break;
    case record::ANIMATION_TRACK: object = LoadAnimationTrack(); break;
    case record::APPEARANCE: object = LoadAppearance(); break;
    case record::CAMERA: object = LoadCamera(); break;
    case record::COMPOSITING_MODE: object = LoadCompositingMode(); break;
    case record::POLYGON_MODE: object = LoadPolygonMode(); break;
    case record::GROUP:
    {
        // LoadGroup and LoadMesh fill an object made by their caller, because LoadWorld and
        // LoadSkinnedMesh use them for the base part of their own objects. Plain groups and meshes
        // are therefore made here.
        boost::intrusive_ptr<::m3g::Group> group(new ::m3g::Group());
        LoadGroup(*group);
        object = group;
        break;
    }
    case record::IMAGE_2D: object = LoadImage2D(); break;
    case record::TRIANGLE_STRIP_ARRAY: object = LoadTriangleStripArray(); break;
    case record::MESH:
    {
        boost::intrusive_ptr<::m3g::Mesh> mesh(new ::m3g::Mesh());
        LoadMesh(*mesh);
        object = mesh;
        break;
    }
    case record::SKINNED_MESH: object = LoadSkinnedMesh(); break;
    case record::TEXTURE_2D: object = LoadTexture2D(); break;
    case record::KEYFRAME_SEQUENCE: object = LoadKeyframeSequence(); break;
    case record::VERTEX_ARRAY: object = LoadVertexArray(); break;
    case record::VERTEX_BUFFER: object = LoadVertexBuffer(); break;
    case record::WORLD: object = LoadWorld(); break;
    case record::SUBMESH: object = LoadSubmesh(); break;
    default: break; // not read: the entry stays null
    }
    // Also catches the null a reader returns after a fault, before it can enter the table as an
    // ordinary empty entry.
    if (Failed())
        return false;

    // Header and unread records get an entry too; without it the indices of all records after them
    // would be off by one. The root mark is set before the move empties the pointer.
    FileObject entry;
    entry.m_Root = object != nullptr;
    entry.m_Object = std::move(object);
    m_Objects.push_back(std::move(entry));
    m_Limit = sectionLimit;
    // Skips whatever the reader left: the body of an unread type, an unread encoding or extra
    // fields at the end. The next record starts at the stated length in each case.
    return Seek(end);
}

// The values are not used. The fields are still stepped through, so a header cut short is a fault.
void Loader::LoadHeader()
{
    ReadByte(); // version major
    ReadByte(); // version minor
    ReadBool(); // has external references
    ReadUInt32(); // total file size
    ReadUInt32(); // approximate content size
    // The authoring field, up to and including its 0 byte.
    while (!Failed() && ReadByte() != 0)
    {
    }
}

// Bases

void Loader::LoadObject3D(::m3g::Object3D& object)
{
    object.m_UserID = ReadInt32();
    const int tracks = ReadCount(4);
    for (int i = 0; i < tracks && !Failed(); ++i)
        object.AddAnimationTrack(ReadReference<::m3g::AnimationTrack>());
    // A parameter takes at least 8 bytes, its id and its length, which bounds the count before the
    // lengths are known.
    const int parameters = ReadCount(8);
    std::vector<uint8_t> value;
    for (int i = 0; i < parameters && !Failed(); ++i)
    {
        const int32_t id = ReadInt32();
        const int length = ReadCount(1);
        value.resize(static_cast<size_t>(length));
        if (!Read(value.data(), length))
            return;
        if (id == userparam::NAME)
        {
            // A later name replaces an earlier one.
            object.m_Name.clear();
            UTF8ToWChar(reinterpret_cast<const char*>(value.data()), length, object.m_Name);
        }
        else
        {
            // LoadAppearance and LoadImage2D take their extra settings from this user data, so
            // they must call LoadObject3D before they look for them.
            object.SetUserData(id, MemoryBuffer(value.data(), value.size()));
        }
    }
}

void Loader::LoadTransformable(::m3g::Transformable& object)
{
    LoadObject3D(object);
    // Both parts are optional, each behind its own flag. Without it the object keeps the values it
    // was made with.
    if (ReadBool())
    {
        // Three floats of translation, three of scale and four of orientation.
        float values[10];
        ReadFloats(values, 10);
        object.SetTranslation(values[0], values[1], values[2]);
        object.SetScale(values[3], values[4], values[5]);
        object.SetOrientation(values[6], values[7], values[8], values[9]);
    }
    if (ReadBool())
    {
        float rowMajor[16];
        ReadFloats(rowMajor, 16);
        ::m3g::Transform transform;
        transform.Set(rowMajor);
        object.SetTransform(&transform);
    }
}

void Loader::LoadNode(::m3g::Node& node)
{
    LoadTransformable(node);
    const bool rendering = ReadBool();
    const bool picking = ReadBool();
    const uint8_t alpha = ReadByte();
    const int32_t scope = ReadInt32();
    // The animation group lies behind the scope in the file, so the four fields before it are read
    // first; the setters can wait until after it.
    if (ReadBool())
        LoadAnimationGroup(node);
    node.SetRenderingEnable(rendering);
    node.SetPickingEnable(picking);
    // 255 gives exactly 1.0 and 128 about 0.502.
    node.SetAlphaFactor(static_cast<float>(alpha / 255.0));
    node.SetScope(scope);
}

void Loader::LoadAnimationGroup(::m3g::Node& node)
{
    // A property number and an object index, 4 bytes each.
    constexpr int64_t kTargetSize = 8;
    const int targets = ReadCount16(kTargetSize);
    node.ReserveAnimationTargets(targets);
    for (int i = 0; i < targets && !Failed(); ++i)
    {
        const int32_t property = ReadInt32();
        ::m3g::Object3D* target = ReadReference();
        node.SetAnimationTarget(i, target, property);
    }
    auto map = std::make_shared<::m3g::AnimationMap>();
    node.SetAnimationMap(map);

    // Name length, int value, byte value and sequence count: 9 bytes for an animation with an
    // empty name and no sequences.
    constexpr int64_t kSmallestAnimation = 2 + 4 + 1 + 2;
    const int animations = ReadCount16(kSmallestAnimation);
    std::string name;
    for (int i = 0; i < animations && !Failed(); ++i)
    {
        const int nameLength = ReadCount16(1);
        name.assign(static_cast<size_t>(nameLength), '\0');
        Read(name.data(), nameLength);
        const int32_t value = ReadInt32();
        const int8_t small = ReadInt8();
        const int sequences = ReadCount16(4);
        // Leaves before an entry made of zeroed fields could be put into the map.
        if (Failed())
            return;
        ::m3g::Animation animation;
        // The file has the int first and the byte second; the fields take them the other way
        // round.
        animation.m_Value0 = small;
        animation.m_Value1 = value;
        animation.Reserve(sequences);
        for (int j = 0; j < sequences && !Failed(); ++j)
        {
            midp::ReferenceCountedPointer<::m3g::KeyframeSequence> sequence(ReadReference<::m3g::KeyframeSequence>());
            animation.SetKeyframeSequence(static_cast<unsigned long>(j), sequence);
        }
        // A later animation of the same name replaces the values and the list.
        (*map)[Symbol(name.c_str())] = animation;
    }
}

void Loader::LoadGroup(::m3g::Group& group)
{
    LoadNode(group);
    const int children = ReadCount(4);
    for (int i = 0; i < children && !Failed(); ++i)
    {
        ::m3g::Node* child = ReadReference<::m3g::Node>();
        // A child can be null because its index is 0, its record type is not read or it is no
        // node. AddChild's refusal costs only that child. The test of Failed() keeps a damaged
        // reference from being reported as a warning as well.
        if (!Failed() && !group.AddChild(child))
            Warn("a group child that is no node is left out");
    }
}

void Loader::LoadMesh(::m3g::Mesh& mesh)
{
    LoadNode(mesh);
    mesh.SetVertexBuffer(ReadReference<::m3g::VertexBuffer>());
    const int submeshes = ReadCount(4);
    // The count is set before the entries are filled in by index. It is bounded, as each submesh
    // takes a 4-byte index in the record.
    mesh.SetSubmeshCount(submeshes);
    for (int i = 0; i < submeshes && !Failed(); ++i)
        mesh.SetSubmesh(i, ReadReference<::m3g::Submesh>());
}

void Loader::LoadIndexBuffer(::m3g::IndexBuffer& buffer)
{
    LoadObject3D(buffer);
    // The byte selects one of two forms. Implicit encodings hold just the first index, in 8, 16 or
    // 32 bits; explicit ones hold a counted list. LoadTriangleStripArray tells them apart later by
    // GetFirstIndex().
    switch (ReadByte())
    {
    case encoding::INDICES_IMPLICIT_32: buffer.SetFirstIndex(static_cast<int>(ReadUInt32())); break;
    case encoding::INDICES_IMPLICIT_8: buffer.SetFirstIndex(ReadByte()); break;
    case encoding::INDICES_IMPLICIT_16: buffer.SetFirstIndex(ReadUInt16()); break;
    case encoding::INDICES_EXPLICIT_32:
    {
        const int count = ReadCount(4);
        midp::array<int> indices(count);
        if (Read(indices.Data(), int64_t{4} * count))
            buffer.SetIndices(indices);
        break;
    }
    case encoding::INDICES_EXPLICIT_8:
    {
        const int count = ReadCount(1);
        std::vector<uint8_t> bytes(static_cast<size_t>(count));
        if (!Read(bytes.data(), count))
            break;
        // Byte indices are widened one by one to 16 bits, the smaller of the two widths handed to
        // SetIndices here. The other explicit lists already have their final width and are read
        // straight into the array.
        midp::array<unsigned short> indices(count);
        std::copy(bytes.begin(), bytes.end(), indices.begin());
        buffer.SetIndices(indices);
        break;
    }
    case encoding::INDICES_EXPLICIT_16:
    {
        const int count = ReadCount(2);
        midp::array<unsigned short> indices(count);
        if (Read(indices.Data(), int64_t{2} * count))
            buffer.SetIndices(indices);
        break;
    }
    default: break; // nothing more in this part
    }
}

// Records

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadAnimationController()
{
    boost::intrusive_ptr<::m3g::AnimationController> controller(new ::m3g::AnimationController());
    LoadObject3D(*controller);
    // Read into locals because the setters need another order than the file's: the speed comes
    // first there, yet SetSpeed also takes the world time, which comes last.
    const float speed = ReadFloat();
    const float weight = ReadFloat();
    const int32_t start = ReadInt32();
    const int32_t end = ReadInt32();
    const float sequenceTime = ReadFloat();
    const int32_t worldTime = ReadInt32();
    controller->m_Weight = weight;
    controller->SetActiveInterval(start, end);
    controller->SetPosition(sequenceTime, worldTime);
    controller->SetSpeed(speed, worldTime);
    return controller;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadAnimationTrack()
{
    boost::intrusive_ptr<::m3g::AnimationTrack> track(new ::m3g::AnimationTrack());
    LoadObject3D(*track);
    ::m3g::KeyframeSequence* sequence = ReadReference<::m3g::KeyframeSequence>();
    ::m3g::AnimationController* controller = ReadReference<::m3g::AnimationController>();
    const int32_t property = ReadInt32();
    // The track's sample of the sequence's values: many tracks may share one sequence.
    if (sequence != nullptr && !Charge(Times(sequence->GetComponentCount(), kBytesPerUnreadKeyframeValue)))
        return nullptr;
    track->SetKeyframeSequence(sequence);
    track->SetProperty(property);
    track->SetController(controller);
    return track;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadKeyframeSequence()
{
    boost::intrusive_ptr<::m3g::KeyframeSequence> sequence(new ::m3g::KeyframeSequence());
    LoadObject3D(*sequence);
    const uint8_t interpolation = ReadByte();
    const uint8_t repeatMode = ReadByte();
    const uint8_t encoding = ReadByte();
    const int32_t duration = ReadInt32();
    const int32_t first = ReadInt32();
    const int32_t last = ReadInt32();
    const int32_t componentsRead = ReadInt32();
    const int32_t keyframesRead = ReadInt32();
    if (Failed())
        return nullptr;
    // Negative counts become 0. The 64-bit type matters below, where 4 + 4 * components may pass
    // the range of an int.
    const int64_t components = std::max<int32_t>(componentsRead, 0);
    const int64_t keyframes = std::max<int32_t>(keyframesRead, 0);
    // Check the keyframes against the record before anything is allocated for them.
    if (encoding == encoding::KEYFRAMES_FLOAT)
    {
        // Each keyframe is a time and one float per component: 10 keyframes of 3 components need
        // 10 * (4 + 12) = 160 bytes.
        if (Times(keyframes, 4 + 4 * components) > Remaining())
            Fail("keyframes need more bytes than their record holds");
        // Without keyframes nothing in the record bounds the component count, yet every
        // track that plays the sequence keeps a sample of that many values.
        else if (keyframes == 0)
            Charge(Times(components, kBytesPerUnreadKeyframeValue));
    }
    else if (encoding == encoding::KEYFRAMES_16BIT)
    {
        // A bias and a scale float per component come first, then a time and 16-bit values per
        // keyframe: 3 components and 10 keyframes need 24 + 10 * 10 = 124 bytes. The first term
        // bounds the component count even without keyframes.
        if (Plus(components * 8, Times(keyframes, 4 + 2 * components)) > Remaining())
            Fail("keyframes need more bytes than their record holds");
    }
    else
    {
        // The added ones keep a zero in one count from hiding the other: 0 keyframes of 1000
        // components are charged as 1 * 1001 * 4 = 4004 bytes.
        Charge(Times(Times(keyframes + 1, components + 1), kBytesPerUnreadKeyframeValue));
    }
    if (Failed())
        return nullptr;

    sequence->SetInterpolation(interpolation);
    sequence->SetRepeatMode(repeatMode);
    sequence->SetDuration(duration);
    sequence->m_Use16BitValues = encoding == encoding::KEYFRAMES_16BIT;
    sequence->SetKeyframeSize(static_cast<int>(keyframes), static_cast<int>(components));
    sequence->SetValidRange(first, last);

    const int k = static_cast<int>(keyframes);
    const int c = static_cast<int>(components);
    // Without keyframes the scratch vector must not be made, as its size would rest on the
    // component count alone.
    if (encoding == encoding::KEYFRAMES_FLOAT && k > 0)
    {
        // With keyframes the check above bounds the component count too.
        std::vector<float> values(static_cast<size_t>(c));
        for (int i = 0; i < k && !Failed(); ++i)
        {
            const int32_t time = ReadInt32();
            ReadFloats(values.data(), c);
            sequence->SetKeyframe(i, time, values.data());
        }
    }
    else if (encoding == encoding::KEYFRAMES_16BIT)
    {
        std::vector<float> bias(static_cast<size_t>(c));
        std::vector<float> scale(static_cast<size_t>(c));
        ReadFloats(bias.data(), c);
        ReadFloats(scale.data(), c);
        // Stored values run from 0 to 65535. Dividing here once lets a stored 65535 times the
        // factor give the file's full scale, with no division per keyframe.
        for (float& s : scale)
            s = static_cast<float>(s / 65535.0);
        sequence->SetScaleAndBias(scale.data(), bias.data());
        midp::array<unsigned short> values(c);
        for (int i = 0; i < k && !Failed(); ++i)
        {
            const int32_t time = ReadInt32();
            Read(values.Data(), int64_t{2} * c);
            sequence->SetScaleBiasedKeyframe(i, time, values);
        }
    }
    return sequence;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadAppearance()
{
    boost::intrusive_ptr<::m3g::Appearance> appearance(new ::m3g::Appearance());
    LoadObject3D(*appearance);
    MemoryBuffer bias = appearance->GetUserData(userparam::APPEARANCE_LOD_BIAS);
    // Both extras are used only at their exact size, one float here and four below. With any other
    // size, or none, the appearance keeps its own value.
    if (bias.GetSize() == 4)
        std::memcpy(&appearance->m_LODBias, bias.GetData(), 4);
    MemoryBuffer color = appearance->GetUserData(userparam::APPEARANCE_COLOR);
    if (color.GetSize() == 16)
    {
        float rgba[4];
        std::memcpy(rgba, color.GetData(), 16);
        appearance->SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    appearance->SetLayer(ReadInt8());
    appearance->SetCompositingMode(ReadReference<::m3g::CompositingMode>());
    appearance->SetFog(ReadReference<::m3g::Fog>());
    appearance->SetPolygonMode(ReadReference<::m3g::PolygonMode>());
    appearance->SetMaterial(ReadReference<::m3g::Material>());
    const int textures = ReadCount(4);
    // Units past the appearance's own are read and dropped.
    for (int i = 0; i < textures && !Failed(); ++i)
        appearance->SetTexture(i, ReadReference<::m3g::Texture2D>());
    return appearance;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadCompositingMode()
{
    boost::intrusive_ptr<::m3g::CompositingMode> mode(new ::m3g::CompositingMode());
    LoadObject3D(*mode);
    mode->SetDepthTestEnable(ReadBool());
    mode->SetDepthWriteEnable(ReadBool());
    mode->SetColorWriteEnable(ReadBool());
    mode->SetAlphaWriteEnable(ReadBool());
    mode->SetBlending(ReadInt32());
    mode->SetAlphaThreshold(ReadFloat());
    // Read in separate statements, since C++ does not fix the order in which arguments of one call
    // are evaluated, and two reads inside the call could swap the values. Other readers here do
    // the same.
    const float factor = ReadFloat();
    const float units = ReadFloat();
    mode->SetDepthOffset(factor, units);
    return mode;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadPolygonMode()
{
    boost::intrusive_ptr<::m3g::PolygonMode> mode(new ::m3g::PolygonMode());
    LoadObject3D(*mode);
    mode->SetCulling(ReadByte());
    ReadByte(); // shading: not used
    mode->SetWinding(ReadByte());
    mode->SetTwoSidedLightingEnable(ReadBool());
    mode->SetLocalCameraLightingEnable(ReadBool());
    mode->SetPerspectiveCorrectionEnable(ReadBool());
    return mode;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadCamera()
{
    boost::intrusive_ptr<::m3g::Camera> camera(new ::m3g::Camera());
    LoadNode(*camera);
    // The kind decides how much follows: 16 floats for a generic projection, 4 for the rest. Any
    // value other than GENERIC and PARALLEL is taken as perspective.
    const uint8_t projection = ReadByte();
    if (projection == ::m3g::Camera::GENERIC)
    {
        float rowMajor[16];
        ReadFloats(rowMajor, 16);
        ::m3g::Transform transform;
        transform.Set(rowMajor);
        camera->SetGeneric(&transform);
    }
    else
    {
        float values[4];
        ReadFloats(values, 4);
        if (projection == ::m3g::Camera::PARALLEL)
            camera->SetParallel(values[0], values[1], values[2], values[3]);
        else
            camera->SetPerspective(values[0], values[1], values[2], values[3]);
    }
    return camera;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadWorld()
{
    boost::intrusive_ptr<::m3g::World> world(new ::m3g::World());
    // A world is a group with two references after it, so its children are read and attached
    // first.
    LoadGroup(*world);
    world->SetActiveCamera(ReadReference<::m3g::Camera>());
    world->SetBackground(ReadReference<::m3g::Background>());
    return world;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadImage2D()
{
    boost::intrusive_ptr<::m3g::Image2D> image(new ::m3g::Image2D());
    LoadObject3D(*image);
    // The external path comes from the user data, and the cache must not be asked to load a file
    // after a fault.
    if (Failed())
        return nullptr;

    boost::intrusive_ptr<::m3g::Object3D> replacement;
    if (m_ExternalImages)
    {
        MemoryBuffer bytes = image->GetUserData(userparam::EXTERNAL_IMAGE_PATH);
        String path;
        if (bytes.GetSize() > 0)
            UTF8ToWChar(reinterpret_cast<const char*>(bytes.GetData()), static_cast<long>(bytes.GetSize()), path);
        if (!path.empty())
        {
            // A path with a leading slash is used as it is; any other starts from the directory of
            // the model.
            if (path[0] != u'/')
                path = Path::Join(m_BaseDirectory, path);
            // Only the first object of the external file counts, and only if it is an image.
            // Otherwise the image in this record is used.
            ObjectList external = m_Cache.GetExternalTextureObjects(path);
            if (!external.empty() && As<::m3g::Image2D>(external.front().get()))
                replacement = external.front();
        }
    }

    // The record's own image is read even when a replacement was found, so a fault in it still
    // fails the load.
    const int format = ReadByte();
    const bool isMutable = ReadBool();
    const int32_t width = ReadInt32();
    const int32_t height = ReadInt32();
    if (Failed())
        return nullptr;
    // Checked before any size is worked out from the sides.
    if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide)
    {
        Fail("an image side is negative or too large");
        return nullptr;
    }
    const bool compressed = image->IsCompressedFormat(format);
    // A full chain of levels takes less than twice level 0, plus the smallest-level minimums.
    const int64_t level0 = ::m3g::Image2D::GetDataSizeForFormat(format, width, height);
    // A compressed level 0 of 32768 bytes counts as 2 * 32768 + 2048 = 67584. Other formats count
    // level 0 alone.
    const int64_t storage = compressed ? 2 * level0 + 64 * 32 : level0;
    // A size whose level does not fit an int reads as 0 bytes; such an image would adopt a
    // buffer far smaller than the level the renderer reads.
    if (width > 0 && height > 0 && level0 == 0 && ::m3g::Image2D::GetDataSizeForFormat(format, 1, 1) > 0)
    {
        // The 1 x 1 probe separates a size that is too large from a format that has no size at
        // all: the latter gives 0 for both and passes this test.
        Fail("an image is too large");
        return nullptr;
    }

    if (isMutable)
    {
        // Storage to draw into later: none of it comes from the file.
        if (!Charge(storage))
            return nullptr;
        image->Set(format, width, height, false);
        // Zeroes every level that has storage, so the image starts with defined contents until
        // something is drawn into it.
        for (int level = 0; level < image->GetNumMipMapLevels(); ++level)
        {
            if (signed char* data = image->GetMipMapData(level))
                std::memset(data, 0, static_cast<size_t>(image->GetMipMapDataSize(level)));
        }
        return replacement ? replacement : image;
    }

    const int paletteLength = ReadCount(1);
    midp::array<signed char> palette(paletteLength);
    Read(palette.Data(), paletteLength);
    const int pixelLength = ReadCount(1);
    // Only the storage that the file's pixels do not cover is charged: 16384 bytes of storage with
    // 4096 pixel bytes cost 12288. With as many pixel bytes or more it is free.
    if (Failed() || !Charge(storage - pixelLength))
        return nullptr;

    // An uncompressed image may take over the pixel buffer as its level 0 instead of copying it.
    // Set and Commit must be given the same answer.
    const bool adoptLevel0 = !compressed;
    image->Set(format, width, height, adoptLevel0);
    const bool withPalette = paletteLength > 0;
    // Asked after Set, when the image knows its format and size. The check keeps Commit from
    // reading past the end of the buffer; surplus pixel bytes are accepted.
    if (pixelLength < image->GetCommitSourceSize(withPalette))
    {
        Fail("an image holds fewer pixel bytes than its size needs");
        return nullptr;
    }
    // Comes from the image's own allocator because the image may keep it. It has to be released
    // with FreeLevel on each path where it is not adopted: after a failed read, after a palette
    // commit, and when Commit returns false.
    signed char* pixels = ::m3g::Image2D::AllocateLevel(pixelLength);
    if (!Read(pixels, pixelLength))
    {
        ::m3g::Image2D::FreeLevel(pixels);
        return nullptr;
    }
    if (withPalette)
    {
        image->Commit(palette, pixels);
        ::m3g::Image2D::FreeLevel(pixels);
    }
    else if (!image->Commit(reinterpret_cast<const unsigned char*>(pixels), adoptLevel0))
    {
        ::m3g::Image2D::FreeLevel(pixels);
    }
    return replacement ? replacement : image;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadTexture2D()
{
    boost::intrusive_ptr<::m3g::Texture2D> texture(new ::m3g::Texture2D());
    LoadTransformable(*texture);
    texture->SetImage(ReadReference<::m3g::Image2D>());
    const uint8_t red = ReadByte();
    const uint8_t green = ReadByte();
    const uint8_t blue = ReadByte();
    // Packed as 0x00RRGGBB: red 255, green 128 and blue 0 give 0xFF8000.
    texture->SetBlendColor((red << 16) | (green << 8) | blue);
    texture->SetBlending(ReadByte());
    const uint8_t wrapS = ReadByte();
    const uint8_t wrapT = ReadByte();
    texture->SetWrapping(wrapS, wrapT);
    const uint8_t levelFilter = ReadByte();
    const uint8_t imageFilter = ReadByte();
    texture->SetFiltering(levelFilter, imageFilter);
    return texture;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadTriangleStripArray()
{
    boost::intrusive_ptr<::m3g::TriangleStripArray> strips(new ::m3g::TriangleStripArray());
    LoadIndexBuffer(*strips);
    const int count = ReadCount(4);
    midp::array<int> lengths(count);
    if (!Read(lengths.Data(), int64_t{4} * count))
        return nullptr;
    strips->SetStripLengths(lengths);
    if (strips->GetFirstIndex() >= 0)
    {
        // Implicit strips are made of nothing but their lengths: their list is paid for.
        int64_t triangles = 0;
        // A strip of 5 indices makes 3 triangles, charged at 30 bytes each, 90 in all. The
        // subtraction is done in int, so lengths below 2 go negative and count as 0 instead of
        // wrapping.
        for (unsigned short length : strips->GetStripLengths())
            triangles += std::max(0, length - 2);
        if (!Charge(Times(triangles, kBytesPerImplicitTriangle)))
            return nullptr;
    }
    // The table keeps the triangle list, not the strips.
    return boost::intrusive_ptr<::m3g::Object3D>(strips->CommitDuplicate());
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadVertexArray()
{
    boost::intrusive_ptr<::m3g::VertexArray> array(new ::m3g::VertexArray());
    LoadObject3D(*array);
    const uint8_t componentType = ReadByte();
    const uint8_t componentCount = ReadByte();
    const uint8_t encoding = ReadByte();
    // The count is signed in the file, and a negative one is taken as no vertices.
    const int vertexCount = std::max<int16_t>(ReadInt16(), 0);
    if (Failed())
        return nullptr;
    // For example, 100 vertices of 3 components of 2 bytes are 600 bytes. Raw values must all be
    // in the record. For other encodings the values are not read, so the same amount is charged as
    // unbacked storage.
    const int64_t bytes = int64_t{vertexCount} * componentCount * ::m3g::VertexArray::GetComponentSize(componentType);
    if (encoding == encoding::VERTICES_RAW)
    {
        if (bytes > Remaining())
        {
            Fail("vertices need more bytes than their record holds");
            return nullptr;
        }
    }
    else if (!Charge(bytes))
    {
        return nullptr;
    }
    array->SetFormat(vertexCount, componentCount, componentType);
    // Owned storage is packed: the values go straight into it.
    if (encoding == encoding::VERTICES_RAW && bytes > 0)
        Read(array->GetData(), bytes);
    return array;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadVertexBuffer()
{
    boost::intrusive_ptr<::m3g::VertexBuffer> buffer(new ::m3g::VertexBuffer());
    LoadObject3D(*buffer);
    uint8_t rgba[4];
    Read(rgba, 4);
    // The file order is red, green, blue, alpha, while the packed colour has alpha on top: bytes
    // 10 20 30 FF (hex) become 0xFF102030. Alpha is made unsigned first, because 255 << 24 does
    // not fit an int.
    buffer->SetDefaultColor(static_cast<int>((static_cast<uint32_t>(rgba[3]) << 24) | (rgba[0] << 16) | (rgba[1] << 8) |
                                             rgba[2]));
    ::m3g::VertexArray* positions = ReadReference<::m3g::VertexArray>();
    float bias[3];
    ReadFloats(bias, 3);
    const float scale = ReadFloat();
    buffer->SetPositions(positions, scale, bias);
    buffer->SetNormals(ReadReference<::m3g::VertexArray>());
    buffer->SetColors(ReadReference<::m3g::VertexArray>());
    // An array reference, three floats of bias and one of scale: 20 bytes per unit.
    constexpr int64_t kTexCoordSize = 4 + 3 * 4 + 4;
    const int units = ReadCount(kTexCoordSize);
    for (int i = 0; i < units && !Failed(); ++i)
    {
        ::m3g::VertexArray* array = ReadReference<::m3g::VertexArray>();
        float unitBias[3];
        ReadFloats(unitBias, 3);
        const float unitScale = ReadFloat();
        // Units past the buffer's own are read and dropped.
        buffer->SetTexCoords(i, array, unitScale, unitBias);
    }
    return buffer;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadSubmesh()
{
    boost::intrusive_ptr<::m3g::Submesh> submesh(new ::m3g::Submesh());
    LoadObject3D(*submesh);
    // A reference to a strip record yields the triangle list that LoadTriangleStripArray left in
    // the table.
    submesh->SetIndexBuffer(ReadReference<::m3g::IndexBuffer>());
    submesh->SetAppearance(ReadReference<::m3g::AppearanceBase>());
    return submesh;
}

boost::intrusive_ptr<::m3g::Object3D> Loader::LoadSkinnedMesh()
{
    boost::intrusive_ptr<::m3g::SkinnedMesh> mesh(new ::m3g::SkinnedMesh());
    // Has to come first: it sets the vertex buffer that the bone influences are attached to below.
    LoadMesh(*mesh);
    mesh->SetSkeleton(ReadReference<::m3g::Group>());
    ::m3g::VertexArray* boneIndices = ReadReference<::m3g::VertexArray>();
    ::m3g::VertexArray* boneWeights = ReadReference<::m3g::VertexArray>();
    const int bones = ReadCount(4);
    mesh->SetBonePaletteSize(bones);
    for (int i = 0; i < bones && !Failed(); ++i)
        mesh->SetBonePaletteEntry(i, ReadReference<::m3g::Node>());
    if (Failed())
        return nullptr;
    // The influences are kept by the vertex buffer, not by the mesh, so another mesh that uses the
    // same buffer gets them as well. Without a buffer the mesh is still returned, only with a
    // warning.
    if (::m3g::VertexBuffer* vertices = mesh->GetVertexBuffer())
        vertices->SetBoneInfluences(boneIndices, boneWeights);
    else
        Warn("a skinned mesh without vertex buffer keeps no bone influences");
    return mesh;
}

} // namespace m3g
} // namespace zo
