// The Linux settings file's parser and its rewrite on any text: every line is kept byte for
// byte, a value set is the value then read, the values found in one pass are those of the
// parsed lines, and the rewrite of the text is the rewrite of its parsed lines.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The rewrite as it is told, line by line, to hold the store's rewrite of the text against.
orvak::qt::IniLine EntryLine(std::string_view key, std::string_view value) {
    orvak::qt::IniLine line;
    line.kind = orvak::qt::IniLine::Kind::Entry;
    line.name = std::string(key);
    line.value = std::string(value);
    line.raw = line.name + "=" + line.value;
    return line;
}

void SetLineValue(std::vector<orvak::qt::IniLine>& lines, std::string_view section,
                  std::string_view key, std::string_view value) {
    std::size_t section_at = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == orvak::qt::IniLine::Kind::Section &&
            orvak::qt::SameIgnoringCase(lines[i].name, section)) {
            section_at = i;
            break;
        }

    if (section_at == lines.size()) {
        if (!lines.empty() && lines.back().kind != orvak::qt::IniLine::Kind::Blank)
            lines.push_back(orvak::qt::IniLine{});
        orvak::qt::IniLine header;
        header.kind = orvak::qt::IniLine::Kind::Section;
        header.name = std::string(section);
        header.raw = "[" + header.name + "]";
        lines.push_back(std::move(header));
        lines.push_back(EntryLine(key, value));
        return;
    }
    std::size_t end = section_at + 1;
    while (end < lines.size() && lines[end].kind != orvak::qt::IniLine::Kind::Section) ++end;
    std::size_t found = end;
    std::size_t last_filled = section_at;
    for (std::size_t i = section_at + 1; i < end; ++i) {
        if (lines[i].kind == orvak::qt::IniLine::Kind::Entry && found == end &&
            orvak::qt::SameIgnoringCase(lines[i].name, key))
            found = i;
        if (lines[i].kind != orvak::qt::IniLine::Kind::Blank) last_filled = i;
    }
    if (found != end) {
        // The key keeps the spelling it has in the file.
        lines[found] = EntryLine(lines[found].name, value);
    } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last_filled + 1),
                     EntryLine(key, value));
    }
}

std::string RenderLines(const std::vector<orvak::qt::IniLine>& lines) {
    std::string text;
    for (const orvak::qt::IniLine& line : lines) {
        text += line.raw;
        text += '\n';
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvak::fuzz::Require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lines = orvak::qt::ParseIni(text);

    // Rendered again, the text is what it was, with a line feed after its last line.
    std::string expected(text);
    if (!expected.empty() && expected.back() != '\n') expected += '\n';
    Require(RenderLines(lines) == expected, "the text renders as it was read");

    // One pass over the text finds what the parsed lines hold.
    const std::string_view keys[] = {"Screen_Divide", "music", "TIME"};
    const auto found = orvak::qt::FindIniValues(text, "Settings", keys);
    for (std::size_t i = 0; i < std::size(keys); ++i)
        Require(found[i].value_or("(absent)") == ValueOf(lines, "settings", keys[i]),
                "the values found in one pass are those of the lines");

    // Set three values: read back, each is the value set; every line that is no entry is still
    // there in its place, and at most three entries were added.
    const auto original = lines;
    std::string rewritten(text);
    for (const auto& [key, value] :
         {std::pair{"Screen_Divide", "2"}, std::pair{"Music", "0"}, std::pair{"time", "-1"}}) {
        SetLineValue(lines, "Settings", key, value);
        orvak::qt::SetIniValue(rewritten, "Settings", key, value);
    }
    Require(rewritten == RenderLines(lines), "the text is rewritten as its lines are");
    const auto again = orvak::qt::ParseIni(rewritten);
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
