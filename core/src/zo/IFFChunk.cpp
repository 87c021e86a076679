/*
 * Turns a byte stream into a tree of chunks and then answers lookups on it. Load measures what the
 * stream still holds and hands over to LoadChunk, which reads one header, checks it against that
 * limit and branches: filler is skipped, ReadData fills a leaf, and ReadChildren calls LoadChunk
 * again with the group's unread bytes as the new limit. ReadChildren advances by each child's
 * GetSize, so that method must agree with what LoadChunk consumed. A failure sets the shared error
 * flag and unwinds as null through the callers. Lookups go down through children and up through
 * the parent pointers.
 */
#include "zo/IFFChunk.h"

#include "zo/IInputStream.h"
#include "zo/MemoryInputStream.h"
#include "zo/log/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zo {

namespace {

// The module's channels, all named "zo::IFF".
log::LogBuffer s_Trace(u"zo::IFF", &log::trace, false, false);
log::LogBuffer s_Warn(u"zo::IFF", &log::warn, true, false);
log::LogBuffer s_Error(u"zo::IFF", &log::error, true, false);

constexpr int kHeaderLength = 8;     // id, size
constexpr int kPropHeaderLength = 12; // id, name, size

// Data of unknown length is read in blocks of this size, so that a corrupt size in a stream
// that cannot tell its length costs no more memory than the bytes that really follow.
constexpr int kReadBlock = 64 * 1024;

enum class IdClass
{
    Group,
    Prop,
    Filler,
    Reserved,
    Data,
};

struct KnownId
{
    char id[5];
    int kind;
    IdClass idClass;
};

constexpr KnownId kKnownIds[] = {
    {"FORM", IFFChunk::KindForm, IdClass::Group},
    {"LIST", IFFChunk::KindList, IdClass::Group},
    {"CAT ", IFFChunk::KindCat, IdClass::Group},
    {"PROP", IFFChunk::KindProp, IdClass::Prop},
    {"    ", IFFChunk::KindFiller, IdClass::Filler},
};

// Leaves kind untouched for a reserved id. "FOR1" is reserved, while "FOR0" matches neither test
// and counts as ordinary data.
IdClass Classify(const char id[4], int& kind)
{
    for (const KnownId& known : kKnownIds)
    {
        if (std::memcmp(id, known.id, 4) == 0)
        {
            kind = known.kind;
            return known.idClass;
        }
    }
    for (const char* stem : {"FOR", "LIS", "CAT"})
        if (std::memcmp(id, stem, 3) == 0 && id[3] >= '1' && id[3] <= '9')
            return IdClass::Reserved;
    kind = IFFChunk::KindData;
    return IdClass::Data;
}

// The id as text for messages: printable ASCII kept, anything else as '?'.
std::string Printable(const char id[4])
{
    std::string text(id, 4);
    // Where char is signed, bytes from 0x80 up are negative and fall under the first test; where
    // it is unsigned, the second one catches them.
    for (char& c : text)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return text;
}

// Sets error even when the channel is disabled, so the outcome of a load never depends on the
// logging setup.
bool Fail(bool& error, const char* what, const std::string& id)
{
    error = true;
    if (s_Error.enabled)
        s_Error.stream << "IFF: " << what << " (chunk '" << id << "')\n";
    return false;
}

bool ReadExactly(IInputStream& stream, void* buffer, int count)
{
    return stream.Read(buffer, count) == count;
}

// Reads and discards count bytes; false when the stream ends first. Reading rather than
// seeking makes a file that ends early fail here.
bool Skip(IInputStream& stream, int64_t count)
{
    uint8_t scratch[512];
    while (count > 0)
    {
        const int step = static_cast<int>(std::min<int64_t>(count, sizeof scratch));
        if (stream.Read(scratch, step) != step)
            return false;
        count -= step;
    }
    return true;
}

// Big-endian unsigned 32-bit; false when fewer than four bytes are left.
bool ReadSize(IInputStream& stream, uint32_t& size)
{
    uint8_t bytes[4];
    if (!ReadExactly(stream, bytes, 4))
        return false;
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int. The bytes 00 00 01 02 give 258.
    size = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
    return true;
}

// The largest int64_t stands for "cannot tell": as a limit it lets any chunk size pass, and
// ReadData tests for the same value to choose its way of reading.
int64_t StreamRemaining(IInputStream& stream)
{
    const int size = stream.GetSize();
    const int position = stream.GetPosition();
    if (size < 0 || position < 0)
        return std::numeric_limits<int64_t>::max();
    return size > position ? size - position : 0;
}

} // namespace

