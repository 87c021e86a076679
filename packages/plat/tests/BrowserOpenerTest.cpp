/*
 * Pins down which URLs BrowserOpener accepts and which command it makes of them. The static
 * functions are tested on plain strings first, then open is called on objects that either record
 * the command or spawn it. In both modes recorded() holds the argument vectors of the accepted
 * calls, and the tests judge the outcome by it.
 */
#include <plat/BrowserOpener.h>

#include <gtest/gtest.h>

#include <string>

using namespace plat;

TEST(BrowserOpener, RefusesEverythingButWebAddresses) {
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "; rm -rf /",
        "$(rm -rf /)",
        "`reboot`",
        "-h",
        "--help",
        "http:",
        "http://",
        "https:///path",
        "https://?q",
        "ftp://example.com/",
        "mailto:someone@example.com",
        "data:text/html,<script>",
        "https://example.com/; rm -rf /",
        "https://example.com/\nrm -rf /",
        "https://example.com/\t",
        "https://exa\x7fmple.com/",
        "https://ex\xc3\xa4mple.com/",
        " https://example.com/",
    };
    for (const char* url : refused) {
        EXPECT_FALSE(BrowserOpener::isAllowedUrl(url)) << url;
        std::vector<std::string> arguments;
        EXPECT_FALSE(BrowserOpener::buildArguments(url, BrowserOpener::kDefaultOpener, arguments)) << url;
        // A refusal leaves the vector empty, so there is no half-built command to run.
        EXPECT_TRUE(arguments.empty()) << url;
    }
    // The prefix alone has 20 characters, which puts this URL 20 over the limit.
    EXPECT_FALSE(BrowserOpener::isAllowedUrl("https://example.com/" + std::string(BrowserOpener::kMaxUrlLength, 'a')));
}

TEST(BrowserOpener, BuildsTheArgumentVectorForWebAddresses) {
    // The scheme is matched without regard to case, and the URL is passed on exactly as written.
    // Quotes, semicolons and "$(e)" are accepted because the whole URL is a single element of the
    // vector.
    const char* allowed[] = {
        "https://example.com/legal?lang=de&page=2#top",
        "http://example.com",
        "HTTPS://Example.com/Help",
        "https://example.com/a;b'c\"d$(e)",
    };
    for (const char* url : allowed) {
        std::vector<std::string> arguments;
        ASSERT_TRUE(BrowserOpener::buildArguments(url, "xdg-open", arguments)) << url;
        EXPECT_EQ(arguments, (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST(BrowserOpener, RecordingModeRecordsWithoutStarting) {
    BrowserOpener opener(BrowserOpener::Mode::Record);
    EXPECT_TRUE(opener.open("https://example.com/terms"));
    EXPECT_FALSE(opener.open("javascript:alert(1)"));
    EXPECT_TRUE(opener.open("http://example.com/help"));
    const auto recorded = opener.recorded();
    // The refused call in the middle leaves no gap: the two accepted URLs sit at 0 and 1, in call
    // order.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], (std::vector<std::string>{"xdg-open", "https://example.com/terms"}));
    EXPECT_EQ(recorded[1], (std::vector<std::string>{"xdg-open", "http://example.com/help"}));
}

// Spawning: "true" stands in for the desktop opener, so nothing opens; a missing opener
// program is a failure, not a crash.
TEST(BrowserOpener, SpawnsTheOpenerAndReportsAMissingOne) {
    BrowserOpener opener(BrowserOpener::Mode::Spawn, "true");
    EXPECT_TRUE(opener.open("https://example.com/"));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_EQ(opener.recorded().size(), 1u);

    BrowserOpener missing(BrowserOpener::Mode::Spawn, "plat-no-such-opener-program");
    EXPECT_FALSE(missing.open("https://example.com/"));
    // A command that could not be started is not recorded, even though its URL was acceptable.
    EXPECT_TRUE(missing.recorded().empty());
}
