#pragma once
// What the store has been asked to write and has not stored yet: a write that failed (a full
// disk, a file that cannot be written, another program holding it) or one waiting for the end
// of its write group. Readers see these values as if stored; the store writes them all in one
// transaction with the next write that succeeds, and when it closes.
#include <map>
#include <string>

class HeldWrites {
public:
    // A variable: a value that replaces the stored one, then an amount added to it.
    struct Var {
        bool replaced = false;
        std::string value;
        long long added = 0;
    };
    // A level's result; stored as SetLevelData stores it (the best of each count kept).
    struct Level {
        int time = 0;
        int stars = 0;
        int score = 0;
        int enemyCount = 0;
        int enemiesKilled = 0;
    };

    void setVar(const std::string& name, const std::string& value);
    void addToVar(const std::string& name, int amount);
    // The time and stars of the later result, the best score and counts of both.
    void setLevel(int id, const Level& result);

    // The value the held write leaves: its own value, or the stored text (null when there is
    // no row), with the amount added as an integer.
    static std::string applied(const Var& held, const std::string* stored);
    // `stored` raised to the held result's best values, its time and stars replaced.
    static Level merged(const Level& stored, const Level& held);

    const Var* var(const std::string& name) const;
    const Level* level(int id) const;
    // The highest held level id from `firstId` to `lastId`, -1 when none; `completedOnly`
    // skips results whose time is -1.
    int lastLevel(int firstId, int lastId, bool completedOnly) const;

    const std::map<std::string, Var>& vars() const { return vars_; }
    const std::map<int, Level>& levels() const { return levels_; }
    bool empty() const { return vars_.empty() && levels_.empty(); }
    size_t size() const { return vars_.size() + levels_.size(); }
    void clear();

private:
    std::map<std::string, Var> vars_;
    std::map<int, Level> levels_;
};

// True when the text starts with a decimal integer (after blanks).
bool startsWithInt(const std::string& text);
// The integer a stored text stands for, as the store's integer readers convert it; `fallback`
// when the text does not start with a number.
int storedIntOr(const std::string& text, int fallback);
