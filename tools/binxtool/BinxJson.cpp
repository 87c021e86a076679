/*
 * Turns a JSON description of types, records and roots into the bytes of a record file, or into an
 * error message. Types are read first, those of included files ahead of the including file's own,
 * because a record can only be laid out once its type is known; the listed records follow, then
 * the roots. A Writer gathers all this in a BinxBuilder and keeps a list of field layouts parallel
 * to the builder's types. Malformed input at any depth throws, and the public function at the end
 * turns that into its false result.
 */
#include "BinxJson.h"

#include "zo/serialization_old/BinxBuilder.h"

#include <json/json.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

namespace binxtool {

using zo::serialization_old::BinxBuilder;
using zo::serialization_old::Bytes;
using zo::serialization_old::FieldEntry;
using zo::serialization_old::TypeEntry;

namespace {

// Malformed input ends the conversion with a message; the description is the tool's input,
// never the engine's, so an exception is the plainest way out of the recursion.
struct Malformed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Field types and primitive codes as the reader knows them.
constexpr uint32_t kSingle = 1;
// Both array kinds take 8 bytes in the fixed part, an offset and a count, and keep their elements
// in the tail. This one holds primitive values, the next one 32-bit record ids.
constexpr uint32_t kArray = 3;
constexpr uint32_t kRecordArray = 4;

// Ties a type name in the description to its code and width. WriteValue needs a case for each code
// and must write exactly size bytes there, because AddType computes the field offsets from size.
struct Primitive
{
    const char* name;
    uint32_t code;
    uint32_t size; // bytes of a single value and of an array element
};

// The primitive kinds the record reader's getters read. A single Bool takes 4 bytes, of which
// the reader looks at the first, so single values and array elements share one size.
const Primitive kPrimitives[] = {{"Bool", 9, 4},  {"UInt16", 4, 2},  {"Int32", 5, 4},
                                 {"UInt32", 6, 4}, {"Float", 11, 4}, {"String", 14, 4}};

// How a field's value is written, beside its entry in the type table.
struct FieldLayout
{
    std::string name;
    uint32_t fieldType = kSingle;
    const Primitive* primitive = nullptr; // null for record arrays
};

// What FillRecord needs to write a record's values; the entry at index i belongs to the builder's
// type at index i.
struct TypeLayout
{
    std::vector<FieldLayout> fields; // in declaration order, as the offsets run
};

// Fetches a required member. One that is present but null passes, which is how a root can name no
// record. The result refers into object, which has to outlive it.
const Json::Value& Member(const Json::Value& object, const char* name, const std::string& where)
{
    if (!object.isObject() || !object.isMember(name))
        throw Malformed(where + ": missing \"" + name + "\"");
    return object[name];
}

// Null is not a list here, so an "include", "types", "records" or "roots" member set to null is
// refused, while leaving it out is fine.
void RequireArray(const Json::Value& value, const std::string& where)
{
    if (!value.isArray())
        throw Malformed(where + ": expected a list");
}

// Extends the path shown in error messages, which grows with the recursion, as in
// records[2].fields.items[0].
std::string Index(const std::string& where, Json::ArrayIndex i)
{
    return where + "[" + std::to_string(i) + "]";
}

// Serves one conversion: types, records and ids pile up in the members and are never reset.
class Writer
{
public:
    explicit Writer(const std::string& includeDirectory) : m_IncludeDirectory(includeDirectory) {}

