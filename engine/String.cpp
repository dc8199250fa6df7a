/*
 * Formats printf-style text into strings and converts stored text back to numbers and flags
 * without consulting the global locale. The formatting functions all end in formatStringV, while
 * the conversions read the stored text directly and give a fallback value, not an error, for text
 * they cannot read.
 */
#include "engine/String.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <new>
#include <vector>

namespace engine {

namespace {

// One C locale object for the whole process; strtod_l never looks at the global locale.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string formatStringV(const char* format, va_list args) {
    if (!format) return {};
    char small[256];
    va_list copy;
    // vsnprintf uses up the list it is given, so each of the two passes gets its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the terminator, so 255 characters still fit and 256 need the second pass.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    int m = std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    if (m < 0) return {};
    // The cap keeps the length within big even if the second pass reports more than the first.
    return std::string(big.data(), static_cast<size_t>(m) < big.size() ? static_cast<size_t>(m) : big.size() - 1);
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatStringV(format, args);
    va_end(args);
    return s;
}

String* String::create(const std::string& text) { return createWith<String>(text); }

String* String::createWithFormatV(const char* format, va_list args) {
    auto* s = new (std::nothrow) String();
    if (!s) return nullptr;
    s->initWithFormatV(format, args);
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    String* s = createWithFormatV(format, args);
    va_end(args);
    return s;
}

bool String::init(const std::string& text) {
    text_ = text;
    return true;
}

bool String::initWithFormatV(const char* format, va_list args) {
    text_ = formatStringV(format, args);
    return true;
}

int String::intValue() const {
    const char* p = text_.c_str();
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulate as a negative number so INT_MIN fits; clamp instead of overflowing.
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 - (*p - '0');
        // Tested after each digit, so value is never below INT_MIN when multiplied by ten and
        // cannot overflow a long long.
        if (value < -static_cast<long long>(INT_MAX) - 1) {
            return negative ? INT_MIN : INT_MAX;
        }
    }
    if (negative) return static_cast<int>(value);
    // "2147483648" accumulates to exactly INT_MIN, whose negation does not fit an int, so it is
    // clamped here and not in the loop.
    return value < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
}

double String::doubleValue() const { return strtod_l(text_.c_str(), nullptr, cLocale()); }

float String::floatValue() const { return strtof_l(text_.c_str(), nullptr, cLocale()); }

// The match is exact, so "FALSE", "0.0" and a single blank are all true.
bool String::boolValue() const { return !(text_.empty() || text_ == "0" || text_ == "false"); }

}  // namespace engine
