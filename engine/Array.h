#pragma once
// Ordered container of Refs; keeps one reference on every element it holds.
#include <cstddef>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Array : public Ref {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Autoreleased.
    static Array* create();
    static Array* createWithCapacity(size_t capacity);

    Array() = default;
    ~Array() override;

    bool init() { return true; }
    // For arrays embedded as members; the capacity is only a hint.
    bool initWithCapacity(size_t capacity);

    // Null objects are ignored.
    void add(Ref* object);
    // 0 = front; an index past the end appends.
    void insert(Ref* object, size_t index);

    // Null when the index is out of range.
    Ref* at(size_t index) const;
    Ref* last() const { return items_.empty() ? nullptr : items_.back(); }
    size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    size_t indexOf(const Ref* object) const;  // npos when absent
    bool contains(const Ref* object) const { return indexOf(object) != npos; }

    // Out-of-range indexes and absent objects are ignored.
    void removeAt(size_t index);
    void remove(Ref* object);  // first occurrence
    void removeAll();

    // Index-based iteration: removing elements inside a loop ends or shortens it
    // instead of invalidating it.
    struct End {};
    class Iterator {
    public:
        Iterator(const Array* array, size_t index) : array_(array), index_(index) {}
        Ref* operator*() const { return array_->at(index_); }
        Iterator& operator++() { ++index_; return *this; }
        bool operator!=(End) const { return index_ < array_->count(); }
        bool operator==(End e) const { return !(*this != e); }

    private:
        const Array* array_;
        size_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    End end() const { return End{}; }

private:
    std::vector<Ref*> items_;
};

}  // namespace engine
