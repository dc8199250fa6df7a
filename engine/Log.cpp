/*
 * Formats a printf-style message and hands it to the installed sink, or to stderr when none is
 * set.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
// A function-local static is built on first use, so logging also works during static
// initialisation.
LogSink& sink() {
    static LogSink s;
    return s;
}
constexpr size_t kMaxLine = 16 * 1024;
}  // namespace

void setLogSink(LogSink s) { sink() = std::move(s); }

void logv(const char* format, va_list args) {
    if (!format) return;
    // The extra byte holds the terminator; longer messages are cut at kMaxLine.
    std::vector<char> buf(kMaxLine + 1);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buf.data(), buf.size(), format, copy);
    va_end(copy);
    if (n < 0) return;
    std::string line(buf.data());
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

}  // namespace engine
