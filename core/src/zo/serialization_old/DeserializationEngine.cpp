/*
 * Reads a BINX chunk tree into tables of strings, types, relocations, records and roots, and hands
 * out deserializers for single records. Create checks the chunks, version and checksums first,
 * then Initialise fills the tables in dependency order; a failure at either stage gives null.
 * Indexes in the file are 1-based, with 0 meaning none or the empty string. Records keep raw
 * pointers into the type, relocation and data tables, so those must not be resized once loading is
 * done. Counts are compared with the bytes left before memory is reserved for them.
 */
#include "zo/serialization_old/DeserializationEngine.h"

#include "zo/IFFChunk.h"
#include "zo/log/LogBuffer.h"
#include "zo/serialization_old/Log.h"
#include "zo/serialization_old/SerializationRegistry.h"

#include <cstring>

namespace zo {
namespace serialization_old {

namespace {

// Little-endian reads over a byte range that never pass its end: a read that does not fit
// fails, and the reader stays failed.
class ByteReader
{
public:
    // A null pointer forces the size to 0, so a reader for an unsuitable chunk fails on its first
    // real read.
    ByteReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(bytes ? size : 0) {}

    bool ReadU8(uint8_t& out) { return Read(&out, 1); }
    bool ReadU16(uint16_t& out)
    {
        uint8_t b[2];
        if (!Read(b, 2))
            return false;
        out = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool ReadU32(uint32_t& out)
    {
        uint8_t b[4];
        if (!Read(b, 4))
            return false;
        out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
              (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // A pointer to the next count bytes, or null when they do not fit.
    const uint8_t* Take(size_t count)
    {
        // The position never exceeds the size, so the subtraction cannot wrap. Adding count to the
        // position instead could overflow for a huge count. Once a read has failed, even a smaller
        // one that would fit is refused.
        if (!m_Ok || count > m_Size - m_Position)
        {
            m_Ok = false;
            return nullptr;
        }
        const uint8_t* at = m_Bytes + m_Position;
        m_Position += count;
        return at;
    }
    size_t Remaining() const { return m_Size - m_Position; }
    // A table of count entries of at least minimumEntry bytes each can fit in what is left;
    // checked before anything is reserved for it.
    bool CanHold(uint32_t count, size_t minimumEntry) const
    {
        // The product is formed in 64 bits: a count of 0x10000001 with 16-byte entries would wrap
        // to 16 in 32 bits and seem to fit.
        return m_Ok && static_cast<uint64_t>(count) * minimumEntry <= Remaining();
    }

private:
    bool Read(uint8_t* out, size_t count)
    {
        const uint8_t* at = Take(count);
        if (at && count)
            std::memcpy(out, at, count);
        return at != nullptr;
    }

    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Ok = true;
};

// A chunk's data as the reader sees it: a data chunk's bytes, or the bytes of the only data
// child of a "FORM". Null with size 0 otherwise.
ByteReader ChunkReader(const IFFChunk& chunk)
{
    if (chunk.kind == IFFChunk::KindData)
        return ByteReader(chunk.data.data(), chunk.data.size());
    if (chunk.kind == IFFChunk::KindForm && chunk.children.size() == 1 &&
        chunk.children.front()->kind == IFFChunk::KindData)
        return ByteReader(chunk.children.front()->data.data(), chunk.children.front()->data.size());
    return ByteReader(nullptr, 0);
}

// The result is false in each case, so a caller can log and fail in one return statement. Nothing
// is written while the error log is disabled.
bool Reject(const char* what)
{
    if (error.enabled)
        error.stream << "record file rejected: " << what << "\n";
    return false;
}

// Initialise dereferences the looked-up chunks without a test of its own, so each chunk it reads
// must be listed here.
const char16_t* const kChunkNames[] = {u"MSTR", u"HEDR", u"DATA", u"ROOT", u"RLC0", u"STRT"};

} // namespace

// A relocation's size takes precedence over the type's. A record whose type index matched nothing
// and which has no relocation reports 0.
uint32_t DeserializerState::GetFixedPartSize() const
{
    if (relocation)
        return relocation->fixedPartSize;
    if (type)
        return type->fixedPartSize;
    return 0;
}

// A chunk that is not plain data counts as 0, the same value BinxBuilder::Master stores for a
// chunk it was not given.
uint32_t DeserializationEngine::Checksum(const IFFChunk& chunk)
{
    if (chunk.kind != IFFChunk::KindData)
        return 0;
    return Fnv1Hash32(reinterpret_cast<const char*>(chunk.data.data()), chunk.data.size());
}

bool DeserializationEngine::IsValidSerializationData(const std::shared_ptr<IFFChunk>& root)
{
    if (!root)
        return Reject("no chunk tree");
    for (const char16_t* name : kChunkNames)
        if (!root->GetNamedChild(name))
            return Reject("a chunk is missing");

    // All six chunks are known to exist from here on, which is why the lookups are dereferenced
    // directly.
    ByteReader master = ChunkReader(*root->GetNamedChild(u"MSTR"));
    uint32_t tag = 0;
    uint16_t major = 0, minor = 0;
    uint32_t stored[5] = {};
    if (!master.ReadU32(tag) || !master.ReadU16(major) || !master.ReadU16(minor))
        return Reject("the master chunk is short");
    if (tag != kTag)
        return Reject("not a BINX file");
    // Both parts must match exactly; a file with a newer minor version is refused as well.
    if (major != kMajorVersion || minor != kMinorVersion)
        return Reject("unknown version");
    for (uint32_t& value : stored)
        if (!master.ReadU32(value))
            return Reject("the master chunk is short");

    // stored holds the checksums in file order, so this list must keep the order in which
    // BinxBuilder::Master writes them.
    const char16_t* const checked[5] = {u"STRT", u"HEDR", u"ROOT", u"RLC0", u"DATA"};
    for (int i = 0; i < 5; ++i)
        if (Checksum(*root->GetNamedChild(checked[i])) != stored[i])
            return Reject("checksum mismatch");
    return true;
}

// Validation has to come first because Initialise relies on its chunk test. The engine is held by
// a shared_ptr from the start, which GetDeserializerWithID needs for shared_from_this. A partly
// filled engine is dropped when a table fails.
std::shared_ptr<DeserializationEngine> DeserializationEngine::Create(const std::shared_ptr<IFFChunk>& root)
{
    if (!IsValidSerializationData(root))
        return nullptr;
    std::shared_ptr<DeserializationEngine> engine(new DeserializationEngine());
    if (!engine->Initialise(*root))
        return nullptr;
    return engine;
}

// Strings are read before the rest since types, relocations and roots look up their names by
// string index. The chain stops at the first table that fails.
bool DeserializationEngine::Initialise(const IFFChunk& root)
{
    // Types before relocations before records: each later table points into the earlier
    // ones, which are complete by then and never grow again.
    return ReadStrings(*root.GetNamedChild(u"STRT")) && ReadTypes(*root.GetNamedChild(u"HEDR")) &&
           ReadRelocations(*root.GetNamedChild(u"RLC0")) && ReadRecords(*root.GetNamedChild(u"DATA")) &&
           ReadRoots(*root.GetNamedChild(u"ROOT"));
}

bool DeserializationEngine::ReadStrings(const IFFChunk& chunk)
{
    m_Strings.clear();
    // Slot 0 holds the empty string, so the file's 1-based indexes can be used on the vector
    // without a shift: the first string in the file lands in slot 1.
    m_Strings.emplace_back();
    ByteReader reader = ChunkReader(chunk);
    uint32_t count = 0;
    // Each string takes at least its 4-byte length, which bounds the count before the reserve.
    if (!reader.ReadU32(count) || !reader.CanHold(count, 4))
        return Reject("string table is short");
    m_Strings.reserve(static_cast<size_t>(count) + 1);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t length = 0;
        const uint8_t* text = nullptr;
        // A zero length is accepted, as Take(0) returns the current position and not null. The
        // bytes are copied with their length, so no terminator is expected in the file.
        if (!reader.ReadU32(length) || !(text = reader.Take(length)))
            return Reject("string table is short");
        m_Strings.emplace_back(reinterpret_cast<const char*>(text), length);
    }
    return true;
}

bool DeserializationEngine::ReadTypes(const IFFChunk& chunk)
{
    ByteReader reader = ChunkReader(chunk);
    uint32_t count = 0;
    // A type record takes at least 16 bytes: id, name, fixed part size, field count.
    if (!reader.ReadU32(count) || !reader.CanHold(count, 16))
        return Reject("type table is short");
    m_Types.reserve(count);
    for (uint32_t t = 0; t < count; ++t)
    {
        SerializationTypeInformation type;
        uint32_t registeredId = 0, nameIndex = 0, fieldCount = 0;
        if (!reader.ReadU32(registeredId))
            return Reject("type table is short");
        const SerializableType* native = nullptr;
        // The check value follows only a nonzero id. It must be consumed even though it is not
        // used, or the name index would be read from the wrong place.
        if (registeredId != 0)
        {
            uint32_t checkValue = 0;
            if (!reader.ReadU32(checkValue))
                return Reject("type table is short");
            // An id that the registry does not know leaves native null, and the name then comes
            // from the file as for an unregistered type.
            native = SerializationRegistry::GetRegistry().Find(registeredId);
        }
        if (!reader.ReadU32(nameIndex) || !reader.ReadU32(type.fixedPartSize) || !reader.ReadU32(fieldCount) ||
            !reader.CanHold(fieldCount, 16))
            return Reject("type table is short");
        // The registered name wins over the one in the file; index 0 without a registered type
        // gives the shared placeholder name.
        if (native)
            type.name = native->name;
        else if (nameIndex == 0)
            type.name = u"<anonymous>";
        else
            type.name = StringFromCString(GetUTF8String(nameIndex).c_str());
        type.fields.reserve(fieldCount);
        for (uint32_t f = 0; f < fieldCount; ++f)
        {
            uint32_t fieldName = 0;
            SerializationFieldInformation field;
            if (!reader.ReadU32(fieldName) || !reader.ReadU32(field.fieldType) || !reader.ReadU32(field.primitiveType) ||
                !reader.ReadU32(field.offset))
                return Reject("type table is short");
            // A name index outside the string table does not fail the load; the field is added
            // under an empty name.
            type.AddField(GetWideString(fieldName), field);
        }
        m_Types.push_back(std::move(type));
        // The name is read from the stored element because type has just been moved from. When
        // several types share a name, such as the placeholder, the lookup leads to the last one,
        // while each stays reachable by index.
        m_TypeByName[m_Types.back().name] = m_Types.size() - 1;
    }
    return true;
}

// Each entry holds a header, a list of explicit overrides by name, and then one flag byte for each
// field of its type. How many flag bytes follow is known only from the type table, so the types
// must be loaded already.
bool DeserializationEngine::ReadRelocations(const IFFChunk& chunk)
{
    ByteReader reader = ChunkReader(chunk);
    uint32_t count = 0;
    // Type index, fixed part size and explicit count: 12 bytes at least.
    if (!reader.ReadU32(count) || !reader.CanHold(count, 12))
        return Reject("relocation table is short");
    m_Relocations.reserve(count);
    for (uint32_t r = 0; r < count; ++r)
    {
        StructRelocation relocation;
        uint32_t typeIndex = 0, explicitCount = 0;
        if (!reader.ReadU32(typeIndex) || !reader.ReadU32(relocation.fixedPartSize) ||
            !reader.ReadU32(explicitCount) || !reader.CanHold(explicitCount, 16))
            return Reject("relocation table is short");
        // Index 0 or one past the table gives null. The loop over flag bytes then does not run,
        // and only the explicit overrides apply.
        relocation.type = GetType(typeIndex);
        for (uint32_t e = 0; e < explicitCount; ++e)
        {
            uint32_t nameIndex = 0;
            FieldRelocation field;
            field.kind = FieldRelocation::kKindExplicit;
            if (!reader.ReadU32(nameIndex) || !reader.ReadU32(field.fieldType) ||
                !reader.ReadU32(field.primitiveType) || !reader.ReadU32(field.offset))
                return Reject("relocation table is short");
            // A name that is repeated in the explicit list keeps its last entry.
            relocation.overrides[GetWideString(nameIndex)] = field;
        }
        const SerializationTypeInformation* type = relocation.type;
        for (size_t f = 0; type && f < type->fields.size(); ++f)
        {
            uint8_t flags = 0;
            if (!reader.ReadU8(flags))
                return Reject("relocation table is short");
            // Zero means the field is as its type describes it. It has no further bytes and gets
            // no override.
            if (flags == 0)
                continue;
            FieldRelocation field;
            // Bit 1 marks the field as removed and outranks the other bits: no offset or type
            // words are read after it, whatever else is set.
            if (flags & 1)
            {
                field.kind = FieldRelocation::kKindRemoved;
            }
            else
            {
                // Start from the type's own values so that a partial change leaves the rest
                // intact. Flags of 2 replace the offset alone and take 1 + 4 bytes; flags of 6
                // replace offset and both type words and take 1 + 4 + 8 bytes.
                field.offset = type->fields[f].offset;
                field.fieldType = type->fields[f].fieldType;
                field.primitiveType = type->fields[f].primitiveType;
                field.kind = flags;
                // The offset precedes the type words in the file, so this test must stay ahead of
                // the next one.
                if ((flags & 2) && !reader.ReadU32(field.offset))
                    return Reject("relocation table is short");
                if ((flags & 4) && (!reader.ReadU32(field.fieldType) || !reader.ReadU32(field.primitiveType)))
                    return Reject("relocation table is short");
            }
            // This replaces an explicit override that was stored under the same key.
            relocation.overrides[type->GetFieldID(f)] = field;
        }
        m_Relocations.push_back(std::move(relocation));
    }
    return true;
}

// The chunk is a count, then 16 bytes for each record, then the data area that the offsets refer
// to.
bool DeserializationEngine::ReadRecords(const IFFChunk& chunk)
{
    ByteReader reader = ChunkReader(chunk);
    uint32_t count = 0;
    if (!reader.ReadU32(count) || !reader.CanHold(count, 16))
        return Reject("record table is longer than its chunk");
    const uint8_t* table = reader.Take(static_cast<size_t>(count) * 16);
    // Whatever follows the table is the data area, even when it is empty. It is copied, so the
    // records do not depend on the chunk tree after loading.
    const size_t areaSize = reader.Remaining();
    const uint8_t* area = reader.Take(areaSize);
    m_Data.assign(area, area + areaSize);

    ByteReader entries(table, static_cast<size_t>(count) * 16);
    // The vector gets its final size at once, as deserializers are later given pointers to its
    // elements.
    m_Records.resize(count);
    for (DeserializerState& state : m_Records)
    {
        uint32_t relocationIndex = 0;
        // These reads need no test: the table was taken as exactly count * 16 bytes, and each turn
        // uses 16.
        entries.ReadU32(state.typeIndex);
        entries.ReadU32(state.offset);
        entries.ReadU32(state.size);
        entries.ReadU32(relocationIndex);
        // The sum is made in 64 bits, since offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10
        // and pass. An empty record right at the end of the area is allowed.
        if (static_cast<uint64_t>(state.offset) + state.size > m_Data.size())
            return Reject("a record lies outside the data area");
        state.engine = this;
        state.type = GetType(state.typeIndex);
        // An index of 0 or past the table means no relocation, and the record is then described by
        // its type alone.
        state.relocation = relocationIndex >= 1 && relocationIndex <= m_Relocations.size()
                               ? &m_Relocations[relocationIndex - 1]
                               : nullptr;
        // Points into m_Data, which was filled above and must keep its buffer for as long as the
        // records are used.
        state.bytes = m_Data.data() + state.offset;
    }
    return true;
}

// Record ids are stored as they come; one that matches no record shows only when the root is asked
// for and gives a deserializer with a null state.
bool DeserializationEngine::ReadRoots(const IFFChunk& chunk)
{
    ByteReader reader = ChunkReader(chunk);
    uint32_t count = 0;
    if (!reader.ReadU32(count) || !reader.CanHold(count, 8))
        return Reject("root table is short");
    m_RootOrder.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t nameIndex = 0, recordId = 0;
        // Both reads are covered by the test above, which made sure of 8 bytes for each root.
        reader.ReadU32(nameIndex);
        reader.ReadU32(recordId);
        m_RootOrder.push_back(recordId);
        // A repeated name leads to its last record, while m_RootOrder keeps each entry in file
        // order.
        m_RootByName[GetWideString(nameIndex)] = recordId;
    }
    return true;
}

const std::string& DeserializationEngine::GetUTF8String(uint32_t index) const
{
    // An index out of range gives slot 0, the empty string. ReadStrings puts that slot in place
    // before anything else, so front() has an element once loading has begun.
    return index < m_Strings.size() ? m_Strings[index] : m_Strings.front();
}

String DeserializationEngine::GetWideString(uint32_t index) const
{
    String wide;
    const std::string& text = GetUTF8String(index);
    UTF8ToWChar(text.data(), static_cast<long>(text.size()), wide);
    return wide;
}

const SerializationTypeInformation* DeserializationEngine::GetType(uint32_t index) const
{
    // With three types, indexes 1 to 3 give elements 0 to 2; 0 and 4 give null.
    return index >= 1 && index <= m_Types.size() ? &m_Types[index - 1] : nullptr;
}

const SerializationTypeInformation* DeserializationEngine::GetTypeByName(const String& name) const
{
    auto it = m_TypeByName.find(name);
    return it == m_TypeByName.end() ? nullptr : &m_Types[it->second];
}

Deserializer DeserializationEngine::GetRoot()
{
    // The first root in the file is the default one. Without roots, id 0 is passed on, which
    // matches no record.
    return GetDeserializerWithID(m_RootOrder.empty() ? 0 : m_RootOrder.front());
}

Deserializer DeserializationEngine::GetRoot(const String& name)
{
    auto it = m_RootByName.find(name);
    return GetDeserializerWithID(it == m_RootByName.end() ? 0 : it->second);
}

// An unknown id still yields a Deserializer, but with a null state, so the two GetRoot overloads
// can pass 0 for a root that is not there.
Deserializer DeserializationEngine::GetDeserializerWithID(uint32_t id)
{
    const DeserializerState* state = id >= 1 && id <= m_Records.size() ? &m_Records[id - 1] : nullptr;
    return Deserializer(shared_from_this(), state);
}

} // namespace serialization_old
} // namespace zo
