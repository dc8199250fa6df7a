/*
 * Serves the bridge's calls through JNI. find resolves a class and static method into a token,
 * call converts the arguments, runs the method and converts its result, and install makes this the
 * bridge's current back end. The environment is fetched afresh for each operation, since a JNIEnv
 * belongs to one thread. Java exceptions are cleared before returning, because few JNI functions
 * may be called while one is pending.
 */
#include "engine/JniBackend.h"

#ifdef BRAMBLESHOT_HAVE_JNI
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {

// The token behind a JavaMethod. cls is a local reference, valid only on the thread and within the
// native call that obtained it, so a token must not be kept for later or passed to another thread.
struct FoundMethod {
    JavaVM* vm;
    jclass cls;
    jmethodID method;
};

// True (and the exception cleared) when the last JNI call threw.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

JNIEnv* JniBackend::env() const {
    if (!vm_) return nullptr;
    void* raw = nullptr;
    jint status = vm_->GetEnv(&raw, JNI_VERSION_1_4);
    // A thread the VM does not know yet, such as one started in native code, gets its environment
    // by being attached.
    if (status == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(&raw, nullptr) != JNI_OK) {
            log("bridge: cannot attach this thread to the Java VM");
            return nullptr;
        }
    } else if (status != JNI_OK) {
        log("bridge: no JNI environment (status %d)", static_cast<int>(status));
        return nullptr;
    }
    return static_cast<JNIEnv*>(raw);
}

std::shared_ptr<void> JniBackend::find(const JavaMethodId& id) {
    JNIEnv* e = env();
    if (!e) return nullptr;
    jclass cls = e->FindClass(id.classPath.c_str());
    if (clearException(e) || !cls) {
        if (cls) e->DeleteLocalRef(cls);
        return nullptr;
    }
    jmethodID method = e->GetStaticMethodID(cls, id.method.c_str(), id.signature.c_str());
    if (clearException(e) || !method) {
        e->DeleteLocalRef(cls);
        return nullptr;
    }
    auto* found = new FoundMethod{vm_, cls, method};
    // Goes through the VM, not the back end, which may be gone by then. Plain GetEnv means that
    // dropping a handle never attaches a thread.
    return std::shared_ptr<void>(found, [](void* p) {
        auto* f = static_cast<FoundMethod*>(p);
        void* raw = nullptr;
        if (f->vm && f->vm->GetEnv(&raw, JNI_VERSION_1_4) == JNI_OK && raw) {
            static_cast<JNIEnv*>(raw)->DeleteLocalRef(f->cls);
        }
        delete f;
    });
}

JavaValue JniBackend::call(const JavaMethodId& id, void* token, JavaValue::Kind result,
                           const JavaArgs& args) {
    auto* found = static_cast<FoundMethod*>(token);
    JNIEnv* e = env();
    if (!found || !e) return {};

    std::vector<jvalue> values(args.size());
    std::vector<jstring> made;
    made.reserve(args.size());
    bool argsOk = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const JavaValue& a = args[i];
        switch (a.kind()) {
            case JavaValue::Kind::String: {
                jstring s = e->NewStringUTF(a.text().c_str());
                if (clearException(e) || !s) {
                    argsOk = false;
                    break;
                }
                made.push_back(s);
                values[i].l = s;
                break;
            }
            case JavaValue::Kind::Bool: values[i].z = a.flag() ? JNI_TRUE : JNI_FALSE; break;
            case JavaValue::Kind::Int: values[i].i = a.number(); break;
            case JavaValue::Kind::None: values[i].l = nullptr; break;
        }
        // The break in the String case leaves only the switch; this one ends the loop.
        if (!argsOk) break;
    }

    JavaValue out;
    if (!argsOk) {
        log("bridge: cannot make the arguments of %s.%s", id.classPath.c_str(), id.method.c_str());
    } else {
        const jvalue* v = values.empty() ? nullptr : values.data();
        switch (result) {
            case JavaValue::Kind::None:
                e->CallStaticVoidMethodA(found->cls, found->method, v);
                out = JavaValue();
                break;
            case JavaValue::Kind::Bool:
                out = JavaValue(e->CallStaticBooleanMethodA(found->cls, found->method, v) == JNI_TRUE);
                break;
            case JavaValue::Kind::Int:
                out = JavaValue(static_cast<int>(e->CallStaticIntMethodA(found->cls, found->method, v)));
                break;
            case JavaValue::Kind::String: {
                auto returned = static_cast<jstring>(e->CallStaticObjectMethodA(found->cls, found->method, v));
                std::string text;
                // GetStringUTFChars must not be called with an exception pending.
                if (returned && !e->ExceptionCheck()) {
                    const char* chars = e->GetStringUTFChars(returned, nullptr);
                    if (chars) {
                        text = chars;
                        e->ReleaseStringUTFChars(returned, chars);
                    }
                }
                if (returned) e->DeleteLocalRef(returned);
                out = JavaValue(text);
                break;
            }
        }
        if (clearException(e)) {
            log("bridge: %s.%s threw; the call is skipped", id.classPath.c_str(), id.method.c_str());
            // None does not match a String, Bool or Int result, so JavaMethod::invoke substitutes
            // the default, for example an empty string.
            out = JavaValue();
        }
    }
    // Reached on failure too: if the third string cannot be made, the first two are freed here.
    for (jstring s : made) e->DeleteLocalRef(s);
    return out;
}

void JniBackend::install(JavaVM* vm) {
    static std::unique_ptr<JniBackend> installed;
    if (!vm) {
        JavaBridge::setBackend(nullptr);
        installed.reset();
        return;
    }
    auto next = std::make_unique<JniBackend>(vm);
    // The new back end is in place before the old one is destroyed, so the bridge never points at
    // a freed object; the null branch keeps the same order.
    JavaBridge::setBackend(next.get());
    installed = std::move(next);
}

}  // namespace engine
#endif
