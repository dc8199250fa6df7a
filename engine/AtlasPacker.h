#pragma once
// Where pictures go on one square texture page: rows ("shelves") filled left to right, and
// the places of pictures that were let go handed out again to pictures that fit them.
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
    explicit AtlasPacker(uint32_t size) : size_(size) {}

    // A free place of at least width × height, or nothing when the page has none.
    std::optional<AtlasSlot> place(uint32_t width, uint32_t height);
    // The place may be handed out again.
    void release(const AtlasSlot& slot);
    // Everything free again.
    void clear();
    uint32_t size() const { return size_; }

private:
    struct Shelf {
        uint32_t y, height, used;
    };
    uint32_t size_;
    uint32_t top_ = 0;  // below this, every row belongs to a shelf
    std::vector<Shelf> shelves_;
    std::vector<AtlasSlot> free_;
};

// The picture (width × height RGBA8, rows top first) with `pad` texels around it that repeat
// its edge texels, so filtering at its border never reaches a neighbour on the page.
void padWithEdges(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pad,
                  std::vector<uint8_t>& out);

}  // namespace engine
