// The Java bridge and the library's native entries against a real Java VM: the fixture
// classes in tests/host/java record every call the native side makes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <jvmti.h>

#include <cstdarg>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/JavaBridge.h"
#include "engine/JniBackend.h"
#include "engine/NotificationCenter.h"
#include "engine/UrlOpener.h"
#include "platform/MessageBox.h"
#include "state/PlatformHelpers.h"

namespace {

// Built once on first use. The trailing slash is part of the expected value: the bridge test
// compares getDatabasePath() with this string exactly, while the VM property below holds the same
// folder with brambleshot.db appended.
const std::string& userFilesDir() {
    static const std::string dir = std::string(BRAMBLESHOT_BUILD_DIR) + "/jni-test-user/";
    return dir;
}

// A process gets one Java VM, so the static lambda creates it on the first call and later calls
// return the same pointer. A failed start is remembered as null, which the tests assert against
// before they use it. The thread that makes the first call stays attached to the VM, and testEnv()
// relies on that.
JavaVM* testVM() {
    static JavaVM* vm = [] {
        std::filesystem::create_directories(userFilesDir());
        std::string classPath = std::string("-Djava.class.path=") + BRAMBLESHOT_JAVA_CLASSES;
        std::string userDir = "-Dbrambleshot.userFilesDir=" + userFilesDir() + "brambleshot.db";
        // JavaVMOption takes a plain char*, hence the casts. classPath and userDir must outlive
        // the JNI_CreateJavaVM call, since the options point into them. With -Xcheck:jni the VM
        // also checks how the JNI functions are called.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>(userDir.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        // Must equal the number of entries in options.
        args.nOptions = 3;
        args.options = options;
        // An option the VM does not know makes the start fail instead of being skipped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        // The cast gives both returns of the lambda the same type; a bare nullptr would be deduced
        // as nullptr_t and not compile.
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

// GetEnv yields the environment of the calling thread and leaves env null on a thread that is not
// attached. The VM must have started, as the pointer is used unchecked.
JNIEnv* testEnv() {
    void* env = nullptr;
    testVM()->GetEnv(&env, JNI_VERSION_1_4);
    return static_cast<JNIEnv*>(env);
}

// The fixture's record of calls since the last take, one "method|arg|..." per entry.
std::vector<std::string> takeRecord() {
    JNIEnv* env = testEnv();
    jclass recorder = env->FindClass("org/quillfen/jnitest/Recorder");
    jmethodID take = env->GetStaticMethodID(recorder, "take", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(recorder, take));
    // A failed call is reported as an entry of its own, so a comparison with the expected calls
    // fails instead of mistaking it for an empty record. The exception is cleared first because
    // few JNI functions may be called while one is pending.
    if (env->ExceptionCheck() || !text) {
        env->ExceptionClear();
        env->DeleteLocalRef(recorder);
        return {"<Recorder.take failed>"};
    }
    // The characters belong to the VM until they are released, so they are copied before that.
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string all(chars);
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(recorder);
    std::vector<std::string> entries;
    std::istringstream in(all);
    // An empty text gives an empty vector, and a newline at the very end adds no blank entry.
    for (std::string line; std::getline(in, line);) entries.push_back(line);
    return entries;
}

// Counts the local references that our own code gets from the JNI functions and the ones
// it deletes, through the VM's own interception point for the JNI function table. Calls
// from the JDK's native code (class loading and the like) are not ours and not counted.
class LocalRefWatch {
public:
    // The counters are static because a JNI function table has no room for an object pointer, so
    // they outlive a watch and start from zero here. One watch may exist at a time: a second would
    // reset the first one's counts. real() has to be set before the new table goes in, since the
    // wrappers call through it at once.
    LocalRefWatch() {
        live().clear();
        made() = 0;
        testVM()->GetEnv(reinterpret_cast<void**>(&jvmti_), JVMTI_VERSION_1_2);
        jvmti_->GetJNIFunctionTable(&original_);
        real() = original_;
        // Starting from a full copy keeps the entries that are not replaced working as before.
        table_ = *original_;
        table_.FindClass = &findClass;
        table_.NewStringUTF = &newStringUTF;
        table_.NewLocalRef = &newLocalRef;
        table_.GetObjectClass = &getObjectClass;
        table_.ExceptionOccurred = &exceptionOccurred;
        // The C++ method env->CallStaticObjectMethod(...) goes through the V entry, while C-style
        // calls use the variadic one. Replacing the three forms counts a call whichever way it is
        // written.
        table_.CallStaticObjectMethodA = &callStaticObjectA;
        table_.CallStaticObjectMethodV = &callStaticObjectV;
        table_.CallStaticObjectMethod = &callStaticObject;
        table_.DeleteLocalRef = &deleteLocalRef;
        jvmti_->SetJNIFunctionTable(&table_);
    }
    ~LocalRefWatch() {
        // The wrappers read the original table through real(), so they must be out of use before
        // it is freed. JVMTI allocated that copy, which is why it goes back through Deallocate.
        jvmti_->SetJNIFunctionTable(original_);
        jvmti_->Deallocate(reinterpret_cast<unsigned char*>(original_));
    }
    // A copy would restore and free the same table a second time.
    LocalRefWatch(const LocalRefWatch&) = delete;
    LocalRefWatch& operator=(const LocalRefWatch&) = delete;

    // Counts references ever obtained, whereas liveCount() drops again with each delete. Zero live
    // references prove something just when this is above zero.
    static int madeCount() { return made(); }
    static size_t liveCount() { return live().size(); }

private:
    // Keyed by handle value. The VM may hand out the same value again after a delete, so entries
    // have to leave the set when their reference does.
    static std::set<jobject>& live() {
        static std::set<jobject> s;
        return s;
    }
    static int& made() {
        static int n = 0;
        return n;
    }
    static const JNINativeInterface_*& real() {
        static const JNINativeInterface_* table = nullptr;
        return table;
    }
    // dladdr finds the loaded module that contains an address; a call is ours when that module is
    // the one holding testVM. If the lookup of the caller fails, its base stays null and the call
    // is not counted.
    static bool fromThisProgram(void* returnAddress) {
        Dl_info caller{}, self{};
        dladdr(returnAddress, &caller);
        dladdr(reinterpret_cast<void*>(&testVM), &self);
        return caller.dli_fbase == self.dli_fbase;
    }
    // Null results are passed through uncounted, since no reference was made. The wrappers read
    // the return address themselves: taken in here, it could point back into a wrapper, and each
    // call would seem to be ours.
    template <typename T>
    static T track(T ref, void* returnAddress) {
        if (ref && fromThisProgram(returnAddress)) {
            live().insert(ref);
            ++made();
        }
        return ref;
    }

    static jclass JNICALL findClass(JNIEnv* e, const char* name) {
        return track(real()->FindClass(e, name), __builtin_return_address(0));
    }
    static jstring JNICALL newStringUTF(JNIEnv* e, const char* text) {
        return track(real()->NewStringUTF(e, text), __builtin_return_address(0));
    }
    static jobject JNICALL newLocalRef(JNIEnv* e, jobject o) {
        return track(real()->NewLocalRef(e, o), __builtin_return_address(0));
    }
    static jclass JNICALL getObjectClass(JNIEnv* e, jobject o) {
        return track(real()->GetObjectClass(e, o), __builtin_return_address(0));
    }
    // Asking for the pending exception creates a local reference too, so code that checks this way
    // and forgets the delete shows up in liveCount().
    static jthrowable JNICALL exceptionOccurred(JNIEnv* e) {
        return track(real()->ExceptionOccurred(e), __builtin_return_address(0));
    }
    static jobject JNICALL callStaticObjectA(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) {
        return track(real()->CallStaticObjectMethodA(e, c, m, a), __builtin_return_address(0));
    }
    static jobject JNICALL callStaticObjectV(JNIEnv* e, jclass c, jmethodID m, va_list a) {
        return track(real()->CallStaticObjectMethodV(e, c, m, a), __builtin_return_address(0));
    }
    // Variadic arguments cannot be handed on to another variadic function, so they travel as a
    // va_list through the original V entry. Using real() rather than the replaced table keeps the
    // call from being counted twice.
    static jobject JNICALL callStaticObject(JNIEnv* e, jclass c, jmethodID m, ...) {
        va_list args;
        va_start(args, m);
        jobject result = real()->CallStaticObjectMethodV(e, c, m, args);
        va_end(args);
        return track(result, __builtin_return_address(0));
    }
    // No caller check is needed: erasing a handle that was never tracked does nothing.
    static void JNICALL deleteLocalRef(JNIEnv* e, jobject o) {
        live().erase(o);
        real()->DeleteLocalRef(e, o);
    }

    jvmtiEnv* jvmti_ = nullptr;
    // Allocated by JVMTI and owned by this watch until the destructor.
    jniNativeInterface* original_ = nullptr;
    jniNativeInterface table_{};
};

// Gives each test a new backend on the shared VM and an empty call record. The bridge gets a bare
// pointer while the fixture owns the backend, so TearDown detaches it before backend_ is
// destroyed.
class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testVM(), nullptr) << "the Java VM did not start";
        backend_ = std::make_unique<engine::JniBackend>(testVM());
        engine::JavaBridge::setBackend(backend_.get());
        // Throws away what earlier tests recorded, as the VM and its recorder live on between
        // tests.
        takeRecord();
    }
    void TearDown() override { engine::JavaBridge::setBackend(nullptr); }

