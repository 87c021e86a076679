// tweaksgen <table> <members.inc> <source.cpp>: writes the tuning record's member list and its
// constructor and menu registration from the data table (see TweaksTable.h). A faulty table
// fails the build with the line at fault. Outputs are written only when they change, so an
// unchanged member list rebuilds nothing that includes the record.

#include "TableText.h"
#include "TweaksTable.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: tweaksgen <table> <members.inc> <source.cpp>\n");
        return 2;
    }
    std::string text;
    if (!tablegen::ReadFile(argv[1], text))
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
    if (!tablegen::WriteIfChanged(argv[2], tweaksgen::WriteMembers(table)) ||
        !tablegen::WriteIfChanged(argv[3], tweaksgen::WriteSource(table)))
    {
        std::fprintf(stderr, "tweaksgen: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
