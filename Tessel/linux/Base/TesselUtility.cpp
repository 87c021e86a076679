/*
 * Checks and converts plat values for the services, and reads and writes their small files. The
 * class keeps no state of its own; what calls share is the disk and the log. File reads build on
 * each other: the preference functions go through readUserDefaults, which, like
 * zaphLoadDataWithKey, reads by readStoredFile, and content that cannot be used is moved away by
 * setAsideStoredFile. A read can therefore change what is on the disk. Preferences are not cached:
 * a set reads the whole map, changes one key and writes the whole map back.
 */
#include "TesselUtility.h"

#include <KorvIO/ReplacementFile.h>

#include "TesselCrypto.h"
#include "TesselLog.h"

#include <KorvMIO/StorageDirectory.h>
#include <plat/Bundle.h>
#include <plat/PlayerFiles.h>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>

namespace {

// A run of code points of one kind, with both ends included.
struct UnicodeRange
{
    uint32_t first;
    uint32_t last;
    int kind; // 1 letter or mark, 2 decimal digit, 3 other number
};

// The binary search in unicodeKind needs these ranges in ascending order of first and without
// overlap.
const UnicodeRange kUnicodeClasses[] = {
#include "TesselUnicodeClasses.inc"
};

// Gives the kind of the range that holds the point, or 0 when it lies in none. With ranges 10-20
// and 30-40, point 25 finds 30-40 as the first range starting above it, steps back to 10-20, and
// yields 0 because 25 is past 20.
int unicodeKind(uint32_t point)
{
    const auto* end = std::end(kUnicodeClasses);
    const auto* range =
        std::upper_bound(std::begin(kUnicodeClasses), end, point, [](uint32_t p, const UnicodeRange& r) { return p < r.first; });
    // The point lies before the first range, so there is nothing to step back to.
    if (range == std::begin(kUnicodeClasses))
        return 0;
    --range;
    return point <= range->last ? range->kind : 0;
}

// True when the text is non-empty valid UTF-8 and every code point's kind is accepted.
template <class Accept>
bool everyCharacter(const std::string& text, Accept accept)
{
    // The decoding below relies on this check: it takes the sequence length from the lead byte
    // alone and reads the following bytes without a bounds test.
    if (text.empty() || !plat::Value::isValidUtf8(text))
        return false;
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<uint8_t>(text[i]);
        // The lead byte's high bits give the length, and its remaining bits start the code point;
        // each further byte adds six. For C3 A9 the length is 2, the start is 3, and (3 << 6) | 29
        // hex gives E9 hex.
        const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        uint32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (size_t k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        if (!accept(unicodeKind(point)))
            return false;
        i += length;
    }
    return true;
}

// Builds the JSON tree recursively. One value that JSON cannot hold fails the whole conversion,
// and json may then be partly filled, so callers must discard it.
bool toJson(const plat::Value& value, Json::Value& json)
{
    switch (value.kind())
    {
    case plat::Value::Kind::Null: json = Json::Value(); return true;
    case plat::Value::Kind::String: json = value.asString(); return true;
    case plat::Value::Kind::Number:
        switch (value.typeCode())
        {
        case 'B': json = value.asBool(); return true;
        // JSON has no notation for infinities or NaN, so these fail rather than turn into some
        // other value.
        case 'f':
        case 'd':
            if (!std::isfinite(value.asDouble()))
                return false;
            json = value.asDouble();
            return true;
        // Unsigned codes take their own path because a value above the signed 64-bit maximum would
        // turn negative through asInt64.
        case 'C':
        case 'S':
        case 'I':
        case 'L':
        case 'Q': json = Json::UInt64(value.asUInt64()); return true;
        default: json = Json::Int64(value.asInt64()); return true;
        }
    case plat::Value::Kind::Array:
        json = Json::Value(Json::arrayValue);
        for (const plat::Value& item : value.asArray())
        {
            Json::Value element;
            if (!toJson(item, element))
                return false;
            json.append(element);
        }
        return true;
    case plat::Value::Kind::Dictionary:
        json = Json::Value(Json::objectValue);
        for (const auto& [key, entry] : value.asDictionary())
        {
            // Indexing creates the member, and the recursion fills it in place.
            if (!toJson(entry, json[key]))
                return false;
        }
        return true;
    default: return false;
    }
}

} // namespace

bool TesselUtility::validString(const plat::Value& object) { return object.isString() && !object.asString().empty(); }

bool TesselUtility::validNSString(const plat::Value& object) { return object.isString(); }

// Relies on asString giving the empty text for a value of another type.
std::string TesselUtility::safeNSString(const plat::Value& object) { return object.asString(); }

// Digits of any script count, so a true result does not promise that a C number parser can read
// the text. The empty text gives false here and in the two checks below.
bool TesselUtility::isOnlyDecimalCharacters(const std::string& text)
{
    return everyCharacter(text, [](int kind) { return kind == 2; });
}

