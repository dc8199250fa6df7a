#include "engine/AtlasPacker.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace engine {

AtlasPacker::AtlasPacker(uint32_t size) : size_(size) { clear(); }

void AtlasPacker::clear() {
    cuts_.assign(1, Cut{{0, 0, size_, size_}});
    spare_.clear();
}

int AtlasPacker::add(const AtlasSlot& area, int parent) {
    Cut cut{area, State::Free, parent};
    if (!spare_.empty()) {
        const int index = spare_.back();
        spare_.pop_back();
        cuts_[size_t(index)] = cut;
        return index;
    }
    cuts_.push_back(cut);
    return int(cuts_.size() - 1);
}

void AtlasPacker::split(int index, bool vertical, uint32_t along) {
    const AtlasSlot a = cuts_[size_t(index)].area;
    const AtlasSlot first = vertical ? AtlasSlot{a.x, a.y, along, a.height} : AtlasSlot{a.x, a.y, a.width, along};
    const AtlasSlot second = vertical ? AtlasSlot{a.x + along, a.y, a.width - along, a.height}
                                      : AtlasSlot{a.x, a.y + along, a.width, a.height - along};
    const int f = add(first, index);
    const int s = add(second, index);
    Cut& cut = cuts_[size_t(index)];
    cut.state = State::Cut;
    cut.first = f;
    cut.second = s;
}

std::optional<AtlasSlot> AtlasPacker::place(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > size_ || height > size_) return std::nullopt;
    // The free place it fits most snugly: least left over on the shorter side, then on the
    // longer, then the one nearest the top left.
    int best = -1;
    std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> bestFit;
    for (size_t i = 0; i < cuts_.size(); ++i) {
        const Cut& c = cuts_[i];
        if (c.state != State::Free || c.area.width < width || c.area.height < height) continue;
        const uint32_t dw = c.area.width - width, dh = c.area.height - height;
        const auto fit = std::make_tuple(std::min(dw, dh), std::max(dw, dh), c.area.y, c.area.x);
        if (best < 0 || fit < bestFit) {
            best = int(i);
            bestFit = fit;
        }
    }
    if (best < 0) return std::nullopt;
    // The rest goes in two parts, the larger as large as it can be: cut first across the
    // side with more left over.
    int at = best;
    const AtlasSlot area = cuts_[size_t(at)].area;
    const uint32_t dw = area.width - width, dh = area.height - height;
    const bool vertical = dw >= dh;
    if (vertical ? dw > 0 : dh > 0) {
        split(at, vertical, vertical ? width : height);
        at = cuts_[size_t(at)].first;
    }
    if (vertical ? dh > 0 : dw > 0) {
        split(at, !vertical, vertical ? height : width);
        at = cuts_[size_t(at)].first;
    }
    cuts_[size_t(at)].state = State::Used;
    return cuts_[size_t(at)].area;
}

void AtlasPacker::release(const AtlasSlot& slot) {
    int at = -1;
    for (size_t i = 0; i < cuts_.size() && at < 0; ++i) {
        const Cut& c = cuts_[i];
        if (c.state == State::Used && c.area == slot) at = int(i);
    }
    if (at < 0) return;
    cuts_[size_t(at)].state = State::Free;
    // Up the tree while both parts of a cut are free: the cut is undone.
    for (int parent = cuts_[size_t(at)].parent; parent >= 0; parent = cuts_[size_t(parent)].parent) {
        Cut& p = cuts_[size_t(parent)];
        if (cuts_[size_t(p.first)].state != State::Free || cuts_[size_t(p.second)].state != State::Free) break;
        for (int part : {p.first, p.second}) {
            cuts_[size_t(part)] = Cut{{}, State::Spare};
            spare_.push_back(part);
        }
        p.state = State::Free;
        p.first = p.second = -1;
    }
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
