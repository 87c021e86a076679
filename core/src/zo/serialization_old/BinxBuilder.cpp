/*
 * Turns the builder's tables into six little-endian chunks and frames them as one IFF file, with
 * the reading side used to load the result back. Names are interned while the type and root chunks
 * are written, so the string chunk is made after both, and the master chunk comes last because it
 * hashes the other five. The field order must stay in step with the Read methods of
 * DeserializationEngine. Helpers at the end work on loaded trees, renewing checksums and opening
 * fuzz input.
 */
#include "zo/serialization_old/BinxBuilder.h"

#include "zo/Fnv1.h"
#include "zo/IFFChunk.h"
#include "zo/IFFCodec.h"
#include "zo/MemoryInputStream.h"
#include "zo/serialization_old/DeserializationEngine.h"

#include <cstring>

namespace zo {
namespace serialization_old {

Bytes& Bytes::F32(float v)
{
    // The bit pattern is copied, not the value converted: 1.0f becomes 0x3F800000 and is appended
    // as 00 00 80 3F.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
}

// Indexes are 1-based because 0 is kept for the empty string. Interning "a", "b", "a" gives 1, 2,
// 1. The search is linear.
uint32_t BinxBuilder::Str(const std::string& text)
{
    if (text.empty())
        return 0;
    for (size_t i = 0; i < strings.size(); ++i)
        if (strings[i] == text)
            return static_cast<uint32_t>(i + 1);
    strings.push_back(text);
    return static_cast<uint32_t>(strings.size());
}

uint32_t BinxBuilder::AddRecord(uint32_t type, const Bytes& bytes, uint32_t relocation)
{
    records.push_back({type, bytes, relocation});
    // The size after the push is the 1-based id, so the first record gets 1 and id 0 stays free to
    // mean no record.
    return static_cast<uint32_t>(records.size());
}

// Interning adds to the strings member, but a second call finds the same names again and yields
// the same chunks.
std::map<std::string, Bytes> BinxBuilder::Chunks()
{
    // Names are interned before the string table is written.
    Bytes hedr = Hedr();
    Bytes root;
    root.U32(static_cast<uint32_t>(roots.size()));
    for (const auto& [name, id] : roots)
        root.U32(Str(name)).U32(id);
    Bytes strt;
    strt.U32(static_cast<uint32_t>(strings.size()));
    for (const std::string& s : strings)
        strt.U32(static_cast<uint32_t>(s.size())).Raw(s);
    Bytes data;
    data.U32(static_cast<uint32_t>(records.size()));
    // Offsets count from the end of the record table, not from the start of the chunk. Records of
    // 12 and 8 bytes get offsets 0 and 12.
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
    std::map<std::string, Bytes> chunks{{"HEDR", hedr}, {"ROOT", root}, {"STRT", strt}, {"DATA", data}, {"RLC0", rlc0}};
    chunks["MSTR"] = Master(chunks);
    return chunks;
}

uint32_t BinxBuilder::Checksum(const Bytes& bytes)
{
    return Fnv1Hash32(reinterpret_cast<const char*>(bytes.bytes.data()), bytes.size());
}

// The result is 28 bytes: tag, two 16-bit versions, then five checksums. The order of the names is
// part of the format; the reader and FixChecksums use the same one.
Bytes BinxBuilder::Master(const std::map<std::string, Bytes>& chunks, uint32_t tag, uint16_t major, uint16_t minor)
{
    Bytes m;
    m.U32(tag).U16(major).U16(minor);
    for (const char* name : {"STRT", "HEDR", "ROOT", "RLC0", "DATA"})
    {
        auto it = chunks.find(name);
        m.U32(it == chunks.end() ? 0 : Checksum(it->second));
    }
    return m;
}

std::vector<uint8_t> BinxBuilder::Iff(const std::map<std::string, Bytes>& chunks)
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
        // The pad byte keeps the next chunk on an even position. It is left out of the chunk's own
        // size and its checksum, but counts towards the FORM size.
        if (bytes.size() & 1)
            body.push_back(0);
    }
    std::vector<uint8_t> file{'F', 'O', 'R', 'M'};
    be32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::shared_ptr<IFFChunk> BinxBuilder::Load(const std::vector<uint8_t>& file)
{
    return IFFCodec::Load(std::make_unique<MemoryInputStream>(file.data(), file.size()));
}

void BinxBuilder::FixChecksums(IFFChunk& root)
{
    std::shared_ptr<IFFChunk> master = root.GetNamedChild(u"MSTR");
    // 28 is the 8-byte header plus five 4-byte checksums, so the writes below stay inside the
    // data.
    if (!master || master->kind != IFFChunk::KindData || master->data.size() < 28)
        return;
    const char16_t* const names[5] = {u"STRT", u"HEDR", u"ROOT", u"RLC0", u"DATA"};
    for (int i = 0; i < 5; ++i)
    {
        std::shared_ptr<IFFChunk> chunk = root.GetNamedChild(names[i]);
        const uint32_t sum = chunk ? DeserializationEngine::Checksum(*chunk) : 0;
        // Checksum i starts at byte 8 + 4 * i, low byte first; DATA, the last, fills bytes 24 to
        // 27.
        for (int b = 0; b < 4; ++b)
            master->data[8 + 4 * i + b] = static_cast<uint8_t>(sum >> (8 * b));
    }
}

std::shared_ptr<DeserializationEngine> BinxBuilder::OpenFuzzInput(const uint8_t* data, size_t size)
{
    // The first byte is the option byte, so an input without it has nothing to read.
    if (size == 0)
        return nullptr;
    std::shared_ptr<IFFChunk> root = IFFCodec::Load(std::make_unique<MemoryInputStream>(data + 1, size - 1));
    if (!root)
        return nullptr;
    if (data[0] & 1)
        FixChecksums(*root);
    // The engine keeps what it needs of the tree.
    return DeserializationEngine::Create(root);
}

Bytes BinxBuilder::Hedr()
{
    Bytes h;
    h.U32(static_cast<uint32_t>(types.size()));
    for (const TypeEntry& t : types)
    {
        h.U32(t.registeredId);
        // This extra word is present only after a nonzero id. ReadTypes skips or reads it by the
        // same condition, so the two must change together.
        if (t.registeredId)
            h.U32(0xC0FFEE);
        h.U32(Str(t.name)).U32(t.fixedPartSize).U32(static_cast<uint32_t>(t.fields.size()));
        for (const FieldEntry& f : t.fields)
            h.U32(Str(f.name)).U32(f.fieldType).U32(f.primitiveType).U32(f.offset);
    }
    return h;
}

} // namespace serialization_old
} // namespace zo
