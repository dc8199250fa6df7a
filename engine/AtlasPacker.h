#pragma once
// Where pictures go on one square texture page. Each picture is cut from the free place that
// fits it most snugly, and the rest of that place is cut in two; so the page is a tree of
// cuts whose leaves are pictures and free places. A place let go rejoins its neighbour when
// that is free too, back up the tree: a page on which everything was let go is as good as
// new, and the places handed out depend only on the order of the calls.
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

struct AtlasSlot {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const AtlasSlot&) const = default;
};

class AtlasPacker {
public:
    explicit AtlasPacker(uint32_t size);

    // A free place of exactly width × height, or nothing when the page has none.
    std::optional<AtlasSlot> place(uint32_t width, uint32_t height);
    // The place may be handed out again. A place this packer did not hand out, or has had
    // back already, is ignored.
    void release(const AtlasSlot& slot);
    // Everything free again.
    void clear();
    uint32_t size() const { return size_; }
    // Nothing placed: the page is one free place.
    bool empty() const { return cuts_[0].state == State::Free; }

private:
    enum class State { Free, Used, Cut, Spare };
    struct Cut {
        AtlasSlot area;
        State state = State::Free;
        int parent = -1;
        int first = -1, second = -1;  // when cut: the two parts
    };
    int add(const AtlasSlot& area, int parent);
    // Cuts `index` in two at `along` texels from its left (vertical) or top edge.
    void split(int index, bool vertical, uint32_t along);

    uint32_t size_;
    std::vector<Cut> cuts_;   // cuts_[0] is the whole page
    std::vector<int> spare_;  // entries of cuts_ not in the tree, for reuse
};

// The picture (width × height RGBA8, rows top first) with `pad` texels around it that repeat
// its edge texels, so filtering at its border never reaches a neighbour on the page.
void padWithEdges(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pad,
                  std::vector<uint8_t>& out);

}  // namespace engine
