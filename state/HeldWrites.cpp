#include "state/HeldWrites.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/String.h"
#include "state/StringFormat.h"

bool startsWithInt(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    (void)std::strtol(begin, &end, 10);
    return end != begin;
}

int storedIntOr(const std::string& text, int fallback) {
    if (!startsWithInt(text)) return fallback;
    engine::String value;
    value.init(text);
    return value.intValue();
}

void HeldWrites::setVar(const std::string& name, const std::string& value) {
    vars_[name] = Var{true, value, 0};
}

void HeldWrites::addToVar(const std::string& name, int amount) { vars_[name].added += amount; }

void HeldWrites::setLevel(int id, const Level& result) {
    const auto found = levels_.find(id);
    levels_[id] = found == levels_.end() ? result : merged(found->second, result);
}

std::string HeldWrites::applied(const Var& held, const std::string* stored) {
    if (held.replaced && held.added == 0) return held.value;
    const std::string base = held.replaced ? held.value : stored ? *stored : "0";
    const long long sum = std::clamp<long long>(storedIntOr(base, 0) + held.added, INT_MIN, INT_MAX);
    return string_format("%d", static_cast<int>(sum));
}

HeldWrites::Level HeldWrites::merged(const Level& stored, const Level& held) {
    Level out = held;
    out.score = std::max(held.score, stored.score);
    out.enemyCount = std::max(held.enemyCount, stored.enemyCount);
    out.enemiesKilled = std::max(held.enemiesKilled, stored.enemiesKilled);
    return out;
}

const HeldWrites::Var* HeldWrites::var(const std::string& name) const {
    const auto found = vars_.find(name);
    return found == vars_.end() ? nullptr : &found->second;
}

const HeldWrites::Level* HeldWrites::level(int id) const {
    const auto found = levels_.find(id);
    return found == levels_.end() ? nullptr : &found->second;
}

int HeldWrites::lastLevel(int firstId, int lastId, bool completedOnly) const {
    int last = -1;
    for (auto it = levels_.lower_bound(firstId); it != levels_.end() && it->first <= lastId; ++it) {
        if (!completedOnly || it->second.time != -1) last = it->first;
    }
    return last;
}

void HeldWrites::clear() {
    vars_.clear();
    levels_.clear();
}
