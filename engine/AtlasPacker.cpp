/*
 * Gives out rectangles on a square page from three sources in turn: freed places, existing
 * shelves, then a new shelf at the first unclaimed row. Releasing a slot only puts it on the free
 * list; neighbours are not merged, and shelves stay as they are until the page is cleared. The
 * padding function is separate and builds the bordered copy of a picture.
 */
#include "engine/AtlasPacker.h"

#include <algorithm>
#include <cstring>

namespace engine {

std::optional<AtlasSlot> AtlasPacker::place(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > size_ || height > size_) return std::nullopt;
    const uint64_t area = uint64_t(width) * height;

    // A freed place that fits, wasting no more than the picture's own area.
    auto best = free_.end();
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        const uint64_t slotArea = uint64_t(it->width) * it->height;
        // A 10 × 10 picture takes a freed place of up to 200 texels, so 10 × 20 qualifies and 10 ×
        // 21 does not.
        if (it->width < width || it->height < height || slotArea > 2 * area) continue;
        if (best == free_.end() || slotArea < uint64_t(best->width) * best->height) best = it;
    }
    if (best != free_.end()) {
        // The slot keeps its old size, which can exceed the request, so releasing it later gives
        // back the whole place.
        AtlasSlot slot = *best;
        free_.erase(best);
        return slot;
    }

    // The lowest shelf it fits on, not much taller than the picture.
    Shelf* shelf = nullptr;
    for (Shelf& s : shelves_) {
        // A picture 20 high may use shelves 20 to 38 high (20 + 10 + 8).
        if (s.height < height || s.height > height + height / 2 + 8 || size_ - s.used < width) continue;
        if (!shelf || s.height < shelf->height) shelf = &s;
    }
    if (!shelf) {
        if (size_ - top_ < height) return std::nullopt;
        shelves_.push_back({top_, height, 0});
        top_ += height;
        shelf = &shelves_.back();
    }
    AtlasSlot slot{shelf->used, shelf->y, width, height};
    shelf->used += width;
    return slot;
}

void AtlasPacker::release(const AtlasSlot& slot) {
    if (slot.width && slot.height) free_.push_back(slot);
}

void AtlasPacker::clear() {
    top_ = 0;
    shelves_.clear();
    free_.clear();
}

void padWithEdges(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t pad,
                  std::vector<uint8_t>& out) {
    const uint32_t w = width + 2 * pad, h = height + 2 * pad;
    out.resize(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        // With pad 2 and height 4, rows 0 to 7 read source rows 0, 0, 0, 1, 2, 3, 3, 3. Testing y
        // < pad first keeps the unsigned subtraction from wrapping.
        const uint32_t sy = std::min(height - 1, y < pad ? 0 : y - pad);
        const uint8_t* src = rgba + size_t(sy) * width * 4;
        uint8_t* dst = out.data() + size_t(y) * w * 4;
        for (uint32_t x = 0; x < pad; ++x) {
            std::memcpy(dst + size_t(x) * 4, src, 4);
            std::memcpy(dst + size_t(pad + width + x) * 4, src + size_t(width - 1) * 4, 4);
        }
        std::memcpy(dst + size_t(pad) * 4, src, size_t(width) * 4);
    }
}

}  // namespace engine