// Any classified code point passes, so marks and non-decimal numbers are accepted along with
// letters and digits.
bool TesselUtility::isOnlyAlphanumericCharacters(const std::string& text)
{
    return everyCharacter(text, [](int kind) { return kind != 0; });
}

bool TesselUtility::isOnlyLetterCharacters(const std::string& text)
{
    return everyCharacter(text, [](int kind) { return kind == 1; });
}

plat::Value TesselUtility::convertJSONStringToObject(const std::string& json)
{
    // JSON is UTF-8 text; anything else read as text would travel on as broken strings.
    if (!plat::Value::isValidUtf8(json))
        return plat::Value();
    std::string error;
    return plat::Bundle::fromJson(json, error);
}

std::optional<std::string> TesselUtility::convertObjectToJSONString(const plat::Value& object)
{
    // A bare number, null or boolean is refused at the top level, though toJson accepts these
    // inside a map or list.
    if (!object.isArray() && !object.isDictionary() && !object.isString())
        return std::nullopt;
    Json::Value json;
    if (!toJson(object, json))
        return std::nullopt;
    Json::StreamWriterBuilder builder;
    // Empty indentation makes the writer put everything on one line.
    builder["indentation"] = "";
    return Json::writeString(builder, json);
}

// The moment 0 gives "19700101_000000"; the underscore is no pattern letter and is copied as it
// stands.
std::string TesselUtility::getUTCDateStringFormat(const plat::Value& date)
{
    if (!date.isDate())
        return {};
    return formatDate("yyyyMMdd_HHmmss", date.secondsSince1970(), true);
}

// Walks the pattern in runs of one repeated letter, where the run's length is the minimum width of
// the number. The local form uses the time zone of the process.
std::string TesselUtility::formatDate(const std::string& pattern, double secondsSince1970, bool utc)
{
    // Rounding down, not toward zero, keeps the fraction within 0 and 1 before 1970 too: -0.25
    // becomes second -1 with fraction 0.75.
    const double whole = std::floor(secondsSince1970);
    const auto seconds = static_cast<time_t>(whole);
    const double fraction = secondsSince1970 - whole;
    std::tm moment = {};
    if (utc)
        gmtime_r(&seconds, &moment);
    else
        localtime_r(&seconds, &moment);

    // Pads with zeros on the left and never cuts: 7 in width 2 is "07", 2024 in width 1 stays
    // "2024".
    auto number = [](long value, size_t width) {
        std::string digits = std::to_string(value);
        return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
    };
    std::string out;
    for (size_t i = 0; i < pattern.size();)
    {
        const char letter = pattern[i];
        // Text up to the next quote is copied unread, two quotes in a row give one quote, and a
        // quote left open takes the rest of the pattern.
        if (letter == '\'')
        {
            const size_t close = pattern.find('\'', i + 1);
            if (close == i + 1)
                out += '\'';
            else
                out += pattern.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? pattern.size() : close + 1;
            continue;
        }
        size_t count = 1;
        while (i + count < pattern.size() && pattern[i + count] == letter)
            ++count;
        const long year = moment.tm_year + 1900L;
        switch (letter)
        {
        case 'y':
        // Only a run of exactly two shortens the year: 2005 is "05" for "yy" but "2005" for "y"
        // and "yyyy".
        case 'Y': out += count == 2 ? number(year % 100, 2) : number(year, count); break;
        case 'M': out += number(moment.tm_mon + 1, count); break;
        case 'd': out += number(moment.tm_mday, count); break;
        case 'H': out += number(moment.tm_hour, count); break;
        // The 12-hour clock has no hour 0: 0 and 12 both show as 12, and 13 shows as 1.
        case 'h': out += number(moment.tm_hour % 12 == 0 ? 12 : moment.tm_hour % 12, count); break;
        case 'm': out += number(moment.tm_min, count); break;
        case 's': out += number(moment.tm_sec, count); break;
        // The run's length is the number of decimals, cut and not rounded: a fraction of 0.75
        // gives "7" for "S" and "750" for "SSS".
        case 'S': {
            const double scaled = std::floor(fraction * std::pow(10.0, double(count)));
            out += number(static_cast<long>(scaled), count);
            break;
        }
        case 'a': out += moment.tm_hour < 12 ? "AM" : "PM"; break;
        default: out.append(count, letter); break;
        }
        i += count;
    }
    return out;
}

std::string TesselUtility::MD5HashString(const std::string& text) { return TesselCrypto::md5Hex(text.data(), text.size()); }

// Pointer and size are passed together, so a zero byte inside the text is hashed like any other.
std::string TesselUtility::SHA256HashString(const std::string& text)
{
    return TesselCrypto::sha256Hex(text.data(), text.size());
}

