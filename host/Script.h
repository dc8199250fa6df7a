#pragma once
// Timed input for scripted runs: one event per line, "TIME COMMAND [ARGUMENTS]".
#include <string>
#include <vector>

namespace host {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Cancel, Tap, Back, Pause, Resume, Yes, No, ContextLost,
                      Screenshot, Level, Quit };
    long frame = 0;  // delivered at the start of this frame (0 = the first)
    Kind kind = Kind::Back;
    int id = 0;          // finger id; for a level, its adventure
    int level = 0;
    float x = 0, y = 0;  // window pixels, origin top-left
    std::string file;
    int line = 0;
};

class Script {
public:
    // False with "line N: reason" in `error` on the first line that does not parse.
    bool parse(const std::string& text, std::string& error);
    // Reads and parses a regular file of at most kLargestScript bytes; anything else (a
    // folder, a device, a fifo, a larger file) is refused with the reason in `error`.
    bool load(const std::string& path, std::string& error);
    static constexpr size_t kLargestScript = 1u << 20;

    // Events due at or before `frame` that were not taken yet, in file order for equal times.
    std::vector<ScriptEvent> take(long frame);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<ScriptEvent>& events() const { return events_; }

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
};

}  // namespace host
