/*
 * Answers registry queries from a text file, and makes up one value itself when the file does not
 * give it: the path of a system information tool. A query reads the file from the top, finds the
 * sections of the wanted key, and turns the first usable line of the wanted name into the bytes a
 * registry would hold. Nothing is cached, so an edit to the file shows at the next query.
 */
#include "platform/qt/registry.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "platform/qt/text.h"
#include "platform/text.h"

namespace orvak::qt {

namespace {

// Where Windows programs look for the path of the System Information tool; Query answers it with a
// Linux one.
constexpr std::string_view kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr std::string_view kMsinfoValue = "PATH";

// Programs that show what the machine is made of, best first.
constexpr std::array<std::string_view, 7> kSystemInformationTools = {
    "hardinfo", "kinfocenter", "gnome-system-monitor", "mate-system-monitor", "xfce4-taskmanager",
    "lxtask",   "lshw-gtk"};

// Only the ends are stripped, so "\Control Panel\" and "Control Panel" are the same key, while
// doubled backslashes inside a path still count.
std::string_view StripBackslashes(std::string_view s) {
    while (!s.empty() && s.front() == '\\') s.remove_prefix(1);
    while (!s.empty() && s.back() == '\\') s.remove_suffix(1);
    return s;
}

std::optional<RegistryRoot> RootNamed(std::string_view name) {
    struct Name {
        std::string_view text;
        RegistryRoot root;
    };
    // clang-format off
    static constexpr Name kNames[] = {
        {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot}, {"HKCR", RegistryRoot::ClassesRoot},
        {"HKEY_CURRENT_USER", RegistryRoot::CurrentUser}, {"HKCU", RegistryRoot::CurrentUser},
        {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine}, {"HKLM", RegistryRoot::LocalMachine},
    };
    // clang-format on
    for (const Name& n : kNames)
        if (SameIgnoringCase(n.text, name)) return n.root;
    // A root not in the table equals no root asked for, so FromFile skips the whole section under
    // it.
    return std::nullopt;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `max_digits` must not exceed 8, or the shift would push the first digits out of the 32 bits.
// "3e8" grows as 0x3, 0x3e, 0x3e8, which is 1000.
std::optional<std::uint32_t> ParseHexNumber(std::string_view s, std::size_t max_digits) {
    s = text::Trim(s);
    if (s.empty() || s.size() > max_digits) return std::nullopt;
    std::uint32_t n = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        n = (n << 4) | static_cast<std::uint32_t>(d);
    }
    return n;
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view s) {
    std::vector<std::uint8_t> out;
    s = text::Trim(s);
    // No text at all is a valid value of no bytes. An empty piece between or after commas is not:
    // "01," fails as a whole.
    if (s.empty()) return out;
    while (true) {
        const std::size_t comma = s.find(',');
        const auto byte = ParseHexNumber(s.substr(0, comma), 2);
        if (!byte) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos) return out;
        s = s.substr(comma + 1);
    }
}

// The type prefix must be in lower case and stand first; data with any other prefix gives nullopt.
std::optional<RegistryValue> ParseData(std::string_view data) {
    RegistryValue value;
    if (data.starts_with("sz:")) {
        data.remove_prefix(3);
        value.type = RegistryType::Sz;
        value.data.assign(data.begin(), data.end());
        // The stored text carries its terminating NUL, as a REG_SZ does; the hex forms add none.
        value.data.push_back(0);
        return value;
    }
    if (data.starts_with("dword:")) {
        const auto n = ParseHexNumber(data.substr(6), 8);
        if (!n) return std::nullopt;
        value.type = RegistryType::Dword;
        // Lowest byte first, as Windows stores a REG_DWORD: 000003e8 becomes e8 03 00 00.
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<std::uint8_t>((*n >> (8 * i)) & 0xFF));
        return value;
    }
    if (data.starts_with("hex:")) {
        auto bytes = ParseHexBytes(data.substr(4));
        if (!bytes) return std::nullopt;
        value.type = RegistryType::Binary;
        value.data = std::move(*bytes);
        return value;
    }
    if (data.starts_with("hex(")) {
        // The number in the brackets is hexadecimal too. In "hex(1):31,32" `close` is 5, so one
        // character from index 4 gives type 1 and the bytes start at index 7. `close` cannot be
        // below 4, as the prefix fills 0 to 3.
        const std::size_t close = data.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        const auto type = ParseHexNumber(data.substr(4, close - 4), 8);
        auto bytes = ParseHexBytes(data.substr(close + 2));
        if (!type || !bytes) return std::nullopt;
        value.type = static_cast<RegistryType>(*type);
        value.data = std::move(*bytes);
        return value;
    }
    return std::nullopt;
}

