#pragma once
// Writes record files ("BINX" inside IFF chunks), which the game itself only reads: the six
// chunks from tables of strings, types, relocations, records and roots, the master chunk with
// matching checksums, and the IFF framing around them. The record-file tool, the tests and
// the fuzz targets write through it, so everything they make is laid out one way.
//
// The builder lays out nothing by itself: types give their fields' offsets and records come
// as finished bytes (see tools/binxtool for a writer from a readable description).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zo {

class IFFChunk;

namespace serialization_old {

class DeserializationEngine;

// Little-endian bytes of a chunk or a record, appended value by value.
class Bytes
{
public:
    Bytes& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& F32(float v);
    Bytes& Raw(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Append(const Bytes& other)
    {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    // Overwrites four bytes at a position (little-endian).
    Bytes& PatchU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    size_t size() const { return bytes.size(); }

    std::vector<uint8_t> bytes;
};

struct FieldEntry
{
    std::string name;
    uint32_t fieldType;
    uint32_t primitiveType;
    uint32_t offset;
};

struct TypeEntry
{
    std::string name; // "" writes name index 0
    uint32_t fixedPartSize;
    std::vector<FieldEntry> fields;
    uint32_t registeredId = 0;
};

struct RecordEntry
{
    uint32_t type; // 1-based
    Bytes bytes;
    uint32_t relocation = 0;
};

class BinxBuilder
{
public:
    // Index of a string, appended on first use; "" is index 0.
    uint32_t Str(const std::string& text);

    // Record id (1-based) of the new record.
    uint32_t AddRecord(uint32_t type, const Bytes& bytes, uint32_t relocation = 0);

    // The six chunks' data by id, the master chunk's checksums matching the others.
    std::map<std::string, Bytes> Chunks();

    // The whole file.
    std::vector<uint8_t> File() { return Iff(Chunks()); }
    // The file read back into a chunk tree.
    std::shared_ptr<IFFChunk> Build() { return Load(File()); }

    // The FNV-1 checksum the master chunk stores for a chunk's data.
    static uint32_t Checksum(const Bytes& bytes);
    // A master chunk over the other chunks (a missing chunk checks as 0).
    static Bytes Master(const std::map<std::string, Bytes>& chunks, uint32_t tag = 0x584E4942, uint16_t major = 1,
                        uint16_t minor = 0);
    // A "FORM" holding the chunks in id order (big-endian sizes, odd data padded).
    static std::vector<uint8_t> Iff(const std::map<std::string, Bytes>& chunks);
    static std::shared_ptr<IFFChunk> Load(const std::vector<uint8_t>& file);
    // Rewrites the master chunk of a loaded tree so that its checksums match the other
    // chunks, when it is a data chunk of at least 28 bytes.
    static void FixChecksums(IFFChunk& root);
    // The record engine of a fuzz target's input, or null: the first byte's low bit asks for
    // FixChecksums, so that mutations reach the tables behind the checksum test; the rest is
    // the file.
    static std::shared_ptr<DeserializationEngine> OpenFuzzInput(const uint8_t* data, size_t size);

    std::vector<std::string> strings;
    std::vector<TypeEntry> types;
    Bytes relocations; // raw relocation records
    uint32_t relocationCount = 0;
    std::vector<RecordEntry> records;
    std::vector<std::pair<std::string, uint32_t>> roots;

private:
    Bytes Hedr();
};

} // namespace serialization_old
} // namespace zo
