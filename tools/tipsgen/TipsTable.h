#pragma once
// The pop-up tips' data table (app/src/velmor/tips/PopUpTips.table) and what is generated from
// it: the tip manager's member list and its constructor.
//
// The table has one row per tip, in the manager's order: the tip's id, then any of
// "| text <id>", "| second <id>", "| next <id>", "| seconds <number>", "| as <member>":
//  - the id names the tip's "shown" record and stays exactly as written: blanks inside it are
//    kept, and an id in double quotes keeps its leading and trailing blanks too;
//  - text: the text id, when it is not the tip's id; second: a second text, shown after the
//    first; next: the id of the tip that follows it in its chain (one tip of that id);
//    seconds: how long it shows (0, the default: the tuning record's display time);
//  - as: the member's name, when it is not the id with its blanks as '_'.
// Blank lines and lines beginning with '#' are skipped.

#include <string>
#include <vector>

namespace tipsgen {

struct Tip
{
    int line = 0;
    std::string id;
    std::string member;
    std::string text;
    std::string second; // empty: none
    std::string next;   // the follow-up's id; empty: none
    std::string seconds = "0";
};

// False, with "line N: <what>" in error, at the first row that breaks the rules above.
bool Parse(const std::string& text, std::vector<Tip>& tips, std::string& error);

// The member declarations, for inclusion inside the manager's class body.
std::string WriteMembers(const std::vector<Tip>& tips);
// The manager's constructor, which builds every tip (and so registers it) in table order.
std::string WriteSource(const std::vector<Tip>& tips);

} // namespace tipsgen