    std::unique_ptr<engine::JniBackend> backend_;
};

// Each case makes one call and expects one entry: the Java method's name, then its arguments
// joined by bars. A null title arrives as an empty argument, as in "showDialog||no title".
TEST_F(JniBridgeTest, EveryGameCallReachesItsJavaMethodWithItsArguments) {
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    // Spaces, quotes and shell characters have to reach Java unchanged, so any quoting or escaping
    // on the way would break the comparison.
    const std::string url = "https://example.com/share?a=1&b=$(touch x);c 'd'";
    const std::vector<Case> cases = {
        {[] { EXPECT_EQ(OSHelper::getDatabasePath(), userFilesDir()); }, "getUserFilesDir"},
        {[] { AppiraterHelper::AppEnteredForeground(false); }, "Appirater_EnteredForeground|false"},
        {[] { AppiraterHelper::UserDidSignificantEvent(true); }, "Appirater_UserDidSignificantEvent|true"},
        {[] { KiipHelper::saveMoment("level_complete"); }, "kiipSaveMoment|level_complete"},
        {[] { FacebookHelper::InviteFriends(); }, "facebookInvite"},
        {[] { FacebookHelper::Login(); }, "facebookLogin"},
        {[] { FacebookHelper::Logout(); }, "facebookLogout"},
        {[] { EXPECT_TRUE(FacebookHelper::IsLoggedIn()); }, "isFacebookLoggedIn"},
        {[] { MessageBox("R\xC3\xA9glages \xE2\x9C\x93", "Title"); },
         "showDialog|Title|R\xC3\xA9glages \xE2\x9C\x93"},
        {[] { MessageBox("no title", nullptr); }, "showDialog||no title"},
        {[] { MessageBoxEx("Reset?", "Settings", "reset_yes", "reset_no"); },
         "showDialogEx|Settings|Reset?|reset_yes|reset_no"},
        {[url] { engine::openURLThroughBridge(url); }, "openURL|" + url},
    };
    LocalRefWatch watch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        c.call();
        // Checked before takeRecord(), which makes JNI calls itself and would clear a pending
        // exception if its own call failed.
        EXPECT_FALSE(testEnv()->ExceptionCheck());
        EXPECT_EQ(LocalRefWatch::liveCount(), 0u) << "a local reference was kept";
        // Comparing the whole vector also catches a call made twice or not at all.
        EXPECT_EQ(takeRecord(), std::vector<std::string>{c.expected});
    }
    EXPECT_GT(LocalRefWatch::madeCount(), 0) << "the watch saw no JNI traffic";
}

