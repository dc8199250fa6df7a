/*
 * Checks how static Java methods are looked up by class path, name and signature and then called,
 * all without a Java machine. A test registers handlers, gets a handle from findStatic and calls
 * through it, then reads the recorded lookups and calls. With no back end set the registry
 * answers; a plugged one takes over both finding and calling. The signature decides which
 * arguments and which result kind a call may use. Back end, registry and records are static, so
 * the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/JavaBridge.h"
#include "tests/engine/ValuesTestUtil.h"

using engine::JavaArgs;
using engine::JavaBridge;
using engine::JavaValue;
using values_test::LogCapture;

namespace {

const char* kApp = "org/quillfen/brambleshot/brambleshot";

class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::setBackend(nullptr);
        JavaBridge::registry().clear();
        JavaBridge::clearRecord();
    }
    // The same clearing is needed afterwards: handlers capture test locals by reference, and these
    // must not stay reachable in the static registry once the test has returned.
    void TearDown() override { SetUp(); }
};

TEST_F(Bridge, FoundMethodsAreCalledAndRecordedWithTheirArguments) {
    auto& reg = JavaBridge::registry();
    std::string moment;
    reg.setHandler(kApp, "kiipSaveMoment", "(Ljava/lang/String;)V", [&](const JavaArgs& a) {
        moment = a[0].text();
        return JavaValue();
    });
    reg.setHandler(kApp, "getUserFilesDir", "()Ljava/lang/String;",
                   [](const JavaArgs&) { return JavaValue("/tmp/user/"); });
    reg.setHandler(kApp, "isFacebookLoggedIn", "()Z", [](const JavaArgs&) { return JavaValue(true); });
    reg.setHandler(kApp, "Appirater_UserDidSignificantEvent", "(Z)V",
                   [](const JavaArgs&) { return JavaValue(); });

    auto save = JavaBridge::findStatic(kApp, "kiipSaveMoment", "(Ljava/lang/String;)V");
    ASSERT_TRUE(save.has_value());
    save->callVoid("level won");
    EXPECT_EQ(moment, "level won");
    EXPECT_EQ(JavaBridge::findStatic(kApp, "getUserFilesDir", "()Ljava/lang/String;")->callString(), "/tmp/user/");
    EXPECT_TRUE(JavaBridge::findStatic(kApp, "isFacebookLoggedIn", "()Z")->callBool());
    JavaBridge::findStatic(kApp, "Appirater_UserDidSignificantEvent", "(Z)V")->callVoid(true);

    const auto& calls = JavaBridge::calls();
    // Calls are recorded in the order they were made, so index 0 is the save and index 3 the call
    // with true.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].id.method, "kiipSaveMoment");
    EXPECT_EQ(calls[0].args, (JavaArgs{JavaValue("level won")}));
    EXPECT_EQ(calls[3].args, (JavaArgs{JavaValue(true)}));
    EXPECT_EQ(JavaBridge::callsTo("isFacebookLoggedIn").size(), 1u);
}

TEST_F(Bridge, RemovedOrMismatchedMethodsAreNotFound) {
    auto& reg = JavaBridge::registry();
    reg.setHandler(kApp, "facebookInvite", "()V", [](const JavaArgs&) { return JavaValue(); });
    EXPECT_TRUE(JavaBridge::findStatic(kApp, "facebookInvite", "()V").has_value());
    reg.removeHandler(kApp, "facebookInvite", "()V");
    EXPECT_FALSE(reg.hasHandler(kApp, "facebookInvite", "()V"));

    // The removed method itself, then another signature, another class path, and a name that
    // differs only in letter case.
    const engine::JavaMethodId misses[] = {
        {kApp, "facebookInvite", "()V"},
        {kApp, "facebookInvite", "(Z)V"},
        {"org/quillfen/other", "facebookInvite", "()V"},
        {kApp, "facebookinvite", "()V"},
    };
    for (const auto& m : misses) {
        EXPECT_FALSE(JavaBridge::findStatic(m.classPath, m.method, m.signature).has_value()) << m.method << m.signature;
    }
    // One hit before the removal plus four misses make five. The hasHandler question leaves no
    // entry, and looking a method up does not count as calling it.
    ASSERT_EQ(JavaBridge::lookups().size(), 5u);
    EXPECT_TRUE(JavaBridge::lookups()[0].found);
    for (size_t i = 1; i < 5; ++i) EXPECT_FALSE(JavaBridge::lookups()[i].found);
    EXPECT_TRUE(JavaBridge::calls().empty());
}

TEST_F(Bridge, CallsThatDoNotFitTheSignatureAreSkipped) {
    int called = 0;
    JavaBridge::registry().setHandler(kApp, "kiipSaveMoment", "(Ljava/lang/String;)V", [&](const JavaArgs&) {
        ++called;
        return JavaValue();
    });
    // Promises a string but answers with a bool, for the check at the end of this test.
    JavaBridge::registry().setHandler(kApp, "getUserFilesDir", "()Ljava/lang/String;",
                                      [](const JavaArgs&) { return JavaValue(true); });
    auto m = JavaBridge::findStatic(kApp, "kiipSaveMoment", "(Ljava/lang/String;)V");
    ASSERT_TRUE(m);
    // Capturing starts after the lookup, so the four lines counted below are one for each refused
    // call.
    LogCapture logs;
    m->callVoid();            // too few
    m->callVoid("a", "b");    // too many
    m->callVoid(3);           // wrong kind
    // The signature ends in V, so asking for a string is refused and gives the empty string.
    EXPECT_EQ(m->callString("a"), "");  // wrong result kind
    // Refusal happens before the handler runs and before anything is recorded, so both the counter
    // and the call list stay empty.
    EXPECT_EQ(called, 0);
    EXPECT_EQ(logs.lines.size(), 4u);
    EXPECT_TRUE(JavaBridge::calls().empty());
    // A handler answering with the wrong kind gives the neutral result.
    EXPECT_EQ(JavaBridge::findStatic(kApp, "getUserFilesDir", "()Ljava/lang/String;")->callString(), "");
}

TEST_F(Bridge, SignatureParsing) {
    // For rows with ok false, params and result are only fillers; the loop compares them just for
    // accepted signatures.
    struct Case {
        const char* sig;
        bool ok;
        size_t params;
        JavaValue::Kind result;
    };
    // Bool, int and String parameters are accepted, so (II)V gives two. Refused are a long, an
    // array, void as a parameter, a missing result, text after the result, another object class
    // and an empty string.
    const Case cases[] = {
        {"()V", true, 0, JavaValue::Kind::None},
        {"(Z)V", true, 1, JavaValue::Kind::None},
        {"()Z", true, 0, JavaValue::Kind::Bool},
        {"()Ljava/lang/String;", true, 0, JavaValue::Kind::String},
        {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", true, 4, JavaValue::Kind::None},
        {"(II)V", true, 2, JavaValue::Kind::None},
        {"(J)V", false, 0, JavaValue::Kind::None},
        {"([I)V", false, 0, JavaValue::Kind::None},
        {"(V)V", false, 0, JavaValue::Kind::None},
        {"()", false, 0, JavaValue::Kind::None},
        {"()VV", false, 0, JavaValue::Kind::None},
        {"(Ljava/lang/Object;)V", false, 0, JavaValue::Kind::None},
        {"", false, 0, JavaValue::Kind::None},
    };
    for (const auto& c : cases) {
        std::vector<JavaValue::Kind> params;
        JavaValue::Kind result = JavaValue::Kind::None;
        EXPECT_EQ(JavaBridge::parseSignature(c.sig, params, result), c.ok) << c.sig;
        if (c.ok) {
            EXPECT_EQ(params.size(), c.params) << c.sig;
            EXPECT_EQ(result, c.result) << c.sig;
        }
    }
}

// Stands in for the JNI back end: owns a token per lookup and sees every call.
class FakeBackend : public engine::JavaBackend {
public:
    // Null means not found. Otherwise the caller gets the shared owner of the token, and the fake
    // keeps only a weak pointer, so the token's life depends on the handle.
    std::shared_ptr<void> find(const engine::JavaMethodId& id) override {
        if (id.method != "present") return nullptr;
        auto token = std::make_shared<int>(7);
        lastToken = token;
        return token;
    }
    JavaValue call(const engine::JavaMethodId&, void* token, JavaValue::Kind, const JavaArgs& args) override {
        // The pointer comes back untyped, so this cast must name the same type that find created,
        // an int holding 7.
        seenToken = *static_cast<int*>(token);
        return JavaValue(args[0].text() + "!");
    }
    std::weak_ptr<int> lastToken;
    int seenToken = 0;
};

TEST_F(Bridge, APluggedBackendServesLookupsAndReleasesItsTokens) {
    FakeBackend fake;
    JavaBridge::setBackend(&fake);
    EXPECT_FALSE(JavaBridge::findStatic(kApp, "absent", "()V"));
    {
        // The handle lives only inside these braces; leaving them destroys it, and with it the
        // last owner of the token.
        auto m = JavaBridge::findStatic(kApp, "present", "(Ljava/lang/String;)Ljava/lang/String;");
        ASSERT_TRUE(m);
        // The signature takes one string, so the fake can read args[0] without checking the count.
        EXPECT_EQ(m->callString("hi"), "hi!");
        EXPECT_EQ(fake.seenToken, 7);
        EXPECT_FALSE(fake.lastToken.expired());
    }
    EXPECT_TRUE(fake.lastToken.expired());
    // Calls served by a plugged back end are recorded like those of the registry.
    EXPECT_EQ(JavaBridge::calls().size(), 1u);

    // A handle from before a switch is not used against the new back end.
    auto stale = JavaBridge::findStatic(kApp, "present", "(Ljava/lang/String;)Ljava/lang/String;");
    JavaBridge::setBackend(nullptr);
    LogCapture logs;
    // The old handle gives the neutral empty result and one log line instead of passing its token
    // to something that did not create it.
    EXPECT_EQ(stale->callString("x"), "");
    EXPECT_EQ(logs.lines.size(), 1u);
}

}  // namespace
