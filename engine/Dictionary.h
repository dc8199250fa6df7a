#pragma once
// String-keyed container of Refs in insertion order; keeps one reference per value.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Array;
class String;

class Dictionary : public Ref {
public:
    // Autoreleased.
    static Dictionary* create();

    Dictionary() = default;
    ~Dictionary() override;
    bool init() { return true; }

    // The object, or null when the key is absent.
    Ref* objectForKey(const std::string& key) const;
    template <typename T>
    T* objectForKeyAs(const std::string& key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    // The String under the key; an autoreleased "" when absent or not a String. Never null.
    String* valueForKey(const std::string& key) const;
    bool containsKey(const std::string& key) const { return index_.count(key) != 0; }

    // Retains the new object, releases the old one; an existing key keeps its place.
    // A null object removes the key.
    void setObject(Ref* object, const std::string& key);
    void remove(const std::string& key);
    void removeAll();

    // Autoreleased Array of Strings, in key order.
    Array* allKeys() const;
    size_t count() const { return entries_.size(); }

    struct Element {
        const std::string& key;
        Ref* object;
    };
    // Index-based iteration in key order (safe against removal inside the loop).
    struct End {};
    class Iterator {
    public:
        Iterator(const Dictionary* dict, size_t index) : dict_(dict), index_(index) {}
        Element operator*() const {
            const auto& e = dict_->entries_[index_];
            return Element{e.first, e.second};
        }
        Iterator& operator++() { ++index_; return *this; }
        bool operator!=(End) const { return index_ < dict_->entries_.size(); }
        bool operator==(End e) const { return !(*this != e); }

    private:
        const Dictionary* dict_;
        size_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    End end() const { return End{}; }

private:
    std::vector<std::pair<std::string, Ref*>> entries_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace engine
