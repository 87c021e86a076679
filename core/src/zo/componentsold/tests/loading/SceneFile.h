/*
 * Builds a serialization database in memory, from small helper objects up to a whole file. Callers
 * work from the inside out: they make vectors, angles and references, wrap them in component
 * records, gather those into actors or prefab nodes, and finish with Scene or Prefabs, which hang
 * the result under the root's "asset" key. Both finishing calls write that same key, so one
 * instance serves for one kind of file. Struct layouts are cached by name and field list, so
 * records of the same shape share one struct definition.
 */
#pragma once
// Writes scene and prefab databases for the loader tests: free-form objects for actors and
// vectors, struct objects (named after their component type) for component records.

#include "zo/serialization/Database.h"

#include <memory>

#include <map>
#include <utility>
#include <vector>

namespace zo {
namespace componentsold {
namespace testing {

using serialization::Array;
using serialization::Database;
using serialization::FieldType;
using serialization::Object;
using serialization::PrimitiveType;
using serialization::Struct;

class SceneFile
{
public:
    SceneFile() : database(std::make_shared<Database>()) {}

    Object Free() { return database->CreateObject(); }

    // A struct object of the named struct; the struct holds one object reference per field
    // name (made on first use of the name).
    Object Record(const String& structName, const std::vector<std::pair<String, Object>>& fields = {})
    {
        // The struct has to exist first, as the object is created against its layout and the
        // values are then set by field name.
        Struct s = StructNamed(structName, fields);
        Object record = database->CreateObject(s);
        for (const auto& [name, value] : fields)
            record.Set<Object>(name, value);
        return record;
    }

    // A struct object whose fields are all strings.
    Object Strings(const String& structName, const std::vector<std::pair<String, String>>& fields)
    {
        // The '#' keeps string structs apart from the object-reference structs in the same map:
        // struct "Mesh" with field "path" is keyed "Mesh#|path" here, but "Mesh|path" in
        // StructNamed. Values are not part of the key; field order is.
        String key = structName + u"#";
        for (const auto& field : fields)
            key += u"|" + field.first;
        Struct s;
        auto it = m_Structs.find(key);
        if (it != m_Structs.end())
        {
            s = database->GetStruct(it->second);
        }
        else
        {
            // The field count is fixed at creation; the loop then fills in each definition.
            s = database->CreateStruct(structName, int(fields.size()));
            const serialization::binary::StructDefinition* definition = database->GetStructDefinition(s.GetIndex());
            for (size_t i = 0; i < fields.size(); ++i)
            {
                serialization::binary::FieldDefinition* field = database->GetFieldDefinition(definition, int(i));
                // The id of the name is narrowed to 16 bits, so it must stay below 65536.
                field->name = uint16_t(database->GetString(fields[i].first));
                field->type = uint16_t(PrimitiveType::String);
                field->argument = 0;
                // Offsets build on the field before, null for the first, so the fields are laid
                // out in ascending order.
                database->SetFieldOffset(field, i > 0 ? database->GetFieldDefinition(definition, int(i) - 1) : nullptr);
            }
            m_Structs[key] = s.GetIndex();
        }
        Object record = database->CreateObject(s);
        for (const auto& [name, value] : fields)
            record.Set<String>(name, value);
        return record;
    }

    Object Vector(float x, float y, float z)
    {
        Object v = Free();
        v.Set<float>(u"x", x);
        v.Set<float>(u"y", y);
        v.Set<float>(u"z", z);
        return v;
    }

    // Angles are in degrees, as the transform loader expects them.
    Object Angles(float yaw, float pitch, float roll)
    {
        Object v = Free();
        v.Set<float>(u"yaw", yaw);
        v.Set<float>(u"pitch", pitch);
        v.Set<float>(u"roll", roll);
        return v;
    }

    Object Reference(const String& path)
    {
        Object r = Free();
        r.Set<String>(u"path", path);
        return r;
    }

