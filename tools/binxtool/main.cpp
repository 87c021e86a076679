// binxtool: writes a record file ("BINX" inside IFF chunks) from its JSON description.
//   binxtool to-binx <in.json> <out.bin>
// The bytes come from the engine's own record-file builder, and the file is read back through
// the engine's reader before it is written, so a file the tool writes is one the game reads.

#include "BinxJson.h"

#include "zo/serialization_old/BinxBuilder.h"
#include "zo/serialization_old/DeserializationEngine.h"

#include <json/json.h>

#include <fstream>
#include <iostream>

namespace {

int Usage()
{
    std::cerr << "usage: binxtool to-binx <in.json> <out.bin>\n";
    return 2;
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

int ToBinx(const char* input, const char* output)
{
    std::ifstream in(input, std::ios::binary);
    if (!in)
    {
        std::cerr << "binxtool: cannot read " << input << "\n";
        return 1;
    }
    Json::Value json;
    Json::CharReaderBuilder reader;
    std::string error;
    if (!Json::parseFromStream(reader, in, &json, &error))
    {
        std::cerr << "binxtool: " << input << ": " << error << "\n";
        return 1;
    }
    std::vector<uint8_t> file;
    if (!binxtool::JsonToRecordFile(json, Folder(input), file, error))
    {
        std::cerr << "binxtool: " << input << ": " << error << "\n";
        return 1;
    }
    if (!zo::serialization_old::DeserializationEngine::Create(zo::serialization_old::BinxBuilder::Load(file)))
    {
        std::cerr << "binxtool: " << input << ": the written file does not read back\n";
        return 1;
    }
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out)
    {
        std::cerr << "binxtool: writing " << output << " failed\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::string(argv[1]) != "to-binx")
        return Usage();
    return ToBinx(argv[2], argv[3]);
}
