#pragma once
// printf-style formatting into a std::string, and splitting a text at a delimiter.
#include <cstdarg>
#include <string>
#include <vector>

// printf-style formatting; the format may be a literal or a std::string. The arguments
// reach the C variadic call below, whose last named parameter is a plain pointer as
// va_start requires (a reference there is undefined behaviour). Objects such as
// std::string cannot be passed through it: pass .c_str().
std::string string_printf(const char* format, ...);
template <typename... Args>
std::string string_format(const std::string& format, Args... args) {
    return string_printf(format.c_str(), args...);
}
// The formatting itself: starts with a 100-byte buffer and retries with the size the
// formatter asks for, each time from the start of a fresh copy of `args`.
std::string string_format_v(const char* format, va_list args);

// The items of `text` between delimiters, read like lines: an empty item between two
// delimiters is kept, a final delimiter adds no empty item, an empty text gives none.
std::vector<std::string> split(const std::string& text, char delimiter);
// Appends the items to `items` and returns it.
std::vector<std::string>& split(const std::string& text, char delimiter,
                                std::vector<std::string>& items);
