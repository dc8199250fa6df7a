// The desktop host's --script reader, and the frame-by-frame taking of its events.
#include <string>
#include <vector>

#include "host/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::Script script;
    std::string error;
    if (!script.parse(std::string(reinterpret_cast<const char*>(data), size), error)) return 0;
    // Each event's own frame, as the host's loop reaches it.
    const std::vector<host::ScriptEvent> events = script.events();
    size_t taken = 0;
    for (const host::ScriptEvent& e : events) taken += script.take(e.frame).size();
    if (taken != events.size() || !script.finished()) __builtin_trap();
    return 0;
}
