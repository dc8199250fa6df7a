// Mutated level files: every one loads (or fails cleanly) and plays a few frames without a
// crash or a sanitizer report.
#include <random>

#include "engine/Director.h"
#include "tests/level/LevelTestSupport.h"

namespace level_test {
namespace {

// The text that each round mutates, with many kinds of elements so that a change can hit any of
// their readers. mutate() depends on its form: it searches for "<level " (the space keeps
// "<levelfile>" from matching), "</levelfile>" and a "<block" that ends with its line. If one of
// these went missing, insert() or substr() would get npos and throw.
const char* const kBase = R"(<levelfile>
  <level number="7" music="song.mp3" next="8" width="1400" height="800"/>
  <color location="top" r="30" g="156" b="215"/>
  <color location="middle" r="150" g="200" b="230"/>
  <color location="bottom" r="244" g="250" b="253"/>
  <effect type="Rain"/>
  <sun x="360" y="300" image="sun.png"/>
  <cloud x="120" y="260" image="Cloud1.png"/>
  <squirrel x="100" y="53"/>
  <trunk x="800" y="0" image="trunk.png" flipX="false"/>
  <branch x="790" y="186" image="branch.png" flipX="false"/>
  <block x="20" y="-6" width="82" height="4" angle="0" tag="2"/>
  <block x="184" y="-6" width="8" height="4" angle="12" tag="22"/>
  <branch x="570" y="326" image="branch.png" flipX="true"/>
  <block x="20" y="-6" width="102" height="4" angle="-5" tag="2"/>
  <block x="224" y="-6" width="8" height="4" angle="0" tag="23"/>
  <key x="600" y="350" image="key.png" flipX="false"/>
  <key x="900" y="250" image="key.png" flipX="true"/>
  <bird x="300" y="103" speed="1.5" flipX="false" image="bird_blue.png" nestid="0"/>
  <nest x="800" y="200" image="nest.png" id="1"/>
  <egg x="810" y="210" image="egg_red_tan.png"/>
  <spider x="400" y="20" speed="2" image="spider.png" flipX="true"/>
  <hive x="500" y="400" image="hive_bumble.png"/>
  <hand x="100" y="100" image="hand.png"/>
  <acorn x="593" y="72" angle="0" image="acorn.png"/>
  <acorn x="893" y="208" angle="10.5" image="acorn.png"/>
  <super_acorn x="653" y="353" angle="0" image="acorn_gold.png"/>
</levelfile>
)";

// Numbers beyond the int range, values at its limits, words that float parsers may accept, an
// empty value, hex, negative zero, a plain word and bytes that are not UTF-8.
const char* const kOddValues[] = {"99999999999999999999", "-2147483648", "2147483647", "1e308", "-1e308",
                                  "nan",  "inf", "-inf", "", "0x7fffffff", "-0", "3.9e9", "true", "\xff\xfe"};

// Positions of every quoted attribute value in `text`.
std::vector<std::pair<size_t, size_t>> valueSpans(const std::string& text) {
    std::vector<std::pair<size_t, size_t>> spans;
    // A span runs from the first character of the value up to its closing quote, not including it:
    // x="300" gives 3 to 6. An empty value gives two equal ends, and an unclosed quote ends the
    // search.
    for (size_t i = text.find("=\""); i != std::string::npos; i = text.find("=\"", i + 2)) {
        size_t end = text.find('"', i + 2);
        if (end == std::string::npos) break;
        spans.emplace_back(i + 2, end);
    }
    return spans;
}

// The round picks one of seven kinds of damage, and the rng picks the place. The rng is shared by
// all rounds, so a round's text depends on the draws made before it.
std::string mutate(const std::string& base, std::mt19937& rng, int round) {
    std::string text = base;
    // n must not be 0, because of the modulo. The results run from 0 to n - 1.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    switch (round % 7) {
    case 0:  // truncated anywhere
        // Cuts off at least one character and may leave an empty file.
        text.resize(pick(text.size()));
        break;
    case 1: {  // two attribute values swapped
        auto spans = valueSpans(text);
        auto a = spans[pick(spans.size())], b = spans[pick(spans.size())];
        if (a.first > b.first) std::swap(a, b);
        // False when the same non-empty value was picked twice, and then the text stays as it is.
        if (a.second <= b.first) {
            std::string va = text.substr(a.first, a.second - a.first);
            std::string vb = text.substr(b.first, b.second - b.first);
            // The later value is replaced first. Replacing the earlier one first could change its
            // length and shift b's offsets.
            text.replace(b.first, vb.size(), va);
            text.replace(a.first, va.size(), vb);
        }
        break;
    }
    case 2: {  // odd or huge values
        for (int k = 0; k < 4; ++k) {
            // Found anew in each pass, because the last replacement may have moved the values
            // behind it. One value can be hit more than once.
            auto spans = valueSpans(text);
            auto s = spans[pick(spans.size())];
            text.replace(s.first, s.second - s.first, kOddValues[pick(std::size(kOddValues))]);
        }
        break;
    }
    case 3: {  // deep nesting around the elements
        // From 50 to 3049 levels, to strain a reader that recurses into elements.
        const int depth = 50 + static_cast<int>(pick(3000));
        std::string open, close;
        for (int d = 0; d < depth; ++d) {
            open += "<n>";
            close += "</n>";
        }
        size_t at = text.find("<level ");
        text.insert(at, open);
        // Searched after the first insertion, so the position is right for the longer text. All
        // the level's elements end up inside the nest.
        text.insert(text.rfind("</levelfile>"), close);
        break;
    }
    case 4:  // random bytes changed
        for (int k = 0; k < 8; ++k) text[pick(text.size())] = static_cast<char>(rng() & 0xFF);
        break;
    case 5: {  // attributes dropped
        for (int k = 0; k < 6; ++k) {
            auto spans = valueSpans(text);
            auto s = spans[pick(spans.size())];
            // The space before the attribute's name. The erase runs from it through the closing
            // quote: for ' x="300"' the space is at 0 and the quote at 7, so 8 characters go.
            size_t nameStart = text.rfind(' ', s.first);
            if (nameStart != std::string::npos && nameStart < s.first) text.erase(nameStart, s.second + 1 - nameStart);
        }
        break;
    }
    default: {  // elements repeated or moved before the level element
        size_t start = text.find("<block");
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        // Two blocks now come before the level's size is known, and 20 more follow at the end.
        text.insert(text.find("<level "), line + line);
        for (int k = 0; k < 20; ++k) text.insert(text.rfind("</levelfile>"), line);
        break;
    }
    }
    return text;
}

class LevelFuzzTest : public LevelTest {};

TEST_F(LevelFuzzTest, MutatedFilesNeverCrash) {
    // A fixed seed, and the output of mt19937 is set by the standard, so a failing round comes out
    // the same on the next run. SCOPED_TRACE names the round.
    std::mt19937 rng(20261227);
    const int rounds = 280;
    int loaded = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string text = mutate(kBase, rng, round);
        SCOPED_TRACE(round);
        LevelScene* level = startLevelText(text);
        ASSERT_NE(level, nullptr);
        // A level that is not paused after its start counts as loaded. A file that can't be read
        // still gives a level object, but a paused one.
        loaded += !level->paused;
        // The mutation may have cost the file its squirrel, and without one step() would not reach
        // the play loop.
        if (!level->paused && !level->squirrel) addSquirrel(3, 10);
        step(3);
        level_ = nullptr;
        engine::Director::instance().reset();
        dialogs_.clear();
    }
    // Most mutations keep a readable start of the file.
    EXPECT_GT(loaded, rounds / 2);
}

}  // namespace
}  // namespace level_test
