// What an end-to-end test leaves behind when it fails: the screen and the program's output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "harness.h"

namespace orvak::e2e {

// Saves the screen (when there is one) under the temporary folder's orvak-e2e-failures/, named
// after the running test, and prints where, with the program's output.
inline void KeepWhatFailed(const Xvfb* x, const Sandbox& sandbox) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path keep = fs::temp_directory_path() / "orvak-e2e-failures";
    fs::create_directories(keep);
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    if (x) {
        x->Grab().Save(keep / (name + ".png"));
        std::cerr << "screen at the end: " << (keep / (name + ".png")).string() << "\n";
    }
    // Its output, or the end of it when it is long.
    constexpr std::uintmax_t kShown = 32 << 10;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(sandbox.log(), error);
    std::ifstream log(sandbox.log(), std::ios::binary);
    if (!error && size > kShown) {
        log.seekg(static_cast<std::streamoff>(size - kShown));
        std::cerr << "program output (" << size << " bytes), its end:\n";
    } else {
        std::cerr << "program output:\n";
    }
    std::cerr << log.rdbuf() << "\n";
}

}  // namespace orvak::e2e