    std::vector<uint8_t> Write(const Json::Value& json)
    {
        // Checked before the first isMember, which JsonCpp allows only on an object or null.
        if (!json.isObject())
            throw Malformed("description: expected an object");
        ReadTypes(json, "", 0);
        if (json.isMember("records"))
        {
            const Json::Value& records = json["records"];
            RequireArray(records, "records");
            // Listed records take the first ids, so that an index in the list is the id - 1.
            for (Json::ArrayIndex i = 0; i < records.size(); ++i)
                m_Builder.AddRecord(0, Bytes());
            // Set once all listed records have their ids, so an index may point forward:
            // records[0] can refer to index 3, which is already id 4 though still empty. Records
            // given in place get ids after the listed ones.
            m_Listed = &records;
            for (Json::ArrayIndex i = 0; i < records.size(); ++i)
                FillRecord(records[i], i + 1, Index("records", i));
        }
        if (json.isMember("roots"))
        {
            const Json::Value& roots = json["roots"];
            RequireArray(roots, "roots");
            for (Json::ArrayIndex i = 0; i < roots.size(); ++i)
            {
                const std::string where = Index("roots", i);
                const Json::Value& name = Member(roots[i], "name", where);
                if (!name.isString())
                    throw Malformed(where + ".name: expected text");
                // The root's record may be given in place, in which case it is added to the file
                // here.
                const uint32_t id = RecordId(Member(roots[i], "record", where), where + ".record");
                m_Builder.roots.push_back({name.asString(), id});
            }
        }
        return m_Builder.File();
    }

private:
    // --- Types -----------------------------------------------------------------------------

