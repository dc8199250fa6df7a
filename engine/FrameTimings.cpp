/*
 * Keeps running millisecond totals per section name in one process-wide list, which TimedSection
 * adds to as it is destroyed.
 */
#include "engine/FrameTimings.h"

namespace engine {

FrameTimings& FrameTimings::instance() {
    static FrameTimings timings;
    return timings;
}

void FrameTimings::add(const char* section, double milliseconds) {
    for (Section& s : sections_) {
        if (s.name == section) {
            s.milliseconds += milliseconds;
            return;
        }
    }
    // A name seen for the first time gets its entry here.
    sections_.push_back({section, milliseconds});
}

double FrameTimings::milliseconds(const char* section) const {
    for (const Section& s : sections_)
        if (s.name == section) return s.milliseconds;
    return 0;
}

void FrameTimings::startFrame() {
    for (Section& s : sections_) s.milliseconds = 0;
}

}  // namespace engine
