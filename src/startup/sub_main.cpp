/*
 * Turns text from the settings store, the registry and the command line into typed start-up
 * values, and writes the settings back. The functions keep no state between calls: ReadSettings
 * fills the SubMain it is given, and the others return their result or pass it to the store.
 * Settings are read and saved under the same application name and section, and pass through one
 * strict number conversion. A raw command line must go through NormaliseCommandLine before ModeOf,
 * which matches capital letters only.
 */
#include "startup/sub_main.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace orvak {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's characters, not a copy, so the result lives only as long as
// they do. Line breaks are not blanks here and stay.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view kSection = "Settings";

}  // namespace

std::string ApplicationName(ProgramFacts& facts) { return facts.ProgramFileStem() + ".scr"; }

// Joins the parts with the platform's own separator and adds none at the end, so a caller
// appending a file name must supply one.
std::string MediaFolder(ProgramFacts& facts, std::string_view leaf) {
    const char sep = facts.PathSeparator();
    std::string folder = facts.ProgramFolder();
    folder += sep;
    folder += "orvak";
    folder += sep;
    folder += leaf;
    return folder;
}

// Accepts an optional sign, digits and an optional fraction, with blanks around them; anything
// else, a blank after the sign included, gives nullopt. The result is rounded to the nearest whole
// number, and an exact half goes to the even neighbour.
std::optional<std::int16_t> ConvertSettingText(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Whole part, then an optional fraction; at least one digit in all.
    std::size_t i = 0;
    long long whole = 0;
    int whole_digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Capping the growth keeps a very long number from overflowing. A capped value is still at
        // least 1000000, so the range check below rejects it.
        if (whole < 1000000) whole = whole * 10 + (text[i] - '0');  // beyond any 16-bit value
        ++i;
        ++whole_digits;
    }
    // The fraction matters only for rounding: below, at or above one half, and whether
    // anything at all follows the half.
    int fraction_vs_half = -1;  // -1 below a half (or none), 0 exactly a half, 1 above
    int fraction_digits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        fraction_digits = static_cast<int>(i - start);
        if (fraction_digits > 0) {
            const std::string_view f = text.substr(start, i - start);
            if (f[0] > '5') {
                fraction_vs_half = 1;
            } else if (f[0] == '5') {
                fraction_vs_half = 0;
                // After a leading 5, one non-zero digit is enough to lift the fraction above the
                // half: .500 stays a half, .501 does not.
                for (std::size_t k = 1; k < f.size(); ++k)
                    if (f[k] != '0') fraction_vs_half = 1;
            }
        }
    }
    // Rejects trailing characters, and also empty text, a lone sign or a lone point. Digits on one
    // side of the point are enough, so "5." and ".5" both pass.
    if (i != text.size() || whole_digits + fraction_digits == 0) return std::nullopt;
    long long value = whole;
    // Only an odd whole part moves up on an exact half: 2.5 gives 2, 3.5 gives 4. The sign is
    // applied afterwards, so -2.5 gives -2.
    if (fraction_vs_half > 0 || (fraction_vs_half == 0 && (whole % 2) == 1)) ++value;
    if (negative) value = -value;
    // The range is tested after rounding, because rounding can leave it: 32767.5 becomes 32768 and
    // is refused.
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

// Stops at the first value that does not convert and returns false. Fields assigned before that
// keep their new values, and the later ones are untouched.
bool ReadSettings(SubMain& state, SettingsStore& store, ProgramFacts& facts) {
    const std::string app = ApplicationName(facts);
    const auto grid = ConvertSettingText(
        store.Read(app, kSection, "Screen_Divide", std::to_string(state.DefaultScreenDivide)));
    if (!grid) return false;
    state.Settings.ScreenDivide = *grid;
    const auto music = ConvertSettingText(store.Read(app, kSection, "Music", "1"));
    if (!music) return false;
    state.Settings.Music = *music;
    const auto time = ConvertSettingText(store.Read(app, kSection, "Time", "0"));
    if (!time) return false;
    state.Settings.Time = *time;
    if (state.Settings.ScreenDivide == 10) state.Settings.RandomGrid = true;
    return true;
}

bool SaveSettings(const SubMain& state, SettingsStore& store, ProgramFacts& facts) {
    const std::string app = ApplicationName(facts);
    // The && chain stops at the first write that fails; the writes before it are not undone.
    return store.Write(app, kSection, "Screen_Divide", std::to_string(state.Settings.ScreenDivide)) &&
           store.Write(app, kSection, "Music", std::to_string(state.Settings.Music)) &&
           store.Write(app, kSection, "time", std::to_string(state.Settings.Time));
}

