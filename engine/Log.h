#pragma once
// The debug log: printf-style, one line per call. Data is an argument, never the format.
#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

// Tests install a sink to capture lines; nullptr restores stderr.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace engine
