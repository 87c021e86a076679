/*
 * Converts between a JSON description and an object database, in both directions. Reading builds
 * the tables in dependency order: structs by name, struct layouts, enums, empty objects, and only
 * then values, so that a field type can name a later struct and a reference can point at a later
 * object. Writing walks the same tables by index and produces the shape the reader accepts. Both
 * directions describe types through one name table and recurse for inline structs and nested array
 * elements. Errors in a description are raised as exceptions deep in the recursion, with a path
 * such as structs[0].fields[2], and become a message at the outer call.
 */
#include "SbinJson.h"

#include "zo/serialization/Database.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace sbintool {

using namespace zo::serialization;

namespace {

// Entry i is the name of type code i, and both directions index the table by code, so the order
// has to follow PrimitiveType exactly. Symbol is the last code the loops and range checks here
// accept; a new type needs an entry as well as a case in the switches below.
const char* const kTypeNames[] = {"None",   "Int8",      "UInt8",        "Int16",    "UInt16", "Int32",   "UInt32",
                                  "Int64",  "UInt64",    "Bool",         "Float",    "Double", "UInt16B", "String",
                                  "Bytes",  "ObjectRef", "InlineStruct", "ArrayRef", "EnumA",  "EnumB",   "Symbol"};

// Malformed input ends the conversion with a message; the description is the tool's input,
// never the engine's, so an exception is the plainest way out of the recursion.
struct Malformed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

std::string Utf8(const zo::String& s)
{
    return zo::StringToStdString(s);
}
zo::String Wide(const std::string& s)
{
    return zo::StringFromKorvSTLString(s);
}

// The returned reference points into object and lives only as long as it does. A member that is
// present but null counts as present, which is what lets "value": null stand for an empty
// reference.
const Json::Value& Member(const Json::Value& object, const char* name, const std::string& where)
{
    // The type test has to come first: JsonCpp raises its own error when isMember is asked of a
    // number or a string, and that error would not carry the path in where.
    if (!object.isObject() || !object.isMember(name))
        throw Malformed(where + ": missing \"" + name + "\"");
    return object[name];
}

// --- Types ---------------------------------------------------------------------------------

int StructIndex(Database& db, const Json::Value& ref, const std::string& where)
{
    // A struct may be given by index or by name, because TypeToJson writes an index when the name
    // alone would find another struct. Valid indexes run from 0 to the struct count less one.
    if (ref.isIntegral())
    {
        if (ref.asInt() < 0 || ref.asInt() >= db.GetStructCount())
            throw Malformed(where + ": no struct " + ref.toStyledString());
        return ref.asInt();
    }
    const Struct s = db.GetStruct(Wide(ref.asString()));
    if (!s.IsValid())
        throw Malformed(where + ": no struct \"" + ref.asString() + "\"");
    return s.GetIndex();
}

// Struct fields are laid out in dependency order: an inline struct must be complete first.
struct StructBuilder
{
    // The structs in db must have been created in the order of the JSON array, since one index is
    // used for the database table, the JSON array and state.
    Database& db;
    const Json::Value& structs;
    std::vector<int> state; // 0 not laid out, 1 in progress, 2 done