// Collects six bits per character and writes three bytes for each full group of four. A value that
// is not a text yields no bytes.
plat::Value::Bytes TesselUtility::base64DataFromString(const plat::Value& text)
{
    plat::Value::Bytes out;
    uint32_t group = 0;
    int filled = 0;
    bool ended = false; // a "=" finishes a group of 2 or 3 characters
    for (char c : text.asString())
    {
        int digit;
        if (c >= 'A' && c <= 'Z')
            digit = c - 'A';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            digit = c - '0' + 52;
        else if (c == '+')
            digit = 62;
        else if (c == '/')
            digit = 63;
        else if (c == '=')
        {
            // Remembers that the last group was closed on purpose; without this the leftover
            // characters are dropped.
            ended = true;
            break;
        }
        else
            continue;
        // The group is reset after four characters, so it never exceeds 24 bits.
        group = (group << 6) | static_cast<uint32_t>(digit);
        if (++filled == 4)
        {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            filled = 0;
        }
    }
    // Two characters carry 12 bits, of which the upper 8 are a byte; three carry 18, of which the
    // upper 16 are two. "TQ==" leaves 1232, and 1232 >> 4 is 77, the letter M. A single character
    // before "=" holds too few bits and gives nothing.
    if (ended && filled == 2)
        out.push_back(static_cast<uint8_t>(group >> 4));
    else if (ended && filled == 3)
    {
        out.push_back(static_cast<uint8_t>(group >> 10));
        out.push_back(static_cast<uint8_t>(group >> 2));
    }
    return out;
}

namespace {

// The largest file the services read from the player's folders: their stores and legacy
// data are a few KiB.
constexpr size_t kMaxStoredFileBytes = 16 * 1024 * 1024;
// A larger preferences file counts as unusable and is set aside by readStoredFile.
constexpr size_t kMaxUserDefaultsBytes = 1024 * 1024;

// The preferences' map; false (entries empty) when there is none or it does not read as a
// JSON map, which is then set aside rather than replaced by the next write.
bool readUserDefaults(const std::string& path, plat::Value::Dictionary& entries)
{
    // Cleared first, so that every failing return leaves the caller with an empty map.
    entries.clear();
    std::string text;
    if (!TesselUtility::readStoredFile(path, kMaxUserDefaultsBytes, text))
        return false;
    std::string error;
    const plat::Value map = plat::Bundle::fromJson(text, error);
    if (!map.isDictionary())
    {
        // The parser's reason on one line, without its bullet.
        std::string why = error;
        std::replace(why.begin(), why.end(), '\n', ' ');
        // Skips leading bullets and blanks, and trims blanks at the end; if nothing else is left,
        // the wording "another value" stands in for a reason.
        const size_t first = why.find_first_not_of("* ");
        why = first == std::string::npos ? std::string("another value")
                                         : why.substr(first, why.find_last_not_of(' ') - first + 1);
        TesselUtility::setAsideStoredFile(path, "is not a JSON map (" + why + ")");
        return false;
    }
    // Read whole or not at all: a flipped bit that leaves the JSON whole can still break a key
    // or a value's text, which would otherwise be taken, or dropped at the next write, quietly.
    for (const auto& entry : map.asDictionary())
    {
        const std::string& key = entry.first;
        const plat::Value& value = entry.second;
        // The comparison is by content, since key is a std::string; comparing the name pointers
        // themselves would never match.
        const bool known = std::find_if(std::begin(TesselUtility::kUserDefaultsKeys),
                                        std::end(TesselUtility::kUserDefaultsKeys), [&key](const char* name) {
                                            return key == name;
                                        }) != std::end(TesselUtility::kUserDefaultsKeys);
        // The first fault found is the one reported. The type is tested before the text is
        // examined, so the UTF-8 check only sees real texts.
        const char* fault = !known                                        ? "holds a key the services never write"
                            : !value.isString()                           ? "holds a value that is not a text"
                            : !plat::Value::isValidUtf8(value.asString()) ? "holds a text that is not UTF-8"
                                                                          : nullptr;
        if (fault)
        {
            TesselUtility::setAsideStoredFile(path, std::string(fault) + " (damaged?)");
            return false;
        }
    }
    // Handed over only after every entry has passed, so callers never see part of a map.
    entries = map.asDictionary();
    return true;
}

} // namespace

bool TesselUtility::readStoredFile(const std::string& path, size_t maxBytes, std::string& bytes)
{
    const plat::PlayerFiles::Result result = plat::PlayerFiles::read(path, maxBytes, bytes);
    if (result.ok())
        return true;
    // A missing file is the normal first-run case and stays quiet. Any other failure moves the
    // file away, so the next read finds the path free instead of meeting the same fault again.
    if (result.status != plat::PlayerFiles::Status::Missing)
        setAsideStoredFile(path, result.reason);
    return false;
}

