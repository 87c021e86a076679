/*
 * Turns the JSON text of a project into a ProjectDescription and works out the factor of a curve
 * at a given value. ParseManifest fails as a whole only when the outer shape is wrong: size,
 * syntax, project name or the events object. Mistakes further in cost just the value, curve,
 * parameter, category or event they sit in, and leave a line in problems. Categories are read
 * before events, because ReadEvent checks each event's category against the ones declared.
 */
#include "audio/Manifest.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>

namespace audio {

namespace {

constexpr float kMaxFadeout = 10.0f;

// Infinities are turned away too; a clamp would otherwise make them look like a plain value at the
// limit.
bool IsNumber(const Json::Value& v)
{
    return v.isNumeric() && std::isfinite(v.asDouble());
}

// A number clamped into [low, high]; fallback (with a problem) when it is not a number.
float Clamped(const Json::Value& v, float fallback, float low, float high, const std::string& where,
              std::vector<std::string>& problems)
{
    // A missing key reads as null in JsonCpp, so leaving a value out gives the fallback without a
    // problem.
    if (v.isNull())
        return fallback;
    if (!IsNumber(v))
    {
        problems.push_back(where + ": not a number");
        return fallback;
    }
    // Compared as a double, before any rounding to float. A fadeout of 12, for example, is
    // reported and becomes 10.
    const double d = v.asDouble();
    if (d < low || d > high)
    {
        problems.push_back(where + ": out of range, clamped");
        return float(std::clamp(d, double(low), double(high)));
    }
    return float(d);
}

// A relative path that stays inside the manifest's folder.
bool IsSafeRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    // The <= matters: for "a/" the walk comes back with start equal to the size, finds an empty
    // last part and refuses the path. "a/b.wav" gives the parts "a" and "b.wav", then start passes
    // the size and the path is accepted.
    while (start <= path.size())
    {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// All or nothing: points are gathered in a list of their own, and one bad point leaves the curve
// as it was. A missing curve counts as success and stays empty, which EvaluateCurve takes as a
// factor of 1.
bool ReadCurve(const Json::Value& v, std::vector<CurvePoint>& curve, const std::string& where,
               std::vector<std::string>& problems)
{
    if (v.isNull())
        return true;
    std::vector<CurvePoint> read;
    bool good = v.isArray() && !v.empty();
    for (Json::ArrayIndex i = 0; good && i < v.size(); ++i)
    {
        const Json::Value& point = v[i];
        // Factors may not be negative, and the values may not fall, because EvaluateCurve walks
        // the points in order. A list like [[0, 1], [5, 1], [5, 0]] passes and makes a step at 5.
        good = point.isArray() && point.size() == 2 && IsNumber(point[0]) && IsNumber(point[1]) &&
               point[1].asDouble() >= 0.0 && (read.empty() || point[0].asDouble() >= read.back().value);
        if (good)
            read.push_back({float(point[0].asDouble()), float(point[1].asDouble())});
    }
    if (!good)
    {
        problems.push_back(where + ": not a list of [value, factor] points in rising order, ignored");
        return false;
    }
    curve = std::move(read);
    return true;
}

void ReadParameter(const std::string& name, const Json::Value& v, const std::string& where, EventDescription& event,
                   std::vector<std::string>& problems)
{
    // Has to come before the lookups by key, which JsonCpp allows only on an object or null.
    if (!v.isObject())
    {
        problems.push_back(where + ": not an object, ignored");
        return;
    }
    ParameterDescription parameter;
    parameter.name = name;
    const Json::Value& range = v["range"];
    if (!range.isNull())
    {
        // The order is checked because Parameter::setValue hands both ends to std::clamp, which
        // needs the minimum not to exceed the maximum. Equal ends are accepted and pin the value.
        if (range.isArray() && range.size() == 2 && IsNumber(range[0]) && IsNumber(range[1]) &&
            range[0].asDouble() <= range[1].asDouble())
        {
            parameter.hasRange = true;
            parameter.minimum = float(range[0].asDouble());
            parameter.maximum = float(range[1].asDouble());
        }
        else
            problems.push_back(where + ".range: not [minimum, maximum], ignored");
    }
    ReadCurve(v["volume"], parameter.volume, where + ".volume", problems);
    // Pitch factors are brought into range without a problem being noted. For a missing curve
    // there are no points to go through.
    if (ReadCurve(v["pitch"], parameter.pitch, where + ".pitch", problems))
        for (CurvePoint& point : parameter.pitch)
            point.factor = std::clamp(point.factor, kMinPitch, kMaxPitch);
    // Only a real true counts: 1 or "true" in the manifest reads as false.
    parameter.keyOff = v["keyoff"].isBool() && v["keyoff"].asBool();
    event.parameters.push_back(std::move(parameter));
}

bool ReadEvent(const std::string& path, const Json::Value& v, const std::string& prefix,
               const std::set<std::string>& categories, EventDescription& event, std::vector<std::string>& problems)
{
    const std::string where = "event " + path;
    // For a project named ui the prefix is "ui/": "ui/click" passes, "uix/click" has another
    // start, and "ui/" alone is refused for having no name after it.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
    {
        problems.push_back(where + ": outside the project, left out");
        return false;
    }
    // The object test stands first, so that the key lookups after it are not reached for any other
    // kind of value.
    if (!v.isObject() || !v["sample"].isString() || !IsSafeRelativePath(v["sample"].asString()))
    {
        problems.push_back(where + ": needs a sample path inside the project's folder, left out");
        return false;
    }
    event.path = path;
    event.sample = v["sample"].asString();
    event.loop = v["loop"].isBool() && v["loop"].asBool();
    if (v["category"].isString())
    {
        event.category = v["category"].asString();
        // An event with an undeclared category is kept and marked, not left out, so getEvent can
        // still find it.
        event.categoryKnown = categories.count(event.category) != 0;
        if (!event.categoryKnown)
            problems.push_back(where + ": category " + event.category + " is not declared, the event is silent");
    }
    event.volume = Clamped(v["volume"], 1.0f, 0.0f, kMaxEventVolume, where + ".volume", problems);
    event.pitch = Clamped(v["pitch"], 1.0f, kMinPitch, kMaxPitch, where + ".pitch", problems);
    // The fallback is the value the description starts with, so its default is set in one place.
    // The distances below do the same.
    event.fadeout = Clamped(v["fadeout"], event.fadeout, 0.0f, kMaxFadeout, where + ".fadeout", problems);
    const Json::Value& parameters = v["parameters"];
    if (parameters.isObject())
    {
        for (const std::string& name : parameters.getMemberNames())
            ReadParameter(name, parameters[name], where + ".parameters." + name, event, problems);
    }
    else if (!parameters.isNull())
        problems.push_back(where + ".parameters: not an object, ignored");
    const Json::Value& three = v["3d"];
    if (three.isObject())
    {
        event.is3D = true;
        event.minDistance = Clamped(three["min"], event.minDistance, 0.0f, 1e6f, where + ".3d.min", problems);
        event.maxDistance = Clamped(three["max"], event.maxDistance, 0.0f, 1e6f, where + ".3d.max", problems);
        // A min of 10 with a max of 5 gives 10 for both. Equal distances end up here as well and
        // are reported, though nothing changes. Later code can rely on max not being below min.
        if (event.maxDistance <= event.minDistance)
        {
            problems.push_back(where + ".3d: max not beyond min, taken as min");
            event.maxDistance = event.minDistance;
        }
    }
    return true;
}

} // namespace

// Values before the first point or after the last take the factor of that end; the curve is not
// carried on beyond its points. No points at all mean a neutral factor of 1.
float EvaluateCurve(const std::vector<CurvePoint>& curve, float value)
{
    if (curve.empty())
        return 1.0f;
    if (value <= curve.front().value)
        return curve.front().factor;
    for (size_t i = 1; i < curve.size(); ++i)
    {
        const CurvePoint& a = curve[i - 1];
        const CurvePoint& b = curve[i];
        if (value <= b.value)
        {
            const float span = b.value - a.value;
            // Straight line between neighbours: from (0, 1) to (10, 0.5) a value of 4 gives 1 -
            // 0.5 * 0.4 = 0.8.
            return span > 0.0f ? a.factor + (b.factor - a.factor) * ((value - a.value) / span) : b.factor;
        }
    }
    return curve.back().factor;
}

// On failure the reason is in problems and project is left untouched. Success can come with
// problems too, so the caller should report them either way.
bool ParseManifest(const uint8_t* bytes, size_t size, ProjectDescription& project, std::vector<std::string>& problems)
{
    if (bytes == nullptr || size == 0 || size > kMaxManifestBytes)
    {
        problems.push_back("manifest empty or too large");
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // A key that appears twice makes the whole text fail, where otherwise one of the two would be
    // lost without a word.
    builder["rejectDupKeys"] = true;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const char* begin = reinterpret_cast<const char*>(bytes);
    bool parsed = false;
    try
    {
        parsed = reader->parse(begin, begin + size, &root, &errors);
    }
    catch (const std::exception& e)
    {
        // The reader throws instead of answering for some texts (nesting past its limit).
        errors = e.what();
    }
    if (!parsed)
    {
        problems.push_back("not JSON: " + errors);
        return false;
    }
    // The name may hold no slash because it becomes the first part of every event path. The order
    // of the tests matters, as the key may only be looked up once root is known to be an object.
    if (!root.isObject() || !root["project"].isString() || root["project"].asString().empty() ||
        root["project"].asString().find('/') != std::string::npos)
    {
        problems.push_back("no project name");
        return false;
    }
    if (!root["events"].isObject())
    {
        problems.push_back("events is not an object");
        return false;
    }

    ProjectDescription read;
    read.name = root["project"].asString();
    // The master category is always there, so events may name it without the manifest declaring
    // it.
    std::set<std::string> categories{kMasterCategory};
    const Json::Value& declared = root["categories"];
    if (declared.isObject())
    {
        for (const std::string& path : declared.getMemberNames())
        {
            // "/sfx", "sfx/" and "sfx//ui" are ignored, while "sfx/ui" is taken, even if "sfx"
            // itself is not declared.
            if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
            {
                problems.push_back("category \"" + path + "\": not a path, ignored");
                continue;
            }
            const float volume = Clamped(declared[path], 1.0f, 0.0f, 1.0f, "category " + path, problems);
            categories.insert(path);
            read.categories.emplace_back(path, volume);
        }
    }
    else if (!declared.isNull())
        problems.push_back("categories is not an object, ignored");

    const std::string prefix = read.name + "/";
    const Json::Value& events = root["events"];
    for (const std::string& path : events.getMemberNames())
    {
        // A fresh description for each path, so what a rejected event had already filled in does
        // not reach the next one.
        EventDescription event;
        if (ReadEvent(path, events[path], prefix, categories, event, problems))
            read.events.push_back(std::move(event));
    }
    project = std::move(read);
    return true;
}

} // namespace audio
