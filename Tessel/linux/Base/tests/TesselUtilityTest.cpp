// The shared utilities, the error object and the web view.

#include "TesselError.h"
#include "TesselUtility.h"
#include "TesselWebView.h"

#include "TesselSandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using plat::Value;

// The digest of the bytes by OpenSSL's command line, or "" without it.
std::string opensslDigest(const char* digest, const std::string& bytes)
{
    // The process id in the name keeps two test processes running at the same time from
    // overwriting each other's input.
    const std::string path = "/tmp/tessel-digest-" + std::to_string(getpid());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command below reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    // With -r the digest comes first on the line, followed by a space and the file name, which is
    // the form the last line of this function cuts. Error output is dropped, so a missing command
    // simply leaves the output empty.
    const std::string command = std::string("openssl dgst -") + digest + " -r " + path + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    std::remove(path.c_str());
    // Without any output there is no space to find, and substr up to npos of an empty text is ""
    // again: the value the caller tests to skip its comparison.
    return out.substr(0, out.find(' '));
}

TEST(TesselUtility, TextChecks)
{
    // The two checks differ only on the empty text: validString refuses it, validNSString takes
    // it. A number fails both, and safeNSString turns it into "".
    EXPECT_FALSE(TesselUtility::validString(Value::string("")));
    EXPECT_TRUE(TesselUtility::validNSString(Value::string("")));
    EXPECT_FALSE(TesselUtility::validString(Value::fromInt(3)));
    EXPECT_FALSE(TesselUtility::validNSString(Value::fromInt(3)));
    EXPECT_FALSE(TesselUtility::validString(Value()));
    EXPECT_EQ(TesselUtility::safeNSString(Value::fromInt(3)), "");

    // The empty text fails all three checks, and one space is enough to fail a text. Digits count
    // by their Unicode class rather than as ASCII, a combining accent passes as part of a letter,
    // and a lone 0xFF, which is not UTF-8, fails everywhere.
    const struct
    {
        const char* text;
        bool decimal;
        bool alphanumeric;
        bool letters;
    } cases[] = {
        {"0123", true, true, false},
        {"", false, false, false},
        {"12a", false, true, false},
        {"\xD9\xA3\xD9\xA4", true, true, false}, // Arabic-Indic digits 3 and 4
        {"\xC2\xBD", false, true, false},        // vulgar fraction one half: a number, not a digit
        {"e\xCC\x81t\xC3\xA9", false, true, true}, // "e" with a combining accent, "t", "é"
        {"ab c", false, false, false},
        {"\xE5\xA4\xA9", false, true, true}, // a CJK ideograph
        {"\xFF", false, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TesselUtility::isOnlyDecimalCharacters(c.text), c.decimal) << c.text;
        EXPECT_EQ(TesselUtility::isOnlyAlphanumericCharacters(c.text), c.alphanumeric) << c.text;
        EXPECT_EQ(TesselUtility::isOnlyLetterCharacters(c.text), c.letters) << c.text;
    }
}

TEST(TesselUtility, Base64)
{
    // Four characters give three bytes, and an unfinished last group is dropped: "TWFuTQ" gives
    // "Man" and "TWE" alone gives nothing. Characters outside the alphabet, such as line breaks,
    // spaces, "*" and "!", are skipped, while padding ends the reading, so "TQ==TWFu" stops after
    // "M".
    const struct
    {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"TWFu", "Man"}, {"TWE=", "Ma"}, {"TQ==", "M"},  {"TWE", ""},       {"TW\nF u", "Man"},
        {"TWFuTQ", "Man"}, {"TQ==TWFu", "M"}, {"", ""}, {"*T!WFu", "Man"},
    };
    for (const auto& c : cases)
    {
        const Value::Bytes bytes = TesselUtility::base64DataFromString(Value::string(c.text));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.text;
    }
    EXPECT_TRUE(TesselUtility::base64DataFromString(Value()).empty());
}