// Either outcome is logged. On false the file is still in place, and later reads will meet and log
// it again.
bool TesselUtility::setAsideStoredFile(const std::string& path, const std::string& why)
{
    std::string dropped;
    // An empty result means that the move failed; dropped is filled when an older copy had to go
    // to stay within the limit.
    const std::string kept = plat::PlayerFiles::setAside(path, ".bad", kMaxSetAsideCopies, dropped);
    TesselLog& log = TesselLog::shared();
    // At the level of the set-aside line itself, which the default log shows.
    if (!dropped.empty())
        log.write(TesselLogLevel::kError, "Dropped the oldest set-aside copy %s (at most %d are kept).",
                  dropped.c_str(), kMaxSetAsideCopies);
    if (kept.empty())
    {
        log.write(TesselLogLevel::kError, "%s %s and cannot be set aside; the services go on without it.", path.c_str(),
                  why.c_str());
        return false;
    }
    log.write(TesselLogLevel::kError, "%s %s; set aside as %s, the services go on without it.", path.c_str(), why.c_str(),
              kept.c_str());
    return true;
}

void TesselUtility::makeStoredTreePrivate(const std::string& path)
{
    // Said at the level the default log shows: the stores written there will not be kept.
    for (const std::string& readOnly : plat::PlayerFiles::tighten(path))
        TesselLog::shared().write(TesselLogLevel::kError,
                                  "%s is read-only as its owner made it and stays so; the services cannot keep what "
                                  "they store there.",
                                  readOnly.c_str());
}

// Absent stands for an unusable key, an unknown folder and an unreadable file alike; the debug
// line gives the path tried.
plat::Value TesselUtility::zaphLoadDataWithKey(const plat::Value& key, bool fromCacheDir)
{
    if (!validString(key))
        return plat::Value();
    Korv::IO::Path::PathString8 folder;
    const bool found = fromCacheDir ? Korv::IO::StorageDirectory::GetCachesDirectory(folder)
                                    : Korv::IO::StorageDirectory::GetDocumentsDirectory(folder);
    // Joined without a separator, so the folder must already end in one. When no folder was found,
    // the path serves the log line only.
    const std::string path = (found ? folder : std::string()) + key.asString();
    std::string text;
    if (found && readStoredFile(path, kMaxStoredFileBytes, text))
    {
        // An existing but empty file gives a data value of zero bytes, not absent.
        plat::Value::Bytes bytes(text.begin(), text.end());
        TesselLog::shared().write(TesselLogLevel::kDebug, "Loaded ZAPH data: \"%s\", size: %d, from path: %s.",
                                  key.asString().c_str(), static_cast<int>(bytes.size()), path.c_str());
        return plat::Value::data(std::move(bytes));
    }
    TesselLog::shared().write(TesselLogLevel::kDebug, "No ZAPH data loaded: \"%s\", from path: %s.", key.asString().c_str(),
                              path.c_str());
    return plat::Value();
}

plat::Value TesselUtility::userDefaultsValue(const std::string& key)
{
    Korv::IO::Path::PathString8 folder;
    if (!Korv::IO::StorageDirectory::GetDocumentsDirectory(folder))
        return plat::Value();
    plat::Value::Dictionary entries;
    if (!readUserDefaults(folder + kUserDefaultsFile, entries))
        return plat::Value();
    const auto found = entries.find(key);
    return found == entries.end() ? plat::Value() : found->second;
}

// The key must be one of kUserDefaultsKeys and the value a text: readUserDefaults sets the whole
// file aside at the next read if it holds anything else.
bool TesselUtility::setUserDefaultsValue(const std::string& key, const plat::Value& value)
{
    Korv::IO::Path::PathString8 folder;
    if (!Korv::IO::StorageDirectory::GetDocumentsDirectory(folder))
        return false;
    const std::string path = folder + kUserDefaultsFile;
    plat::Value::Dictionary entries;
    // The result is not needed: on failure entries is empty, and the new map starts from there.
    readUserDefaults(path, entries);
    if (value)
        entries[key] = value;
    else
        entries.erase(key);
    const std::optional<std::string> json = convertObjectToJSONString(plat::Value::dictionary(std::move(entries)));
    if (!json)
        return false;
    Korv::IO::ReplacementFile file;
    // The chain stops at the first failure, so Commit runs only after the whole text has been
    // written. Mode 0600 matches what makeStoredTreePrivate sets.
    return file.Begin(path.c_str(), false, 0600) && file.Write(json->data(), json->size()) && file.Commit();
}

// Cuts at whichever mark comes first: "a/b?t=1#x" becomes "a/b...". Without either mark the
// address is returned whole.
std::string TesselUtility::redactedUrl(const std::string& url)
{
    const size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut) + "...";
}
