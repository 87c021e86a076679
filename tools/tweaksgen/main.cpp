// tweaksgen <table> <members.inc> <source.cpp>: writes the tuning record's member list and its
// constructor and menu registration from the data table (see TweaksTable.h). A faulty table
// fails the build with the line at fault. Outputs are written only when they change, so an
// unchanged member list rebuilds nothing that includes the record.

#include "TweaksTable.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool ReadFile(const char* path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return true;
}

bool WriteIfChanged(const char* path, const std::string& text)
{
    std::string old;
    if (ReadFile(path, old) && old == text)
        return true;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file.flush());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: tweaksgen <table> <members.inc> <source.cpp>\n");
        return 2;
    }
    std::string text;
    if (!ReadFile(argv[1], text))
    {
        std::fprintf(stderr, "tweaksgen: cannot read %s\n", argv[1]);
        return 1;
    }
    tweaksgen::Table table;
    std::string error;
    if (!tweaksgen::Parse(text, table, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!WriteIfChanged(argv[2], tweaksgen::WriteMembers(table)) || !WriteIfChanged(argv[3], tweaksgen::WriteSource(table)))
    {
        std::fprintf(stderr, "tweaksgen: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