    void ReadTypes(const Json::Value& json, const std::string& file, int depth)
    {
        // Messages about an included file start with its path; the main description passes an
        // empty name and gets no prefix.
        const std::string prefix = file.empty() ? "" : file + ": ";
        if (json.isMember("include"))
        {
            const Json::Value& include = json["include"];
            RequireArray(include, prefix + "include");
            // Also ends a circle of files including each other. A file at depth 8 may still hold
            // types, but no "include" member, not even an empty list.
            if (depth >= kMaxIncludeDepth)
                throw Malformed(prefix + "include: nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
            for (Json::ArrayIndex i = 0; i < include.size(); ++i)
            {
                if (!include[i].isString())
                    throw Malformed(Index(prefix + "include", i) + ": expected a file name");
                // Nested includes are also looked up in the one include directory, not beside the
                // file that names them.
                const std::string path = m_IncludeDirectory + "/" + include[i].asString();
                // Runs before this file's own types are added, so positions count included types
                // first: after an include with three types, the first type here is at position 3.
                ReadTypes(ReadInclude(path), path, depth + 1);
            }
        }
        if (!json.isMember("types"))
            return;
        const Json::Value& types = json["types"];
        RequireArray(types, prefix + "types");
        for (Json::ArrayIndex i = 0; i < types.size(); ++i)
            AddType(types[i], Index(prefix + "types", i));
    }

    static Json::Value ReadInclude(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw Malformed("cannot read include " + path);
        Json::Value json;
        Json::CharReaderBuilder reader;
        std::string error;
        if (!Json::parseFromStream(reader, in, &json, &error))
            throw Malformed(path + ": " + error);
        if (!json.isObject())
            throw Malformed(path + ": expected an object");
        return json;
    }

    // Lays the fields out in order without padding. A Bool, a UInt16 and an array get the offsets
    // 0, 4 and 6, and a fixed part of 14 bytes.
    void AddType(const Json::Value& d, const std::string& where)
    {
        TypeEntry type;
        const Json::Value& name = Member(d, "name", where);
        if (!name.isString())
            throw Malformed(where + ".name: expected text");
        type.name = name.asString();
        TypeLayout layout;
        uint32_t offset = 0;
        if (d.isMember("fields"))
        {
            const Json::Value& fields = d["fields"];
            RequireArray(fields, where + ".fields");
            for (Json::ArrayIndex i = 0; i < fields.size(); ++i)
            {
                const std::string at = Index(where + ".fields", i);
                FieldLayout field = ReadField(fields[i], at);
                // Records give their values by field name, so two fields of one name could not be
                // told apart.
                for (const FieldLayout& other : layout.fields)
                    if (other.name == field.name)
                        throw Malformed(at + ": a second field \"" + field.name + "\"");
                // The 8 bytes are the offset and count FillRecord writes for an array. The
                // primitive is null only for record arrays, so the single case can read its size.
                const uint32_t size = field.fieldType == kSingle ? field.primitive->size : 8;
                type.fields.push_back(
                    {field.name, field.fieldType, field.primitive ? field.primitive->code : 0, offset});
                offset += size;
                layout.fields.push_back(std::move(field));
            }
        }
        type.fixedPartSize = offset;
        // Both lists grow together here and nowhere else, which keeps one index valid for both.
        m_Builder.types.push_back(std::move(type));
        m_Layouts.push_back(std::move(layout));
    }

    static FieldLayout ReadField(const Json::Value& d, const std::string& where)
    {
        FieldLayout field;
        const Json::Value& name = Member(d, "name", where);
        if (!name.isString() || name.asString().empty())
            throw Malformed(where + ".name: expected text");
        field.name = name.asString();
        const Json::Value& type = Member(d, "type", where);
        if (!type.isString())
            throw Malformed(where + ".type: expected a type name");
        const std::string kind = type.asString();
        // Records is an array by itself, so it returns before the primitive lookup and the "array"
        // member.
        if (kind == "Records")
        {
            field.fieldType = kRecordArray;
            return field;
        }
        // The pointer kept in the field stays valid because the table has static storage.
        for (const Primitive& p : kPrimitives)
            if (kind == p.name)
                field.primitive = &p;
        if (!field.primitive)
            throw Malformed(where + ": unknown type \"" + kind + "\"");
        if (d.isMember("array") && !d["array"].isBool())
            throw Malformed(where + ".array: expected true or false");
        field.fieldType = d.get("array", false).asBool() ? kArray : kSingle;
        return field;
    }

    // The 1-based index of the type a record names: by name (the first of that name) or by
    // its 0-based position in the type list.
    uint32_t TypeIndex(const Json::Value& ref, const std::string& where) const
    {
        if (ref.isString())
        {
            for (size_t i = 0; i < m_Builder.types.size(); ++i)
                if (m_Builder.types[i].name == ref.asString())
                    return static_cast<uint32_t>(i + 1);
            throw Malformed(where + ": no type \"" + ref.asString() + "\"");
        }
        // A negative or fractional number fails isUInt. Position 0 becomes index 1.
        if (ref.isUInt() && ref.asUInt() < m_Builder.types.size())
            return ref.asUInt() + 1;
        throw Malformed(where + ": no type " + ref.toStyledString());
    }

    // --- Records ---------------------------------------------------------------------------

    // A record reference: null (no record), an index into "records", or a record given in
    // place, which gets the next id.
    uint32_t RecordId(const Json::Value& ref, const std::string& where)
    {
        if (ref.isNull())
            return 0;
        if (ref.isObject())
        {
            // The id is taken before the record is filled, so records nested inside it get later
            // ids and its own stays fixed.
            const uint32_t id = m_Builder.AddRecord(0, Bytes());
            FillRecord(ref, id, where);
            return id;
        }
        if (ref.isUInt() && m_Listed && ref.asUInt() < m_Listed->size())
            return ref.asUInt() + 1;
        throw Malformed(where + ": expected a record, an index into \"records\" or null");
    }

    // Fills a record already added under this id. Records given in place inside its arrays come
    // back here through RecordId, so the recursion follows the nesting of the description.
    void FillRecord(const Json::Value& d, uint32_t id, const std::string& where)
    {
        if (!d.isObject())
            throw Malformed(where + ": expected a record");
        const uint32_t type = TypeIndex(Member(d, "type", where), where + ".type");
        // These references hold through the recursion because the type lists no longer grow once
        // records are being read.
        const TypeEntry& entry = m_Builder.types[type - 1];
        const TypeLayout& layout = m_Layouts[type - 1];
        // A copy, because looking up a left-out field below adds a null member to it. Without
        // "fields" it stays empty, and the record gets zeros and empty arrays.
        Json::Value values(Json::objectValue);
        if (d.isMember("fields"))
        {
            values = d["fields"];
            if (!values.isObject())
                throw Malformed(where + ".fields: expected an object of values by field name");
        }
        // Without this check a misspelt field name would go unnoticed and the real field would be
        // written as zeros.
        for (const std::string& name : values.getMemberNames())
        {
            bool known = false;
            for (const FieldLayout& field : layout.fields)
                known = known || field.name == name;
            if (!known)
                throw Malformed(where + ".fields: type \"" + entry.name + "\" has no field \"" + name + "\"");
        }

        // The fixed part, then each array's elements behind it in field order.
        Bytes fixed;
        Bytes tail;
        for (size_t f = 0; f < layout.fields.size(); ++f)
        {
            const FieldLayout& field = layout.fields[f];
            const std::string at = where + ".fields." + field.name;
            const Json::Value& value = values[field.name];
            if (field.fieldType == kSingle)
            {
                WriteValue(fixed, *field.primitive, value, at);
                continue;
            }
            // Null stands for an array left out; its size is 0, so it gets a count of 0 and no
            // elements.
            if (!value.isNull())
                RequireArray(value, at);
            // The offset counts from the end of the fixed part and has to be taken before this
            // array's elements are added. Three Int32 values followed by two UInt16 values give
            // offset 0, count 3 and offset 12, count 2.
            fixed.I32(static_cast<int32_t>(tail.size())).U32(value.size());
            for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            {
                if (field.fieldType == kRecordArray)
                    tail.U32(RecordId(value[i], Index(at, i)));
                else
                    WriteValue(tail, *field.primitive, value[i], Index(at, i));
            }
        }
        // Looked up by id only now, since records added during the recursion may have made the
        // list grow.
        m_Builder.records[id - 1].type = type;
        m_Builder.records[id - 1].bytes = fixed.Append(tail);
    }

    // One value of the primitive kind; null (a value left out) writes zero bytes.
    void WriteValue(Bytes& out, const Primitive& p, const Json::Value& value, const std::string& where)
    {
        // Fills the full width of the kind, so the values behind it keep their offsets. This holds
        // for null array elements too.
        if (value.isNull())
        {
            for (uint32_t i = 0; i < p.size; ++i)
                out.U8(0);
            return;
        }
        switch (p.code)
        {
        case 9:
            if (!value.isBool())
                throw Malformed(where + ": expected true or false");
            out.U32(value.asBool() ? 1 : 0);
            return;
        case 4:
            // isUInt comes first because asUInt throws on a value it cannot represent.
            if (!value.isUInt() || value.asUInt() > 0xFFFF)
                throw Malformed(where + ": expected an integer from 0 to 65535");
            out.U16(static_cast<uint16_t>(value.asUInt()));
            return;
        case 5:
            if (!value.isInt())
                throw Malformed(where + ": expected a signed 32-bit integer");
            out.I32(value.asInt());
            return;
        case 6:
            if (!value.isUInt())
                throw Malformed(where + ": expected an unsigned 32-bit integer");
            out.U32(value.asUInt());
            return;
        case 11:
            // The range is tested as a double before narrowing to float, so 1e39 is refused
            // instead of being converted out of range.
            if (!value.isNumeric() || !std::isfinite(value.asDouble()) ||
                std::fabs(value.asDouble()) > std::numeric_limits<float>::max())
                throw Malformed(where + ": expected a number");
            out.F32(value.asFloat());
            return;
        case 14:
            if (!value.isString())
                throw Malformed(where + ": expected text");
            // The record itself holds only the 32-bit value Str returns for the text, so a string
            // takes 4 bytes whatever its length.
            out.U32(m_Builder.Str(value.asString()));
            return;
        }
    }

    static constexpr int kMaxIncludeDepth = 8;

    std::string m_IncludeDirectory;
    BinxBuilder m_Builder;
    std::vector<TypeLayout> m_Layouts; // beside m_Builder.types
    // Points into the description passed to Write and is not owned. It stays null when there is no
    // "records" list, and RecordId then refuses every index.
    const Json::Value* m_Listed = nullptr;
};

} // namespace

// On failure error holds the message and file keeps its old content, because the assignment
// happens only after Write has returned. On success error is left as it was. Only Malformed is
// caught; other exceptions pass through to the caller.
bool JsonToRecordFile(const Json::Value& json, const std::string& includeDirectory, std::vector<uint8_t>& file,
                      std::string& error)
{
    try
    {
        file = Writer(includeDirectory).Write(json);
        return true;
    }
    catch (const Malformed& e)
    {
        error = e.what();
        return false;
    }
}

} // namespace binxtool