namespace {

// The characters of a value as the narrow interface would give them, one code per character.
std::vector<char32_t> CharactersOf(const RegistryValue& value) {
    std::vector<char32_t> out;
    const auto& d = value.data;
    const bool text = value.type == kRegSz || value.type == kRegExpandSz || value.type == kRegMultiSz;
    if (!text) {
        for (std::uint8_t b : d) out.push_back(b);
        return out;
    }
    for (std::size_t i = 0; i < d.size();) {
        const std::uint8_t b = d[i];
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        bool whole = extra > 0;
        // A sequence counts only if all its continuation bytes are present and have the form
        // 10xxxxxx, which also keeps the reads inside the data.
        for (int k = 1; whole && k <= extra; ++k) whole = i + k < d.size() && (d[i + k] & 0xC0) == 0x80;
        if (!whole) {  // a lone byte stands for itself
            out.push_back(b);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two
        // or three continuation bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t c = static_cast<char32_t>(b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (d[i + k] & 0x3F);
        out.push_back(c);
        i += 1 + static_cast<std::size_t>(extra);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string ReadRegistryValue(Registry& registry, RegistryRoot root, std::string_view key_path,
                              std::string_view value_name) {
    static constexpr std::size_t kBufferSize = 2048;
    static constexpr const char* kNotFound = "Not Found";
    const auto value = registry.Query(root, key_path, value_name);
    if (!value) return kNotFound;
    // The buffer holds 2048 blanks before the query; the data lands at its start.
    std::vector<char32_t> buffer = CharactersOf(*value);
    // Counts decoded characters, so a multi-byte sequence counts once against the limit.
    const std::size_t byte_count = buffer.size();
    if (byte_count == 0 || byte_count > kBufferSize) return kNotFound;
    // The padding also guarantees that indexes 0 to 3 exist for the number branch, however short
    // the data.
    buffer.resize(kBufferSize, U' ');

    std::vector<char32_t> text;
    if (value->type == kRegDword) {
        std::uint32_t n = 0;
        // Builds the number from the highest index down, since the data is little-endian: 07 00 00
        // 00 gives 7, padded below to "007".
        for (int i = 3; i >= 0; --i) n = (n << 8) | (static_cast<std::uint32_t>(buffer[i]) & 0xFF);
        std::string digits = std::to_string(n);
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        for (char c : digits) text.push_back(static_cast<char32_t>(c));
    } else {
        text = buffer;
    }
    // Leaves off the last character, which is the closing null when text is stored with one. The
    // count cannot be zero here, so the subtraction does not wrap.
    const std::size_t keep = byte_count - 1;
    if (text.size() > keep) text.resize(keep);
    std::string out;
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

// Reads as far as the digits go and ignores the rest: "12abc" gives 12, and text without a leading
// number gives 0.
long long LeadingNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long n = 0;
    for (char c : text) {
        if (!IsDigit(c)) break;
        // Further digits are dropped once the value reaches 10^12, so it cannot overflow, but a
        // longer number is not exact.
        if (n < 1000000000000LL) n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

// Takes the run of digits at the end of the text, whatever stands before it: "/P 1234" and
// "/P:1234" both give 1234.
std::optional<WindowHandle> ParseWindowHandle(std::string_view text) {
    text = TrimBlanks(text);
    std::size_t start = text.size();
    while (start > 0 && IsDigit(text[start - 1])) --start;
    const std::string_view digits = text.substr(start);
    if (digits.empty()) return std::nullopt;
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Testing after each digit ends the loop long before the 64-bit value could overflow.
        if (value > 2147483647LL) return std::nullopt;
    }
    return static_cast<WindowHandle>(value);
}

std::string NormaliseCommandLine(std::string_view command_line) {
    std::string out(TrimBlanks(command_line));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Only the second character decides, so "/S" and "-S" are alike and anything after it is ignored.
// Text too short to have one selects the settings.
RunMode ModeOf(std::string_view normalised) {
    if (normalised.size() < 2) return RunMode::Settings;
    switch (normalised[1]) {
        case 'C': return RunMode::Settings;
        case 'S': return RunMode::FullScreen;
        case 'P':
        case 'L': return RunMode::Preview;
        case 'A': return RunMode::ChangePassword;
        default: return RunMode::Unrecognised;
    }
}

}  // namespace orvak
