#pragma once
// One chunk of an IFF chunk file, as the engine's data files lay them out: big-endian 32-bit
// sizes; groups "FORM", "LIST" and "CAT " whose content is directly a sequence of chunks (no
// type id); "PROP" groups (only directly inside a "LIST") with a four-byte name before their
// size; data chunks with one pad byte after odd data; filler chunks (id of four spaces) that
// are dropped while loading. The ids FOR1-FOR9, LIS1-LIS9 and CAT1-CAT9 are reserved.
//
// Every size is checked against what is left of the enclosing chunk (the file, for the
// outermost one) before anything is read or allocated, and a chunk counts in its parent for
// its header, its size and its pad byte, once. A truncated or corrupt file fails to load,
// with a line on the "zo::IFF" error channel; nothing of it is handed out.
//
// A loaded tree is read-only and may be shared between threads through its pointers.

#include "zo/KorvSTLAllocator.h"
#include "zo/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zo {

class IInputStream;
class MemoryInputStream;

class IFFChunk
{
public:
    enum Kind
    {
        KindForm = 0,
        KindList = 1,
        KindCat = 2,
        KindProp = 3,
        KindFiller = 4, // dropped while loading
        KindData = 5,
        KindUnset = 6, // only while a chunk is being built
    };

    // Groups deeper than this fail to load: each level costs stack while reading.
    static constexpr int kMaxDepth = 64;

    // Reads one chunk (and its children) from the stream; null with error set on failure.
    // The chunk may take what is left of the stream, when the stream can tell.
    static std::shared_ptr<IFFChunk> Load(IInputStream& stream, IFFChunk* parent, bool& error);

    // Bytes the chunk takes in its parent: header, size and pad byte.
    int64_t GetSize() const;
    // A data chunk's size; for a group, the bytes of its children (fillers and unused tail
    // bytes not counted).
    int64_t GetChunkSize() const;
    // The data bytes; null for a group.
    const uint8_t* GetChunkData() const;
    // A stream over the data bytes (which must outlive it), owned by the caller: for a data
    // chunk, or a "FORM" whose only child is a data chunk; null otherwise.
    std::unique_ptr<MemoryInputStream> GetDataStream() const;
    // The first child named name (exact comparison); null when none is.
    std::shared_ptr<IFFChunk> GetNamedChild(const String& name) const;
    // The "PROP" group that supplies a child named name for chunks of the kind kindName:
    // searched in this chunk when it is a "LIST", then up through the parents (each level
    // searching for the kind of the level below). A PROP named kindName wins at once; with
    // fallback, a PROP named with four spaces serves any kind.
    std::shared_ptr<IFFChunk> GetNamedProperty(const String& name, const String& kindName, bool fallback) const;

    String name;   // the id ("FORM", "CAT ", "MSTR"), a PROP's own name, empty for a filler
    std::vector<uint8_t, KorvSTLAllocator<uint8_t>> data; // a data chunk's bytes
    int size = 0;  // the size field, 0 to 2^31 - 1
    IFFChunk* parent = nullptr;
    int kind = KindUnset;
    std::vector<std::shared_ptr<IFFChunk>, KorvSTLAllocator<std::shared_ptr<IFFChunk>>> children;

private:
    static std::shared_ptr<IFFChunk> LoadChunk(IInputStream& stream, IFFChunk* parent, int64_t limit, int depth,
                                               bool& error);
    bool ReadData(IInputStream& stream);
    bool ReadChildren(IInputStream& stream, int depth, bool& error);
};

} // namespace zo