// FindClass and GetStaticMethodID leave a Java exception pending when they fail, so findStatic has
// to clear it as well as return an empty optional. The third case names an existing method with
// the wrong parameters, as the signature is part of the lookup.
TEST_F(JniBridgeTest, AMissingClassMethodOrSignatureFailsTheLookupAndLeavesNoException) {
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
    };
    const Case cases[] = {
        {"org/quillfen/brambleshot/missing", "getUserFilesDir", "()Ljava/lang/String;"},
        {kActivityClass, "noSuchMethod", "()V"},
        {kActivityClass, "getUserFilesDir", "(Ljava/lang/String;)Ljava/lang/String;"},
        {kActivityClass, "userFilesDir", "()Ljava/lang/String;"},
    };
    LocalRefWatch watch;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classPath) + "." + c.method + c.signature);
        EXPECT_FALSE(engine::JavaBridge::findStatic(c.classPath, c.method, c.signature).has_value());
        EXPECT_FALSE(testEnv()->ExceptionCheck());
        EXPECT_EQ(LocalRefWatch::liveCount(), 0u);
    }
    // Looking a method up must not run it.
    EXPECT_TRUE(takeRecord().empty());
    // The bridge still works after the failed lookups.
    EXPECT_TRUE(FacebookHelper::IsLoggedIn());
}

