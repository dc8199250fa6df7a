#pragma once
// The Java bridge over a real Java VM. Built only where jni.h exists.
#ifdef BRAMBLESHOT_HAVE_JNI
#include <jni.h>

#include <memory>

#include "engine/JavaBridge.h"

namespace engine {

class JniBackend : public JavaBackend {
public:
    explicit JniBackend(JavaVM* vm) : vm_(vm) {}

    // The JNI environment of the calling thread, attaching the thread when it is new to
    // the VM. Null without a VM.
    JNIEnv* env() const;
    JavaVM* vm() const { return vm_; }

    // FindClass and GetStaticMethodID; a pending exception (missing class or method) is
    // cleared and the lookup fails. The handle owns the class's local reference.
    std::shared_ptr<void> find(const JavaMethodId& id) override;
    // One Java string per text argument, each deleted after the call, as is a returned
    // string once copied. An exception thrown by the method is logged and cleared.
    JavaValue call(const JavaMethodId& id, void* token, JavaValue::Kind result,
                   const JavaArgs& args) override;

    // Makes a back end over `vm` the bridge's back end (what JNI_OnLoad does). A null VM
    // restores the registry.
    static void install(JavaVM* vm);

private:
    JavaVM* vm_;
};

}  // namespace engine
#endif
