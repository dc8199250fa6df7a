/*
 * Checks how property list files turn into trees of Dictionary, Array and String, and that
 * unreadable input gives an empty dictionary and a log line, not null. Most tests build a document
 * with wrap and nested, write it through dir_, load it by path and inspect the result. Scalars are
 * kept as text and converted when a caller asks for a number or a bool. The plain loader leaves
 * its result to the autorelease pool, while the owned form gives the caller a reference to
 * release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Plist.h"
#include "engine/String.h"
#include "tests/engine/ValuesTestUtil.h"

using engine::Array;
using engine::AutoreleasePool;
using engine::Dictionary;
using engine::Ref;
using engine::String;
using values_test::LogCapture;
using values_test::TempDir;

namespace {

const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::string wrap(const std::string& body) {
    return std::string(kHeader) + "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Builds depth dictionaries inside each other, each under the key k, with the string x in the
// innermost. nested(2) gives a dict whose k is a dict whose k is x.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<dict><key>k</key>";
    s += "<string>x</string>";
    for (int i = 0; i < depth; ++i) s += "</dict>";
    return s;
}

class Plist : public values_test::LeakCheckedTest {
protected:
    TempDir dir_;
};

// The outer keys are written as 2, 1, List, so a store that sorted its keys would fail the order
// checks.
TEST_F(Plist, ReadsEveryElementKindInFileOrder) {
    std::string path = dir_.write("Adventures.plist", wrap(R"(<dict>
  <key>2</key>
  <dict>
    <key>Name</key><string>Deep  Woods &amp; &lt;Hills&gt;</string>
    <key>Start</key><integer>31</integer>
    <key>Speed</key><real>0.75</real>
    <key>Locked</key><true/>
    <key>Hidden</key><false/>
    <key>Stamp</key><date>2012-01-01T00:00:00Z</date>
    <key>Blob</key><data>AAEC</data>
    <key>Empty</key><string/>
    <key>Raw</key><string><![CDATA[a<b]]></string>
    <!-- a comment between entries -->
  </dict>
  <key>1</key>
  <dict><key>Start</key><integer>1</integer></dict>
  <key>List</key>
  <array><string>a</string><integer>2</integer><array/><dict/></array>
</dict>)"));

    Dictionary* root = engine::dictionaryFromPlist(path);
    Array* keys = root->allKeys();
    ASSERT_EQ(keys->count(), 3u);
    EXPECT_EQ(static_cast<String*>(keys->at(0))->str(), "2");
    EXPECT_EQ(static_cast<String*>(keys->at(1))->str(), "1");
    EXPECT_EQ(static_cast<String*>(keys->at(2))->str(), "List");

    auto* two = root->objectForKeyAs<Dictionary>("2");
    ASSERT_NE(two, nullptr);
    // Entities are decoded, and the double blank inside the text survives.
    EXPECT_EQ(two->valueForKey("Name")->str(), "Deep  Woods & <Hills>");
    EXPECT_EQ(two->valueForKey("Start")->intValue(), 31);
    EXPECT_FLOAT_EQ(two->valueForKey("Speed")->floatValue(), 0.75f);
    // Both bool elements are stored as the words "true" and "false", which boolValue then reads
    // back.
    EXPECT_EQ(two->valueForKey("Locked")->str(), "true");
    EXPECT_TRUE(two->valueForKey("Locked")->boolValue());
    EXPECT_EQ(two->valueForKey("Hidden")->str(), "false");
    EXPECT_FALSE(two->valueForKey("Hidden")->boolValue());
    // Dates and data blocks are not interpreted. Their text is kept just as written, so the data
    // stays in its encoded form.
    EXPECT_EQ(two->valueForKey("Stamp")->str(), "2012-01-01T00:00:00Z");
    EXPECT_EQ(two->valueForKey("Blob")->str(), "AAEC");
    // An empty element must still be stored as a String, not left out of the dictionary.
    ASSERT_NE(two->objectForKeyAs<String>("Empty"), nullptr);
    EXPECT_EQ(two->valueForKey("Empty")->str(), "");
    EXPECT_EQ(two->valueForKey("Raw")->str(), "a<b");
    std::string order;
    // Iteration follows the file order too, and the XML comment between entries leaves nothing
    // behind.
    for (auto e : *two) order += e.key + ",";
    EXPECT_EQ(order, "Name,Start,Speed,Locked,Hidden,Stamp,Blob,Empty,Raw,");

    auto* list = root->objectForKeyAs<Array>("List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 4u);
    EXPECT_EQ(static_cast<String*>(list->at(0))->str(), "a");
    EXPECT_EQ(static_cast<String*>(list->at(1))->intValue(), 2);
    // Empty containers inside an array keep their own type and their place.
    EXPECT_NE(dynamic_cast<Array*>(list->at(2)), nullptr);
    EXPECT_NE(dynamic_cast<Dictionary*>(list->at(3)), nullptr);
}

TEST_F(Plist, AcceptsABareDictRootAndKeepsTheLastOfDuplicateKeysInFirstPlace) {
    std::string path = dir_.write("bare.plist",
        "<dict><key>a</key><string>1</string><key>b</key><string>2</string>"
        "<key>a</key><string>3</string></dict>");
    Dictionary* d = engine::dictionaryFromPlist(path);
    ASSERT_EQ(d->count(), 2u);
    // The entries are a=1, b=2, a=3. The last value wins, but a keeps the position of its first
    // appearance, so the keys stay a, b.
    EXPECT_EQ(d->valueForKey("a")->str(), "3");
    EXPECT_EQ(static_cast<String*>(d->allKeys()->at(0))->str(), "a");
}

TEST_F(Plist, HugeNumbersAreKeptAsTextAndClampOnConversion) {
    std::string path = dir_.write("big.plist", wrap(
        "<dict><key>i</key><integer>99999999999999999999999</integer>"
        "<key>n</key><integer>-99999999999999999999999</integer>"
        "<key>r</key><real>1e999</real></dict>"));
    Dictionary* d = engine::dictionaryFromPlist(path);
    // The text has 23 digits, far beyond an int, so conversion stops at the largest value. The
    // negative one stops at the smallest.
    EXPECT_EQ(d->valueForKey("i")->intValue(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    EXPECT_EQ(d->valueForKey("n")->intValue(), -2147483647 - 1);
    // 1e999 is larger than any finite double and becomes infinity.
    EXPECT_TRUE(std::isinf(d->valueForKey("r")->doubleValue()));
}

TEST_F(Plist, OwnedFormHoldsOneReferenceBeyondTheFrame) {
    std::string path = dir_.write("Achievements.plist",
                                  wrap("<dict><key>x</key><dict/></dict>"));
    Dictionary* owned = engine::dictionaryFromPlistOwned(path);
    // The drain carries out the pending releases. A count of 1 afterwards is the caller's own
    // reference, and the release below gives it back.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(owned->referenceCount(), 1u);
    EXPECT_EQ(owned->count(), 1u);
    owned->release();

    LogCapture logs;
    // A failed load follows the same ownership rule: the caller gets an empty dictionary with one
    // reference and must release it too, so callers need no separate failure path.
    Dictionary* missing = engine::dictionaryFromPlistOwned(dir_.path() + "/none.plist");
    AutoreleasePool::instance().drain();
    EXPECT_EQ(missing->referenceCount(), 1u);
    EXPECT_EQ(missing->count(), 0u);
    EXPECT_EQ(logs.lines.size(), 1u);
    missing->release();
}

struct Broken {
    const char* what;
    // A std::string and not a char pointer, because some cases contain a zero byte and need their
    // length kept.
    std::string bytes;
};

TEST_F(Plist, BrokenInputsGiveAnEmptyDictionaryAndOneLogLine) {
    // 100000 levels make about 2.5 MB of text, at 25 bytes a level. Code that recursed once per
    // level without a limit could run out of stack here.
    const std::string deep = wrap(nested(100000));
    // Each entity repeats the one before ten times: a is 10 characters, b 100, c 1000 and d 10000.
    // The four uses of d would expand to 40000 characters from a few hundred bytes.
    const std::string lol =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<plist><dict><key>k</key><string>&d;&d;&d;&d;</string></dict></plist>";
    // Most cases change one thing in an otherwise valid document, and what names the case in a
    // failure message. The truncated one keeps 150 bytes; the header takes 142 of them, so the cut
    // falls inside the opening plist tag. The binary one passes its length of 11 explicitly.
    // Entity cases are refused even where the entity is declared inside the file.
    const Broken cases[] = {
        {"empty file", ""},
        {"only blanks", "   \n"},
        {"not xml", "hello, world"},
        {"binary plist", std::string("bplist00\xd1\x01\x02", 11)},
        {"truncated", wrap("<dict><key>a</key><string>1</string>").substr(0, 150)},
        {"unclosed", wrap("<dict><key>a</key><string>1</string>")},
        {"root array", wrap("<array><string>1</string></array>")},
        {"root string", wrap("<string>1</string>")},
        {"empty plist", wrap("")},
        {"two roots in plist", wrap("<dict/><dict/>")},
        {"other root element", "<root><dict/></root>"},
        {"key without value", wrap("<dict><key>a</key></dict>")},
        {"two keys in a row", wrap("<dict><key>a</key><key>b</key><string>1</string></dict>")},
        {"value without key", wrap("<dict><string>1</string></dict>")},
        {"unknown element", wrap("<dict><key>a</key><float>1</float></dict>")},
        {"element inside string", wrap("<dict><key>a</key><string>x<b/>y</string></dict>")},
        {"element inside key", wrap("<dict><key>a<i/></key><string>1</string></dict>")},
        {"text inside true", wrap("<dict><key>a</key><true>yes</true></dict>")},
        {"loose text in dict", wrap("<dict>stray<key>a</key><string>1</string></dict>")},
        {"loose text in array", wrap("<dict><key>a</key><array>x<string>1</string></array></dict>")},
        {"wrong nesting", wrap("<dict><key>a</key><array></dict></array>")},
        {"bad utf-8", wrap("<dict><key>a</key><string>\xff\xfe\xc3</string></dict>")},
        {"nul byte", wrap(std::string("<dict><key>a</key><string>x") + '\0' + "y</string></dict>")},
        {"internal entity", "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"boom\">]>"
                            "<plist><dict><key>k</key><string>&e;</string></dict></plist>"},
        {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                            "<plist><dict><key>k</key><string>&e;</string></dict></plist>"},
        {"undeclared entity", wrap("<dict><key>k</key><string>&nothere;</string></dict>")},
        {"entity expansion bomb", lol},
        {"network dtd", "<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"http://127.0.0.1:9/x.dtd\" [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/p\"> %p;]>"
                        "<plist><dict/></plist>"},
        {"deep nesting", deep},
        {"nesting past the loader's limit", wrap(nested(200))},
    };
    for (const auto& c : cases) {
        std::string path = dir_.write("broken.plist", c.bytes);
        // A new capture for each case, so the expected single line belongs to this load alone.
        LogCapture logs;
        // An XML parser may print errors of its own. All reporting has to go through the log, so
        // stderr must stay empty.
        testing::internal::CaptureStderr();
        Dictionary* d = engine::dictionaryFromPlist(path);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_EQ(d->count(), 0u) << c.what;
        EXPECT_EQ(logs.lines.size(), 1u) << c.what;
        EXPECT_TRUE(logs.contains("plist: cannot read " + path)) << c.what;
        EXPECT_EQ(err, "") << c.what;
        // Releases this case's dictionary before the next one is loaded.
        AutoreleasePool::instance().drain();
    }
}

TEST_F(Plist, MissingOrUnreadablePathsGiveAnEmptyDictionary) {
    // The second path is the directory itself. It exists but cannot be read as a file, so a check
    // for existence alone would not be enough.
    for (const std::string& path : {dir_.path() + "/absent.plist", dir_.path(), std::string()}) {
        LogCapture logs;
        Dictionary* d = engine::dictionaryFromPlist(path);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->count(), 0u);
        EXPECT_TRUE(logs.contains("plist: cannot read " + path)) << path;
    }
}

// Together with the 200 levels refused above, this brackets the limit: it must lie somewhere past
// 60 levels.
TEST_F(Plist, NestingWellInsideTheLimitLoads) {
    std::string path = dir_.write("deep.plist", wrap(nested(60)));
    Dictionary* d = engine::dictionaryFromPlist(path);
    // The root is already level 1, so 59 steps down reach the 60th dictionary, whose k holds the
    // text.
    for (int i = 1; i < 60; ++i) {
        d = d->objectForKeyAs<Dictionary>("k");
        ASSERT_NE(d, nullptr) << "level " << i;
    }
    EXPECT_EQ(d->valueForKey("k")->str(), "x");
}

}  // namespace
