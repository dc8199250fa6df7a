/*
 * Keeps values in a vector in insertion order, with a hash map from key to vector position for
 * lookup. Both must change together: entries_[index_[key]] has to be the entry of that key. The
 * dictionary holds one reference per stored value and gives it up on replacement, removal or
 * destruction.
 */
#include "engine/Dictionary.h"

#include "engine/Array.h"
#include "engine/String.h"

namespace engine {

Dictionary* Dictionary::create() { return createWith<Dictionary>(); }

Dictionary::~Dictionary() { removeAll(); }

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : entries_[it->second].second;
}

String* Dictionary::valueForKey(const std::string& key) const {
    if (auto* s = dynamic_cast<String*>(objectForKey(key))) return s;
    return String::create("");
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        remove(key);
        return;
    }
    // Retain before the old value's release, so setting the object already stored under the key
    // cannot destroy it in between.
    object->retain();
    auto it = index_.find(key);
    if (it == index_.end()) {
        // The size before the append is the new entry's position, so this must come before
        // emplace_back.
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, object);
        return;
    }
    Ref* old = entries_[it->second].second;
    entries_[it->second].second = object;
    old->release();
}

void Dictionary::remove(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    size_t pos = it->second;
    Ref* old = entries_[pos].second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    // Erasing moved the later entries down by one, so their positions are written again. Removing
    // b from a, b, c leaves c at 1 instead of 2. The cost grows with the number of entries behind
    // the removed one.
    for (size_t i = pos; i < entries_.size(); ++i) index_[entries_[i].first] = i;
    // Released last, since a destructor run by it may call back into this dictionary and must find
    // both containers in agreement.
    old->release();
}

void Dictionary::removeAll() {
    std::vector<std::pair<std::string, Ref*>> old;
    // Emptied before the releases, for the same reason: code they trigger sees an empty
    // dictionary, not half-released entries.
    old.swap(entries_);
    index_.clear();
    for (auto& e : old) e.second->release();
}

Array* Dictionary::allKeys() const {
    Array* keys = Array::createWithCapacity(entries_.size());
    for (const auto& e : entries_) keys->add(String::create(e.first));
    return keys;
}

}  // namespace engine
