// How long a window keeps its thread from its messages, for the helpers and benchmarks that run
// threads of their own (the installer's helpers build with any mingw-w64 threading, so this is
// kept out of helper_support.h).
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace orvak::test {

// How long a window keeps its thread from its messages, measured from outside: a thread sends
// it an empty message every 3 ms and times each answer; the longest is the longest stall.
class StallProbe {
public:
    explicit StallProbe(HWND window) : thread_([this, window] { Run(window); }) {}
    ~StallProbe() { Stop(); }
    StallProbe(const StallProbe&) = delete;
    StallProbe& operator=(const StallProbe&) = delete;
    // Ends the probe; the longest answer in milliseconds.
    double Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return worst_ms_;
    }

private:
    void Run(HWND window) {
        using Clock = std::chrono::steady_clock;
        while (!stop_) {
            const auto start = Clock::now();
            DWORD_PTR ignored = 0;
            if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored)) break;
            worst_ms_ = std::max(
                worst_ms_, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            Sleep(3);
        }
    }
    std::atomic<bool> stop_{false};
    double worst_ms_ = 0;
    std::thread thread_;
};

}  // namespace orvak::test
