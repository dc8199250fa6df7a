/*
 * Formats text by trying vsnprintf in a growing buffer, with string_printf turning its variadic
 * arguments into the va_list that string_format_v needs, and splits text through one shared
 * getline loop.
 */
#include "state/StringFormat.h"

#include <cstdio>
#include <sstream>

#include "engine/Log.h"

namespace {
// A formatter that keeps failing (a text it cannot encode) would otherwise double the
// buffer until memory runs out.
constexpr size_t kMaxFormatBuffer = 1 << 20;
}  // namespace

std::string string_format_v(const char* format, va_list args) {
    size_t size = 100;
    std::string result;
    for (;;) {
        result.resize(size);
        va_list attempt;
        va_copy(attempt, args);
        const int n = vsnprintf(result.data(), size, format, attempt);
        va_end(attempt);
        // The returned length leaves out the terminator, so a 100-character text does not fit 100
        // bytes and is tried again with 101.
        if (n >= 0 && static_cast<size_t>(n) < size) {
            result.resize(static_cast<size_t>(n));
            return result;
        }
        if (n < 0) {
            // A negative result gives no size to aim for, so the buffer doubles from 100; the last
            // attempt has 1638400 bytes, the first size past the limit.
            if (size >= kMaxFormatBuffer) {
                engine::log("string_format: cannot format \"%s\"", format);
                return std::string();
            }
            size *= 2;
        } else {
            size = static_cast<size_t>(n) + 1;
        }
    }
}

std::string string_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = string_format_v(format, args);
    va_end(args);
    return result;
}

std::vector<std::string>& split(const std::string& text, char delimiter,
                                std::vector<std::string>& items) {
    std::istringstream stream(text);
    std::string item;
    while (std::getline(stream, item, delimiter)) items.push_back(item);
    return items;
}

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> items;
    split(text, delimiter, items);
    return items;
}