// The limit is taken before the id is read, so it covers the chunk's own header too. The caller
// passes error as false: it is not cleared here, and a group with children fails if it is already
// set. A given parent is linked from the new chunk, but its children list is not extended.
std::shared_ptr<IFFChunk> IFFChunk::Load(IInputStream& stream, IFFChunk* parent, bool& error)
{
    return LoadChunk(stream, parent, StreamRemaining(stream), parent != nullptr ? 1 : 0, error);
}

std::shared_ptr<IFFChunk> IFFChunk::LoadChunk(IInputStream& stream, IFFChunk* parent, int64_t limit, int depth,
                                              bool& error)
{
    char id[4];
    if (!ReadExactly(stream, id, 4))
    {
        Fail(error, "file ends inside a chunk id", "");
        return nullptr;
    }
    const std::string shownId = Printable(id);
    int kind = KindUnset;
    const IdClass idClass = Classify(id, kind);
    if (idClass == IdClass::Reserved)
    {
        Fail(error, "reserved chunk id", shownId);
        return nullptr;
    }
    char propName[4];
    if (idClass == IdClass::Prop && !ReadExactly(stream, propName, 4))
    {
        Fail(error, "file ends inside a property group's name", shownId);
        return nullptr;
    }
    uint32_t rawSize = 0;
    if (!ReadSize(stream, rawSize))
    {
        Fail(error, "file ends inside a chunk size", shownId);
        return nullptr;
    }
    // The size is kept in an int, so larger values must be refused before the cast below.
    if (rawSize > static_cast<uint32_t>(std::numeric_limits<int>::max()))
    {
        Fail(error, "chunk size beyond 2^31 - 1", shownId);
        return nullptr;
    }
    if (idClass == IdClass::Data && parent == nullptr)
    {
        Fail(error, "a file must start with a group", shownId);
        return nullptr;
    }
    // Eight bytes are the least that can hold one child header, and GetNamedProperty identifies a
    // PROP by its first child.
    if (idClass == IdClass::Prop && (parent == nullptr || parent->kind != KindList || rawSize < 8))
    {
        Fail(error, "property group outside a LIST or shorter than 8 bytes", shownId);
        return nullptr;
    }
    // The outermost chunk has depth 0, so groups at depths 0 to 63 load and one at 64 is refused.
    if (idClass == IdClass::Group && depth >= kMaxDepth)
    {
        Fail(error, "groups nested too deep", shownId);
        return nullptr;
    }

    auto chunk = std::make_shared<IFFChunk>();
    chunk->kind = kind;
    chunk->size = static_cast<int>(rawSize);
    chunk->parent = parent;
    if (idClass == IdClass::Prop)
        UTF8ToWChar(propName, 4, chunk->name);
    else if (idClass != IdClass::Filler)
        UTF8ToWChar(id, 4, chunk->name);

    // The outermost chunk's pad byte is not read (bytes after it are ignored); inside a group
    // it belongs to the chunk.
    const bool readsPad = parent != nullptr && (rawSize & 1) != 0;
    // Summed in 64 bits, because a size near 2^31 - 1 plus header and pad would overflow an int. A
    // nested data chunk of size 5 needs 8 + 5 + 1 = 14 bytes.
    const int64_t needed = (idClass == IdClass::Prop ? kPropHeaderLength : kHeaderLength) + int64_t{rawSize} + (readsPad ? 1 : 0);
    if (needed > limit)
    {
        Fail(error, "chunk larger than what is left of its parent", shownId);
        return nullptr;
    }

    switch (idClass)
    {
    case IdClass::Filler:
        if (!Skip(stream, int64_t{rawSize} + (readsPad ? 1 : 0)))
        {
            Fail(error, "file ends inside a filler chunk", shownId);
            return nullptr;
        }
        return chunk;
    case IdClass::Data:
        if (!chunk->ReadData(stream) || (readsPad && !Skip(stream, 1)))
        {
            Fail(error, "file ends inside a data chunk", shownId);
            return nullptr;
        }
        return chunk;
    default:
        if (!chunk->ReadChildren(stream, depth, error))
        {
            // A child that failed has said why already.
            if (!error)
                Fail(error, "file ends inside a group", shownId);
            return nullptr;
        }
        if (readsPad && !Skip(stream, 1))
        {
            Fail(error, "file ends inside a group", shownId);
            return nullptr;
        }
        return chunk;
    }
}