    // Turns the JSON form of a type into a code and an argument. The argument depends on the code:
    // a byte length, a struct index, an enum index, or the index of a definition that holds an
    // array's element type. This may add definitions to the database and lay out structs on the
    // way.
    FieldType TypeFromJson(const Json::Value& d, const std::string& where)
    {
        const std::string name = Member(d, "type", where).asString();
        int code = -1;
        // Starts at 1, so "None" is refused as an unknown type. A type that comes from here is
        // therefore never None, and callers can keep that code for a field that was not found.
        for (int i = 1; i <= PrimitiveType::Symbol; ++i)
            if (name == kTypeNames[i])
                code = i;
        if (code < 0)
            throw Malformed(where + ": unknown type \"" + name + "\"");
        FieldType type{code, 0};
        switch (code)
        {
        case PrimitiveType::Bytes: type.argument = Member(d, "length", where).asInt(); break;
        case PrimitiveType::InlineStruct:
            type.argument = StructIndex(db, Member(d, "struct", where), where);
            // The struct has to be complete before the enclosing field gets its offset, so the two
            // functions call each other down the chain of nested structs.
            Layout(type.argument);
            break;
        case PrimitiveType::ArrayRef:
        {
            const FieldType element = TypeFromJson(Member(d, "element", where), where + ".element");
            // An array's element type lives in a definition of its own, and the array keeps only
            // its index. Nested arrays form a chain from the inside out: for an array of arrays of
            // Int32, the Int32 definition is added first, then an ArrayRef definition whose
            // argument is the index of the first. The casts lose nothing, as the recursive call
            // has already checked the element's argument.
            type.argument = db.AddFieldDefinition({0, uint16_t(element.code), 0, uint16_t(element.argument)});
            break;
        }
        case PrimitiveType::EnumA:
        case PrimitiveType::EnumB: type.argument = d.get("enum", 0).asInt(); break;
        default: break;
        }
        // Definitions keep the argument in 16 bits. A Bytes length of 70000 would otherwise be cut
        // to 4464 without notice.
        if (type.argument < 0 || type.argument > 0xFFFF)
            throw Malformed(where + ": type argument out of range");
        return type;
    }

