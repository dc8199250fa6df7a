/*
 * Feeds the plist loader 600 inputs, one third random bytes and two thirds damaged copies of a
 * valid document. Each must give a dictionary, nothing may reach stderr, and the live object count
 * must end where it began. The generator has a fixed seed, so every run tries the same inputs.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/Dictionary.h"
#include "engine/Plist.h"
#include "tests/engine/ValuesTestUtil.h"

namespace {

// Valid as it stands, with nested containers, several value kinds and an entity, so that edits hit
// different parts of the parser.
const std::string kSeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict>"
    "<key>frames</key><dict><key>fly1.png</key><dict>"
    "<key>frame</key><string>{{0,0},{32,32}}</string><key>rotated</key><false/>"
    "</dict></dict>"
    "<key>list</key><array><integer>1</integer><real>2.5</real><true/><data>AA==</data></array>"
    "<key>name</key><string>a &amp; b</string>"
    "</dict></plist>\n";

// Random bytes seldom form markup. Inserting whole tokens produces unbalanced tags, stray entities
// and a late DOCTYPE instead.
const char* kTokens[] = {"<", ">", "</", "/>", "<dict>", "</dict>", "<array>", "</array>",
                         "<key>", "</key>", "<string>", "&", "&amp;", "&#0;", "<![CDATA[",
                         "]]>", "<!DOCTYPE plist [<!ENTITY e \"x\">]>", "\xff", "<true/>", "\""};

std::vector<uint8_t> mutate(std::mt19937& rng, const std::string& seed) {
    std::vector<uint8_t> bytes(seed.begin(), seed.end());
    int edits = 1 + static_cast<int>(rng() % 8);
    // An edit can delete everything. The loop then stops, because the modulo by size below needs
    // at least one byte.
    for (int i = 0; i < edits && !bytes.empty(); ++i) {
        size_t at = rng() % bytes.size();
        switch (rng() % 5) {
            case 0: bytes[at] = static_cast<uint8_t>(rng()); break;
            case 1: bytes.erase(bytes.begin() + static_cast<long>(at)); break;
            // Cuts the input short at a random place, at 0 leaving nothing.
            case 2: bytes.resize(at); break;
            case 3: {
                std::string t = kTokens[rng() % (sizeof kTokens / sizeof kTokens[0])];
                bytes.insert(bytes.begin() + static_cast<long>(at), t.begin(), t.end());
                break;
            }
            default: {
                size_t len = rng() % 40;
                size_t from = rng() % bytes.size();
                // Copies up to 39 bytes, clipped at the end of the input. The piece needs its own
                // storage, since a vector cannot insert a range of itself.
                std::vector<uint8_t> piece(bytes.begin() + static_cast<long>(from),
                                           bytes.begin() + static_cast<long>(std::min(bytes.size(), from + len)));
                bytes.insert(bytes.begin() + static_cast<long>(at), piece.begin(), piece.end());
            }
        }
    }
    return bytes;
}

// Random and mutated inputs must never crash, leak or print; each gives a dictionary.
TEST(PlistFuzz, RandomAndMutatedInputsAreHandled) {
    std::mt19937 rng(20121221);
    values_test::LogCapture logs;
    // Taken as a baseline, so objects left alive by earlier tests do not count as leaks.
    long live = engine::Ref::liveObjects();
    testing::internal::CaptureStderr();
    int loaded = 0;
    for (int i = 0; i < 600; ++i) {
        std::vector<uint8_t> input;
        if (i % 3 == 0) {
            // Lengths run from 0 to 511, so the loader also meets empty input.
            input.resize(rng() % 512);
            for (auto& b : input) b = static_cast<uint8_t>(rng());
        } else {
            input = mutate(rng, kSeed);
        }
        engine::Dictionary* d = engine::dictionaryFromPlistData(input.data(), input.size(), "fuzz");
        ASSERT_NE(d, nullptr);
        if (d->count() > 0) ++loaded;
        // Frees this round's dictionary, which the leak check after the loop relies on.
        engine::AutoreleasePool::instance().drain();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(engine::Ref::liveObjects(), live);
    // The mutations must leave some inputs valid, or the pass proves little.
    EXPECT_GT(loaded, 0);
    // Some inputs must have been refused and logged as well, or the error path was not tried.
    EXPECT_FALSE(logs.lines.empty());
}

}  // namespace