bool IFFChunk::ReadData(IInputStream& stream)
{
    const int64_t knownRemaining = StreamRemaining(stream);
    if (knownRemaining != std::numeric_limits<int64_t>::max())
    {
        // The stream can tell: the size has been checked against it, allocate once.
        data.resize(static_cast<size_t>(size));
        return size == 0 || ReadExactly(stream, data.data(), size);
    }
    int left = size;
    while (left > 0)
    {
        const int step = std::min(left, kReadBlock);
        const size_t start = data.size();
        // Growing may move the buffer, so the write address is taken from data() again after each
        // resize.
        data.resize(start + static_cast<size_t>(step));
        if (!ReadExactly(stream, data.data() + start, step))
            return false;
        left -= step;
    }
    return true;
}

bool IFFChunk::ReadChildren(IInputStream& stream, int depth, bool& error)
{
    // Counts the group's unread bytes. With size 20, a child of size 5 takes 14 and the remaining
    // 6, too few for a header, are skipped as the tail.
    int64_t remaining = size;
    while (remaining >= kHeaderLength)
    {
        std::shared_ptr<IFFChunk> child = LoadChunk(stream, this, remaining, depth + 1, error);
        if (child == nullptr || error)
            return false;
        // Subtracted before the filler test, since a dropped filler has still used up its bytes.
        // LoadChunk has checked the child against remaining, so this cannot go below zero.
        remaining -= child->GetSize();
        if (child->kind != KindFiller)
            children.push_back(std::move(child));
    }
    // Fewer bytes than a chunk header are left: they still belong to this group.
    return Skip(stream, remaining);
}

// Widened to 64 bits because header and pad can push the sum past the int range. The pad is
// counted for an odd size even on the outermost chunk, where loading does not read it.
int64_t IFFChunk::GetSize() const
{
    const int64_t s = size;
    return s + (kind == KindProp ? kPropHeaderLength : kHeaderLength) + (s & 1);
}

// Children count with their headers and pads: two data children of sizes 5 and 8 give 14 + 16 =
// 30.
int64_t IFFChunk::GetChunkSize() const
{
    if (kind == KindData)
        return size;
    int64_t total = 0;
    for (const auto& child : children)
        total += child->GetSize();
    return total;
}

// An empty data chunk may give null as well, so null alone does not prove that the chunk is a
// group.
const uint8_t* IFFChunk::GetChunkData() const
{
    return kind == KindData ? data.data() : nullptr;
}

std::unique_ptr<MemoryInputStream> IFFChunk::GetDataStream() const
{
    if (kind == KindData)
        return std::make_unique<MemoryInputStream>(data.data(), data.size());
    // Fillers never enter children, so a FORM holding one data chunk and some filler still
    // qualifies.
    if (kind == KindForm && children.size() == 1 && children[0]->kind == KindData)
        return children[0]->GetDataStream();
    return nullptr;
}

std::shared_ptr<IFFChunk> IFFChunk::GetNamedChild(const String& childName) const
{
    for (const auto& child : children)
        if (child->name == childName)
            return child;
    return nullptr;
}

// Climbs through parent pointers that own nothing, so the root of the tree must be kept alive
// during the call. The given kindName matters only when this chunk is itself a LIST; called on a
// FORM inside a LIST, the search there is for a PROP named "FORM".
std::shared_ptr<IFFChunk> IFFChunk::GetNamedProperty(const String& propertyName, const String& kindName, bool fallback) const
{
    static const String kAnyKind(u"    ");
    const IFFChunk* chunk = this;
    String kindToFind = kindName;
    while (chunk != nullptr)
    {
        if (chunk->kind == KindList)
        {
            std::shared_ptr<IFFChunk> generic;
            for (const auto& child : chunk->children)
            {
                // Only a PROP's first child is compared, so a property stored further back is not
                // found. The empty test is needed because a PROP may have held nothing but filler.
                if (child->kind != KindProp || child->children.empty() || child->children[0]->name != propertyName)
                    continue;
                if (child->name == kindToFind)
                    return child;
                // Remembered rather than returned, as a PROP with the exact name may still follow.
                // Among several generic ones the last is kept.
                if (child->name == kAnyKind)
                    generic = child;
            }
            // Decided per level, so a generic PROP in a near LIST wins over an exactly named one
            // further up.
            if (fallback && generic != nullptr)
                return generic;
        }
        kindToFind = chunk->name;
        chunk = chunk->parent;
    }
    return nullptr;
}

} // namespace zo
