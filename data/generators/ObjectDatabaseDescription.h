#pragma once
// The readable object-database descriptions that sbintool turns into game files, built in code by
// the data generators: structs declared once per field list, objects referred to by index,
// actors with their components and children, and the root filled last.

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>


class Description
{
public:
    // Object 0, the root, is reserved until SetRoot fills it.
    Description() : m_Structs(Json::arrayValue), m_Objects(Json::arrayValue)
    {
        Reserve();
        Declare("Vec3", {"x", "y", "z"});
        Declare("Euler", {"yaw", "pitch", "roll"});
        Declare("HeightMapCornerHeights", {"CornerHeight1", "CornerHeight2", "CornerHeight3", "CornerHeight4"});
    }
    void SetRoot(const std::vector<Json::Value>& fields)
    {
        const int index = Object(fields);
        m_Objects[0] = m_Objects[index];
        m_Objects[index] = Json::Value(Json::objectValue);
        m_Objects[index]["kind"] = "object";
        m_Objects[index]["fields"] = Json::Value(Json::arrayValue);
    }

    int Add(const Json::Value& object)
    {
        m_Objects.append(object);
        return int(m_Objects.size()) - 1;
    }
    int Reserve() { return Add(Json::Value(Json::objectValue)); }

    static Json::Value Field(const std::string& name, const std::string& type, const Json::Value& value)
    {
        Json::Value f;
        f["name"] = name;
        f["type"] = type;
        f["value"] = value;
        return f;
    }
    // An unstructured object of typed fields.
    int Object(const std::vector<Json::Value>& fields)
    {
        Json::Value o;
        o["kind"] = "object";
        o["fields"] = Json::Value(Json::arrayValue);
        for (const Json::Value& f : fields)
            o["fields"].append(f);
        return Add(o);
    }
    int Refs(const std::vector<int>& indexes)
    {
        Json::Value a;
        a["kind"] = "array";
        a["element"]["type"] = "ObjectRef";
        a["values"] = Json::Value(Json::arrayValue);
        for (int i : indexes)
            a["values"].append(i);
        return Add(a);
    }
    int Ref(const std::string& path) { return Object({Field("path", "String", path)}); }
    int Vector(double x, double y, double z)
    {
        return Object({Field("X", "Float", x), Field("Y", "Float", y), Field("Z", "Float", z)});
    }
    int Colour(int r, int g, int b)
    {
        return Object({Field("Red", "UInt8", r), Field("Green", "UInt8", g), Field("Blue", "UInt8", b)});
    }
    // An object of a model file: the file's virtual path and the object's path inside it.
    int Asset(const std::string& model, const std::string& path)
    {
        return Object({Field("asset", "String", model), Field("path", "String", path)});
    }

    // An instance of the struct of that name and field types; the struct is declared once per
    // distinct field list.
    int Struct(const std::string& name, const std::vector<Json::Value>& fields)
    {
        Json::Value declaration(Json::arrayValue), values(Json::arrayValue);
        for (const Json::Value& f : fields)
        {
            Json::Value d;
            d["name"] = f["name"];
            d["type"] = f["type"];
            if (f.isMember("struct"))
                d["struct"] = f["struct"];
            if (f.isMember("element"))
                d["element"] = f["element"];
            declaration.append(d);
            Json::Value v;
            v["name"] = f["name"];
            v["value"] = f["value"];
            values.append(v);
        }
        const std::string key = name + Json::FastWriter().write(declaration);
        auto it = m_StructIndexes.find(key);
        if (it == m_StructIndexes.end())
        {
            Json::Value s;
            s["name"] = name;
            s["fields"] = declaration;
            m_Structs.append(s);
            it = m_StructIndexes.emplace(key, int(m_Structs.size()) - 1).first;
        }
        Json::Value o;
        o["kind"] = "struct";
        o["struct"] = it->second;
        o["fields"] = values;
        return Add(o);
    }
    int Component(const std::string& type, const std::vector<Json::Value>& fields) { return Struct(type, fields); }
    static Json::Value RefField(const std::string& name, int index) { return Field(name, "ObjectRef", index); }

    // A transform component at (x, y, z), turned by yaw degrees about y (its x axis then points
    // along (cos yaw, 0, sin yaw)).
    int Transform(double x, double y, double z, double yaw = 0.0)
    {
        Json::Value t, r, s;
        t["x"] = x, t["y"] = y, t["z"] = z;
        r["yaw"] = yaw, r["pitch"] = 0.0, r["roll"] = 0.0;
        s["x"] = 1.0, s["y"] = 1.0, s["z"] = 1.0;
        Json::Value ft = Field("LocalTranslation", "InlineStruct", t);
        ft["struct"] = "Vec3";
        Json::Value fr = Field("LocalRotation", "InlineStruct", r);
        fr["struct"] = "Euler";
        Json::Value fs = Field("LocalScale", "InlineStruct", s);
        fs["struct"] = "Vec3";
        return Struct("TransformComponent", {ft, fr, fs});
    }

    // An actor record: its components and children.
    int Actor(const std::string& name, const std::vector<int>& components, const std::vector<int>& children = {})
    {
        std::vector<Json::Value> fields{Field("name", "String", name), RefField("components", Refs(components))};
        if (!children.empty())
            fields.push_back(RefField("children", Refs(children)));
        return Object(fields);
    }

    // A struct of float fields, for inline use.
    void Declare(const std::string& name, const std::vector<std::string>& fields)
    {
        Json::Value declaration;
        declaration["name"] = name;
        for (const std::string& field : fields)
        {
            Json::Value f;
            f["name"] = field;
            f["type"] = "Float";
            declaration["fields"].append(f);
        }
        m_Structs.append(declaration);
    }

    bool Write(const std::filesystem::path& file) const
    {
        Json::Value root;
        root["structs"] = m_Structs;
        root["objects"] = m_Objects;
        std::ofstream out(file, std::ios::binary);
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        out << Json::writeString(builder, root) << "\n";
        return bool(out);
    }

private:
    Json::Value m_Structs;
    Json::Value m_Objects;
    std::map<std::string, int> m_StructIndexes;
};