// Takes off one pair of quotes and leaves a lone one. Names may thus be written with or without
// quotes.
std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

std::string RegistryFilePath(const Environment& env) {
    // A variable that is set but empty counts as unset.
    if (auto file = env("ORVAK_REGISTRY_FILE"); file && !file->empty()) return *file;
    return ConfigHome(env) + "/orvak-registry.ini";
}

FileRegistry::FileRegistry(std::string path, Environment env)
    : path_(std::move(path)), env_(std::move(env)) {}

std::optional<RegistryValue> FileRegistry::FromFile(RegistryRoot root, std::string_view key_path,
                                                    std::string_view value_name) const {
    std::ifstream in(path_, std::ios::binary);
    // A file that is missing or cannot be opened acts as an empty registry.
    if (!in) return std::nullopt;
    const std::string_view wanted_key = StripBackslashes(key_path);
    // The unnamed value is asked for by an empty name but written "@" in the file.
    const std::string_view wanted_name = value_name.empty() ? std::string_view("@") : value_name;
    bool in_key = false;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view l = line;
        // Files with Windows line ends work too; otherwise the carriage return would become part
        // of an "sz:" text.
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        // `body` serves only to tell what kind of line this is. The data is cut from `l`, so that
        // blanks at the end of an "sz:" text are kept.
        const std::string_view body = text::Trim(l);
        if (body.empty() || body.front() == ';' || body.front() == '#') continue;
        // One character cannot be both brackets, so `body` has at least two here and the length
        // below does not wrap.
        if (body.front() == '[' && body.back() == ']') {
            const std::string_view section = body.substr(1, body.size() - 2);
            const std::size_t slash = section.find('\\');
            const auto section_root = RootNamed(section.substr(0, slash));
            const std::string_view path = slash == std::string_view::npos
                                              ? std::string_view{}
                                              : StripBackslashes(section.substr(slash + 1));
            // Set anew at each section, so a key whose section is repeated further down is
            // searched there as well.
            in_key = section_root == root && SameIgnoringCase(path, wanted_key);
            continue;
        }
        if (!in_key) continue;
        // The first '=' divides the line: the data may contain more of them, a name may not.
        const std::size_t eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        if (!SameIgnoringCase(Unquote(text::Trim(l.substr(0, eq))), wanted_name)) continue;
        std::string_view data = l.substr(eq + 1);
        while (!data.empty() && text::IsBlank(data.front())) data.remove_prefix(1);
        // A line whose data does not parse is passed over, and a later line of the same name can
        // still answer. Among good ones the first wins.
        if (auto value = ParseData(data)) return value;
    }
    return std::nullopt;
}

std::optional<RegistryValue> FileRegistry::Query(RegistryRoot root, std::string_view key_path,
                                                 std::string_view value_name) {
    // The file comes first, so an entry there overrides the tool that would be found on PATH.
    if (auto value = FromFile(root, key_path, value_name)) return value;
    if (root == RegistryRoot::LocalMachine &&
        SameIgnoringCase(StripBackslashes(key_path), kMsinfoKey) &&
        SameIgnoringCase(value_name, kMsinfoValue)) {
        if (auto tool = FindSystemInformationTool()) {
            RegistryValue value;
            value.type = RegistryType::Sz;
            value.data.assign(tool->begin(), tool->end());
            // Ends in a NUL like an "sz:" line, so callers cannot tell the two apart.
            value.data.push_back(0);
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FileRegistry::FindSystemInformationTool() const {
    const std::string path = env_("PATH").value_or("");
    // The order of the list decides, not that of PATH: hardinfo in the last folder of PATH is
    // taken before lxtask in the first.
    for (std::string_view tool : kSystemInformationTools)
        if (auto found = FindOnPath(path, tool)) return found;
    return std::nullopt;
}

}  // namespace orvak::qt