TEST_F(JniBridgeTest, AThrowingJavaMethodIsClearedAndTheNextCallWorks) {
    LocalRefWatch watch;
    KiipHelper::saveMoment("throw");
    EXPECT_FALSE(testEnv()->ExceptionCheck());
    EXPECT_EQ(LocalRefWatch::liveCount(), 0u);
    EXPECT_EQ(OSHelper::getDatabasePath(), userFilesDir());
    // The throwing call is recorded as well, which shows that it did reach Java before the
    // exception.
    EXPECT_EQ(takeRecord(), (std::vector<std::string>{"kiipSaveMoment|throw", "getUserFilesDir"}));
}

// ---- the library as the Java side loads it ----

template <typename F>
F librarySymbol(void* library, const char* name) {
    // A missing name gives a null pointer, which the callers assert on before the call.
    return reinterpret_cast<F>(dlsym(library, name));
}

TEST(JniLibrary, OnLoadHandsOverTheVmAndTheJavaSideReachesEveryEntry) {
    JavaVM* vm = testVM();
    ASSERT_NE(vm, nullptr);
    // RTLD_NOW resolves the library's functions at once, so an undefined one fails here and not at
    // its first use. RTLD_LOCAL keeps its symbols out of the lookup for other modules.
    void* library = dlopen(BRAMBLESHOT_JNI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();

    auto onLoad = librarySymbol<jint (*)(JavaVM*, void*)>(library, "JNI_OnLoad");
    ASSERT_NE(onLoad, nullptr);
    // dlopen does not run JNI_OnLoad as System.loadLibrary would, so the test calls it. The result
    // is the JNI version the library asks for, the value of JNI_VERSION_1_4.
    EXPECT_EQ(onLoad(vm, nullptr), 0x00010004);

    // Binding each entry to its Java declaration checks the name and the JNI signature.
    JNIEnv* env = testEnv();
    struct Entry {
        const char* javaClass;
        const char* method;
        const char* signature;
        const char* symbol;
    };
    const Entry entries[] = {
        {"org/quillfen/engine/EngineRenderer", "nativeInit", "(II)V",
         "Java_org_quillfen_engine_EngineRenderer_nativeInit"},
        {"org/quillfen/engine/EngineRenderer", "nativeFrame", "()V",
         "Java_org_quillfen_engine_EngineRenderer_nativeFrame"},
        {"org/quillfen/engine/EngineRenderer", "nativeTouch", "(I[I[F[F)V",
         "Java_org_quillfen_engine_EngineRenderer_nativeTouch"},
        {"org/quillfen/engine/EngineRenderer", "nativeBackKey", "()V",
         "Java_org_quillfen_engine_EngineRenderer_nativeBackKey"},
        {"org/quillfen/engine/EngineRenderer", "nativePause", "()V",
         "Java_org_quillfen_engine_EngineRenderer_nativePause"},
        {"org/quillfen/engine/EngineRenderer", "nativeResume", "()V",
         "Java_org_quillfen_engine_EngineRenderer_nativeResume"},
        {"org/quillfen/engine/EngineHelper", "nativeNotify", "(Ljava/lang/String;)V",
         "Java_org_quillfen_engine_EngineHelper_nativeNotify"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.symbol);
        void* fn = dlsym(library, e.symbol);
        ASSERT_NE(fn, nullptr);
        jclass cls = env->FindClass(e.javaClass);
        ASSERT_NE(cls, nullptr);
        JNINativeMethod method{const_cast<char*>(e.method), const_cast<char*>(e.signature), fn};
        EXPECT_EQ(env->RegisterNatives(cls, &method, 1), JNI_OK);
        EXPECT_FALSE(env->ExceptionCheck());
        // A failed registration leaves an exception pending; the EXPECT lines carry on, so it is
        // cleared before the next entry is tried.
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
    }

    // The library's own notification centre, to see what nativeNotify posts there.
    auto centre = librarySymbol<engine::NotificationCenter& (*)()>(
        library, "_ZN6engine18NotificationCenter8instanceEv");
    // The symbol is the mangled form of engine::NotificationCenter::instance(), so renaming or
    // moving that function makes this lookup fail.
    ASSERT_NE(centre, nullptr);
    centre().setRecording(true);
    centre().clearPosted();
    takeRecord();

    // The arguments pass through C varargs without conversion, so callers must give the exact JNI
    // type, such as jfloat(240) for an F. A failed ASSERT in here leaves just the lambda, and the
    // test goes on.
    auto callJava = [env](const char* cls, const char* method, const char* signature, auto... args) {
        jclass c = env->FindClass(cls);
        jmethodID m = env->GetStaticMethodID(c, method, signature);
        ASSERT_NE(m, nullptr) << method;
        env->CallStaticVoidMethod(c, m, args...);
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << method << " threw";
        }
        env->DeleteLocalRef(c);
    };

    // Start-up opens the store, whose folder comes from the activity through the VM.
    callJava("org/quillfen/engine/EngineRenderer", "surfaceCreated", "(II)V", jint(480), jint(320));
    std::vector<std::string> record = takeRecord();
    // Searched for rather than compared as a whole, because start-up may make other Java calls
    // too.
    EXPECT_NE(std::find(record.begin(), record.end(), "getUserFilesDir"), record.end());

    jstring answer = env->NewStringUTF("reset_yes");
    callJava("org/quillfen/engine/EngineHelper", "answer", "(Ljava/lang/String;)V", answer);
    env->DeleteLocalRef(answer);
    const std::vector<std::string>& posted = centre().posted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "reset_yes"), posted.end());

    // These calls are expected to run without throwing; callJava reports a failure if one does.
    callJava("org/quillfen/engine/EngineRenderer", "drawFrames", "(I)V", jint(3));
    callJava("org/quillfen/engine/EngineRenderer", "tap", "(FF)V", jfloat(240), jfloat(160));
    callJava("org/quillfen/engine/EngineRenderer", "lifecycle", "()V");
    // The background handler tells the rating prompt, with false.
    record = takeRecord();
    EXPECT_NE(std::find(record.begin(), record.end(), "Appirater_EnteredForeground|false"),
              record.end());
    centre().setRecording(false);
}

}  // namespace
