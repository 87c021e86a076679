/*
 * Collects the tables in public members and turns them into bytes on demand: Chunks lays out the
 * tables, Iff frames them and Load parses the result, with Build running all three. A test can
 * stop after Chunks, alter the bytes and call Master again, which gives a corrupt table matching
 * checksums. String indices and record ids count from 1.
 */
#pragma once
// Writes small record files for the tests: the six chunks from tables of strings, types,
// relocations, records and roots, the master chunk with matching checksums, and the IFF
// framing around them.

#include "zo/Fnv1.h"
#include "zo/IFFChunk.h"
#include "zo/IFFCodec.h"
#include "zo/MemoryInputStream.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zo {
namespace serialization_old {
namespace testing {

// A growing byte buffer whose appending calls return the buffer itself, so that a record can be
// written as one chain in field order.
class Bytes
{
public:
    Bytes& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 513 is 0x0201 and is written as 01 02. U32 builds on this, so it is
    // little-endian too.
    Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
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
        // Replaces bytes that must already be there; the buffer is not extended.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    size_t size() const { return bytes.size(); }

    std::vector<uint8_t> bytes;
};

// The members are in the order Hedr writes them, with the offset last; brace lists in the tests
// rely on it.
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
    uint32_t Str(const std::string& text)
    {
        if (text.empty())
            return 0;
        for (size_t i = 0; i < strings.size(); ++i)
            if (strings[i] == text)
                return static_cast<uint32_t>(i + 1);
        // Once the text is appended, the new size is its 1-based index, matching the i + 1
        // returned for a known string.
        strings.push_back(text);
        return static_cast<uint32_t>(strings.size());
    }

    // Record id (1-based) of the new record.
    uint32_t AddRecord(uint32_t type, const Bytes& bytes, uint32_t relocation = 0)
    {
        records.push_back({type, bytes, relocation});
        return static_cast<uint32_t>(records.size());
    }

    // Strings used inside raw record or relocation bytes must have been passed to Str before this
    // call, since their indices are already part of those bytes.
    std::map<std::string, Bytes> Chunks()
    {
        // Names are interned before the string table is written.
        Bytes hedr = Hedr();
        Bytes root;
        root.U32(static_cast<uint32_t>(roots.size()));
        for (const auto& [name, id] : roots)
            root.U32(Str(name)).U32(id);
        // Written after Hedr and the roots, because both may still add strings; built earlier, the
        // table would lack those names.
        Bytes strt;
        strt.U32(static_cast<uint32_t>(strings.size()));
        for (const std::string& s : strings)
            strt.U32(static_cast<uint32_t>(s.size())).Raw(s);
        Bytes data;
        data.U32(static_cast<uint32_t>(records.size()));
        // Offsets count from the first record's bytes, behind the record table. Records of 70, 4
        // and 4 bytes get offsets 0, 70 and 74.
        uint32_t offset = 0;
        for (const RecordEntry& r : records)
        {
            data.U32(r.type).U32(offset).U32(static_cast<uint32_t>(r.bytes.size())).U32(r.relocation);
            offset += static_cast<uint32_t>(r.bytes.size());
        }
        for (const RecordEntry& r : records)
            data.Append(r.bytes);
        Bytes rlc0;
        rlc0.U32(relocationCount).Append(relocations);
        std::map<std::string, Bytes> chunks{{"HEDR", hedr}, {"ROOT", root}, {"STRT", strt},
                                            {"DATA", data}, {"RLC0", rlc0}};
        // Comes last because it holds the checksums of the other five.
        chunks["MSTR"] = Master(chunks);
        return chunks;
    }

    static uint32_t Checksum(const Bytes& bytes)
    {
        return Fnv1Hash32(reinterpret_cast<const char*>(bytes.bytes.data()), bytes.size());
    }

    // Makes 28 bytes: 4 for the tag, 4 for the version and five checksums of 4. The order of the
    // names below is the order of the checksums in the chunk and must not change.
    static Bytes Master(const std::map<std::string, Bytes>& chunks, uint32_t tag = 0x584E4942, uint16_t major = 1,
                        uint16_t minor = 0)
    {
        Bytes m;
        m.U32(tag).U16(major).U16(minor);
        for (const char* name : {"STRT", "HEDR", "ROOT", "RLC0", "DATA"})
        {
            auto it = chunks.find(name);
            // A chunk that is not in the map gets 0, so a master can be made for an incomplete set
            // too.
            m.U32(it == chunks.end() ? 0 : Checksum(it->second));
        }
        return m;
    }

    // A "FORM" holding the chunks (big-endian sizes, odd data padded).
    static std::vector<uint8_t> Iff(const std::map<std::string, Bytes>& chunks)
    {
        std::vector<uint8_t> body;
        auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<uint8_t>(v >> shift));
        };
        for (const auto& [name, bytes] : chunks)
        {
            body.insert(body.end(), name.begin(), name.end());
            be32(body, static_cast<uint32_t>(bytes.size()));
            body.insert(body.end(), bytes.bytes.begin(), bytes.bytes.end());
            // The size written above leaves out the padding: 5 bytes of data are recorded as 5 but
            // take up 6.
            if (bytes.size() & 1)
                body.push_back(0);
        }
        std::vector<uint8_t> file{'F', 'O', 'R', 'M'};
        be32(file, static_cast<uint32_t>(body.size()));
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }

    static std::shared_ptr<IFFChunk> Load(const std::vector<uint8_t>& file)
    {
        return IFFCodec::Load(std::make_unique<MemoryInputStream>(file.data(), file.size()));
    }

    std::shared_ptr<IFFChunk> Build() { return Load(Iff(Chunks())); }

    std::vector<std::string> strings;
    std::vector<TypeEntry> types;
    Bytes relocations; // raw relocation records
    // Set by hand to match the raw bytes above, which the builder does not parse.
    uint32_t relocationCount = 0;
    std::vector<RecordEntry> records;
    std::vector<std::pair<std::string, uint32_t>> roots;

private:
    Bytes Hedr()
    {
        Bytes h;
        h.U32(static_cast<uint32_t>(types.size()));
        for (const TypeEntry& t : types)
        {
            h.U32(t.registeredId);
            // A non-zero id is followed by one extra word, which shifts the rest of the type entry
            // by 4 bytes.
            if (t.registeredId)
                h.U32(0xC0FFEE);
            h.U32(Str(t.name)).U32(t.fixedPartSize).U32(static_cast<uint32_t>(t.fields.size()));
            for (const FieldEntry& f : t.fields)
                h.U32(Str(f.name)).U32(f.fieldType).U32(f.primitiveType).U32(f.offset);
        }
        return h;
    }
};

} // namespace testing
} // namespace serialization_old
} // namespace zo
