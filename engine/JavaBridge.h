#pragma once
// Calls to static Java methods, looked up by (class path, method, JNI signature). On the
// phone a JNI back end serves them; on the desktop and in tests a registry of handlers
// does, and every call is recorded with its arguments.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

inline constexpr const char* kEngineHelperClass = "org/quillfen/engine/EngineHelper";
inline constexpr const char* kEngineActivityClass = "org/quillfen/engine/EngineActivity";

// One argument or result: a Java String, boolean or int (or nothing, for void).
class JavaValue {
public:
    enum class Kind { None, String, Bool, Int };
    JavaValue() = default;
    JavaValue(const std::string& text) : kind_(Kind::String), text_(text) {}
    JavaValue(const char* text) : kind_(Kind::String), text_(text ? text : "") {}
    JavaValue(bool flag) : kind_(Kind::Bool), flag_(flag) {}
    JavaValue(int number) : kind_(Kind::Int), number_(number) {}

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    bool flag() const { return flag_; }
    int number() const { return number_; }
    bool operator==(const JavaValue& o) const {
        return kind_ == o.kind_ && text_ == o.text_ && flag_ == o.flag_ && number_ == o.number_;
    }

private:
    Kind kind_ = Kind::None;
    std::string text_;
    bool flag_ = false;
    int number_ = 0;
};
using JavaArgs = std::vector<JavaValue>;

struct JavaMethodId {
    std::string classPath;
    std::string method;
    std::string signature;
    bool operator<(const JavaMethodId& o) const {
        return std::tie(classPath, method, signature) < std::tie(o.classPath, o.method, o.signature);
    }
    bool operator==(const JavaMethodId& o) const {
        return classPath == o.classPath && method == o.method && signature == o.signature;
    }
};

struct JavaCall {
    JavaMethodId id;
    JavaArgs args;
};

struct JavaLookup {
    JavaMethodId id;
    bool found;
};

// What a back end must do. The bridge has already checked that the arguments and the
// result kind match the signature.
class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    // Null when the method does not exist. The token comes back with every call and is
    // dropped when the handle goes (a JNI back end can free its class reference there).
    virtual std::shared_ptr<void> find(const JavaMethodId& id) = 0;
    virtual JavaValue call(const JavaMethodId& id, void* token, JavaValue::Kind result,
                           const JavaArgs& args) = 0;
};

using JavaHandler = std::function<JavaValue(const JavaArgs& args)>;

// Desktop and test back end: handlers keyed by (class, method, signature).
class RegistryJavaBackend : public JavaBackend {
public:
    void setHandler(const std::string& classPath, const std::string& method,
                    const std::string& signature, JavaHandler handler);
    void removeHandler(const std::string& classPath, const std::string& method,
                       const std::string& signature);
    bool hasHandler(const std::string& classPath, const std::string& method,
                    const std::string& signature) const;
    void clear() { handlers_.clear(); }

    std::shared_ptr<void> find(const JavaMethodId& id) override;
    JavaValue call(const JavaMethodId& id, void* token, JavaValue::Kind result,
                   const JavaArgs& args) override;

private:
    std::map<JavaMethodId, std::shared_ptr<JavaHandler>> handlers_;
};

// A found static method. Use it at once; it does not outlive a back-end switch.
class JavaMethod {
public:
    const JavaMethodId& id() const { return id_; }

    template <typename... A>
    void callVoid(A&&... args) const {
        invoke(JavaValue::Kind::None, JavaArgs{JavaValue(std::forward<A>(args))...});
    }
    template <typename... A>
    std::string callString(A&&... args) const {
        return invoke(JavaValue::Kind::String, JavaArgs{JavaValue(std::forward<A>(args))...}).text();
    }
    template <typename... A>
    bool callBool(A&&... args) const {
        return invoke(JavaValue::Kind::Bool, JavaArgs{JavaValue(std::forward<A>(args))...}).flag();
    }
    template <typename... A>
    int callInt(A&&... args) const {
        return invoke(JavaValue::Kind::Int, JavaArgs{JavaValue(std::forward<A>(args))...}).number();
    }

    // A call whose arguments or result kind do not fit the signature is logged and skipped
    // (result: "", false or 0).
    JavaValue invoke(JavaValue::Kind result, const JavaArgs& args) const;

private:
    friend class JavaBridge;
    JavaMethodId id_;
    std::shared_ptr<void> token_;
    JavaBackend* backend_ = nullptr;
    std::vector<JavaValue::Kind> params_;
    JavaValue::Kind returns_ = JavaValue::Kind::None;
};

class JavaBridge {
public:
    // Nothing when the method is missing or its signature uses types the bridge cannot pass.
    static std::optional<JavaMethod> findStatic(const std::string& classPath,
                                                const std::string& method,
                                                const std::string& signature);

    // Not owned; nullptr restores the registry.
    static void setBackend(JavaBackend* backend);
    static JavaBackend& backend();
    static RegistryJavaBackend& registry();

    // Recorder: every lookup and every call made, in order.
    static const std::vector<JavaLookup>& lookups();
    static const std::vector<JavaCall>& calls();
    static std::vector<JavaCall> callsTo(const std::string& method);
    static void clearRecord();

    // Parameter kinds and result kind of a JNI signature; false for unsupported types.
    static bool parseSignature(const std::string& signature, std::vector<JavaValue::Kind>& params,
                               JavaValue::Kind& result);
};

}  // namespace engine
