// A watch on the event loop, for measuring only: the longest gap between two turns of the loop,
// which is how long input could have waited. A timer of 1 ms beats on the loop; a turn that
// holds the loop (a handler at work, a long paint) delays the next beat. Off unless the
// environment variable ORVAK_STALL_LOG names a file; the program writes that file as it ends
// (Write), in one line:
//   longest_gap_ms 12.3 at_ms 1503 settled_gap_ms 8.1 beats 4567 last_gap_ms 1.2
// `at_ms`: when that gap began, from the watch's start (just before the program's windows are
// made); `settled_gap_ms`: the longest of the gaps that began a second or more after the start,
// once the windows are up; `last_gap_ms`: the time from the last beat to Write, the turn that
// ends the program.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <string>

namespace orvak::linux_program {

class StallWatch {
public:
    // The watch on this thread's event loop when ORVAK_STALL_LOG is set, else null.
    static std::unique_ptr<StallWatch> FromEnvironment();
    explicit StallWatch(std::string log);
    void Write() const;

private:
    std::string log_;
    QElapsedTimer clock_;
    QTimer beat_;
    qint64 last_ns_ = -1;
    qint64 longest_ns_ = 0;
    qint64 longest_at_ns_ = 0;
    qint64 longest_settled_ns_ = 0;
    long long beats_ = 0;
};

}  // namespace orvak::linux_program
