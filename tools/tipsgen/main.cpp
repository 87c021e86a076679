// tipsgen <table> <members.inc> <source.cpp>: writes the pop-up tip manager's member list and
// its constructor from the tips' data table (see TipsTable.h). A faulty table fails the build
// with the line at fault; outputs are written only when they change.

#include "TableText.h"
#include "TipsTable.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: tipsgen <table> <members.inc> <source.cpp>\n");
        return 2;
    }
    std::string text;
    if (!tablegen::ReadFile(argv[1], text))
    {
        std::fprintf(stderr, "tipsgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<tipsgen::Tip> tips;
    std::string error;
    if (!tipsgen::Parse(text, tips, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!tablegen::WriteIfChanged(argv[2], tipsgen::WriteMembers(tips)) ||
        !tablegen::WriteIfChanged(argv[3], tipsgen::WriteSource(tips)))
    {
        std::fprintf(stderr, "tipsgen: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
