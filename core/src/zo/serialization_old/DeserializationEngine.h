#pragma once
// The reader of record files ("BINX" inside an IFF chunk file): a master chunk "MSTR" (tag,
// version 1.0, FNV-1 checksums of the other five chunks), the string table "STRT", the type
// table "HEDR", the layout relocations "RLC0", the records "DATA" and the named roots "ROOT".
// Everything inside the chunks is little-endian.
//
// Create validates the file and reads every table once; a file whose tables are shorter than
// their counts, whose records lie outside the data area, or that fails validation is refused
// with a line on "serialization_old/error". Field reads happen later, in place, each checked
// against its record's bytes.
//
// An engine and its handles belong to one thread at a time; engines of different threads are
// independent.

#include "zo/String.h"
#include "zo/serialization_old/Deserializer.h"
#include "zo/serialization_old/SerializationTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zo {

class IFFChunk;

namespace serialization_old {

struct DeserializerState
{
    uint32_t offset = 0;    // in the data area
    uint32_t size = 0;      // bytes of the record
    uint32_t typeIndex = 0; // 1-based; 0 or too large: none
    DeserializationEngine* engine = nullptr;
    const SerializationTypeInformation* type = nullptr;
    const StructRelocation* relocation = nullptr;
    const uint8_t* bytes = nullptr; // the record's bytes in the data area

    // Where arrays start counting: the relocation's fixed part, else the type's, else 0.
    uint32_t GetFixedPartSize() const;
};

class DeserializationEngine : public std::enable_shared_from_this<DeserializationEngine>
{
public:
    static constexpr uint32_t kTag = 0x584E4942; // "BINX"
    static constexpr uint16_t kMajorVersion = 1;
    static constexpr uint16_t kMinorVersion = 0;

    // All six chunks present, tag and version right, all five checksums matching.
    static bool IsValidSerializationData(const std::shared_ptr<IFFChunk>& root);
    // A new engine over the file, or null when it is not valid or cannot be read.
    static std::shared_ptr<DeserializationEngine> Create(const std::shared_ptr<IFFChunk>& root);
    // The FNV-1 checksum of a chunk's data; 0 for a group.
    static uint32_t Checksum(const IFFChunk& chunk);

    // The first root entry's record; a handle without record when there is none.
    Deserializer GetRoot();
    // The root filed under name (the last entry of that name), or a handle without record.
    Deserializer GetRoot(const String& name);
    // Record id (1-based); a handle without record for 0 or beyond the record count.
    Deserializer GetDeserializerWithID(uint32_t id);

    // The string at index as wide text; empty for 0 and for an index beyond the table.
    String GetWideString(uint32_t index) const;
    // The UTF-8 bytes of a string; empty for an index beyond the table.
    const std::string& GetUTF8String(uint32_t index) const;
    size_t GetStringCount() const { return m_Strings.size(); }
    size_t GetTypeCount() const { return m_Types.size(); }
    size_t GetRecordCount() const { return m_Records.size(); }
    size_t GetRelocationCount() const { return m_Relocations.size(); }
    // 1-based; null for 0 or too large.
    const SerializationTypeInformation* GetType(uint32_t index) const;
    const SerializationTypeInformation* GetTypeByName(const String& name) const;

private:
    DeserializationEngine() = default;

    bool Initialise(const IFFChunk& root);
    bool ReadStrings(const IFFChunk& chunk);
    bool ReadTypes(const IFFChunk& chunk);
    bool ReadRelocations(const IFFChunk& chunk);
    bool ReadRecords(const IFFChunk& chunk);
    bool ReadRoots(const IFFChunk& chunk);

    std::vector<uint8_t> m_Data; // the data area, one allocation
    std::vector<SerializationTypeInformation> m_Types;
    std::vector<DeserializerState> m_Records;
    std::vector<StructRelocation> m_Relocations;
    std::unordered_map<String, size_t, NameHash> m_TypeByName;
    std::vector<uint32_t> m_RootOrder; // record ids in file order
    std::unordered_map<String, uint32_t, NameHash> m_RootByName;
    std::vector<std::string> m_Strings; // index 0 is the empty string
};

} // namespace serialization_old
} // namespace zo
