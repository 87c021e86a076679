#include "TweaksTable.h"

#include "TableText.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>

namespace tweaksgen {

namespace {

using tablegen::FloatLiteral;
using tablegen::IsFloat;
using tablegen::IsIdentifier;
using tablegen::IsLiteralText;
using tablegen::Split;
using tablegen::Trim;

const std::set<std::string> kMenuKinds = {"slider", "plain", "intslider", "toggle", "damage", "action"};
const std::set<std::string> kMemberKinds = {"float", "uint", "flag", "string"};

bool IsInteger(const std::string& text, bool allowSign)
{
    if (text.empty())
        return false;
    size_t i = (allowSign && text[0] == '-') ? 1 : 0;
    if (i == text.size() || text.size() - i > 10)
        return false;
    for (; i < text.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    const long long value = std::atoll(text.c_str());
    return allowSign ? (value >= -2147483648LL && value <= 2147483647LL) : value <= 4294967295LL;
}

// The slider default, split into its value and its tier-0 value (empty when there is none).
bool SplitTierDefault(const std::string& text, std::string& value, std::string& tier0)
{
    const std::vector<std::string> parts = Split(text, ' ');
    value = parts.empty() ? std::string() : parts[0];
    tier0.clear();
    if (parts.size() == 2 && parts[1].rfind("tier0:", 0) == 0)
        tier0 = parts[1].substr(6);
    else if (parts.size() != 1)
        return false;
    return IsFloat(value) && (tier0.empty() || IsFloat(tier0));
}

bool SplitRange(const std::string& text, std::string& minimum, std::string& maximum)
{
    const size_t dots = text.find("..");
    if (dots == std::string::npos)
        return false;
    minimum = text.substr(0, dots);
    maximum = text.substr(dots + 2);
    return true;
}

std::string CheckDefault(const Row& row)
{
    const std::string& d = row.defaultValue;
    if (row.kind == "slider")
    {
        std::string value, tier0;
        return SplitTierDefault(d, value, tier0) ? "" : "a slider's default is a number, optionally \"tier0:<number>\"";
    }
    if (row.kind == "plain" || row.kind == "float")
        return IsFloat(d) ? "" : "the default is not a number";
    if (row.kind == "intslider")
        return IsInteger(d, true) ? "" : "the default is not a 32-bit integer";
    if (row.kind == "uint")
        return IsInteger(d, false) ? "" : "the default is not an unsigned 32-bit integer";
    if (row.kind == "toggle" || row.kind == "flag")
        return (d == "true" || d == "false") ? "" : "the default is not true or false";
    if (row.kind == "damage")
    {
        const std::vector<std::string> values = Split(d, ' ');
        if (values.size() != 6)
            return "a damage collection's default is six numbers";
        for (const std::string& v : values)
        {
            if (!IsFloat(v))
                return "a damage collection's default is six numbers";
        }
        return "";
    }
    if (row.kind == "string")
        return IsLiteralText(d) ? "" : "a string's default is printable ASCII without quotes or backslashes";
    return d == "-" ? "" : "an action has no default";
}

std::string CheckRange(const Row& row)
{
    std::string minimum, maximum;
    if (row.kind == "slider")
        return SplitRange(row.range, minimum, maximum) && IsFloat(minimum) && IsFloat(maximum) ? ""
                                                                                              : "a slider's range is \"min..max\"";
    if (row.kind == "intslider")
        return SplitRange(row.range, minimum, maximum) && IsInteger(minimum, true) && IsInteger(maximum, true)
                   ? ""
                   : "an int slider's range is \"min..max\" in integers";
    return row.range == "-" ? "" : "only sliders have a range";
}

std::string CheckRow(const Row& row)
{
    if (row.step == 0)
    {
        if (!kMemberKinds.count(row.kind))
            return "a member without a menu path is float, uint, flag or string";
        if (row.path != "-")
            return "a member without a step has no path";
    }
    else
    {
        if (!kMenuKinds.count(row.kind))
            return "a menu row is slider, plain, intslider, toggle, damage or action";
        if (row.path.empty() || row.path == "-" || !IsLiteralText(row.path))
            return "a menu row needs a path of printable ASCII without quotes or backslashes";
    }
    if (!IsIdentifier(row.identifier))
        return "\"" + row.identifier + "\" is not an identifier";
    const std::string fault = CheckDefault(row);
    return fault.empty() ? CheckRange(row) : fault;
}

bool SameRegistration(const Row& a, const Row& b)
{
    return a.step == b.step && a.path == b.path && a.kind == b.kind && a.defaultValue == b.defaultValue &&
           a.range == b.range;
}

const char* MemberType(const std::string& kind)
{
    if (kind == "intslider")
        return "int32_t";
    if (kind == "uint")
        return "uint32_t";
    if (kind == "toggle" || kind == "flag")
        return "bool";
    if (kind == "damage")
        return "car::DamageAmountCollection";
    if (kind == "string")
        return "zo::String";
    return "float";
}

std::string Initialiser(const Row& row)
{
    if (row.kind == "slider")
    {
        std::string value, tier0;
        SplitTierDefault(row.defaultValue, value, tier0);
        if (!tier0.empty())
            return "GetDeviceTier() == 0 ? " + FloatLiteral(tier0) + " : " + FloatLiteral(value);
        return FloatLiteral(value);
    }
    if (row.kind == "plain" || row.kind == "float")
        return FloatLiteral(row.defaultValue);
    if (row.kind == "uint")
        return row.defaultValue + "u";
    if (row.kind == "string")
        return "u\"" + row.defaultValue + "\"";
    if (row.kind == "damage")
    {
        std::string list;
        for (const std::string& v : Split(row.defaultValue, ' '))
            list += (list.empty() ? "" : ", ") + FloatLiteral(v);
        return "car::DamageAmountCollection{" + list + "}";
    }
    return row.defaultValue; // int32_t, bool
}

std::string Registration(const Row& row)
{
    const std::string path = "CombineDebugMenuItemNames(root, u\"" + row.path + "\")";
    std::string minimum, maximum;
    SplitRange(row.range, minimum, maximum);
    if (row.kind == "slider")
        return "DebugMenu::Add(" + path + ", &" + row.identifier + ", " + FloatLiteral(minimum) + ", " +
               FloatLiteral(maximum) + ");";
    if (row.kind == "intslider")
        return "DebugMenu::Add(" + path + ", &" + row.identifier + ", " + minimum + ", " + maximum + ");";
    if (row.kind == "damage")
        return "AddDamageAmountCollectionToDebugMenu(root, u\"" + row.path + "\", " + row.identifier + ");";
    if (row.kind == "action")
        return "DebugMenu::Add(" + path + ", &Tweaks::" + row.identifier + ");";
    return "DebugMenu::Add(" + path + ", &" + row.identifier + ");"; // plain, toggle
}

const char* kGeneratedNote = "// Generated by tweaksgen from Tweaks.table: edit the table, not this file.\n";

} // namespace

bool Parse(const std::string& text, Table& table, std::string& error)
{
    std::istringstream stream(text);
    std::string line;
    std::map<std::string, size_t> byIdentifier;
    std::map<std::string, int> byPath;
    int number = 0;
    int lastStep = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(stream, line))
    {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '@')
        {
            const std::vector<std::string> words = Split(line, ' ');
            if (words.size() != 3 || words[0] != "@builder" || !IsInteger(words[1], false) || !IsIdentifier(words[2]))
                return fail("expected \"@builder <step> <function>\"");
            const int step = std::atoi(words[1].c_str());
            if (step == 0 || !table.builders.emplace(step, words[2]).second)
                return fail("step " + words[1] + " has a builder already");
            continue;
        }
        const std::vector<std::string> fields = Split(line, '|');
        if (fields.size() != 6)
            return fail("expected \"step | path | identifier | kind | default | range\"");
        Row row;
        row.line = number;
        if (fields[0] != "-")
        {
            if (!IsInteger(fields[0], false) || std::atoi(fields[0].c_str()) == 0)
                return fail("the step is a number from 1, or \"-\"");
            row.step = std::atoi(fields[0].c_str());
        }
        row.path = fields[1];
        row.identifier = fields[2];
        row.kind = fields[3];
        row.defaultValue = fields[4];
        row.range = fields[5];
        const std::string fault = CheckRow(row);
        if (!fault.empty())
            return fail(fault);
        if (row.step != 0)
        {
            if (row.step < lastStep)
                return fail("step " + std::to_string(row.step) + " after step " + std::to_string(lastStep));
            lastStep = row.step;
        }
        auto known = byIdentifier.find(row.identifier);
        if (known != byIdentifier.end())
        {
            const Row& first = table.rows[known->second];
            if (row.step == 0 || !SameRegistration(first, row))
                return fail(row.identifier + " is already the member of line " + std::to_string(first.line));
            row.repeat = true;
        }
        else
        {
            if (row.step != 0 && !byPath.emplace(row.path, number).second)
                return fail("\"" + row.path + "\" is already the path of line " + std::to_string(byPath[row.path]));
            byIdentifier.emplace(row.identifier, table.rows.size());
        }
        table.rows.push_back(row);
    }
    for (const auto& [step, function] : table.builders)
    {
        bool used = false;
        for (const Row& row : table.rows)
            used = used || row.step == step;
        if (!used)
        {
            error = "builder " + function + " of step " + std::to_string(step) + " has no rows";
            return false;
        }
    }
    return true;
}

