/*
 * Times the gaps between the beats of a 1 ms timer to show how long the event loop was held. The
 * constructor starts clock and timer, each beat updates the maxima, and Write puts them out with
 * the time since the last beat.
 */
#include "linux_program/stall_watch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orvak::linux_program {

namespace {
// The window is up and the first tile's timer counts by then.
constexpr qint64 kSettledNs = 1'000'000'000;
}  // namespace

std::unique_ptr<StallWatch> StallWatch::FromEnvironment() {
    const char* log = std::getenv("ORVAK_STALL_LOG");
    if (log == nullptr || *log == '\0') return nullptr;
    return std::make_unique<StallWatch>(log);
}

StallWatch::StallWatch(std::string log) : log_(std::move(log)) {
    clock_.start();
    beat_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat_, &QTimer::timeout, [this] {
        const qint64 now = clock_.nsecsElapsed();
        // Before the first beat last_ns_ is -1, so that beat sets a starting point and counts no
        // gap.
        if (last_ns_ >= 0 && now - last_ns_ > longest_ns_) {
            longest_ns_ = now - last_ns_;
            longest_at_ns_ = last_ns_;
        }
        // The start of the gap decides: one from 900 ms to 1400 ms can be the longest gap but not
        // the longest settled one.
        if (last_ns_ >= kSettledNs)
            longest_settled_ns_ = std::max(longest_settled_ns_, now - last_ns_);
        last_ns_ = now;
        ++beats_;
    });
    beat_.start(1);
}

void StallWatch::Write() const {
    std::FILE* out = std::fopen(log_.c_str(), "w");
    if (out == nullptr) return;
    const qint64 last = last_ns_ < 0 ? 0 : clock_.nsecsElapsed() - last_ns_;
    std::fprintf(
        out, "longest_gap_ms %.1f at_ms %.0f settled_gap_ms %.1f beats %lld last_gap_ms %.1f\n",
        static_cast<double>(longest_ns_) / 1e6, static_cast<double>(longest_at_ns_) / 1e6,
        static_cast<double>(longest_settled_ns_) / 1e6, beats_, static_cast<double>(last) / 1e6);
    std::fclose(out);
}

}  // namespace orvak::linux_program
