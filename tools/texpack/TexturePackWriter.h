#pragma once
// Makes a texture pack (a model file) from PNG pages and a box list: each page becomes an
// image root object, and the first one carries the box database as user parameter 500.
//
// The box list is JSON:
//   { "pages": ["ui_page0.png", ...],
//     "boxes": [ { "name": "loading/bar_full.tif", "texture": 0, "dest_rect": [x, y, w, h],
//                  "source_rect": [x, y, w, h], "source_width": w, "source_height": h,
//                  "content_scale": 1 }, ... ] }
// "dest_rect" (page pixels from the page's top-left corner) is required; "source_rect"
// defaults to the whole box at (0, 0), the source size to the source rectangle's size, the
// page to 0 and the content scale to 1.

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

namespace texpack {

struct Page
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // rows top-down
};

// Reads an 8-bit RGBA page (any PNG libpng converts to it).
bool ReadPng(const std::string& path, Page& page, std::string& error);

// The box database of the list, as sbintool's description (a struct "Rectangle" and a root
// with the array "boxes"). False with a message for a malformed list.
bool BoxDatabaseDescription(const Json::Value& list, Json::Value& description, std::string& error);

// The whole pack file. Pages are given in the list's order.
bool WritePack(const Json::Value& list, const std::vector<Page>& pages, std::vector<uint8_t>& out,
               std::string& error);

} // namespace texpack