std::string WriteMembers(const Table& table)
{
    std::string text = kGeneratedNote;
    for (const Row& row : table.rows)
    {
        if (row.repeat || row.kind == "action")
            continue;
        text += "    " + std::string(MemberType(row.kind)) + " " + row.identifier + ";";
        if (row.step != 0)
            text += " // \"" + row.path + "\"";
        text += "\n";
    }
    return text;
}

std::string WriteSource(const Table& table)
{
    std::string text = kGeneratedNote;
    text += "#include \"velmor/debug/Tweaks.h\"\n\n"
            "#include \"general/DebugMenuItemNames.h\"\n"
            "#include \"zo/debug/DebugMenu.h\"\n\n"
            "namespace velmor {\nnamespace debug {\n\n"
            "using general::CombineDebugMenuItemNames;\nusing zo::debug::DebugMenu;\n\n"
            "Tweaks::Tweaks()\n";
    bool first = true;
    for (const Row& row : table.rows)
    {
        if (row.repeat || row.kind == "action")
            continue;
        text += std::string(first ? "    : " : "    , ") + row.identifier + "(" + Initialiser(row) + ")\n";
        first = false;
    }
    text += "{\n}\n\n";

    std::map<std::string, std::string> builderBodies;
    text += "void Tweaks::OnIntialiseDebugMenu(const zo::String& root)\n{\n";
    int step = 0;
    for (const Row& row : table.rows)
    {
        if (row.step == 0)
            continue;
        auto builder = table.builders.find(row.step);
        if (row.step != step)
        {
            step = row.step;
            text += "    // step " + std::to_string(step) + "\n";
            if (builder != table.builders.end())
                text += "    " + builder->second + "(root);\n";
        }
        if (builder != table.builders.end())
            builderBodies[builder->second] += "    " + Registration(row) + "\n";
        else
            text += "    " + Registration(row) + "\n";
    }
    text += "}\n";
    for (const auto& [function, body] : builderBodies)
        text += "\nvoid Tweaks::" + function + "(const zo::String& root)\n{\n" + body + "}\n";
    text += "\n} // namespace debug\n} // namespace velmor\n";
    return text;
}

} // namespace tweaksgen
