// The Linux settings file's parser and its rewrite on any text: every line is kept byte for
// byte, and a value set is the value then read.
#include <algorithm>
#include <string>
#include <vector>
#include <string_view>

#include "fuzz_support.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/text.h"

namespace {

// The value of `key` in the first section `section`, as the store reads it.
std::string ValueOf(const std::vector<orvak::qt::IniLine>& lines, std::string_view section,
                    std::string_view key) {
    using Kind = orvak::qt::IniLine::Kind;
    bool in_section = false;
    for (const auto& line : lines) {
        if (line.kind == Kind::Section) {
            if (in_section) break;
            in_section = orvak::qt::SameIgnoringCase(line.name, section);
        } else if (in_section && line.kind == Kind::Entry &&
                   orvak::qt::SameIgnoringCase(line.name, key)) {
            return line.value;
        }
    }
    return "(absent)";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvak::fuzz::Require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lines = orvak::qt::ParseIni(text);

    // Rendered again, the text is what it was, with a line feed after its last line.
    std::string expected(text);
    if (!expected.empty() && expected.back() != '\n') expected += '\n';
    Require(orvak::qt::RenderIni(lines) == expected, "the text renders as it was read");

    // Set three values: read back, each is the value set; every line that is no entry is still
    // there in its place, and at most three entries were added.
    const auto original = lines;
    orvak::qt::SetIniValue(lines, "Settings", "Screen_Divide", "2");
    orvak::qt::SetIniValue(lines, "Settings", "Music", "0");
    orvak::qt::SetIniValue(lines, "Settings", "time", "-1");
    const auto again = orvak::qt::ParseIni(orvak::qt::RenderIni(lines));
    Require(ValueOf(again, "settings", "SCREEN_DIVIDE") == "2", "the grid reads back");
    Require(ValueOf(again, "Settings", "music") == "0", "the music reads back");
    Require(ValueOf(again, "SETTINGS", "Time") == "-1", "the seconds read back");
    const auto others = [](const std::vector<orvak::qt::IniLine>& all, std::size_t& entries) {
        std::vector<std::string> raws;
        entries = 0;
        for (const auto& line : all)
            if (line.kind == orvak::qt::IniLine::Kind::Entry)
                ++entries;
            else
                raws.push_back(line.raw);
        return raws;
    };
    std::size_t entries_before = 0, entries_after = 0;
    const auto others_before = others(original, entries_before);
    const auto others_after = others(again, entries_after);
    Require(others_after.size() >= others_before.size() &&
                std::equal(others_before.begin(), others_before.end(), others_after.begin()),
            "the lines that are no entries stay in their order");
    Require(entries_after >= entries_before && entries_after <= entries_before + 3,
            "at most three entries are added");
    return 0;
}