    void Layout(int index)
    {
        // A struct may be reached both from the loop in JsonToDatabase and from a field that
        // embeds it; the second visit ends here. An index beyond state has no JSON entry to lay
        // out.
        if (index >= int(state.size()) || state[size_t(index)] == 2)
            return;
        // Meeting a struct still in progress means the recursion has come back to it. If struct 0
        // has an inline field of struct 0, Layout(0) marks it 1, TypeFromJson calls Layout(0)
        // again, and the cycle is refused instead of recursing without end.
        if (state[size_t(index)] == 1)
            throw Malformed("struct " + std::to_string(index) + " contains itself");
        state[size_t(index)] = 1;
        const Json::Value& fields = structs[index]["fields"];
        for (Json::ArrayIndex i = 0; i < fields.size(); ++i)
        {
            const std::string where = "structs[" + std::to_string(index) + "].fields[" + std::to_string(i) + "]";
            const FieldType type = TypeFromJson(fields[i], where);
            const int name = db.GetString(Wide(Member(fields[i], "name", where).asString()));
            // The definition pointers are fetched afresh for each field, after the type and the
            // name are resolved, because both of those steps can add to the database's tables.
            // Keep such calls above this line.
            const binary::StructDefinition* s = db.GetStructDefinition(index);
            binary::FieldDefinition* field = db.GetFieldDefinition(s, int(i));
            field->name = uint16_t(name);
            field->type = uint16_t(type.code);
            field->argument = uint16_t(type.argument);
            // The offset is worked out from the previous field, so fields must be finished in
            // ascending order, with type and argument set before this call. The first field has no
            // predecessor and passes null.
            db.SetFieldOffset(field, i > 0 ? db.GetFieldDefinition(s, int(i) - 1) : nullptr);
        }
        state[size_t(index)] = 2;
    }
};

// The inverse of TypeFromJson: it emits the same extra member for each code, so its result can be
// read back as a type. Array elements recurse through their definition until a type that is not an
// array.
Json::Value TypeToJson(Database& db, const FieldType& type)
{
    Json::Value d(Json::objectValue);
    d["type"] = type.code >= 0 && type.code <= PrimitiveType::Symbol ? kTypeNames[type.code] : "None";
    switch (type.code)
    {
    case PrimitiveType::Bytes: d["length"] = type.argument; break;
    case PrimitiveType::InlineStruct:
    {
        // By name when the name finds this very struct, else by index.
        const Struct s = db.GetStruct(type.argument);
        // Names need not be unique. If structs 0 and 3 share a name and the lookup finds 0, then
        // struct 3 is written as the number 3, which StructIndex also reads.
        if (db.GetStruct(s.GetName()).GetIndex() == type.argument)
            d["struct"] = Utf8(s.GetName());
        else
            d["struct"] = type.argument;
        break;
    }
    case PrimitiveType::ArrayRef:
    {
        const binary::FieldDefinition* element = db.GetFieldDefinition(type.argument);
        d["element"] = element != nullptr ? TypeToJson(db, element->GetType()) : Json::Value();
        break;
    }
    case PrimitiveType::EnumA:
    case PrimitiveType::EnumB: d["enum"] = type.argument; break;
    default: break;
    }
    return d;
}

// --- Values --------------------------------------------------------------------------------

template <class T>
T Load(const uint8_t* p)
{
    // Copying the bytes avoids any need for p to be aligned for T. The value is taken in the byte
    // order of the machine the tool runs on.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Serves both containers: an Object with a field name as key and an Array with an element index.
// The type is passed in by the caller and decides how many bytes are read.
template <class Holder, class Key>
Json::Value ValueToJson(Database& db, const Holder& holder, const Key& key, const FieldType& type)
{
    const uint8_t* p = holder.GetData(key);
    // A holder without data for the key yields JSON null, so the caller still gets an entry for
    // the field or element.
    if (p == nullptr)
        return Json::Value();
    switch (type.code)
    {
    case PrimitiveType::Int8: return Load<int8_t>(p);
    case PrimitiveType::UInt8: return Load<uint8_t>(p);
    case PrimitiveType::Int16: return Load<int16_t>(p);
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt16B: return Load<uint16_t>(p);
    case PrimitiveType::Int32:
    case PrimitiveType::EnumA:
    case PrimitiveType::EnumB: return Load<int32_t>(p);
    case PrimitiveType::UInt32: return Load<uint32_t>(p);
    // The casts name JsonCpp's own 64-bit types, so the choice among Value's constructors is exact
    // whichever built-in type int64_t stands for.
    case PrimitiveType::Int64: return Json::Int64(Load<int64_t>(p));
    case PrimitiveType::UInt64: return Json::UInt64(Load<uint64_t>(p));
    case PrimitiveType::Bool: return p[0] != 0;
    // Widening to double is exact, so the number written gives the same float when it is read
    // back, though it may look longer: 0.1f comes out as 0.10000000149011612.
    case PrimitiveType::Float: return double(Load<float>(p));
    case PrimitiveType::Double: return Load<double>(p);
    case PrimitiveType::String: return Utf8(holder.template Get<zo::String>(key));
    case PrimitiveType::Symbol: return holder.template Get<zo::Symbol>(key).c_str();
    case PrimitiveType::Bytes:
    {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        // Two lower-case digits for each byte, high half first: the bytes 10, 255, 16 become
        // "0aff10", the form ValueFromJson takes back.
        for (int i = 0; i < type.argument; ++i)
            hex += std::string{digits[p[i] >> 4], digits[p[i] & 15]};
        return hex;
    }
    case PrimitiveType::ObjectRef:
    case PrimitiveType::ArrayRef:
    {
        const int32_t index = Load<int32_t>(p);
        // A negative index means no object and is shown as null; ValueFromJson turns null back
        // into -1.
        return index < 0 ? Json::Value() : Json::Value(index);
    }
    case PrimitiveType::InlineStruct:
    {
        // The inline struct is seen as an Object of its own, so the same function reads its
        // members, to whatever depth structs are nested.
        const Object view = holder.template Get<Object>(key);
        Json::Value members(Json::objectValue);
        for (int i = 0; i < view.GetFieldCount(); ++i)
        {
            const Field field = view.GetField(i);
            members[Utf8(field.GetName())] = ValueToJson(db, view, field.GetName(), field.GetType());
        }
        return members;
    }
    default: return Json::Value();
    }
}

template <class T>
void Store(uint8_t* p, T v)
{
    // Writes exactly sizeof(T) bytes, so the casts at the call sites set the width. Without
    // int8_t(...), an Int8 field would receive four bytes and overwrite whatever follows it.
    std::memcpy(p, &v, sizeof v);
}

// Writes one value into a holder that already exists, an Object by field name or an Array by
// element index. Inline structs recurse with a longer path in where, so a message names the
// innermost member at fault.
template <class Holder, class Key>
void ValueFromJson(Database& db, Holder& holder, const Key& key, const FieldType& type, const Json::Value& v,
                   const std::string& where)
{
    // Interning comes first: it may not move object bytes, but keeping every table change
    // ahead of the pointer makes that plain.
    int interned = 0;
    if (type.code == PrimitiveType::String)
        interned = db.GetString(Wide(v.asString()));
    else if (type.code == PrimitiveType::Symbol)
        interned = db.GetSymbol(zo::Symbol(v.asString().c_str()));
    // The object stores a string or symbol as a 16-bit table index, so an index above 65535 cannot
    // be kept. Other types leave interned at 0 and pass.
    if (interned < 0 || interned > 0xFFFF)
        throw Malformed(where + ": string or symbol table full");
    // No earlier call declares the fields of an unstructured object, so this is where such a field
    // comes into being, with the given type. For inline structs p is not written through, but the
    // call still has to precede the Get below.
    uint8_t* p = holder.GetDataForWrite(key, type);
    if (p == nullptr)
        throw Malformed(where + ": no such field");
    // JsonCpp throws when a value cannot be converted, such as "seven" for an Int32, and the
    // handlers below add the path. Malformed derives from neither type they catch, so a message
    // from a nested call passes through unchanged.
    try
    {
        switch (type.code)
        {
        case PrimitiveType::Int8: Store(p, int8_t(v.asInt())); break;
        case PrimitiveType::UInt8: Store(p, uint8_t(v.asUInt())); break;
        case PrimitiveType::Int16: Store(p, int16_t(v.asInt())); break;
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt16B: Store(p, uint16_t(v.asUInt())); break;
        case PrimitiveType::Int32:
        case PrimitiveType::EnumA:
        case PrimitiveType::EnumB: Store(p, int32_t(v.asInt())); break;
        case PrimitiveType::UInt32: Store(p, uint32_t(v.asUInt())); break;
        case PrimitiveType::Int64: Store(p, int64_t(v.asInt64())); break;
        case PrimitiveType::UInt64: Store(p, uint64_t(v.asUInt64())); break;
        case PrimitiveType::Bool: Store(p, uint8_t(v.asBool() ? 1 : 0)); break;
        case PrimitiveType::Float: Store(p, float(v.asDouble())); break;
        case PrimitiveType::Double: Store(p, v.asDouble()); break;
        case PrimitiveType::String:
        case PrimitiveType::Symbol: Store(p, uint16_t(interned)); break;
        case PrimitiveType::Bytes:
        {
            const std::string hex = v.asString();
            // This check is what keeps the loop inside both the text and the field: a length of 2
            // needs four digits, so "abc" is refused before any byte is written.
            if (hex.size() != size_t(type.argument) * 2)
                throw Malformed(where + ": Bytes value of another length");
            // Byte i comes from the two characters at 2i: in "0aff10", i = 1 takes "ff" and stores
            // 255. Characters such as "zz" make stoi throw invalid_argument.
            for (int i = 0; i < type.argument; ++i)
                p[i] = uint8_t(std::stoi(hex.substr(size_t(i) * 2, 2), nullptr, 16));
            break;
        }
        case PrimitiveType::ObjectRef:
        case PrimitiveType::ArrayRef:
        {
            // Null and -1 both mean no object. The upper bound is the final object count, because
            // JsonToDatabase creates the objects before it writes values, so a reference to a
            // later object is accepted.
            const int32_t index = v.isNull() ? -1 : v.asInt();
            if (index < -1 || index >= db.GetObjectCount())
                throw Malformed(where + ": reference to a missing object");
            Store(p, index);
            break;
        }
        case PrimitiveType::InlineStruct:
        {
            // The view writes into the bytes of the enclosing holder. Members the JSON does not
            // mention are not touched, and a null value lists no members and so writes nothing.
            Object view = holder.template Get<Object>(key);
            for (const std::string& name : v.getMemberNames())
            {
                const zo::String member = Wide(name);
                const FieldType memberType = view.GetFieldType(member);
                if (memberType.code == PrimitiveType::None)
                    throw Malformed(where + ": struct has no field \"" + name + "\"");
                ValueFromJson(db, view, member, memberType, v[name], where + "." + name);
            }
            break;
        }
        default: throw Malformed(where + ": value of no type");
        }
    }
    catch (const Json::Exception& e)
    {
        throw Malformed(where + ": " + e.what());
    }
    catch (const std::invalid_argument&)
    {
        throw Malformed(where + ": not a hex string");
    }
}

} // namespace

// A failure does not undo what was already created, so after false the caller should discard db.
// Both kinds of exception end here, and only error carries the reason.
bool JsonToDatabase(const Json::Value& json, Database& db, std::string& error)
{
    try
    {
        if (!json.isObject())
            throw Malformed("the description is not a JSON object");
        // An absent section reads as a null value of size 0, so each of the three is optional and
        // {} leaves just the root.
        const Json::Value& structs = json["structs"];
        const Json::Value& enums = json["enums"];
        const Json::Value& objects = json["objects"];
        // Structs: all of them first, so that fields can name any struct; then their layouts.
        for (Json::ArrayIndex i = 0; i < structs.size(); ++i)
        {
            const std::string where = "structs[" + std::to_string(i) + "]";
            const Json::Value& fields = structs[i]["fields"];
            if (!db.CreateStruct(Wide(Member(structs[i], "name", where).asString()), int(fields.size())).IsValid())
                throw Malformed(where + ": struct table full");
        }
        // With the structs created, StructIndex can resolve any name. If a struct embeds a later
        // one, Layout completes the later one early, and the loop's own call for it returns at
        // once.
        StructBuilder builder{db, structs, std::vector<int>(structs.size(), 0)};
        for (Json::ArrayIndex i = 0; i < structs.size(); ++i)
            builder.Layout(int(i));
        for (Json::ArrayIndex i = 0; i < enums.size(); ++i)
        {
            const std::string where = "enums[" + std::to_string(i) + "]";
            db.CreateEnum(Member(enums[i], "values", where).asInt(), enums[i].get("reserved", 0).asUInt());
        }
        // Objects: every shell first (references may point forward), then the values.
        if (objects.size() > 0 && objects[0u].get("kind", "object").asString() != "object")
            throw Malformed("objects[0]: the root must be an unstructured object");
        // Keeps each array's element type from the first pass for the second. Calling TypeFromJson
        // again would add the definitions of nested array elements a second time. Entries for
        // other kinds stay unused.
        std::vector<FieldType> elementTypes(objects.size());
        for (Json::ArrayIndex i = 1; i < objects.size(); ++i)
        {
            const std::string where = "objects[" + std::to_string(i) + "]";
            const Json::Value& o = objects[i];
            const std::string kind = o.get("kind", "object").asString();
            int created = -1;
            if (kind == "object")
                created = db.CreateObject().GetObjectIndex();
            else if (kind == "struct")
                created = db.CreateObject(db.GetStruct(StructIndex(db, Member(o, "struct", where), where))).GetObjectIndex();
            else if (kind == "array")
            {
                elementTypes[i] = builder.TypeFromJson(Member(o, "element", where), where + ".element");
                // The array gets its final size here, before its elements are known. Requiring
                // "values" at this point also lets the second pass read it without a check.
                created = db.CreateArray(elementTypes[i], int(Member(o, "values", where).size())).GetObjectIndex();
            }
            else
                throw Malformed(where + ": unknown kind \"" + kind + "\"");
            // References in the JSON are positions in objects, so each object must receive its own
            // position as index. A failed creation shows up here too.
            if (created != int(i))
                throw Malformed(where + ": could not be created");
        }
        for (Json::ArrayIndex i = 0; i < objects.size(); ++i)
        {
            const std::string where = "objects[" + std::to_string(i) + "]";
            const Json::Value& o = objects[i];
            if (o.get("kind", "object").asString() == "array")
            {
                Array array = db.GetArray(int(i));
                const Json::Value& values = o["values"];
                for (Json::ArrayIndex k = 0; k < values.size(); ++k)
                    ValueFromJson(db, array, int(k), elementTypes[i], values[k], where + ".values[" + std::to_string(k) + "]");
                continue;
            }
            Object object = db.GetObject(int(i));
            const bool structured = object.GetStructIndex() >= 0;
            const Json::Value& fields = o["fields"];
            for (Json::ArrayIndex k = 0; k < fields.size(); ++k)
            {
                const std::string fieldWhere = where + ".fields[" + std::to_string(k) + "]";
                const zo::String name = Wide(Member(fields[k], "name", fieldWhere).asString());
                // A struct fixes the types of its fields, so a structured object's JSON gives only
                // names and values; an unstructured object's fields each carry their own type.
                // Only the struct lookup can yield None.
                const FieldType type = structured ? object.GetFieldType(name) : builder.TypeFromJson(fields[k], fieldWhere);
                if (type.code == PrimitiveType::None)
                    throw Malformed(fieldWhere + ": the struct has no such field");
                ValueFromJson(db, object, name, type, Member(fields[k], "value", fieldWhere), fieldWhere);
            }
        }
        return true;
    }
    catch (const Malformed& e)
    {
        error = e.what();
        return false;
    }
    catch (const Json::Exception& e)
    {
        // Reached by JsonCpp conversions made outside ValueFromJson's try block, for example a
        // "name" that is an object. These messages come without a path.
        error = e.what();
        return false;
    }
}

// Sections are emitted in index order, because struct, enum and object indexes inside the
// description refer to those positions.
Json::Value DatabaseToJson(Database& db)
{
    Json::Value json(Json::objectValue);
    Json::Value& structs = json["structs"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < db.GetStructCount(); ++i)
    {
        const Struct s = db.GetStruct(i);
        Json::Value entry(Json::objectValue);
        entry["name"] = Utf8(s.GetName());
        Json::Value& fields = entry["fields"] = Json::Value(Json::arrayValue);
        for (int k = 0; k < s.GetFieldCount(); ++k)
        {
            Json::Value field = TypeToJson(db, s.GetField(k).GetType());
            field["name"] = Utf8(s.GetField(k).GetName());
            fields.append(field);
        }
        structs.append(entry);
    }
    Json::Value& enums = json["enums"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < db.GetEnumCount(); ++i)
    {
        const binary::EnumDefinition* e = db.GetEnumDefinition(i);
        Json::Value entry(Json::objectValue);
        entry["values"] = e->values;
        uint32_t reserved;
        // The four reserved bytes travel as one number, the same number JsonToDatabase hands to
        // CreateEnum.
        std::memcpy(&reserved, e->reserved, 4);
        entry["reserved"] = reserved;
        enums.append(entry);
    }
    Json::Value& objects = json["objects"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < db.GetObjectCount(); ++i)
    {
        Json::Value entry(Json::objectValue);
        const Object object = db.GetObject(i);
        if (db.ObjectIsArray(object))
        {
            const Array array = db.GetArray(i);
            entry["kind"] = "array";
            // The elements share one type, so that of element 0 serves for the description and for
            // reading each value.
            entry["element"] = TypeToJson(db, array.GetFieldType(0));
            Json::Value& values = entry["values"] = Json::Value(Json::arrayValue);
            for (int k = 0; k < array.Size(); ++k)
                values.append(ValueToJson(db, array, k, array.GetFieldType(0)));
        }
        else
        {
            const bool structured = object.GetStructIndex() >= 0;
            entry["kind"] = structured ? "struct" : "object";
            // Borrows TypeToJson's choice between name and index by describing an inline struct of
            // the same index and keeping only its "struct" member.
            if (structured)
                entry["struct"] = TypeToJson(db, {PrimitiveType::InlineStruct, object.GetStructIndex()})["struct"];
            Json::Value& fields = entry["fields"] = Json::Value(Json::arrayValue);
            for (int k = 0; k < object.GetFieldCount(); ++k)
            {
                const Field field = object.GetField(k);
                const zo::String name = field.GetName();
                // The type is left out for structured objects because the struct entry already
                // gives it; JsonToDatabase makes the same distinction when it reads.
                Json::Value f = structured ? Json::Value(Json::objectValue) : TypeToJson(db, field.GetType());
                f["name"] = Utf8(name);
                f["value"] = ValueToJson(db, object, name, field.GetType());
                fields.append(f);
            }
        }
        objects.append(entry);
    }
    return json;
}

} // namespace sbintool
