// texpack: makes a texture pack from a box list and its PNG pages.
//   texpack <boxes.json> <out.m3g> [page folder ...]
// Pages are looked up beside the box list first, then in each page folder in turn (where the
// build puts generated pages).

#include "TexturePackWriter.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: texpack <boxes.json> <out.m3g> [page folder ...]\n";
        return 2;
    }
    const std::filesystem::path listPath = argv[1];
    std::ifstream in(listPath, std::ios::binary);
    Json::Value list;
    std::string error;
    Json::CharReaderBuilder reader;
    if (!in || !Json::parseFromStream(reader, in, &list, &error))
    {
        std::cerr << "texpack: " << listPath.string() << ": " << (error.empty() ? "cannot read" : error) << "\n";
        return 1;
    }
    std::vector<std::filesystem::path> folders{listPath.parent_path()};
    for (int i = 3; i < argc; ++i)
        folders.emplace_back(argv[i]);

    std::vector<texpack::Page> pages;
    for (const Json::Value& name : list["pages"])
    {
        std::filesystem::path found;
        for (const auto& folder : folders)
        {
            if (std::filesystem::exists(folder / name.asString()))
            {
                found = folder / name.asString();
                break;
            }
        }
        texpack::Page page;
        if (found.empty() || !texpack::ReadPng(found.string(), page, error))
        {
            std::cerr << "texpack: page " << name.asString() << ": " << (error.empty() ? "not found" : error) << "\n";
            return 1;
        }
        pages.push_back(std::move(page));
    }

    std::vector<uint8_t> bytes;
    if (!texpack::WritePack(list, pages, bytes, error))
    {
        std::cerr << "texpack: " << listPath.string() << ": " << error << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
    {
        std::cerr << "texpack: writing " << argv[2] << " failed\n";
        return 1;
    }
    return 0;
}
