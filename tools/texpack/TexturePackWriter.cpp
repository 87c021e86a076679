/*
 * Builds a texture pack: a model file whose root objects are the page images, with a database of
 * named boxes attached to the first of them. The box list is first turned into the JSON
 * description that sbintool understands, then into a database, and its saved bytes become user
 * data of the first image. Pages are expected as tightly packed RGBA, top row first, which is what
 * the PNG reader here delivers. Failures are reported as false with a message.
 */
#include "TexturePackWriter.h"

#include "SbinJson.h"

#include "microedition/m3g/Image2D.h"
#include "zo/MemoryBuffer.h"
#include "zo/StringOutputStream.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/serialization/Database.h"

#include <png.h>

#include <cstring>

namespace texpack {

namespace {

// The key under which the first image carries the box database; whoever reads the pack has to ask
// for the same number.
constexpr int kBoxDatabaseUserParameter = 500;

bool ReadRect(const Json::Value& value, int rect[4])
{
    if (!value.isArray() || value.size() != 4)
        return false;
    for (Json::ArrayIndex i = 0; i < 4; ++i)
    {
        // JsonCpp's isInt also accepts a whole number written as a real, so 64.0 passes, while
        // 64.5 and values beyond the range of int do not. On false, rect may already be partly
        // filled.
        if (!value[i].isInt())
            return false;
        rect[i] = value[i].asInt();
    }
    return true;
}

// Carries its own type because the boxes are unstructured objects, for which JsonToDatabase takes
// the type from each field.
Json::Value IntField(const char* name, int value)
{
    Json::Value field;
    field["name"] = name;
    field["type"] = "Int32";
    field["value"] = value;
    return field;
}

Json::Value RectField(const char* name, const int rect[4])
{
    Json::Value field;
    field["name"] = name;
    field["type"] = "InlineStruct";
    // Refers by name to the struct that BoxDatabaseDescription declares. The member names below
    // must match that struct's fields, or JsonToDatabase refuses the value.
    field["struct"] = "Rectangle";
    Json::Value value;
    value["x"] = rect[0];
    value["y"] = rect[1];
    value["width"] = rect[2];
    value["height"] = rect[3];
    field["value"] = value;
    return field;
}

} // namespace

bool ReadPng(const std::string& path, Page& page, std::string& error)
{
    png_image image;
    // libpng's simplified interface expects a cleared structure with the version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
        error = path + ": " + image.message;
        return false;
    }
    // Set after the header is read, since that call fills in the file's own format. Asking for
    // RGBA makes libpng convert grey, palette and opaque images to four bytes a pixel. The size
    // below depends on it: 64 by 32 pixels give 8192 bytes.
    image.format = PNG_FORMAT_RGBA;
    page.width = static_cast<int>(image.width);
    page.height = static_cast<int>(image.height);
    page.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, page.rgba.data(), 0, nullptr))
    {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// The description must be empty on entry, because entries are appended and the object numbers used
// below count from its start.
bool BoxDatabaseDescription(const Json::Value& list, Json::Value& description, std::string& error)
{
    const Json::Value& boxes = list["boxes"];
    if (!boxes.isArray())
    {
        error = "\"boxes\" must be an array";
        return false;
    }
    Json::Value rectangle;
    rectangle["name"] = "Rectangle";
    for (const char* name : {"x", "y", "width", "height"})
    {
        Json::Value field;
        field["name"] = name;
        field["type"] = "Int32";
        rectangle["fields"].append(field);
    }
    description["structs"].append(rectangle);

    // Object 0 the root, 1 the array of boxes, 2 onwards the boxes.
    Json::Value root;
    root["kind"] = "object";
    Json::Value boxesField;
    boxesField["name"] = "boxes";
    boxesField["type"] = "ArrayRef";
    boxesField["element"]["type"] = "ObjectRef";
    boxesField["value"] = 1;
    root["fields"].append(boxesField);
    description["objects"].append(root);
    Json::Value array;
    array["kind"] = "array";
    array["element"]["type"] = "ObjectRef";
    // Set explicitly so that "values" exists even when there are no boxes; JsonToDatabase refuses
    // an array without it.
    array["values"] = Json::Value(Json::arrayValue);
    description["objects"].append(array);

    for (Json::ArrayIndex i = 0; i < boxes.size(); ++i)
    {
        const Json::Value& box = boxes[i];
        const std::string where = "boxes[" + std::to_string(i) + "]";
        int dest[4];
        if (!box["name"].isString() || !ReadRect(box["dest_rect"], dest))
        {
            error = where + ": needs \"name\" and \"dest_rect\" [x, y, width, height]";
            return false;
        }
        // Without a source_rect, the source starts at the origin and has the size of the
        // destination: a dest_rect of [10, 20, 64, 32] gives [0, 0, 64, 32]. The source_width and
        // source_height fields in turn default to the size of whichever source rectangle applies.
        int source[4] = {0, 0, dest[2], dest[3]};
        if (box.isMember("source_rect") && !ReadRect(box["source_rect"], source))
        {
            error = where + ": \"source_rect\" must be [x, y, width, height]";
            return false;
        }
        Json::Value object;
        object["kind"] = "object";
        Json::Value name;
        name["name"] = "name";
        name["type"] = "String";
        name["value"] = box["name"];
        object["fields"].append(name);
        object["fields"].append(IntField("texture", box.get("texture", 0).asInt()));
        object["fields"].append(IntField("source_width", box.get("source_width", source[2]).asInt()));
        object["fields"].append(IntField("source_height", box.get("source_height", source[3]).asInt()));
        object["fields"].append(IntField("content_scale", box.get("content_scale", 1).asInt()));
        object["fields"].append(RectField("source_rect", source));
        object["fields"].append(RectField("dest_rect", dest));
        // The reference is taken before the box is appended, when the number of objects equals the
        // index the box is about to get: 2 for the first box. With the two lines swapped, each
        // reference would be one too high.
        description["objects"][1]["values"].append(static_cast<int>(description["objects"].size()));
        description["objects"].append(object);
    }
    return true;
}

bool WritePack(const Json::Value& list, const std::vector<Page>& pages, std::vector<uint8_t>& out, std::string& error)
{
    // The box database hangs on the first image, so roots.front() below relies on there being at
    // least one page.
    if (pages.empty())
    {
        error = "a pack needs at least one page";
        return false;
    }
    Json::Value description;
    if (!BoxDatabaseDescription(list, description, error))
        return false;
    zo::serialization::Database database;
    if (!sbintool::JsonToDatabase(description, database, error))
        return false;
    zo::StringOutputStream boxes;
    if (!database.Save(boxes))
    {
        error = "the box database could not be written";
        return false;
    }

    zo::m3g::ObjectList roots;
    for (const Page& page : pages)
    {
        // Image rows are stored bottom-up: the page's last row comes first.
        const size_t row = static_cast<size_t>(page.width) * 4;
        std::vector<uint8_t> pixels(page.rgba.size());
        // Reverses the row order: with three rows, row 0 goes to position 2 and row 2 to position
        // 0. The page must hold width * height * 4 bytes for the copies to stay within both
        // buffers.
        for (int y = 0; y < page.height; ++y)
            std::memcpy(pixels.data() + static_cast<size_t>(page.height - 1 - y) * row, page.rgba.data() + y * row, row);
        // An immutable image: the file carries its pixels.
        boost::intrusive_ptr<m3g::Image2D> image(new m3g::Image2D(m3g::Image2D::RGBA, page.width, page.height));
        image->Commit(pixels.data(), false);
        roots.push_back(image);
    }
    // Attached before the model is written, so that the database goes into the file along with the
    // first image.
    roots.front()->SetUserData(kBoxDatabaseUserParameter, zo::MemoryBuffer(boxes.bytes.data(), boxes.bytes.size()));
    zo::m3g::ModelWriter writer;
    if (!writer.Write(roots, out))
    {
        error = "the model file could not be written";
        return false;
    }
    return true;
}

} // namespace texpack
