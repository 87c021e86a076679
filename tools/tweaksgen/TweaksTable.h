#pragma once
// The tuning record's data table (app/src/velmor/debug/Tweaks.table) and what is generated
// from it: the record's member list, and its constructor and debug-menu registration.
//
// The table has one row per member, "step | path | identifier | kind | default | range":
//  - step: the registration step (rows register in table order, steps never go down), or
//    "-" for a member without a menu path (its path is "-" too);
//  - kind, with a menu path: slider (float, range "min..max"), plain (float; its range is
//    half to twice the default), intslider (int, integer range), toggle (bool), damage (a
//    damage collection: six floats, registered as six sliders), action (a static function of
//    the record, named by the identifier); without one: float, uint, flag, string;
//  - default: a number, true or false, six numbers for damage, the text of a string; a
//    slider may read "500 tier0:300" for a default that is 300 on tier-0 devices.
// A row repeated exactly registers its member a second time. "@builder <step> <function>"
// names the member function that registers a step's rows; other steps register inline.
// Blank lines and lines beginning with '#' are skipped.

#include <map>
#include <string>
#include <vector>

namespace tweaksgen {

struct Row
{
    int line = 0;
    int step = 0; // 0: no menu path
    std::string path;
    std::string identifier;
    std::string kind;
    std::string defaultValue;
    std::string range;
    bool repeat = false; // a second registration of an earlier row's member
};

struct Table
{
    std::vector<Row> rows;
    std::map<int, std::string> builders; // step -> registering member function
};

// False, with "line N: <what>" in error, at the first row that breaks the rules above.
bool Parse(const std::string& text, Table& table, std::string& error);

// The member declarations, for inclusion inside the record's class body.
std::string WriteMembers(const Table& table);
// The constructor, OnIntialiseDebugMenu and the builders.
std::string WriteSource(const Table& table);

} // namespace tweaksgen