// Digests of the UTF-8 bytes, as OpenSSL's command line computes them: MD5 is no longer
// empty, and non-ASCII text no longer hashes as the empty text.
TEST(TesselUtility, HashesAreThoseOfTheUtf8Bytes)
{
    // The well-known digest of "abc" is written out, so SHA-256 is checked even where the test
    // skips the comparison with the command.
    EXPECT_EQ(TesselUtility::SHA256HashString("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The literal is split before "e" because a hex escape takes every hex digit that follows:
    // "\x9Fe" would be read as one escape too large for a char.
    EXPECT_NE(TesselUtility::SHA256HashString("gr\xC3\xBC\xC3\x9F" "e"), TesselUtility::SHA256HashString(""));
    if (opensslDigest("sha256", "abc").empty())
        GTEST_SKIP() << "no openssl command";
    for (const char* text : {"abc", "", "gr\xC3\xBC\xC3\x9F" "e", "\xE6\x97\xA5\xE6\x9C\xAC", "a longer text, with spaces"})
    {
        EXPECT_EQ(TesselUtility::SHA256HashString(text), opensslDigest("sha256", text)) << text;
        EXPECT_EQ(TesselUtility::MD5HashString(text), opensslDigest("md5", text)) << text;
    }
}

TEST(TesselUtility, DatesAndJson)
{
    // 1577836800 is midnight UTC on 1 January 2020, so five seconds more must show as 000005. A
    // value that is not a date gives "".
    EXPECT_EQ(TesselUtility::getUTCDateStringFormat(Value::dateSince1970(1577836805.0)), "20200101_000005");
    EXPECT_EQ(TesselUtility::getUTCDateStringFormat(Value::string("x")), "");
    // The week-based year of 30 December 2019 is 2020: time stamps show the calendar year.
    EXPECT_EQ(TesselUtility::formatDate("dd-MM-YYYY HH:mm:ss", 1577664000.0, true), "30-12-2019 00:00:00");
    // 1577707205.125 is 43205.125 s after the midnight above, that is 12:00:05.125. The fraction
    // .125 is exact in binary, so the milliseconds cannot round differently. Quoted text is copied
    // without its quotes, and noon is 12 PM on the 12-hour clock.
    EXPECT_EQ(TesselUtility::formatDate("[yyyy-MM-dd HH:mm:ss.SSS] 'at' h a", 1577707205.125, true),
              "[2019-12-30 12:00:05.125] at 12 PM");

    const Value object = TesselUtility::convertJSONStringToObject(R"({"a": [1, "x", true, null], "b": 2.5})");
    ASSERT_TRUE(object.isDictionary());
    EXPECT_EQ(object["a"].asArray()[1].asString(), "x");
    EXPECT_EQ(TesselUtility::convertObjectToJSONString(object).value_or(""), R"({"a":[1,"x",true,null],"b":2.5})");
    // A bare number is refused at the top level, and an array is refused as a whole when one item,
    // here raw data, has no JSON form.
    EXPECT_FALSE(TesselUtility::convertObjectToJSONString(Value::fromInt(1)).has_value());
    EXPECT_FALSE(TesselUtility::convertObjectToJSONString(Value::array({Value::data("x", 1)})).has_value());
    EXPECT_TRUE(TesselUtility::convertJSONStringToObject("{").isAbsent());
}

TEST(TesselUtility, LegacyDataFilesAndRedactedAddresses)
{
    tesseltest::TesselSandbox sandbox;
    // This test never launches the sandbox, and an ofstream does not create missing folders, so
    // the folder is made here.
    std::filesystem::create_directories(sandbox.documents);
    std::ofstream(sandbox.documents + "/zaph", std::ios::binary) << "bytes";
    EXPECT_EQ(TesselUtility::zaphLoadDataWithKey(Value::string("zaph"), false).asData().size(), 5u);
    EXPECT_TRUE(TesselUtility::zaphLoadDataWithKey(Value::string("zaph"), true).isAbsent());
    EXPECT_TRUE(TesselUtility::zaphLoadDataWithKey(Value::string(""), false).isAbsent());

    // The address is cut at the first "?" or "#" and "..." marks the cut; without either it is
    // logged unchanged.
    const struct
    {
        const char* url;
        const char* logged;
    } cases[] = {
        {"velmor://open?token=abc#x", "velmor://open..."},
        {"https://example.com/path", "https://example.com/path"},
        {"https://example.com/#frag", "https://example.com/..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TesselUtility::redactedUrl(c.url), c.logged);
}

TEST(TesselError, ReasonCauseAndDescription)
{
    const Value plain = TesselError::errorWithErrorCode(1002, "no %s", "network");
    EXPECT_EQ(TesselError::description(plain), "TesselError(1002): no network Cause: null");
    // A null format leaves the error without a reason: the description drops the ": " part and the
    // dictionary stays empty.
    const Value bare = TesselError::errorWithErrorCode(1005, nullptr);
    EXPECT_EQ(TesselError::description(bare), "TesselError(1005) Cause: null");
    EXPECT_TRUE(bare.asDictionary().empty());
    // The cause is described in full inside parentheses, so a chain of errors reads from the
    // outermost inwards.
    const Value caused = TesselError::errorWithErrorCause(plain, 300, "bad %d", 7);
    EXPECT_EQ(TesselError::description(caused), "TesselError(300): bad 7 Cause:(TesselError(1002): no network Cause: null)");
    const Value server = TesselError::make(Value(), "BrivoxServerError", 5, Value());
    EXPECT_EQ(server.errorDomain(), "BrivoxServerError");
    EXPECT_TRUE(server.asDictionary().empty());
}

// The redirect is reached by a request to its scheme, host and path (or below it), never by
// one that only contains its text; that request is not loaded, and the handler hears of it
// once.
TEST(TesselWebView, RedirectMatchesSchemeHostAndPath)
{
    // Scheme and host match in any case and user information is ignored, but another port is
    // another place. The path must end where the redirect's does or go on with "/", so
    // "/callbackx" does not match.
    const struct
    {
        const char* url;
        bool reaches;
    } cases[] = {
        {"https://auth.example.com/callback?code=1", true},
        {"HTTPS://Auth.Example.com/callback/done", true},
        {"https://auth.example.com/callbackx", false},
        {"https://evil.example.net/?next=https://auth.example.com/callback", false},
        {"https://auth.example.com.evil.net/callback", false},
        {"http://auth.example.com/callback", false},
        {"https://auth.example.com:8443/callback", false},
        {"https://user@auth.example.com/callback", true},
        {"not a url", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TesselWebView::reachesRedirect(c.url, "https://auth.example.com/callback"), c.reaches) << c.url;

    TesselWebView view;
    // Both views below report into this list, so the counts add up: one entry after the first
    // view, two after the second.
    std::vector<Value> heard;
    // Capturing starts before the view is shown, so console output from the whole sign-in is
    // searched for the code.
    testing::internal::CaptureStderr();
    view.showAuthView("https://auth.example.com/login", Value::string("https://auth.example.com/callback"),
                      [&](const Value& url) { heard.push_back(url); });
    EXPECT_TRUE(view.presented());
    EXPECT_EQ(view.pageUrl(), "https://auth.example.com/login");
    // True lets the page load, false stops it. After the redirect has been reached once, the same
    // address loads like any other and the handler is not called again.
    EXPECT_TRUE(view.webViewShouldStartLoad("https://evil.example.net/?r=https://auth.example.com/callback", 0));
    EXPECT_FALSE(view.webViewShouldStartLoad("https://auth.example.com/callback?code=secret", 0));
    EXPECT_TRUE(view.webViewShouldStartLoad("https://auth.example.com/callback?code=again", 0));
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(console.find("secret"), std::string::npos);
    ASSERT_EQ(heard.size(), 1u);
    // The handler receives the full address with its code, although the console must not show it.
    EXPECT_EQ(heard[0].asString(), "https://auth.example.com/callback?code=secret");
    EXPECT_FALSE(view.presented());

    TesselWebView cancelled;
    cancelled.showAuthView("https://auth.example.com/login", Value(), [&](const Value& url) { heard.push_back(url); });
    cancelled.webViewDidFinishLoad("Sign in");
    EXPECT_EQ(cancelled.title(), "Sign in");
    EXPECT_TRUE(cancelled.webViewShouldStartLoad("https://auth.example.com/anything", 0)); // no redirect: never reached
    // Cancelling reports an absent value in place of an address, and a second cancel reports
    // nothing more.
    cancelled.onCancel();
    cancelled.onCancel();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1].isAbsent());
}

} // namespace
