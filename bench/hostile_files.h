// The hostile files of the benchmark: decompression bombs and headers that lie.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvak::e2e {

struct HostileFile {
    std::filesystem::path path;
    std::string what;
};

// Writes them into `dir`.
std::vector<HostileFile> MakeHostileFiles(const std::filesystem::path& dir);

}  // namespace orvak::e2e
