#pragma once
// Text value object. Conversions are locale-independent so stored numbers read back
// the same on every machine.
#include <cstdarg>
#include <string>

#include "engine/Ref.h"

namespace engine {

class String : public Ref {
public:
    // Autoreleased.
    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static String* createWithFormatV(const char* format, va_list args);

    bool init(const std::string& text);
    bool initWithFormatV(const char* format, va_list args);

    // atoi rules: leading blanks, optional sign, leading digits; 0 when none; clamped to int.
    int intValue() const;
    // strtod rules in the C locale; 0 when no number.
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false" exactly; true for anything else.
    bool boolValue() const;

    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    size_t length() const { return text_.size(); }
    bool isEqual(const String* other) const { return other && other->text_ == text_; }

private:
    std::string text_;
};

// Formats printf-style into a std::string of any length (C numeric rules: the engine never
// changes the locale).
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args);

}  // namespace engine
