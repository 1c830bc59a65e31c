/*
 * Runs the table's Python script through the shell and turns what it prints into names, rows and
 * paths. Each call starts the script afresh and nothing is kept in between. A run that fails
 * counts as one that printed nothing, which becomes an empty list or nullopt.
 */
#include "hostile_table.h"

#include <cstdio>
#include <sstream>

namespace orvak::e2e {
namespace {

// What the table's script prints for these arguments (quoted for the shell).
std::string Table(const std::vector<std::string>& args) {
    std::string command = "python3 '" ORVAK_HOSTILE_TABLE "'";
    for (const std::string& a : args) {
        command += " '";
        // A single quote ends the quoted part, adds an escaped quote and opens a new part: it's
        // becomes 'it'\''s'.
        for (char c : a) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "'";
    }
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        // A non-zero exit drops the output read so far, so half an answer is never parsed.
        if (::pclose(pipe) != 0) out.clear();
    }
    return out;
}

}  // namespace

std::vector<std::string> HostileNames() {
    std::vector<std::string> names;
    std::istringstream lines(Table({"list"}));
    for (std::string name; std::getline(lines, name);)
        if (!name.empty()) names.push_back(name);
    return names;
}

std::optional<HostileRow> HostileRowOf(const std::string& name) {
    std::istringstream line(Table({"limits", name}));
    HostileRow row;
    row.name = name;
    std::string gap, memory, cpu;
    // The order must match the script's columns; empty output already fails at the first.
    for (std::string* field : {&row.kind, &row.outcome, &gap, &memory, &cpu, &row.file})
        if (!std::getline(line, *field, '\t')) return std::nullopt;
    std::getline(line, row.what);
    try {
        row.gap_ms = std::stod(gap), row.memory_mib = std::stod(memory);
        row.cpu_percent = std::stod(cpu);
    } catch (const std::exception&) {
        // std::stod throws on text that starts with no number, or one out of range.
        return std::nullopt;
    }
    return row;
}

std::optional<std::filesystem::path> MakeHostileFile(const std::string& name,
                                                     const std::filesystem::path& folder) {
    std::string made = Table({"make", name, folder.string()});
    while (!made.empty() && made.back() == '\n') made.pop_back();
    if (made.empty()) return std::nullopt;
    return std::filesystem::path(made);
}

}  // namespace orvak::e2e
