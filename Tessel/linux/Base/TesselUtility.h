#pragma once
// Small operations every services component shares: checks of texts, JSON in and out, dates,
// hashes, Base64 and the legacy data files of earlier SDK generations.

#include <plat/Value.h>

#include <optional>
#include <string>

class TesselUtility
{
public:
    // A text of at least one character; false for absent, empty or anything not a text.
    static bool validString(const plat::Value& object);
    // Any text, the empty one included.
    static bool validNSString(const plat::Value& object);
    // The text, or "" for anything else.
    static std::string safeNSString(const plat::Value& object);

    // Valid texts made only of decimal digits (Unicode Nd); of letters, marks and numbers
    // (L, M, N); of letters and marks (L, M).
    static bool isOnlyDecimalCharacters(const std::string& text);
    static bool isOnlyAlphanumericCharacters(const std::string& text);
    static bool isOnlyLetterCharacters(const std::string& text);

    // JSON text to an object (absent when malformed or not UTF-8), and back for maps, lists and texts (and
    // the numbers and nulls in them); none for what JSON cannot hold (bytes, dates, ...).
    static plat::Value convertJSONStringToObject(const std::string& json);
    static std::optional<std::string> convertObjectToJSONString(const plat::Value& object);

    // "yyyyMMdd_HHmmss" in GMT; "" for anything but a date.
    static std::string getUTCDateStringFormat(const plat::Value& date);
    // A moment in a date pattern: y (year; "yy" its last two digits), M, d, H, h, m, s, S
    // (fractions), a (AM/PM), 'quoted' text. "Y" is the calendar year too: the week-based
    // year jumps at New Year's weeks and never belongs in a time stamp.
    static std::string formatDate(const std::string& pattern, double secondsSince1970, bool utc);

    // Lower-case hexadecimal digests of the text's UTF-8 bytes.
    static std::string MD5HashString(const std::string& text);
    static std::string SHA256HashString(const std::string& text);

    // Base64 of the standard alphabet; other characters are skipped, the first "=" ends the
    // text, an unfinished last group without "=" is dropped.
    static plat::Value::Bytes base64DataFromString(const plat::Value& text);

    // The whole file at path for the services: true with its bytes when it is a regular file
    // of at most maxBytes. Anything else in its place (a folder, a FIFO, a device, a larger
    // file) is named in the log and set aside (setAsideStoredFile), so the services go on with
    // their defaults and never block or run out of memory on it. Nothing there: false, quietly.
    static bool readStoredFile(const std::string& path, size_t maxBytes, std::string& bytes);
    // Moves what is at path aside as "<path>.bad" ("-2" and on while those are taken, at most
    // kMaxSetAsideCopies, the oldest dropped) and logs why; false when it cannot be moved.
    static constexpr int kMaxSetAsideCopies = 10;
    static bool setAsideStoredFile(const std::string& path, const std::string& why);
    // The services' folders and files are the user's alone: made 0700 and 0600 here, on start,
    // also when they were there before with looser modes (path: a folder or file, with
    // everything below it).
    static void makeStoredTreePrivate(const std::string& path);

    // The whole legacy file named by the key in the documents folder (or the caches folder),
    // absent when there is none.
    static plat::Value zaphLoadDataWithKey(const plat::Value& key, bool fromCacheDir);

    // The application's preferences (the user defaults): the JSON map "Preferences.json" in
    // the documents folder, read anew on every call; absent for a missing key or file. A file
    // that does not read whole as the services write it (not a JSON map, a key they never
    // write, a value that is not UTF-8 text) is named in the log and set aside first.
    static constexpr const char* kUserDefaultsFile = "Preferences.json";
    // The keys the services keep in it, each a text: the cross-promotion tags (as JSON), the
    // custom backend endpoint and environment name.
    static constexpr const char* kUserDefaultsKeys[] = {"TesselTargetedCrossPromotion",
                                                        "TesselCustomizedBrivoxServerEndpointUrl",
                                                        "TesselCustomizedBrivoxServerEnvironmentName"};
    static plat::Value userDefaultsValue(const std::string& key);
    // Writes (an absent value: removes) one key, replacing the file in one step; false when
    // it cannot be written. An unreadable file is replaced by a map of this key alone.
    static bool setUserDefaultsValue(const std::string& key, const plat::Value& value);

    // An address fit for a log line: its query and fragment replaced by "...", since they
    // carry tokens and personal data.
    static std::string redactedUrl(const std::string& url);
};
