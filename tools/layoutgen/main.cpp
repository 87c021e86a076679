// layoutgen: the layout data file's database description from a base description and any
// number of readable layout lists.
//   layoutgen <base.json> <out.json> <layouts.json>...
// The base is a database description as sbintool reads it (fonts, font descriptions, colours
// and the first layouts); each list adds colours and layouts written as nested records:
//   {"colors": [{"colorId": "UI_RED", "argb": 4294901760}],
//    "layouts": [{"layoutId": "UI_NOTIFICATION", "entities": [
//        {"type": "FILLRECT", "entityName": "VEIL", "colorId": "SCREEN_DIM",
//         "vertices": [[0, 0, 0, 0], [0, 0, 1, 1]]}, ...]}]}
// A vertex is [x, y, anchorx, anchory]; every other member of an entity is written as a field
// of the type its value has (text String, integer Int32, other numbers Float, true/false
// Int32 1/0). The output goes to sbintool unchanged, so the same sources give the same bytes.

#include <json/json.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

bool Read(const char* path, Json::Value& value)
{
    std::ifstream in(path);
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!in || !Json::parseFromStream(builder, in, &value, &errors))
    {
        std::cerr << "layoutgen: " << path << ": " << (in ? errors : "cannot be read") << "\n";
        return false;
    }
    return true;
}

// The index of the root's array field of that name, or -1.
int RootArray(const Json::Value& objects, const char* name)
{
    for (const Json::Value& field : objects[0]["fields"])
    {
        if (field["name"].asString() == name)
            return field["value"].asInt();
    }
    return -1;
}

Json::Value Field(const std::string& name, const Json::Value& value)
{
    Json::Value field;
    field["name"] = name;
    if (value.isString())
        field["type"] = "String";
    else if (value.isBool() || value.isInt())
        field["type"] = "Int32";
    else
        field["type"] = "Float";
    field["value"] = value.isBool() ? Json::Value(value.asBool() ? 1 : 0) : value;
    return field;
}

// Appends the entity's record and its vertex array; the record's index.
bool AddEntity(Json::Value& objects, const Json::Value& entity, const std::string& layoutId, int& index)
{
    Json::Value record;
    record["kind"] = "object";
    Json::Value fields(Json::arrayValue);
    for (const std::string& name : entity.getMemberNames())
    {
        if (name != "vertices")
            fields.append(Field(name, entity[name]));
    }
    Json::Value vertexField;
    vertexField["name"] = "vertices";
    vertexField["type"] = "ArrayRef";
    vertexField["element"]["type"] = "InlineStruct";
    vertexField["element"]["struct"] = "Vertex";
    vertexField["value"] = objects.size() + 1;
    fields.append(vertexField);
    record["fields"] = fields;
    index = int(objects.size());
    objects.append(record);

    Json::Value vertices;
    vertices["kind"] = "array";
    vertices["element"]["type"] = "InlineStruct";
    vertices["element"]["struct"] = "Vertex";
    vertices["values"] = Json::Value(Json::arrayValue);
    for (const Json::Value& v : entity["vertices"])
    {
        if (!v.isArray() || v.size() != 4)
        {
            std::cerr << "layoutgen: " << layoutId << "/" << entity["entityName"].asString()
                      << ": a vertex is [x, y, anchorx, anchory]\n";
            return false;
        }
        Json::Value vertex;
        vertex["x"] = v[0];
        vertex["y"] = v[1];
        vertex["anchorx"] = v[2];
        vertex["anchory"] = v[3];
        vertices["values"].append(vertex);
    }
    objects.append(vertices);
    return true;
}

// A layout id given twice would join both lists of entities under one layout: the second's
// entities drawn over the first's, and lookups by name finding the first's.
bool AddList(Json::Value& base, const Json::Value& list, const std::string& path,
             std::map<std::string, std::string>& definedIn)
{
    Json::Value& objects = base["objects"];
    const int colours = RootArray(objects, "colors");
    const int layouts = RootArray(objects, "layouts");
    if (colours < 0 || layouts < 0)
    {
        std::cerr << "layoutgen: the base has no colour or layout array\n";
        return false;
    }
    for (const Json::Value& colour : list["colors"])
        objects[colours]["values"].append(colour);
    for (const Json::Value& layout : list["layouts"])
    {
        const std::string id = layout["layoutId"].asString();
        const auto [earlier, added] = definedIn.emplace(id, path);
        if (!added)
        {
            std::cerr << "layoutgen: the layout " << id << " of " << path << " is already defined in "
                      << earlier->second << "\n";
            return false;
        }
        Json::Value refs;
        refs["kind"] = "array";
        refs["element"]["type"] = "ObjectRef";
        refs["values"] = Json::Value(Json::arrayValue);
        const int refsIndex = int(objects.size());
        objects.append(refs);
        for (const Json::Value& entity : layout["entities"])
        {
            int index = 0;
            if (!AddEntity(objects, entity, id, index))
                return false;
            objects[refsIndex]["values"].append(index);
        }
        Json::Value entry;
        entry["layoutId"] = id;
        entry["entities"] = refsIndex;
        objects[layouts]["values"].append(entry);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: layoutgen <base.json> <out.json> <layouts.json>...\n";
        return 2;
    }
    Json::Value base;
    if (!Read(argv[1], base))
        return 1;
    std::map<std::string, std::string> definedIn;
    for (int i = 3; i < argc; ++i)
    {
        Json::Value list;
        if (!Read(argv[i], list) || !AddList(base, list, argv[i], definedIn))
            return 1;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    std::ofstream out(argv[2]);
    out << Json::writeString(writer, base) << "\n";
    return out ? 0 : 1;
}
