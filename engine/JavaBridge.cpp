/*
 * Finds static Java methods by class, name and JNI signature and calls them through the current
 * back end. findStatic parses the signature, asks the back end for a token and keeps both in a
 * JavaMethod; invoke checks each call against the parsed kinds before handing the token back to
 * that same back end. One shared state holds the back-end choice, the handler registry and the
 * record, so a back end has to be set before the lookups meant for it.
 */
#include "engine/JavaBridge.h"

#include "engine/Log.h"

namespace engine {

namespace {

struct BridgeState {
    RegistryJavaBackend registry;
    JavaBackend* backend = nullptr;
    std::vector<JavaLookup> lookups;
    std::vector<JavaCall> calls;
};

BridgeState& state() {
    static BridgeState s;
    return s;
}

const char* kindName(JavaValue::Kind k) {
    switch (k) {
        case JavaValue::Kind::None: return "void";
        case JavaValue::Kind::String: return "String";
        case JavaValue::Kind::Bool: return "boolean";
        case JavaValue::Kind::Int: return "int";
    }
    return "?";
}

// One JNI type at `pos`; advances past it.
bool parseType(const std::string& sig, size_t& pos, JavaValue::Kind& kind, bool allowVoid) {
    if (pos >= sig.size()) return false;
    char c = sig[pos];
    if (c == 'Z') { kind = JavaValue::Kind::Bool; ++pos; return true; }
    if (c == 'I') { kind = JavaValue::Kind::Int; ++pos; return true; }
    if (c == 'V' && allowVoid) { kind = JavaValue::Kind::None; ++pos; return true; }
    static const std::string kString = "Ljava/lang/String;";
    // A remainder shorter than the type name simply compares unequal. Other classes, arrays and
    // the remaining primitives end up at false, with pos and kind untouched.
    if (sig.compare(pos, kString.size(), kString) == 0) {
        kind = JavaValue::Kind::String;
        pos += kString.size();
        return true;
    }
    return false;
}

}  // namespace

bool JavaBridge::parseSignature(const std::string& signature, std::vector<JavaValue::Kind>& params,
                                JavaValue::Kind& result) {
    params.clear();
    if (signature.empty() || signature[0] != '(') return false;
    size_t pos = 1;
    while (pos < signature.size() && signature[pos] != ')') {
        JavaValue::Kind k;
        if (!parseType(signature, pos, k, false)) return false;
        params.push_back(k);
    }
    if (pos >= signature.size()) return false;
    ++pos;  // ')'
    if (!parseType(signature, pos, result, true)) return false;
    return pos == signature.size();
}

std::optional<JavaMethod> JavaBridge::findStatic(const std::string& classPath,
                                                 const std::string& method,
                                                 const std::string& signature) {
    BridgeState& s = state();
    JavaMethodId id{classPath, method, signature};
    JavaMethod m;
    bool ok = parseSignature(signature, m.params_, m.returns_);
    if (!ok) log("bridge: unsupported signature %s for %s.%s", signature.c_str(), classPath.c_str(), method.c_str());
    if (ok) {
        m.backend_ = &backend();
        m.token_ = m.backend_->find(id);
        ok = m.token_ != nullptr;
    }
    s.lookups.push_back({id, ok});
    if (!ok) return std::nullopt;
    m.id_ = std::move(id);
    return m;
}

JavaValue JavaMethod::invoke(JavaValue::Kind result, const JavaArgs& args) const {
    auto fallback = [result]() {
        switch (result) {
            case JavaValue::Kind::String: return JavaValue(std::string());
            case JavaValue::Kind::Bool: return JavaValue(false);
            case JavaValue::Kind::Int: return JavaValue(0);
            case JavaValue::Kind::None: break;
        }
        return JavaValue();
    };
    // A token means something only to the back end that found it. Just the addresses are compared,
    // so a replaced back end is not touched here even if it is already gone.
    if (!backend_ || backend_ != &JavaBridge::backend()) {
        log("bridge: %s.%s called after a back-end switch; skipped", id_.classPath.c_str(), id_.method.c_str());
        return fallback();
    }
    // Testing the count first keeps params_[i] in range in the loop.
    bool fits = args.size() == params_.size() && result == returns_;
    for (size_t i = 0; fits && i < args.size(); ++i) fits = args[i].kind() == params_[i];
    if (!fits) {
        log("bridge: call of %s.%s%s with %zu arguments returning %s does not fit; skipped",
            id_.classPath.c_str(), id_.method.c_str(), id_.signature.c_str(), args.size(), kindName(result));
        return fallback();
    }
    // Recorded before it runs, so calls that a handler makes in turn come after it; skipped calls
    // are not recorded.
    state().calls.push_back({id_, args});
    JavaValue value = backend_->call(id_, token_.get(), result, args);
    // A handler may return any kind, and the JNI back end returns None after a Java exception; the
    // caller still gets the kind it asked for, such as 0 for an Int.
    if (value.kind() != result) return fallback();
    return value;
}

void JavaBridge::setBackend(JavaBackend* backend) { state().backend = backend; }

JavaBackend& JavaBridge::backend() {
    BridgeState& s = state();
    return s.backend ? *s.backend : s.registry;
}

RegistryJavaBackend& JavaBridge::registry() { return state().registry; }

const std::vector<JavaLookup>& JavaBridge::lookups() { return state().lookups; }

const std::vector<JavaCall>& JavaBridge::calls() { return state().calls; }

std::vector<JavaCall> JavaBridge::callsTo(const std::string& method) {
    std::vector<JavaCall> out;
    for (const auto& c : state().calls) {
        if (c.id.method == method) out.push_back(c);
    }
    return out;
}

void JavaBridge::clearRecord() {
    state().lookups.clear();
    state().calls.clear();
}

void RegistryJavaBackend::setHandler(const std::string& classPath, const std::string& method,
                                     const std::string& signature, JavaHandler handler) {
    // An empty handler, if stored, would be found and then throw when called, so setting one
    // counts as removal.
    if (!handler) {
        removeHandler(classPath, method, signature);
        return;
    }
    // A new object, not an assignment into the old one: handles found earlier keep the handler
    // they were found with.
    handlers_[JavaMethodId{classPath, method, signature}] = std::make_shared<JavaHandler>(std::move(handler));
}

void RegistryJavaBackend::removeHandler(const std::string& classPath, const std::string& method,
                                        const std::string& signature) {
    handlers_.erase(JavaMethodId{classPath, method, signature});
}

bool RegistryJavaBackend::hasHandler(const std::string& classPath, const std::string& method,
                                     const std::string& signature) const {
    return handlers_.count(JavaMethodId{classPath, method, signature}) != 0;
}

std::shared_ptr<void> RegistryJavaBackend::find(const JavaMethodId& id) {
    auto it = handlers_.find(id);
    if (it == handlers_.end()) return nullptr;
    // The handle shares ownership, so a handler removed from the map lives on while a handle holds
    // it.
    return it->second;
}

JavaValue RegistryJavaBackend::call(const JavaMethodId&, void* token, JavaValue::Kind,
                                    const JavaArgs& args) {
    auto* handler = static_cast<JavaHandler*>(token);
    return handler ? (*handler)(args) : JavaValue();
}

}  // namespace engine
