// The table of media files made to hold the show up (tests/hostile/hostile_files.py), for the
// end-to-end tests and the benchmark: the files' names, each one's line, and making it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvak::e2e {

struct HostileRow {
    std::string name;
    std::string kind;     // "picture" or "music"
    std::string outcome;  // "refused", "shows" or "plays"
    double gap_ms = 0, memory_mib = 0, cpu_percent = 0;
    std::string file, what;
};

std::vector<std::string> HostileNames();
std::optional<HostileRow> HostileRowOf(const std::string& name);
// Writes the file into `folder`: its path, or nullopt when it could not be made.
std::optional<std::filesystem::path> MakeHostileFile(const std::string& name,
                                                     const std::filesystem::path& folder);

}  // namespace orvak::e2e
