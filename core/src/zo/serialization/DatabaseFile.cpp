// Reading and writing "SBIN": a short header, then tagged, checksummed sections, each holding
// one table as it lies in memory. A load reads the file once into the image and points the
// tables' fixed runs at their sections; then every offset, index, size and count is checked,
// because the save game is writable by anyone holding the device.

#include "zo/IOutputStream.h"
#include "zo/MemoryInputStream.h"
#include "zo/VFS.h"
#include "zo/serialization/Bytes.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace zo {
namespace serialization {

namespace binary {

const FileIdentifier FileIdentifier::File("SBIN");
const FileIdentifier FileIdentifier::SectionStructDefinitions("STRU");
const FileIdentifier FileIdentifier::SectionFieldDefinitions("FIEL");
const FileIdentifier FileIdentifier::SectionEnumDefinitions("ENUM");
const FileIdentifier FileIdentifier::SectionObjectHeaderDefinitions("OHDR");
const FileIdentifier FileIdentifier::SectionObjectData("DATA");
const FileIdentifier FileIdentifier::SectionStrings("STRS");
const FileIdentifier FileIdentifier::SectionSymbols("SYMB");

zo::String FileIdentifier::ToString() const
{
    char bytes[4];
    std::memcpy(bytes, &m_Value, 4);
    return StringFromKorvSTLString(std::string(bytes, 4));
}

constexpr uint32_t kFnvPrime = 16777619u;

void Checksum::Add(const void* bytes, long count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t value = m_Value;
    for (long i = 0; i < count; ++i)
        value = (value * kFnvPrime) ^ p[i];
    m_Value = value;
}

} // namespace binary

namespace {

constexpr uint32_t kVersion = 2;

// Strings are stored one UTF-16 unit at a time (a surrogate becomes a 3-byte sequence of its
// own), so any unit sequence, lone surrogates included, comes back unchanged.
void AppendUnitsUTF8(const zo::String& text, std::vector<char, KorvSTLAllocator<char>>& out)
{
    for (char16_t unit : text)
    {
        if (unit < 0x80)
            out.push_back(char(unit));
        else if (unit < 0x800)
        {
            out.push_back(char(0xC0 | unit >> 6));
            out.push_back(char(0x80 | (unit & 0x3F)));
        }
        else
        {
            out.push_back(char(0xE0 | unit >> 12));
            out.push_back(char(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(char(0x80 | (unit & 0x3F)));
        }
    }
}

// The reverse, tolerant of other writers: a 4-byte sequence becomes a surrogate pair, an
// interrupted or cut-off sequence is dropped, stray continuation bytes and 0xF8-0xFF skipped.
zo::String DecodeUTF8(const uint8_t* bytes, int64_t length)
{
    zo::String out;
    int64_t i = 0;
    while (i < length)
    {
        const uint8_t lead = bytes[i++];
        int extra;
        uint32_t code;
        if (lead < 0x80)
        {
            out.push_back(char16_t(lead));
            continue;
        }
        if (lead >= 0xC0 && lead <= 0xDF)
            extra = 1, code = lead & 0x1Fu;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2, code = lead & 0x0Fu;
        else if (lead >= 0xF0 && lead <= 0xF7)
            extra = 3, code = lead & 0x07u;
        else
            continue;
        bool complete = true;
        for (int k = 0; k < extra; ++k)
        {
            if (i >= length)
            {
                complete = false;
                break;
            }
            const uint8_t next = bytes[i++];
            if ((next & 0xC0) != 0x80)
            {
                complete = false; // the interrupting byte goes with the sequence
                break;
            }
            code = code << 6 | (next & 0x3Fu);
        }
        if (!complete)
            continue;
        if (code > 0xFFFF && code <= 0x10FFFF)
        {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 | code >> 10));
            out.push_back(char16_t(0xDC00 | (code & 0x3FF)));
        }
        else
            out.push_back(char16_t(code & 0xFFFF));
    }
    return out;
}

int64_t TextLengthBeforeZero(const uint8_t* bytes, int64_t length)
{
    const void* zero = std::memchr(bytes, 0, size_t(length));
    return zero != nullptr ? static_cast<const uint8_t*>(zero) - bytes : length;
}

// Set while a load checks ahead of its sums: a fault found then is found again, and
// reported, by the checks in file order.
thread_local bool t_QuietFailures = false;

bool Fail(const char* what, binary::FileIdentifier tag = binary::FileIdentifier())
{
    if (logError.enabled && !t_QuietFailures)
    {
        logError.stream << "SBIN: " << what;
        if (tag.GetValue() != 0)
            logError.stream << " (section '" << StringToStdString(tag.ToString()) << "')";
        logError.stream << "\n";
    }
    return false;
}

bool Fail(const char* what, int64_t index)
{
    if (logError.enabled && !t_QuietFailures)
        logError.stream << "SBIN: " << what << " (" << index << ")\n";
    return false;
}

} // namespace

// --- Reading -------------------------------------------------------------------------------

Database::Database(const zo::String& path, bool)
{
    VFS* vfs = VFS::GetVFS();
    std::unique_ptr<IInputStream> stream = vfs != nullptr ? vfs->OpenInputStream(path) : nullptr;
    if (stream == nullptr)
    {
        m_Valid = false;
        if (logError.enabled)
            logError.stream << "SBIN: cannot open " << StringToStdString(path) << "\n";
        return;
    }
    m_Valid = Load(*stream);
    // The reason above names no file; this line says which one it was.
    if (!m_Valid && logError.enabled)
        logError.stream << "SBIN: " << StringToStdString(path) << " does not load (damaged, cut short or not an SBIN file)\n";
}

Database::Database(IInputStream& stream)
{
    m_Valid = Load(stream);
}

namespace binary {

// A section as the walk over the file's headers finds it: its length is within the file, its
// payload not yet trusted.
struct SectionSpan
{
    int64_t start = 0; // offset of its header in the image
    const uint8_t* payload = nullptr;
    int64_t length = 0;
    uint32_t stored = 0;   // the sum its header gives
    uint32_t checksum = 0; // the payload's sum, once computed
};

} // namespace binary

namespace {

using binary::SectionSpan;

// Each section's sum is one chain of dependent multiplies, which leaves most of the processor
// idle; up to four sections are hashed side by side instead, each in its own chain. The sums
// are those of binary::Checksum. Between pieces of at most `piece` bytes, `between` is called:
// work that needs no sum runs there in the time the chains leave idle.
template <class Between>
void ChecksumSections(const std::vector<SectionSpan*>& sections, int64_t piece, Between&& between)
{
    constexpr int kLanes = 4;
    struct Lane
    {
        SectionSpan* section;
        const uint8_t* bytes;
        int64_t left;
        uint32_t value;
    };
    // Longest first: the longest chain starts at once, the short ones share the lanes beside it.
    std::vector<SectionSpan*> order(sections);
    std::stable_sort(order.begin(), order.end(),
                     [](const SectionSpan* a, const SectionSpan* b) { return a->length > b->length; });

    Lane lanes[kLanes];
    int active = 0;
    size_t next = 0;
    for (;;)
    {
        while (active < kLanes && next < order.size())
        {
            SectionSpan* section = order[next++];
            lanes[active++] = {section, section->payload, section->length, binary::Checksum().GetValue()};
        }
        if (active == 0)
            return;
        int64_t step = piece;
        for (int k = 0; k < active; ++k)
            step = std::min(step, lanes[k].left);
        auto run = [&](auto lanesConstant) {
            constexpr int n = decltype(lanesConstant)::value;
            uint32_t value[n];
            const uint8_t* bytes[n];
            for (int k = 0; k < n; ++k)
                value[k] = lanes[k].value, bytes[k] = lanes[k].bytes;
            for (int64_t i = 0; i < step; ++i)
                for (int k = 0; k < n; ++k)
                    value[k] = (value[k] * binary::kFnvPrime) ^ bytes[k][i];
            for (int k = 0; k < n; ++k)
                lanes[k].value = value[k];
        };
        switch (active)
        {
        case 4: run(std::integral_constant<int, 4>()); break;
        case 3: run(std::integral_constant<int, 3>()); break;
        case 2: run(std::integral_constant<int, 2>()); break;
        default: run(std::integral_constant<int, 1>()); break;
        }
        between();
        // Finished lanes hand their sum over and make room for the next sections.
        for (int k = 0; k < active;)
        {
            lanes[k].bytes += step;
            lanes[k].left -= step;
            if (lanes[k].left == 0)
            {
                lanes[k].section->checksum = lanes[k].value;
                lanes[k] = lanes[--active];
            }
            else
                ++k;
        }
    }
}

std::vector<SectionSpan*> Pointers(std::vector<SectionSpan>& sections)
{
    std::vector<SectionSpan*> pointers;
    pointers.reserve(sections.size());
    for (SectionSpan& section : sections)
        pointers.push_back(&section);
    return pointers;
}

} // namespace

bool Database::Load(IInputStream& stream)
{
    ResetTables();
    m_Image.clear();
    stream.Read(m_Image);
    if (m_Image.size() > size_t(INT32_MAX))
        return Fail("file too large");
    const int64_t size = int64_t(m_Image.size());
    if (size < 8)
        return Fail("file shorter than its header");
    if (binary::FileIdentifier(LoadLE<uint32_t>(m_Image.data())) != binary::FileIdentifier::File)
        return Fail("not an SBIN file");

    // The section headers first, so that the payloads can be summed together; a header that
    // does not fit the file ends the walk, and is reported once the sections before it have
    // been read (as reading them one by one would).
    std::vector<SectionSpan> sections;
    const char* broken = nullptr;
    binary::FileIdentifier brokenTag;
    for (int64_t position = 8; position != size;)
    {
        if (size - position < 12)
        {
            broken = "section header cut short";
            break;
        }
        const uint8_t* header = m_Image.data() + position;
        const uint32_t length = LoadLE<uint32_t>(header + 4);
        if (length > uint32_t(INT32_MAX) || int64_t(length) > size - (position + 12))
        {
            broken = "section length beyond the file";
            brokenTag = binary::FileIdentifier(LoadLE<uint32_t>(header));
            break;
        }
        sections.push_back({position, header + 12, int64_t(length), LoadLE<uint32_t>(header + 8), 0});
        position = std::min<int64_t>(position + 12 + (int64_t(length) + 3) / 4 * 4, size);
    }

    bool loaded = false;
    if (broken == nullptr && LoadOverlapped(sections, loaded))
        return loaded;

    // One section after the other, each trusted once its sum matches; the first fault found
    // is the one reported.
    ChecksumSections(Pointers(sections), INT64_MAX, [] {});
    ResetTables();
    for (const SectionSpan& section : sections)
    {
        if (section.checksum != section.stored)
            return Fail("section checksum mismatch", binary::FileIdentifier(LoadLE<uint32_t>(m_Image.data() + section.start)));
        if (!ReadSection(section.start))
            return false;
    }
    if (broken != nullptr)
        return Fail(broken, brokenTag);
    return Validate();
}

namespace {

class QuietFailures
{
public:
    QuietFailures() { t_QuietFailures = true; }
    ~QuietFailures() { t_QuietFailures = false; }
};

} // namespace

// Most of a file is usually one section (the object data), and its sum alone costs nearly all
// of a plain pass over the file. So all sections are read first, before their sums are known,
// and the objects are checked between pieces of the sums: the checks run in the processor's
// time left idle by the chains of multiplies. Returns false when the load has to go one
// section after the other instead (a section does not read).
bool Database::LoadOverlapped(std::vector<SectionSpan>& sections, bool& loaded)
{
    bool checksPassed = true;
    {
        QuietFailures quiet;
        for (const SectionSpan& section : sections)
            if (!ReadSection(section.start))
            {
                ResetTables();
                return false;
            }

        // The checks in steps: the tables, each object, the root; about one object per piece
        // of the longest section.
        const int64_t objects = m_Headers.Size();
        int64_t longest = 0;
        for (const SectionSpan& section : sections)
            longest = std::max(longest, section.length);
        int64_t step = -1; // -1: the tables; objects: the root; beyond: done
        auto check = [&]() {
            if (!checksPassed || step > objects)
                return;
            if (step < 0)
                checksPassed = ValidateTables();
            else if (step < objects)
                checksPassed = ValidateObject(int(step));
            else
                checksPassed = ValidateRoot();
            ++step;
        };
        ChecksumSections(Pointers(sections), std::clamp<int64_t>(longest / (objects + 2), 16, 4096), check);
        while (checksPassed && step <= objects)
            check();
    }

    // Every section read; so the first fault in file order is the first sum that does not
    // match, else whatever the checks found (checked again to report it).
    for (const SectionSpan& section : sections)
        if (section.checksum != section.stored)
        {
            loaded = Fail("section checksum mismatch", binary::FileIdentifier(LoadLE<uint32_t>(m_Image.data() + section.start)));
            return true;
        }
    loaded = checksPassed || Validate();
    return true;
}

bool Database::ReadSection(int64_t start)
{
    const uint8_t* header = m_Image.data() + start;
    const binary::FileIdentifier tag(LoadLE<uint32_t>(header));
    const uint32_t length = LoadLE<uint32_t>(header + 4);
    uint8_t* payload = m_Image.data() + start + 12;

    using binary::FileIdentifier;
    // Sections start at multiples of 4 in the image, so the records are aligned in place.
    auto setTable = [&](auto& table, auto* records) {
        using Record = std::remove_pointer_t<decltype(records)>;
        if (length % sizeof(Record) != 0)
            return Fail("section length not a whole number of records", tag);
        table.SetFixed(reinterpret_cast<Record*>(payload), int64_t(length / sizeof(Record)));
        return true;
    };
    bool ok = true;
    if (tag == FileIdentifier::SectionStructDefinitions)
        ok = setTable(m_Structs, static_cast<binary::StructDefinition*>(nullptr));
    else if (tag == FileIdentifier::SectionFieldDefinitions)
        ok = setTable(m_Fields, static_cast<binary::FieldDefinition*>(nullptr));
    else if (tag == FileIdentifier::SectionEnumDefinitions)
        ok = setTable(m_Enums, static_cast<binary::EnumDefinition*>(nullptr));
    else if (tag == FileIdentifier::SectionObjectHeaderDefinitions)
        ok = setTable(m_Headers, static_cast<binary::ObjectHeaderDefinition*>(nullptr));
    else if (tag == FileIdentifier::SectionObjectData)
        ok = setTable(m_Data, static_cast<uint8_t*>(nullptr));
    else if (tag == FileIdentifier::SectionStrings)
        ok = ReadStrings(payload, length);
    else if (tag == FileIdentifier::SectionSymbols)
        ok = ReadSymbols(payload, length);
    else if (logTrace.enabled)
        logTrace.stream << "SBIN: skipping section '" << StringToStdString(tag.ToString()) << "'\n";
    return ok;
}

// Both tables are a count, then entries of {length, bytes}; an entry's text ends at its first
// zero byte.
template <class Append>
static bool ReadEntries(const uint8_t* bytes, int64_t length, const char* what, Append&& append)
{
    if (length < 4)
        return Fail(what);
    const int32_t count = LoadLE<int32_t>(bytes);
    int64_t position = 4;
    for (int32_t i = 0; i < count; ++i)
    {
        if (length - position < 4)
            return Fail(what);
        const uint32_t n = LoadLE<uint32_t>(bytes + position);
        position += 4;
        if (int64_t(n) > length - position)
            return Fail(what);
        append(bytes + position, TextLengthBeforeZero(bytes + position, n));
        position += n;
    }
    return true;
}

bool Database::ReadStrings(const uint8_t* bytes, int64_t length)
{
    m_StringCache.Reset();
    m_Strings.clear();
    m_Strings.emplace_back();
    return ReadEntries(bytes, length, "string table entry beyond its section",
                       [this](const uint8_t* text, int64_t n) { m_Strings.push_back(DecodeUTF8(text, n)); });
}

bool Database::ReadSymbols(const uint8_t* bytes, int64_t length)
{
    m_Symbols.clear();
    m_Symbols.emplace_back();
    return ReadEntries(bytes, length, "symbol table entry beyond its section", [this](const uint8_t* text, int64_t n) {
        m_Symbols.emplace_back(std::string(reinterpret_cast<const char*>(text), size_t(n)).c_str());
    });
}

// --- Checking a loaded image ---------------------------------------------------------------

bool Database::Validate()
{
    if (!ValidateTables())
        return false;
    for (int64_t i = 0; i < m_Headers.Size(); ++i)
        if (!ValidateObject(int(i)))
            return false;
    return ValidateRoot();
}

bool Database::ValidateTables()
{
    m_CheckedStructSizes.clear();
    if (!ValidateStructs())
        return false;
    for (int64_t i = 0; i < m_Enums.Size(); ++i)
        if (m_Enums[i].values >= uint64_t(m_Headers.Size()))
            return Fail("enum names an object outside the header table", i);
    m_CheckedStructSizes.reserve(size_t(m_Structs.Size()));
    for (int64_t i = 0; i < m_Structs.Size(); ++i)
        m_CheckedStructSizes.push_back(GetStructDataSize(m_Structs.Get(i)));
    return true;
}

bool Database::ValidateRoot()
{
    if (m_Headers.Size() > 0 && m_Headers[0].GetKind() != KindUnstructured)
        return Fail("root object is not unstructured");
    return true;
}

bool Database::ValidateFieldType(const FieldType& type, int)
{
    const int64_t argument = type.argument;
    switch (type.code)
    {
    case PrimitiveType::InlineStruct: return argument < m_Structs.Size();
    case PrimitiveType::ArrayRef: return argument < m_Fields.Size();
    case PrimitiveType::EnumA:
    case PrimitiveType::EnumB: return argument < m_Enums.Size();
    default: return type.code >= PrimitiveType::None && type.code <= PrimitiveType::Symbol;
    }
}

bool Database::ValidateStructs()
{
    const int64_t strings = int64_t(m_Strings.size());
    for (int64_t i = 0; i < m_Fields.Size(); ++i)
    {
        const binary::FieldDefinition& field = m_Fields[i];
        if (field.name != 0 && field.name >= strings)
            return Fail("field name outside the string table", i);
        if (!ValidateFieldType(field.GetType(), 0))
            return Fail("field type or argument outside the tables", i);
    }
    for (int64_t i = 0; i < m_Structs.Size(); ++i)
    {
        const binary::StructDefinition& s = m_Structs[i];
        if (s.name != 0 && s.name >= strings)
            return Fail("struct name outside the string table", i);
        if (int64_t(s.firstField) + s.fieldCount > m_Fields.Size())
            return Fail("struct fields outside the field table", i);
    }

    // Sizes, initialisation and copying recurse along inline structs and along chains of
    // array element types: both must be free of cycles and shallow. Depths are found once per
    // struct and per field definition (0 unknown, -1 being visited).
    std::vector<int> structDepth(size_t(m_Structs.Size()), 0);
    std::vector<int> fieldDepth(size_t(m_Fields.Size()), 0);
    std::function<int(int64_t)> depthOfStruct;
    std::function<int(int64_t)> depthOfField = [&](int64_t f) -> int {
        int& depth = fieldDepth[size_t(f)];
        if (depth != 0)
            return depth; // -1 marks a cycle
        depth = -1;
        const binary::FieldDefinition& field = m_Fields[f];
        int below = 0;
        if (field.type == PrimitiveType::ArrayRef)
            below = depthOfField(field.argument);
        else if (field.type == PrimitiveType::InlineStruct)
            below = depthOfStruct(field.argument);
        depth = below < 0 || below >= kMaxNesting ? -1 : below + 1;
        return depth;
    };
    depthOfStruct = [&](int64_t s) -> int {
        int& depth = structDepth[size_t(s)];
        if (depth != 0)
            return depth;
        depth = -1;
        const binary::StructDefinition& definition = m_Structs[s];
        int below = 0;
        for (int k = 0; k < definition.fieldCount; ++k)
        {
            // Only inline structs nest in place; an array of this very struct is fine.
            const binary::FieldDefinition& field = m_Fields[definition.firstField + k];
            if (field.type != PrimitiveType::InlineStruct)
                continue;
            const int nested = depthOfStruct(field.argument);
            if (nested < 0)
            {
                below = -1;
                break;
            }
            below = std::max(below, nested);
        }
        depth = below < 0 || below >= kMaxNesting ? -1 : below + 1;
        return depth;
    };
    for (int64_t i = 0; i < m_Structs.Size(); ++i)
        if (depthOfStruct(i) < 0)
            return Fail("struct nests itself or nests too deep", i);
    for (int64_t i = 0; i < m_Fields.Size(); ++i)
        if (m_Fields[i].type == PrimitiveType::ArrayRef && depthOfField(i) < 0)
            return Fail("array element types chain in a cycle or too deep", i);

    // Every field must lie inside its struct's data size, which the last field sets.
    for (int64_t i = 0; i < m_Structs.Size(); ++i)
    {
        const binary::StructDefinition* s = m_Structs.Get(i);
        const int64_t size = GetStructDataSize(s);
        for (int k = 0; k < s->fieldCount; ++k)
        {
            const binary::FieldDefinition* field = GetFieldDefinition(s, k);
            if (int64_t(field->offset) + GetFieldSize(field->GetType()) > size)
                return Fail("struct field outside the struct's data", i);
        }
    }
    return true;
}

bool Database::ValidateObject(int index)
{
    const binary::ObjectHeaderDefinition& header = m_Headers[index];
    const int64_t offset = header.GetOffset();
    const int64_t dataSize = m_Data.Size();
    const uint32_t kind = header.GetKind();
    if (kind > KindArray)
        return Fail("object of unknown kind", index);
    if (offset + GetObjectDefinitionSize(&header) > dataSize)
        return Fail("object header outside the object data", index);
    const uint8_t* bytes = m_Data.Get(offset);
    if (kind == KindStruct)
    {
        const uint16_t structIndex = LoadLE<uint16_t>(bytes);
        if (structIndex >= m_Structs.Size())
            return Fail("object of a struct outside the struct table", index);
        const int64_t structSize = structIndex < m_CheckedStructSizes.size() ? m_CheckedStructSizes[structIndex]
                                                                             : GetStructDataSize(m_Structs.Get(structIndex));
        if (offset + 2 + structSize > dataSize)
            return Fail("struct object outside the object data", index);
        return true;
    }
    if (kind == KindArray)
    {
        const FieldType type{LoadLE<uint16_t>(bytes), LoadLE<uint16_t>(bytes + 2)};
        const int32_t count = LoadLE<int32_t>(bytes + 4);
        if (!ValidateFieldType(type, 0) || count < 0)
            return Fail("array of an unknown element type or a negative count", index);
        const int64_t stride = GetFieldStride(type);
        if (offset + 8 + int64_t(count) * stride > dataSize)
            return Fail("array outside the object data", index);
        // Elements without bytes still cost a step each wherever the array is walked.
        if (stride == 0 && count > dataSize)
            return Fail("array of empty elements with an outsized count", index);
        return true;
    }
    // Unstructured: records walk from offset 4 up to the used size, each at an even offset,
    // its value after it and inside the used size.
    const int64_t used = LoadLE<uint16_t>(bytes + 2);
    if (offset % 2 != 0 || used < 4 || offset + used > dataSize)
        return Fail("unstructured object outside the object data", index);
    int64_t live = 0;
    int64_t position = 4;
    while (position < used)
    {
        if (position + 8 > used)
            return Fail("field record cut short", index);
        binary::FieldDefinition record;
        std::memcpy(&record, bytes + position, sizeof record);
        if (record.name != binary::kRemovedFieldName)
        {
            ++live;
            if (record.name >= int64_t(m_Strings.size()))
                return Fail("field name outside the string table", index);
        }
        if (record.type == PrimitiveType::None || !ValidateFieldType(record.GetType(), 0))
            return Fail("field of an unknown type", index);
        const int64_t end = int64_t(record.offset) + GetFieldSize(record.GetType());
        if (record.offset < position + 8 || end > used)
            return Fail("field value outside its object", index);
        position = (end + 1) / 2 * 2;
    }
    if (live != LoadLE<uint16_t>(bytes))
        return Fail("live field count disagrees with the records", index);
    return true;
}

// --- Writing -------------------------------------------------------------------------------

bool Database::Save(const zo::String& path)
{
    // The new file goes beside the old one and replaces it only once it is complete, so an
    // interrupted save never leaves a cut file in its place.
    VFS* vfs = VFS::GetVFS();
    const zo::String temporary = path + u".tmp";
    std::unique_ptr<IOutputStream> stream = vfs != nullptr ? vfs->OpenOutputStream(temporary) : nullptr;
    if (stream == nullptr)
    {
        if (logError.enabled)
            logError.stream << "SBIN: cannot create " << StringToStdString(temporary) << "\n";
        return false;
    }
    bool ok = Save(*stream);
    ok = stream->Close() && ok;
    stream.reset();
    if (!ok)
    {
        vfs->Remove(temporary);
        if (logError.enabled)
            logError.stream << "SBIN: writing " << StringToStdString(temporary) << " failed; " << StringToStdString(path)
                            << " left as it was\n";
        return false;
    }
    if (!vfs->Rename(temporary, path))
    {
        vfs->Remove(temporary);
        if (logError.enabled)
            logError.stream << "SBIN: cannot replace " << StringToStdString(path) << "\n";
        return false;
    }
    return true;
}

bool Database::Save(IOutputStream& stream)
{
    uint8_t header[8];
    StoreLE(header, binary::FileIdentifier::File.GetValue());
    StoreLE(header + 4, kVersion);
    bool ok = stream.Write(header, 4) == 4;
    ok = stream.Write(header + 4, 4) == 4 && ok;

    std::vector<char, KorvSTLAllocator<char>> strings{KorvSTLAllocator<char>("serialization::Save", "serialization")};
    std::vector<char, KorvSTLAllocator<char>> symbols{KorvSTLAllocator<char>("serialization::Save", "serialization")};
    WriteStrings(strings);
    WriteSymbols(symbols);
    m_Data.AlignVariableSize(4);

    auto writeTable = [&](binary::FileIdentifier tag, const auto& table) {
        using Record = std::remove_cv_t<std::remove_pointer_t<decltype(table.GetFixed())>>;
        return WriteSection(stream, tag, table.GetFixed(), table.GetFixedCount() * int64_t(sizeof(Record)),
                            table.GetExtension(), table.GetExtensionCount() * int64_t(sizeof(Record)));
    };
    using binary::FileIdentifier;
    ok = writeTable(FileIdentifier::SectionStructDefinitions, m_Structs) && ok;
    ok = writeTable(FileIdentifier::SectionFieldDefinitions, m_Fields) && ok;
    ok = writeTable(FileIdentifier::SectionEnumDefinitions, m_Enums) && ok;
    ok = writeTable(FileIdentifier::SectionObjectHeaderDefinitions, m_Headers) && ok;
    ok = writeTable(FileIdentifier::SectionObjectData, m_Data) && ok;
    ok = WriteSection(stream, FileIdentifier::SectionStrings, strings.data(), int64_t(strings.size()), nullptr, 0) && ok;
    ok = WriteSection(stream, FileIdentifier::SectionSymbols, symbols.data(), int64_t(symbols.size()), nullptr, 0) && ok;
    return ok;
}

bool Database::WriteSection(IOutputStream& stream, binary::FileIdentifier tag, const void* first, int64_t firstLength,
                            const void* second, int64_t secondLength)
{
    const int64_t length = firstLength + secondLength;
    if (length > INT32_MAX || firstLength > INT32_MAX || secondLength > INT32_MAX)
        return Fail("section too large to write", tag);
    binary::Checksum checksum;
    checksum.Add(first, long(firstLength));
    checksum.Add(second, long(secondLength));
    uint8_t header[12];
    StoreLE(header, tag.GetValue());
    StoreLE(header + 4, uint32_t(length));
    StoreLE(header + 8, checksum.GetValue());
    bool ok = stream.Write(header, 4) == 4;
    ok = stream.Write(header + 4, 4) == 4 && ok;
    ok = stream.Write(header + 8, 4) == 4 && ok;
    if (firstLength != 0)
        ok = stream.Write(first, int(firstLength)) == int(firstLength) && ok;
    if (secondLength != 0)
        ok = stream.Write(second, int(secondLength)) == int(secondLength) && ok;
    static const uint8_t zeros[3] = {0, 0, 0};
    const int padding = int((4 - length % 4) % 4);
    // The padding counts too: a file short of it would put the next section off its place.
    if (padding != 0)
        ok = stream.Write(zeros, padding) == padding && ok;
    if (!ok)
        Fail("short write", tag);
    return ok;
}

void Database::WriteStrings(std::vector<char, KorvSTLAllocator<char>>& out)
{
    auto appendU32 = [&out](uint32_t value) {
        char bytes[4];
        std::memcpy(bytes, &value, 4);
        out.insert(out.end(), bytes, bytes + 4);
    };
    appendU32(uint32_t(m_Strings.size()) - 1u);
    for (size_t i = 1; i < m_Strings.size(); ++i)
    {
        const size_t lengthAt = out.size();
        appendU32(0);
        AppendUnitsUTF8(m_Strings[i], out);
        const uint32_t length = uint32_t(out.size() - lengthAt - 4);
        std::memcpy(out.data() + lengthAt, &length, 4);
    }
}

void Database::WriteSymbols(std::vector<char, KorvSTLAllocator<char>>& out)
{
    auto appendU32 = [&out](uint32_t value) {
        char bytes[4];
        std::memcpy(bytes, &value, 4);
        out.insert(out.end(), bytes, bytes + 4);
    };
    appendU32(uint32_t(m_Symbols.size()) - 1u);
    for (size_t i = 1; i < m_Symbols.size(); ++i)
    {
        const char* name = m_Symbols[i].c_str();
        const size_t length = std::strlen(name);
        appendU32(uint32_t(length));
        out.insert(out.end(), name, name + length);
    }
}

} // namespace serialization
} // namespace zo
