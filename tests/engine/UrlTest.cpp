/*
 * Checks how a link travels to the system's opener: which arguments the opener program would get,
 * which schemes pass the filter, and how a call through the Java bridge arrives. The record of
 * opened links and the bridge's handler registry are static, so the fixture empties them around
 * the tests to keep one from seeing another's links. The actual opener must be disabled, which
 * leaves the record as the evidence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/JavaBridge.h"
#include "engine/UrlOpener.h"

using engine::UrlOpener;

namespace {

class Urls : public ::testing::Test {
protected:
    void SetUp() override { UrlOpener::clearOpened(); }
    void TearDown() override {
        UrlOpener::clearOpened();
        engine::JavaBridge::registry().clear();
        engine::JavaBridge::clearRecord();
    }
};

const char* kNasty[] = {
    "http://example.com/page?a=1&b=2",
    "https://example.com/credits#top",
    "mailto:feedback@example.com?subject=Brambleshot Feedback&body=Hi",
    "http://example.com/$(touch /tmp/pwned)",
    "http://example.com/`id`;rm -rf ~ | cat",
    "https://example.com/it's \"quoted\" and spaced",
    "--help",
    "-h http://example.com",
    "",
};

TEST_F(Urls, TheOpenerGetsTheUrlUnchangedAsOneArgument) {
    for (const char* url : kNasty) {
        auto argv = UrlOpener::openerArgv(url);
        // Fatal on purpose, since the next lines index both elements. A link with spaces must
        // still count as one argument.
        ASSERT_EQ(argv.size(), 2u) << url;
        EXPECT_EQ(argv[0], "xdg-open");
        EXPECT_EQ(argv[1], url);
    }
}

TEST_F(Urls, OnlyWebAndMailLinksAreOpenable) {
    const std::pair<const char*, bool> cases[] = {
        {"http://example.com", true},   {"HTTPS://example.com", true}, {"mailto:a@b.c", true},
        {"MailTo:a@b.c", true},         {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"ftp://example.com", false},   {"http://", false},            {"mailto:", false},
        {"-h http://example.com", false}, {"", false},                 {"httpx://example.com", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(UrlOpener::isOpenableScheme(url), ok) << url;
}

TEST_F(Urls, EveryUrlIsRecordedUnchangedAndNothingIsSpawnedInTests) {
    // Stops the test before the loop could launch a program for these links.
    ASSERT_FALSE(UrlOpener::systemOpenerEnabled());
    std::vector<std::string> expected;
    for (const char* url : kNasty) {
        UrlOpener::open(url);
        expected.push_back(url);
    }
    EXPECT_EQ(UrlOpener::opened(), expected);
}

TEST_F(Urls, TheBridgeEntrySkipsWhenTheActivityMethodIsMissing) {
    engine::JavaBridge::registry().clear();
    engine::openURLThroughBridge("http://example.com");
    EXPECT_TRUE(UrlOpener::opened().empty());
    engine::JavaBridge::registry().setHandler(engine::kEngineActivityClass, "openURL", "(Ljava/lang/String;)V",
                                              [](const engine::JavaArgs& a) {
                                                  // The signature declares one string, so the link is
                                                  // argument 0.
                                                  UrlOpener::open(a[0].text());
                                                  return engine::JavaValue();
                                              });
    engine::openURLThroughBridge("http://example.com/a b");
    EXPECT_EQ(UrlOpener::opened(), (std::vector<std::string>{"http://example.com/a b"}));
}

}  // namespace
