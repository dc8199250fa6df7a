/*
 * Pins down the value classes: how String parses and formats text, and how Array and Dictionary
 * order and own their elements. Objects from create belong to the autorelease pool, while a Probe
 * made with new starts with one reference that the test must release. The fixture drains the pool
 * before and after and compares the number of live objects, so a missing release fails the test
 * even when its own checks pass.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/String.h"
#include "tests/engine/ValuesTestUtil.h"

using engine::Array;
using engine::AutoreleasePool;
using engine::Dictionary;
using engine::Ref;
using engine::String;

namespace {

class Values : public values_test::LeakCheckedTest {};

// Reports its destruction through a counter outside the object, so a test can see when the last
// reference went. The counter must outlive the probe.
struct Probe : Ref {
    explicit Probe(int* deaths = nullptr) : deaths_(deaths) {}
    ~Probe() override {
        if (deaths_) ++*deaths_;
    }
    int* deaths_;
};

struct IntCase {
    const char* text;
    int expected;
};

// Leading white space and one sign are accepted, then digits up to the first other character:
// "0x10" stops at the x and gives 0, "3.9" gives 3. Values beyond int clamp to the nearer limit.
TEST_F(Values, IntValueFollowsAtoiAndClamps) {
    const IntCase cases[] = {
        {"", 0},          {"abc", 0},        {"42", 42},
        {"  -17xyz", -17}, {"+5", 5},         {"\t\n\v\f\r 8", 8},
        {"3.9", 3},       {"0x10", 0},       {"- 5", 0},
        {"--5", 0},       {"007", 7},        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},             {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},            {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN}, {"\xef\xbc\x91\xef\xbc\x92", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(String::create(c.text)->intValue(), c.expected) << '"' << c.text << '"';
    }
}

struct RealCase {
    const char* text;
    double expected;
};

// The decimal mark is a point in any locale, so "1,5" stops at the comma and gives 1. Hexadecimal
// floats are read as well: 0x1p3 is 1 × 2³ = 8.
TEST_F(Values, DoubleAndFloatFollowStrtodInTheCLocale) {
    const RealCase cases[] = {
        {"0.5", 0.5},  {"  -2.25e2", -225.0}, {"1,5", 1.0},   {"abc", 0.0}, {"", 0.0},
        {"3", 3.0},    {".25x", 0.25},        {"0x1p3", 8.0}, {"+7.", 7.0}, {"1e-3", 0.001},
    };
    for (const auto& c : cases) {
        String* s = String::create(c.text);
        EXPECT_DOUBLE_EQ(s->doubleValue(), c.expected) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(s->floatValue(), static_cast<float>(c.expected)) << '"' << c.text << '"';
    }
    // Out of range saturates instead of misbehaving, float included.
    EXPECT_TRUE(std::isinf(String::create("1e400")->doubleValue()));
    // 1e60 fits a double but not a float, whose largest value is about 3.4e38.
    EXPECT_TRUE(std::isinf(String::create("1e60")->floatValue()));
}

// The comparison is exact, with no trimming or case folding, so "False" and "false " count as
// true.
TEST_F(Values, BoolValueIsFalseOnlyForThreeExactTexts) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},    {"0", false},    {"false", false}, {"False", true}, {"FALSE", true},
        {"0.0", true},  {" 0", true},    {"00", true},     {"no", true},    {"1", true},
        {"true", true}, {"false ", true},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(String::create(text)->boolValue(), expected) << '"' << text << '"';
    }
}

TEST_F(Values, FormatHasNoLengthLimitAndFormatsEachArgument) {
    std::string big(100000, 'x');
    String* s = String::createWithFormat("%s|%d|%.2f|%s", big.c_str(), -12, 0.5, "end");
    EXPECT_EQ(s->str(), big + "|-12|0.50|end");
    EXPECT_EQ(String::createWithFormat("%s%s", "IPad/", "gold glow.png")->str(), "IPad/gold glow.png");
    // Exactly at the first attempt's buffer edge.
    std::string edge(255, 'e');
    EXPECT_EQ(String::createWithFormat("%s", edge.c_str())->str(), edge);
    // With the terminator, 255 characters take 256 bytes and 256 take 257, so the two lengths lie
    // on either side of the edge.
    std::string over(256, 'o');
    EXPECT_EQ(String::createWithFormat("%s", over.c_str())->str(), over);
    // 2.25 is exact in binary and the tie rounds to the even digit, 2.2; zeros then pad it to five
    // characters.
    EXPECT_EQ(engine::formatString("%05.1f", 2.25), "002.2");
}

TEST_F(Values, PoolKeepsAStringUntilTheFrameDrains) {
    String* s = String::createWithFormat("%s%s", "IPhone/", "acorn.png");
    const char* text = s->c_str();
    long alive = Ref::liveObjects();
    // Work during the frame does not disturb it.
    for (int i = 0; i < 10; ++i) String::create("noise");
    EXPECT_STREQ(text, "IPhone/acorn.png");
    s->retain();  // observe it across the drain
    AutoreleasePool::instance().drain();
    EXPECT_EQ(s->referenceCount(), 1u);
    // The retained string was already counted in alive, and the ten noise strings died in the
    // drain, so the numbers match.
    EXPECT_EQ(Ref::liveObjects(), alive);
    s->release();
}

TEST_F(Values, ArrayKeepsOrderAndOneReferencePerElement) {
    int deaths = 0;
    auto* a = new Probe(&deaths);
    auto* b = new Probe(&deaths);
    auto* c = new Probe(&deaths);
    // The capacity is no limit: three elements go in.
    Array* array = Array::createWithCapacity(2);
    array->add(a);
    array->add(c);
    array->insert(b, 1);
    // Null is ignored rather than stored, so the count stays 3.
    array->add(nullptr);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(a->referenceCount(), 2u);
    EXPECT_EQ(array->at(0), a);
    EXPECT_EQ(array->at(1), b);
    EXPECT_EQ(array->at(2), c);
    EXPECT_EQ(array->at(3), nullptr);
    EXPECT_EQ(array->indexOf(c), 2u);
    EXPECT_FALSE(array->contains(nullptr));

    auto* front = new Probe(&deaths);
    array->insert(front, 0);
    array->insert(front, 99);  // past the end appends
    EXPECT_EQ(array->at(0), front);
    EXPECT_EQ(array->last(), front);
    // One reference from new and one for each of its two places in the array.
    EXPECT_EQ(front->referenceCount(), 3u);
    array->remove(front);  // first occurrence only
    EXPECT_EQ(array->at(0), a);
    EXPECT_EQ(array->last(), front);
    // Takes out the second entry of front, leaving only the test's own reference; the out-of-range
    // index after it does nothing.
    array->removeAt(array->count() - 1);
    array->removeAt(42);
    front->release();
    EXPECT_EQ(deaths, 1);

    for (Probe* p : {a, b, c}) p->release();
    EXPECT_EQ(deaths, 1);  // the array still holds them
    // The array holds a, b, c here, so this drops the last reference to b.
    array->removeAt(1);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(array->indexOf(b), Array::npos);
    array->removeAll();
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(array->count(), 0u);
}

TEST_F(Values, ArrayIterationSurvivesRemovalInsideTheLoop) {
    Array* array = Array::create();
    for (int i = 0; i < 5; ++i) array->add(String::createWithFormat("%d", i));
    std::string seen;
    // The loop goes by position. At "1" the removal moves "3" into position 2, so "2" is skipped;
    // emptying the array at "3" ends the loop.
    for (Ref* r : *array) {
        auto* s = static_cast<String*>(r);
        seen += s->str();
        if (s->str() == "1") array->removeAt(0);  // shifts the rest left
        if (s->str() == "3") array->removeAll();
    }
    EXPECT_EQ(seen, "013");
}

TEST_F(Values, DictionaryKeepsInsertionOrderAndPlaceOnReplace) {
    int deaths = 0;
    Dictionary* dict = Dictionary::create();
    auto* old = new Probe(&deaths);
    dict->setObject(String::create("1"), "zeta");
    dict->setObject(old, "AtNewLevel");
    dict->setObject(String::create("3"), "alpha");
    old->release();
    // The dictionary is now the sole owner, so replacing the value must destroy it.
    EXPECT_EQ(old->referenceCount(), 1u);

    dict->setObject(String::create("new"), "AtNewLevel");
    EXPECT_EQ(deaths, 1);
    Array* keys = dict->allKeys();
    ASSERT_EQ(keys->count(), 3u);
    EXPECT_EQ(static_cast<String*>(keys->at(0))->str(), "zeta");
    EXPECT_EQ(static_cast<String*>(keys->at(1))->str(), "AtNewLevel");
    EXPECT_EQ(static_cast<String*>(keys->at(2))->str(), "alpha");
    EXPECT_EQ(dict->valueForKey("AtNewLevel")->str(), "new");

    // Same object again: no release of the one still held.
    String* same = dict->valueForKey("zeta");
    dict->setObject(same, "zeta");
    EXPECT_EQ(dict->valueForKey("zeta")->str(), "1");

    dict->remove("zeta");
    dict->remove("missing");
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(dict->valueForKey("alpha")->str(), "3");  // index still right after removal
    // A removed key loses its place and comes back at the end, unlike a replaced one.
    dict->setObject(String::create("back"), "zeta");
    std::string order;
    for (auto [key, object] : *dict) {
        order += key + "=" + static_cast<String*>(object)->str() + ";";
    }
    EXPECT_EQ(order, "AtNewLevel=new;alpha=3;zeta=back;");
}

TEST_F(Values, DictionaryLookupsNeverHandOutNull) {
    Dictionary* dict = Dictionary::create();
    Dictionary* inner = Dictionary::create();
    dict->setObject(inner, "entry");
    dict->setObject(String::create("7"), "Start");

    EXPECT_EQ(dict->objectForKey("entry"), inner);
    EXPECT_EQ(dict->objectForKeyAs<Dictionary>("entry"), inner);
    EXPECT_EQ(dict->objectForKeyAs<String>("entry"), nullptr);
    EXPECT_EQ(dict->objectForKey("nope"), nullptr);
    // A missing key and a value of another type both read as an empty string, so callers can chain
    // intValue or boolValue without a null check. Only the objectForKey lookups return null.
    for (const char* key : {"nope", "entry", ""}) {
        String* v = dict->valueForKey(key);
        ASSERT_NE(v, nullptr) << key;
        EXPECT_EQ(v->str(), "");
        EXPECT_EQ(v->intValue(), 0);
        EXPECT_FALSE(v->boolValue());
    }
    EXPECT_EQ(dict->valueForKey("Start")->intValue(), 7);

    // Storing null removes the key.
    dict->setObject(nullptr, "Start");
    EXPECT_FALSE(dict->containsKey("Start"));
    dict->removeAll();
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->allKeys()->count(), 0u);
}

}  // namespace
