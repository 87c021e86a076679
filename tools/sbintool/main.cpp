// sbintool: converts between object database files ("SBIN") and their JSON description.
//   sbintool to-sbin <in.json> <out.sbin>
//   sbintool to-json <in.sbin> <out.json>
// Both directions go through the engine's own reader and writer, so a file the tool writes is
// one the game reads, and a file the tool reads has passed the game's checks.

#include "SbinJson.h"

#include "zo/FileOutputStream.h"
#include "zo/MemoryInputStream.h"
#include "zo/serialization/Database.h"

#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Binary mode keeps line ends as they are, which an SBIN file depends on. An empty file gives an
// empty string and still counts as read; only a failure to open returns false.
bool ReadFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

int Usage()
{
    std::cerr << "usage: sbintool to-sbin <in.json> <out.sbin>\n"
                 "       sbintool to-json <in.sbin> <out.json>\n";
    // Exit code 2 is for a wrong command line; failures while converting return 1.
    return 2;
}

int ToSbin(const char* input, const char* output)
{
    std::string text;
    if (!ReadFile(input, text))
    {
        std::cerr << "sbintool: cannot read " << input << "\n";
        return 1;
    }
    Json::Value json;
    Json::CharReaderBuilder reader;
    std::string error;
    std::istringstream stream(text);
    if (!Json::parseFromStream(reader, stream, &json, &error))
    {
        std::cerr << "sbintool: " << input << ": " << error << "\n";
        return 1;
    }
    zo::serialization::Database db;
    if (!sbintool::JsonToDatabase(json, db, error))
    {
        std::cerr << "sbintool: " << input << ": " << error << "\n";
        return 1;
    }
    // Opened only after the conversion has succeeded, so a malformed description leaves an
    // existing output file as it was.
    std::FILE* file = std::fopen(output, "wb");
    if (file == nullptr)
    {
        std::cerr << "sbintool: cannot create " << output << "\n";
        return 1;
    }
    zo::FileOutputStream out(file);
    const bool saved = db.Save(out);
    // Close comes first in the condition so that it runs even when saving failed. Its own result
    // matters too, since buffered data may reach the disk only then.
    if (!out.Close() || !saved)
    {
        std::cerr << "sbintool: writing " << output << " failed\n";
        return 1;
    }
    return 0;
}

int ToJson(const char* input, const char* output)
{
    std::string bytes;
    if (!ReadFile(input, bytes))
    {
        std::cerr << "sbintool: cannot read " << input << "\n";
        return 1;
    }
    // The stream reads from bytes, which is declared earlier and so outlives both the stream and
    // the database.
    zo::MemoryInputStream in(bytes.data(), bytes.size());
    zo::serialization::Database db(in);
    if (!db.IsValid())
    {
        std::cerr << "sbintool: " << input << " is not a valid SBIN file\n";
        return 1;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    std::ofstream out(output, std::ios::binary);
    out << Json::writeString(writer, sbintool::DatabaseToJson(db)) << "\n";
    // Closing flushes the buffer, so the test of out has to come after it to notice a full disk.
    out.close();
    if (!out)
    {
        std::cerr << "sbintool: writing " << output << " failed\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The program name, the command and two paths make four.
    if (argc != 4)
        return Usage();
    const std::string command = argv[1];
    if (command == "to-sbin")
        return ToSbin(argv[2], argv[3]);
    if (command == "to-json")
        return ToJson(argv[2], argv[3]);
    return Usage();
}