    // Pass a scale of (1, 1, 1) for an unscaled actor: the loader reads missing scale values as 0.
    Object Transform(const Object& translation, const Object& rotation, const Object& scale)
    {
        return Record(u"TransformComponent",
                      {{u"LocalTranslation", translation}, {u"LocalRotation", rotation}, {u"LocalScale", scale}});
    }

    // The array is sized up front and filled by index; no elements give an array of length 0.
    Array Objects(const std::vector<Object>& elements)
    {
        Array array = database->CreateArray(FieldType{PrimitiveType::ObjectRef, 0}, int(elements.size()));
        for (size_t i = 0; i < elements.size(); ++i)
            array.Set<Object>(int(i), elements[i]);
        return array;
    }

    // An empty name or list leaves its key out altogether instead of storing an empty value, so a
    // bare actor is an object with no keys.
    Object Actor(const String& name, const std::vector<Object>& components, const std::vector<Object>& children = {})
    {
        Object actor = Free();
        if (!name.empty())
            actor.Set<String>(u"name", name);
        if (!components.empty())
            actor.Set<Array>(u"components", Objects(components));
        if (!children.empty())
            actor.Set<Array>(u"children", Objects(children));
        return actor;
    }

    // Makes the database a scene file of these root actors.
    void Scene(const std::vector<Object>& actors, const String& assetStruct = u"Asset")
    {
        // The nesting is root, "asset", "data", "actors". The actors array is written even when it
        // is empty.
        Object data = Free();
        data.Set<Array>(u"actors", Objects(actors));
        database->GetRoot().Set<Object>(u"asset", Record(assetStruct, {{u"data", data}}));
    }

    // The name is written even when empty, unlike in Actor. The children here are further prefab
    // nodes, while the actor itself sits under "data".
    Object PrefabNode(const String& name, const Object& actor, const std::vector<Object>& children = {})
    {
        Object node = Free();
        node.Set<String>(u"name", name);
        node.Set<Object>(u"data", actor);
        if (!children.empty())
            node.Set<Array>(u"children", Objects(children));
        return node;
    }

    // Makes the database a prefab file of these top-level nodes.
    void Prefabs(const std::vector<Object>& nodes)
    {
        // Unlike a scene's, this asset is a free-form object, and its nodes sit directly under it
        // with no "data" level between.
        Object asset = Free();
        asset.Set<Array>(u"children", Objects(nodes));
        database->GetRoot().Set<Object>(u"asset", asset);
    }

    // Shared ownership lets a user of the database keep it after this builder is gone.
    std::shared_ptr<Database> database;

private:
    // Finds or makes the struct whose fields are all object references. The same name with other
    // fields, or the same fields in another order, gets a struct of its own.
    Struct StructNamed(const String& name, const std::vector<std::pair<String, Object>>& fields)
    {
        String key = name;
        for (const auto& field : fields)
            key += u"|" + field.first;
        auto it = m_Structs.find(key);
        if (it != m_Structs.end())
            return database->GetStruct(it->second);
        Struct s = database->CreateStruct(name, int(fields.size()));
        const serialization::binary::StructDefinition* definition = database->GetStructDefinition(s.GetIndex());
        for (size_t i = 0; i < fields.size(); ++i)
        {
            serialization::binary::FieldDefinition* field = database->GetFieldDefinition(definition, int(i));
            field->name = uint16_t(database->GetString(fields[i].first));
            field->type = uint16_t(PrimitiveType::ObjectRef);
            field->argument = 0;
            database->SetFieldOffset(field, i > 0 ? database->GetFieldDefinition(definition, int(i) - 1) : nullptr);
        }
        m_Structs[key] = s.GetIndex();
        return s;
    }

    // Struct index in the database by layout key, for both kinds of struct.
    std::map<String, int> m_Structs;
};

} // namespace testing
} // namespace componentsold
} // namespace zo
