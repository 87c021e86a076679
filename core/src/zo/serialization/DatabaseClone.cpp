// Copying objects between databases. Every index private to a database (strings, symbols,
// structs, element-type field definitions, object and array references) is translated, and the
// shape of the reference graph is kept: an object referenced twice, or through a cycle, is
// copied once. A copy is recorded before its contents are filled, and filling runs from a
// queue, so long reference chains do not deepen the stack.

#include "zo/serialization/Bytes.h"
#include "zo/serialization/Database.h"

#include <algorithm>
#include <cstring>

namespace zo {
namespace serialization {

namespace {

// Copying an object or array takes two passes: InternalCloneStructs brings over struct definitions
// and, for objects, makes the destination fields, then InternalClone fills the values, mostly
// through CloneValue, which chooses the translation by the destination's type. CloneObject creates
// an empty copy, notes its index and queues the pair; RunPendingClones drains the queue, and
// references met while filling add to it. Structs are matched by name, so one already known here
// is used as it stands. The queue holds indexes, not handles, since creating things may move
// headers and object bytes.
bool IsReferenceLike(int32_t code)
{
    return code == PrimitiveType::String || code == PrimitiveType::ObjectRef || code == PrimitiveType::InlineStruct ||
           code == PrimitiveType::ArrayRef || code == PrimitiveType::Symbol;
}

// Plain values: the same type copies byte for byte, numbers of different codes convert, and
// anything else (a same-named struct whose field changed kind) is left as initialised.
void CopyPlainValue(Database& destination, uint8_t* to, const FieldType& toType, const uint8_t* from, const FieldType& fromType)
{
    // A null pointer on either side leaves the destination value as it was.
    if (to == nullptr || from == nullptr)
        return;
    // Bytes fields count as the same type only if their arguments agree as well, because the size
    // copied is taken from the destination type alone. The copy is a memmove, so source and
    // destination may overlap.
    if (toType.code == fromType.code && (toType.code != PrimitiveType::Bytes || toType.argument == fromType.argument))
        std::memmove(to, from, size_t(destination.GetFieldSize(toType)));
    else
        _internal::TypeConversion::ConvertNumeric(to, toType, from, fromType);
}

// Counts nested calls for as long as it lives, so every early return restores the counter.
// CloneStruct and CloneField share one counter because they recurse through each other: for an
// array of arrays of struct S, CloneField runs at depth 1, CloneField for the inner element at 2
// and CloneStruct for S at 3.
class DepthGuard
{
public:
    explicit DepthGuard(int& depth) : m_Depth(++depth) {}
    ~DepthGuard() { --m_Depth; }

private:
    int& m_Depth;
};

} // namespace

// --- Definitions ---------------------------------------------------------------------------

Struct Database::CloneStruct(const Struct& source)
{
    if (!source.IsValid() || source.GetDatabase() == nullptr)
        return Struct(this);
    const zo::String name = source.GetName();
    // Looked up before the depth is counted, so a known name is answered even at the depth limit.
    // The fields of the two structs are not compared; differences are settled later, value by
    // value, when objects are filled by field name.
    const Struct existing = GetStruct(name);
    if (existing.IsValid())
        return existing;
    DepthGuard guard(m_CloneDepth);
    if (m_CloneDepth > kMaxCloneDepth)
        return Struct(this);
    // The struct is created under its name before its fields are translated. A struct Node with a
    // field that is an array of Node comes back to CloneStruct while its own fields are being
    // filled, finds the new entry by name and stops there; creating it afterwards would recurse up
    // to the depth limit.
    Struct copy = CreateStruct(name, source.GetFieldCount());
    if (copy.IsValid())
        copy.InternalClone(source);
    return copy;
}

int Database::CloneField(Database& source, const binary::FieldDefinition& definition)
{
    DepthGuard guard(m_CloneDepth);
    if (m_CloneDepth > kMaxCloneDepth)
        return -1;
    // Taken by value: the parameter may point into a field table that the nested calls below make
    // grow.
    const binary::FieldDefinition field = definition;
    int argument = field.argument;
    // The argument's meaning depends on the type: a struct index for an inline struct, a field
    // definition index for an array. Inner definitions are added first, so that their new index is
    // known when the outer one is written.
    if (field.type == PrimitiveType::InlineStruct)
        argument = CloneStruct(source.GetStruct(field.argument)).GetIndex();
    else if (field.type == PrimitiveType::ArrayRef)
    {
        const binary::FieldDefinition* element = source.GetFieldDefinition(field.argument);
        argument = element != nullptr ? CloneField(source, *element) : -1;
    }
    // A negative index from any nested step fails the whole chain, and the caller then sees -1. It
    // must be caught before the cast to uint16_t, which would turn -1 into 65535.
    if (argument < 0)
        return -1;
    return AddFieldDefinition(binary::FieldDefinition{0, field.type, 0, uint16_t(argument)});
}

void Struct::InternalClone(const Struct& source)
{
    if (source == *this || !IsValid() || !source.IsValid())
        return;
    Database& db = *m_Database;
    Database& from = *source.GetDatabase();
    // The smaller count bounds the loop, so neither struct's field range is overrun.
    const int count = std::min(GetFieldCount(), source.GetFieldCount());
    for (int i = 0; i < count; ++i)
    {
        const binary::FieldDefinition* sourceField = from.GetFieldDefinition(from.GetStructDefinition(source.GetIndex()), i);
        if (sourceField == nullptr)
            continue;
        const binary::FieldDefinition field = *sourceField;
        int code = field.type;
        int argument = field.argument;
        if (code == PrimitiveType::ArrayRef)
        {
            const binary::FieldDefinition* element = from.GetFieldDefinition(field.argument);
            argument = element != nullptr ? db.CloneField(from, *element) : -1;
        }
        else if (code == PrimitiveType::InlineStruct)
        {
            argument = db.CloneStruct(Struct(&from, field.argument)).GetIndex();
            // Two source structs of one name both become this struct; one holding the other
            // inline would make it hold itself.
            if (argument >= 0 && db.StructNests(argument, m_Index))
                argument = -1;
        }
        // The slot itself stays, with type None, so field i here still matches field i of the
        // source. Both filling passes skip a field of type None.
        if (argument < 0)
            code = PrimitiveType::None, argument = 0; // untranslatable: the field is left out
        const int name = db.GetString(from.GetString(field.name));
        // Nested copies may have grown the field table: look the definitions up again.
        const binary::StructDefinition* definition = db.GetStructDefinition(m_Index);
        binary::FieldDefinition* target = db.GetFieldDefinition(definition, i);
        target->type = uint16_t(code);
        target->argument = uint16_t(argument);
        target->name = uint16_t(std::max(name, 0));
        // The offset is worked out with the preceding definition at hand, so the fields have to be
        // completed in ascending order, each with its type and argument set before this call.
        db.SetFieldOffset(target, i > 0 ? db.GetFieldDefinition(definition, i - 1) : nullptr);
    }
}

void Database::CloneObjectStructs(const Object& source)
{
    if (source.IsValid() && source.GetStructIndex() >= 0)
        CloneStruct(source.GetStruct());
}

void Database::CloneObjectStructs(const Array& source)
{
    if (source.IsValid() && source.GetFieldType(0).code == PrimitiveType::InlineStruct)
        CloneStruct(Struct(source.GetDatabase(), source.GetFieldType(0).argument));
}

// --- Objects -------------------------------------------------------------------------------

Database::CloneIndex* Database::GetCloneIndex(Database* source)
{
    // Entries are keyed by the source's address. Those whose source is gone are dropped before the
    // lookup; otherwise a new database placed at the same address would inherit the old index
    // pairs and hand out unrelated copies.
    for (auto it = m_CloneIndexes.begin(); it != m_CloneIndexes.end();)
    {
        if (it->second.sourceLife.expired())
            it = m_CloneIndexes.erase(it);
        else
            ++it;
    }
    CloneEntry& entry = m_CloneIndexes[source];
    if (entry.index == nullptr)
    {
        entry.sourceLife = source->m_Life;
        entry.index = std::make_shared<CloneIndex>();
    }
    return entry.index.get();
}

Object Database::CloneObject(const Object& source)
{
    if (!source.IsValid())
        return Object(this);
    Database& from = *source.GetDatabase();
    CloneIndex& index = *GetCloneIndex(&from);
    // The index outlives a single call. Cloning the same source object again while its database
    // lives returns the first copy, without refreshing its contents; a stored -1 counts as not
    // copied.
    const auto found = index.find(source.GetObjectIndex());
    if (found != index.end() && found->second != -1)
        return GetObject(found->second);
    Object copy = source.GetStructIndex() >= 0 ? CreateObject(CloneStruct(source.GetStruct())) : CreateObject();
    if (!copy.IsValid())
        return copy;
    // Say source object 3 refers to 5, and 5 back to 3. If 3 is copied as 7, the pair 3 to 7 is
    // stored here; when the copy of 5 is filled later, its reference to 3 finds 7 and no second
    // copy is made.
    index[source.GetObjectIndex()] = copy.GetObjectIndex();
    m_PendingClones.push_back({&from, source.GetObjectIndex(), copy.GetObjectIndex(), false});
    RunPendingClones();
    // Looked up again by index, since the clones run in between may have moved the headers.
    return GetObject(copy.GetObjectIndex());
}

Array Database::CloneObject(const Array& source)
{
    if (!source.IsValid())
        return Array(this);
    Database& from = *source.GetDatabase();
    CloneIndex& index = *GetCloneIndex(&from);
    const auto found = index.find(source.GetObjectIndex());
    if (found != index.end() && found->second != -1)
        return GetArray(found->second);
    // The element type must be expressed in this database's indexes before the array is created.
    // If its struct or element definition can't be translated, the result is an invalid array and
    // nothing is recorded or queued.
    FieldType type = source.GetFieldType(0);
    if (type.code == PrimitiveType::InlineStruct)
        type.argument = CloneStruct(Struct(&from, type.argument)).GetIndex();
    else if (type.code == PrimitiveType::ArrayRef)
    {
        const binary::FieldDefinition* element = from.GetFieldDefinition(type.argument);
        type.argument = element != nullptr ? CloneField(from, *element) : -1;
    }
    if (type.argument < 0)
        return Array(this);
    Array copy = CreateArray(type, source.Size());
    if (!copy.IsValid())
        return copy;
    index[source.GetObjectIndex()] = copy.GetObjectIndex();
    m_PendingClones.push_back({&from, source.GetObjectIndex(), copy.GetObjectIndex(), true});
    RunPendingClones();
    return GetArray(copy.GetObjectIndex());
}

void Database::RunPendingClones()
{
    // A CloneObject call made while the queue is being drained ends here, so it returns a copy
    // that exists but may still be empty. That is enough for storing a reference; the loop already
    // running fills it later.
    if (m_RunningClones)
        return;
    m_RunningClones = true;
    while (!m_PendingClones.empty())
    {
        // Copied out and removed before any work, because filling this entry can push new ones.
        const PendingClone pending = m_PendingClones.front();
        m_PendingClones.pop_front();
        if (pending.isArray)
        {
            Array copy = GetArray(pending.copyIndex);
            const Array source = pending.source->GetArray(pending.sourceIndex);
            copy.InternalCloneStructs(source);
            copy.InternalClone(source);
        }
        else
        {
            Object copy = GetObject(pending.copyIndex);
            const Object source = pending.source->GetObject(pending.sourceIndex);
            copy.InternalCloneStructs(source);
            copy.InternalClone(source);
        }
    }
    m_RunningClones = false;
}

void Object::Clone(const Object& source)
{
    if (!IsValid() || !source.IsValid())
        return;
    // The target is not entered in the clone index. A reference inside the source that leads back
    // to the source therefore goes through CloneObject and yields an object of its own, not this
    // one.
    InternalCloneStructs(source);
    InternalClone(source);
    m_Database->RunPendingClones();
}

void Object::InternalCloneStructs(const Object& source)
{
    Database& db = *m_Database;
    Database& from = *source.GetDatabase();
    const int count = source.GetFieldCount();
    for (int i = 0; i < count; ++i)
    {
        // Field handles are fetched afresh: copies made in this database may move headers.
        const Field field = source.GetField(i);
        const zo::String name = field.GetName();
        FieldType type = field.GetType();
        // An object with a struct keeps its own field types, and a source field it lacks is
        // skipped. An unstructured object takes over the source's type, with the argument
        // translated.
        if (m_StructIndex >= 0)
            type = GetFieldType(name);
        else if (type.code == PrimitiveType::ArrayRef)
        {
            const binary::FieldDefinition* element = from.GetFieldDefinition(type.argument);
            type.argument = element != nullptr ? db.CloneField(from, *element) : -1;
        }
        else if (type.code == PrimitiveType::InlineStruct)
            type.argument = db.CloneStruct(Struct(&from, type.argument)).GetIndex();
        if (type.code == PrimitiveType::None || type.argument < 0)
            continue;
        // Called for its effect, not its result: it makes room for the field. InternalClone asks
        // the destination for each field's type, so on an unstructured object a field not made
        // here would not be copied.
        GetDataForWrite(name, type);
        if (type.code == PrimitiveType::ArrayRef)
            db.CloneObjectStructs(source.Get<Array>(name));
        else if (type.code == PrimitiveType::ObjectRef)
        {
            const Object value = source.Get<Object>(name);
            // An object reference may lead to an array, so the source database is asked which it
            // is before the value is read as one or the other.
            if (from.ObjectIsArray(value))
                db.CloneObjectStructs(source.Get<Array>(name));
            else
                db.CloneObjectStructs(value);
        }
    }
}

namespace {

// The copy's index of a referenced source object or array, -1 for none.
template <class Source, class Key>
int CloneReference(Database& db, const Source& source, const Key& key, const FieldType& sourceType)
{
    Database& from = *source.GetDatabase();
    // The source's type decides how the reference is read, so an array held in an object reference
    // field can fill an array field. A source field that is no reference at all gives -1, which
    // the caller stores as an empty reference.
    if (sourceType.code == PrimitiveType::ObjectRef)
    {
        const Object value = source.template Get<Object>(key);
        if (from.ObjectIsArray(value))
            return db.CloneObject(source.template Get<Array>(key)).GetObjectIndex();
        return db.CloneObject(value).GetObjectIndex();
    }
    if (sourceType.code == PrimitiveType::ArrayRef)
        return db.CloneObject(source.template Get<Array>(key)).GetObjectIndex();
    return -1;
}

template <class Destination, class Source, class Key>
void CloneValue(Destination& destination, const FieldType& type, const Source& source, const Key& key, const FieldType& sourceType)
{
    Database& db = *destination.GetDatabase();
    Database& from = *source.GetDatabase();
    switch (type.code)
    {
    case PrimitiveType::None: return;
    // Passed on as text, because a string index means something only within its own database.
    case PrimitiveType::String: destination.Set(key, source.template Get<zo::String>(key)); return;
    case PrimitiveType::ObjectRef:
    case PrimitiveType::ArrayRef:
    {
        const int copy = CloneReference(db, source, key, sourceType);
        // Fetched after the copy: making it may have moved this object's bytes.
        if (uint8_t* bytes = destination.GetDataForWrite(key, type))
            StoreLE(bytes, int32_t(copy));
        return;
    }
    case PrimitiveType::InlineStruct:
    {
        // An inline struct lives in its owner's bytes, so it is filled in place by recursion and
        // neither recorded nor queued. If either side is invalid, or the source value is an array,
        // the target keeps what it holds.
        Object target = destination.template Get<Object>(key);
        const Object value = source.template Get<Object>(key);
        if (target.IsValid() && value.IsValid() && !from.ObjectIsArray(value))
        {
            target.InternalCloneStructs(value);
            target.InternalClone(value);
        }
        return;
    }
    case PrimitiveType::Symbol:
    {
        // Translated by way of the symbol itself. A negative result is stored as 0, since the slot
        // is an unsigned 16-bit index, unlike the signed 32-bit one used for references.
        const int symbol = db.GetSymbol(source.template Get<zo::Symbol>(key, zo::Symbol()));
        if (uint8_t* bytes = destination.GetDataForWrite(key, type))
            StoreLE(bytes, uint16_t(std::max(symbol, 0)));
        return;
    }
    default:
        CopyPlainValue(db, destination.GetDataForWrite(key, type), type, source.GetData(key), sourceType);
        return;
    }
}

} // namespace

void Object::InternalClone(const Object& source)
{
    // Driven by the source's fields: those found only in the destination keep their values.
    const int count = source.GetFieldCount();
    for (int i = 0; i < count; ++i)
    {
        const Field field = source.GetField(i);
        const zo::String name = field.GetName();
        const FieldType sourceType = field.GetType();
        CloneValue(*this, GetFieldType(name), source, name, sourceType);
    }
}

void Array::InternalCloneStructs(const Array& source)
{
    Database& db = *m_Database;
    Database& from = *source.GetDatabase();
    // Inline struct elements need nothing here: CloneObject translated their struct before
    // creating the array, and InternalClone prepares each element in turn.
    const int32_t code = source.GetFieldType(0).code;
    for (int i = 0; i < source.Size(); ++i)
    {
        if (code == PrimitiveType::ObjectRef)
        {
            const Object value = source.Get<Object>(i);
            if (from.ObjectIsArray(value))
                db.CloneObjectStructs(source.Get<Array>(i));
            else
                db.CloneObjectStructs(value);
        }
        else if (code == PrimitiveType::ArrayRef)
            db.CloneObjectStructs(source.Get<Array>(i));
    }
}

void Array::InternalClone(const Array& source)
{
    if (!IsValid() || !source.IsValid())
        return;
    const FieldType sourceType = source.GetFieldType(0);
    const int count = std::min(Size(), source.Size());
    // Reference-like elements are excluded even when the types are equal, because their bytes hold
    // or contain indexes that must be translated one by one. For the rest, 3 elements of stride 4
    // are moved as a single block of 12 bytes.
    if (!IsReferenceLike(m_Type.code) && m_Type == sourceType)
    {
        // Plain elements of one type: one copy for the lot.
        if (count > 0)
            std::memmove(GetDataForWrite(0, m_Type), source.GetData(0), size_t(count) * size_t(m_Stride));
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        if (m_Type.code == PrimitiveType::InlineStruct)
        {
            Object target = Get<Object>(i);
            // Clone ends by running the queue; when this array is itself being filled from the
            // queue, that call returns at once and the outer loop carries on.
            target.Clone(source.Get<Object>(i));
        }
        else
            CloneValue(*this, m_Type, source, i, sourceType);
    }
}

} // namespace serialization
} // namespace zo
